// The web front end's handling of what a page sends: any bytes, cut into
// messages, read as the page's messages and the ones that read applied to
// a machine as the page in control's input, with the screen encoded after
// each as a page would be sent it. Nothing may read or write out of
// bounds, whatever the messages say.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "fieldbox/emulated_pc.hpp"
#include "kit/input_queue.hpp"
#include "web/page_input.hpp"
#include "web/protocol.hpp"

namespace {

// A font of blank glyphs: how cells look does not matter here.
const fieldbox::kit::Font& blankFont() {
  static const fieldbox::kit::Font font = [] {
    fieldbox::kit::Font f;
    f.height = 16;
    f.present.fill(true);
    return f;
  }();
  return font;
}

}  // namespace

// The library's default machine lives with its front ends, which this
// harness leaves out.
fieldbox::EmulatedPc& fieldbox::defaultPc() {
  static EmulatedPc machine;
  return machine;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fieldbox::EmulatedPc pc;
  pc.mouseDriver().reset(2);
  pc.mouseDriver().show();
  fieldbox::kit::InputQueue queue;
  fieldbox::web::PageInput input(pc, queue);
  // A clock that moves on a millisecond a message, so that holds end.
  fieldbox::kit::Clock::time_point now{};
  fieldbox::web::ScreenEncoder encoder;
  fieldbox::web::ScreenEncoder::Frame frame;
  std::span<const std::uint8_t> rest(data, size);
  // Each message: a length byte pair, then that many bytes (or what is left).
  while (rest.size() >= 2) {
    const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(rest[0] | rest[1] << 8), rest.size() - 2);
    const std::span<const std::uint8_t> message = rest.subspan(2, length);
    rest = rest.subspan(2 + length);
    const fieldbox::kit::ScreenSnapshot screen = fieldbox::kit::captureScreen(pc);
    if (const auto event = fieldbox::web::parsePageMessage(message)) {
      input.apply(*event, screen, fieldbox::kit::geometryOf(screen, blankFont()), now);
    }
    now += std::chrono::milliseconds(1);
    queue.pumped();
    if (!message.empty() && (message[0] & 1) != 0) queue.mousePolled();
    queue.feed(pc, now);
    while (pc.keyboard().pending() != 0) {
      const fieldbox::Keystroke key = pc.keyboard().read();
      // A key may change the mode, as a program's answer to it would.
      if (key.character == 'm') pc.video().setMode(static_cast<std::uint8_t>(key.scanCode % 8));
    }
    encoder.encode(fieldbox::kit::captureScreen(pc), blankFont(), {}, frame);
  }
  return 0;
}
