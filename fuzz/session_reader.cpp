// Feeds arbitrary bytes to the reader of recorded sessions, as a replay
// reads a file. Checked on the way:
// - a recording refused names a line of it, from 1 to one past the last;
// - a recording read writes back, checkpoints and all, to a text that
//   reads again to the same steps and the same pages;
// - a recording read replays into a machine under a program that looks at
//   its input a bounded number of times, and the replay ends.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/testing/session.hpp"
#include "testing/replayer.hpp"
#include "testing/session_format.hpp"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

constexpr int kLooks = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fieldbox::session::Session session;
  std::string error;
  if (!fieldbox::session::readSession(text, session, error)) {
    check(error.rfind("line ", 0) == 0);
    const unsigned long line = std::strtoul(error.c_str() + 5, nullptr, 10);
    check(line >= 1 && line <= session.lines.size() + 1);
    return 0;
  }

  std::vector<std::optional<fieldbox::testing::Page>> pages;
  for (const fieldbox::session::Checkpoint& check : session.checkpoints) pages.emplace_back(check.page);
  const std::string again = fieldbox::session::withCheckpoints(session, pages);
  fieldbox::session::Session reread;
  check(fieldbox::session::readSession(again, reread, error));
  check(reread.steps.size() == session.steps.size() && reread.checkpoints.size() == session.checkpoints.size());
  for (std::size_t i = 0; i < session.checkpoints.size(); ++i) {
    check(reread.checkpoints[i].page == session.checkpoints[i].page);
  }

  static fieldbox::EmulatedPc pc;
  pc.keyboard().clearBuffer();
  fieldbox::testing::Replayer replayer(std::move(session), {}, "fuzz", {}, [] { std::abort(); });
  replayer.start(pc);
  pc.attachHost(&replayer);
  for (int look = 0; look < kLooks; ++look) {
    (void)pc.keyboardCheckKeystroke();
    (void)pc.mouseGetPosition();
    (void)pc.dosGetTime();
    while (pc.keyboard().pending() != 0) (void)pc.keyboardReadKeystroke();
  }
  replayer.finish(pc);
  pc.attachHost(nullptr);
  pc.clock().useHostClock();
  return 0;
}
