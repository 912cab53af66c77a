// The terminal's input: its bytes read as the machine has room for them,
// decoded into keys, pastes, the mouse and the terminal's answers, and the
// lock lights of the Linux console or the display; the terminal's side of
// the kit's pump.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/kd.h>
#include <linux/tiocl.h>
#endif

#include <algorithm>
#include <string_view>

#include "console/terminal_session.hpp"
#include "console/terminal_state.hpp"

namespace fieldbox::console {
namespace {

using namespace std::chrono_literals;

// How long a lone ESC waits for the rest of a sequence before it is the
// Esc key.
constexpr auto kEscapeDelay = 25ms;
// The lock lights of the Linux console or the display, and the console's
// shift state, are read this often.
constexpr auto kLightsPollInterval = 20ms;

int millisecondsOf(kit::Clock::duration span) {
  const auto count = std::chrono::ceil<std::chrono::milliseconds>(span).count();
  return static_cast<int>(std::clamp<std::int64_t>(count, 0, 60'000));
}

}  // namespace

// --- the pump's side -------------------------------------------------------------------

void TerminalHost::State::takeInput() {
  readInput(0);
  processInput();
}

void TerminalHost::State::waitForInput(Clock::duration timeout) {
  readInput(millisecondsOf(timeout));
  processInput();
}

void TerminalHost::State::due() {
  followLockLights();
  translator->expire(now());
}

// The end of an escape sequence's wait, and the next look at the lights
// while the program waits for a key.
kit::Clock::time_point TerminalHost::State::nextLook() const {
  Clock::time_point next = Clock::time_point::max();
  if (pendingSince != Clock::time_point{}) next = pendingSince + kEscapeDelay;
  if (lights || linuxConsole) next = std::min(next, lightsPolled + kLightsPollInterval);
  return next;
}

void TerminalHost::State::checkSignals() {
  // A terminal resized while the program was stopped sent its SIGWINCH to
  // the shell, not to this process: after a suspend the size is read again.
  const bool resized = session::takeResized();
  const bool continued = session::takeContinued();
  if (resized || continued) {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    terminalSize(fd, width, height);
    writer.resize(width, height);
    pump.markDirty();
  }
}

// --- reading and decoding ----------------------------------------------------------------

// What the terminal has, up to kMostUnread bytes waiting here: past that
// the rest stays in the terminal until the program has taken keys.
void TerminalHost::State::readInput(int timeoutMilliseconds) {
  if (input.size() >= kMostUnread) return;
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, timeoutMilliseconds) <= 0 || (p.revents & POLLIN) == 0) return;
  std::uint8_t buffer[4096];
  while (input.size() < kMostUnread) {
    const std::size_t wanted = std::min(sizeof buffer, kMostUnread - input.size());
    const ssize_t n = ::read(fd, buffer, wanted);
    if (n <= 0) return;
    input.insert(input.end(), buffer, buffer + n);
    if (static_cast<std::size_t>(n) < wanted) return;
  }
}

// Decodes what was read, while the type-ahead has room: the keys behind
// stay undecoded, in order, until it has.
void TerminalHost::State::processInput() {
  std::size_t at = 0;
  while (at < input.size() && !pump.input().holding()) {
    if (pasting) {
      at += takePaste(std::span(input).subspan(at));
      if (pasting) break;
      continue;
    }
    DecoderOptions now = options;
    // Bytes that began a sequence long enough ago are all there will be.
    now.final = pendingSince != Clock::time_point{} && this->now() - pendingSince >= kEscapeDelay;
    const Decoded d = decodeInput(std::span(input).subspan(at), now);
    if (d.consumed == 0) {
      if (pendingSince == Clock::time_point{}) pendingSince = this->now();
      break;
    }
    pendingSince = {};
    at += d.consumed;
    if (d.event.kind == InputKind::pasteStart) {
      pasting = true;
    } else if (d.event.kind == InputKind::syncReply || d.event.kind == InputKind::kittyReply ||
               d.event.kind == InputKind::attributesReply) {
      handleReply(d.event);
    } else {
      handleEvent(d.event);
    }
  }
  input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(at));
}

// The text of a bracketed paste, up to its end mark or what has come of
// it: typed behind the keys that wait. The bytes that could be the start
// of the end mark wait for the rest. Returns the bytes taken.
std::size_t TerminalHost::State::takePaste(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::size_t end = text.find(kPasteEnd);
  std::size_t taken = end;
  if (end == std::string_view::npos) {
    std::size_t keep = 0;
    for (std::size_t k = std::min(text.size(), kPasteEnd.size() - 1); k > 0; --k) {
      if (text.substr(text.size() - k) == kPasteEnd.substr(0, k)) {
        keep = k;
        break;
      }
    }
    taken = text.size() - keep;
  }
  std::vector<Keystroke> keys;
  paste.add(text.substr(0, taken), keys);
  pump.input().add(keys);
  if (end == std::string_view::npos) return taken;
  paste.end();
  pasting = false;
  return end + kPasteEnd.size();
}

void TerminalHost::State::handleEvent(const InputEvent& event) {
  if (event.kind == InputKind::pasteEnd) return;  // an end with no start
  // Over the size notice the mouse points at nothing of the screen.
  if (event.kind == InputKind::mouse && writer.tooSmall()) return;
  // The console's shift state is read as its key arrives.
  const std::uint8_t consoleShift = linuxConsole && event.kind == InputKind::key ? consoleShiftState() : 0;
  if (translator->feed(event, now(), consoleShift)) pump.markDirty();
}

// --- the console's and the display's lock state ----------------------------------------

// The Linux console's shift state, TIOCL_GETSHIFTSTATE.
std::uint8_t TerminalHost::State::consoleShiftState() const {
#if defined(__linux__)
  char state = TIOCL_GETSHIFTSTATE;
  if (::ioctl(fd, TIOCLINUX, &state) != 0) return 0;
  return static_cast<std::uint8_t>(state);
#else
  return 0;
#endif
}

// The Linux console knows its lock states and which modifiers are down,
// and an X display its lock lights; a pseudo-terminal answers neither.
void TerminalHost::State::followLockLights() {
  if (!linuxConsole && !lights) return;
  const auto at = now();
  if (at - lightsPolled < kLightsPollInterval) return;
  lightsPolled = at;
  if (lights) {
    if (const auto leds = lights->read()) translator->followConsoleLocks(*leds);
    return;
  }
#if defined(__linux__)
  char leds = 0;
  if (::ioctl(fd, KDGKBLED, &leds) == 0) translator->followConsoleLocks(static_cast<std::uint8_t>(leds));
  translator->followConsoleShift(consoleShiftState());
#endif
}

}  // namespace fieldbox::console
