// Feeds arbitrary terminal bytes to the key decoder, as the terminal front
// end does: one event at a time from a buffer of exactly the bytes read,
// with the options the front end may use. Checked on the way:
// - every decode consumes at most the bytes it was given, and a final
//   decode always consumes something, so the front end's loop ends;
// - an event's screen coordinates and values come from the bytes without
//   reading past them;
// - the Linux console's modifiers can be added to any event;
// - the same bytes decode the same whether they come at once or not.
#include "fieldbox/console/key_decoder.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace fieldbox::console;

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

const std::vector<KeySequence>& extraKeys() {
  static const std::vector<KeySequence> keys = {
      {"\x1b[L", PcKey::insert, 0}, {"\x1bOl", PcKey::left, kModCtrl}, {"\x1b[1;5", PcKey::f1, 0}};
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the options; the rest is what the terminal sent.
  DecoderOptions options;
  options.kittyLocks = (data[0] & 1) != 0;
  options.expectCursorReport = (data[0] & 2) != 0;
  if ((data[0] & 4) != 0) options.extra = extraKeys();
  const bool lastFinal = (data[0] & 8) != 0;
  // A copy of exactly the input's length, so a read past it is caught.
  const std::vector<std::uint8_t> bytes(data + 1, data + size);

  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::span<const std::uint8_t> rest(bytes.data() + at, bytes.size() - at);
    DecoderOptions now = options;
    now.final = false;
    Decoded d = decodeInput(rest, now);
    check(d.consumed <= rest.size());
    if (d.consumed == 0) {
      if (!lastFinal) break;
      now.final = true;
      d = decodeInput(rest, now);
      check(d.consumed != 0 && d.consumed <= rest.size());
    } else {
      // More bytes after an event change nothing about it.
      const Decoded alone = decodeInput(rest.first(d.consumed), now);
      check(alone.consumed == 0 || alone.consumed == d.consumed);
    }
    const InputEvent withHeld = withConsoleModifiers(d.event, static_cast<std::uint8_t>(data[0] >> 4));
    check(withHeld.kind == d.event.kind);
    at += d.consumed;
  }
  return 0;
}
