// Runs one worked port of the porting guide with no terminal: the keys come
// from the command line, one at a time as the port asks for them, and the
// emulated screen is printed when the port ends, for the test to read.
//
// The port's own main is renamed portMain when it is compiled. Arguments:
// "=text" types the characters of text; Enter, Esc, Up, Down and Backspace
// press that key. Keys that run out are answered with Esc, and said so, so
// that a port waiting for more never hangs the test.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"

#ifdef PORT_IS_C
extern "C" int portMain(void);
#else
int portMain();
#endif

namespace {

constexpr unsigned kLongestRun = 20;  // seconds
constexpr std::size_t kRows = 25;
constexpr std::size_t kColumns = 80;

class KeyScript : public fieldbox::Host {
 public:
  std::deque<fieldbox::Keystroke> keys;
  bool ranOut = false;

  void pumpInput(fieldbox::EmulatedPc& pc, fieldbox::InputPoll poll) override {
    if (poll != fieldbox::InputPoll::keyboardCheck && poll != fieldbox::InputPoll::keyboardRead) return;
    if (pc.keyboard().pending() != 0) return;
    fieldbox::Keystroke next{fieldbox::kCharEscape, fieldbox::kScanEscape};
    if (keys.empty()) {
      ranOut = true;
    } else {
      next = keys.front();
      keys.pop_front();
    }
    pc.keyboard().pushKey(next.character, next.scanCode);
  }
};

bool addKeys(std::string_view word, std::deque<fieldbox::Keystroke>& keys) {
  if (word.starts_with('=')) {
    for (const char c : word.substr(1)) keys.push_back({static_cast<std::uint8_t>(c), 0});
  } else if (word == "Enter") {
    keys.push_back({fieldbox::kCharEnter, fieldbox::kScanEnter});
  } else if (word == "Esc") {
    keys.push_back({fieldbox::kCharEscape, fieldbox::kScanEscape});
  } else if (word == "Backspace") {
    keys.push_back({fieldbox::kCharBackspace, fieldbox::kScanBackspace});
  } else if (word == "Up") {
    keys.push_back({0, fieldbox::kScanUp});
  } else if (word == "Down") {
    keys.push_back({0, fieldbox::kScanDown});
  } else {
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  alarm(kLongestRun);
  KeyScript script;
  for (int i = 1; i < argc; ++i) {
    if (!addKeys(argv[i], script.keys)) {
      (void)std::fprintf(stderr, "port_driver: unknown key %s\n", argv[i]);
      return 2;
    }
  }
  fieldbox::EmulatedPc& pc = fieldbox::defaultPc();
  pc.attachHost(&script);
  const int status = portMain();
  pc.attachHost(nullptr);

  const auto memory = pc.screenMemory(fieldbox::kColourSegment);
  for (std::size_t row = 0; row < kRows; ++row) {
    std::string line;
    for (std::size_t column = 0; column < kColumns; ++column) {
      line += static_cast<char>(memory[(row * kColumns + column) * 2]);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    std::printf("%2zu|%s\n", row + 1, line.c_str());
  }
  std::printf("exit %d%s\n", status, script.ranOut ? ", the keys ran out" : "");
  return status;
}
