// Feeds arbitrary terminal bytes to the key decoder, as the terminal front
// end does: one event at a time from a buffer of exactly the bytes read,
// with the options the front end may use. Checked on the way:
// - every decode consumes at most the bytes it was given, and a final
//   decode always consumes something, so the front end's loop ends;
// - an event's screen coordinates and values come from the bytes without
//   reading past them;
// - the Linux console's modifiers can be added to any event;
// - the same bytes decode the same whether they come at once or not;
// - every event goes into the input translator as the front end feeds it,
//   and the mouse stays on the driver's virtual screen.
#include "console/key_decoder.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "console/input_translator.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "kit/input_queue.hpp"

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
  const auto held = static_cast<std::uint8_t>(data[0] >> 4);
  const ModifierReports reports = options.kittyLocks ? ModifierReports::asKeys
                                  : (held & 1) != 0  ? ModifierReports::fromConsole
                                                     : ModifierReports::withKeys;
  // One machine for every input (building one is slow), put back to the
  // same state each time.
  static fieldbox::EmulatedPc pc;
  pc.keyboard().setFlags(0);
  pc.keyboard().clearBuffer();
  pc.mouseDriver().reset(0);
  // The translator's keys and mouse steps wait here, and go in as the
  // machine has room.
  fieldbox::kit::InputQueue queue;
  InputTranslator input(pc, queue, reports);
  input.setOrigin(held, static_cast<std::uint16_t>(held * 3));
  InputTranslator::Clock::time_point clock{};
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
    const InputEvent withHeld = withConsoleModifiers(d.event, held);
    check(withHeld.kind == d.event.kind);
    clock += std::chrono::milliseconds(100);
    input.feed(d.event, clock, held);
    input.expire(clock);
    queue.pumped();
    queue.feed(pc, clock);
    pc.keyboard().clearBuffer();
    const fieldbox::MousePosition mouse = pc.mouseDriver().position();
    check(mouse.x < fieldbox::kMouseScreenWidth && mouse.y < fieldbox::kMouseScreenHeight);
    at += d.consumed;
  }
  return 0;
}
