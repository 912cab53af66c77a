// The terminal front end over /dev/tty.
#include "fieldbox/console/terminal_host.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/kd.h>
#include <linux/tiocl.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "display_lights.hpp"
#include "fieldbox/console/screen_frame.hpp"
#include "terminal_abilities.hpp"
#include "terminal_session.hpp"
#include "terminfo_keys.hpp"

namespace fieldbox::console {
namespace {

using namespace std::chrono_literals;

// Frames are at most this often: about 60 a second.
constexpr auto kFrameInterval = 16ms;
// Empty keyboard checks in a row before a check waits for input, and how
// long it waits then: a key still ends the wait at once.
constexpr unsigned kBusyChecks = 4;
constexpr int kIdleWaitMilliseconds = 20;
// How long a lone ESC waits for the rest of a sequence before it is the
// Esc key.
constexpr auto kEscapeDelay = 25ms;
// How long the front end waits at start for the terminal's answers: a
// terminal that answers does so within a few milliseconds, even over a
// network link nearby; one that answers later is still heard.
constexpr auto kQueryWait = 50ms;
// The lock lights of the Linux console or the display, and the console's
// shift state, are read this often.
constexpr auto kLightsPollInterval = 20ms;
// How often the terminal is read when the program asks for the shift
// flags or the mouse rather than the keyboard.
constexpr auto kReadInterval = 4ms;

constexpr std::string_view kMouseAllOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseAllOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view kMouseButtonsOn = "\x1b[?1000h";
constexpr std::string_view kMouseButtonsOff = "\x1b[?1000l";
constexpr std::string_view kSyncQuery = "\x1b[?2026$p";
constexpr std::string_view kSyncRestart = "\x1b[?2026h\x1b[?2026l";
constexpr std::string_view kKittyQuery = "\x1b[?u";
// Kitty flags: disambiguate (1), event types (2), alternate keys (4) and
// every key as an escape code (8), which brings the lock modifiers.
constexpr std::string_view kKittyPush = "\x1b[>15u";
constexpr std::string_view kKittyPop = "\x1b[<u";
constexpr std::string_view kOtherKeysOn = "\x1b[>4;1m";
constexpr std::string_view kOtherKeysOff = "\x1b[>4m";
// Meta-sends-escape, saved first and restored after, so that an xterm set
// up to send ESC anyway keeps it.
constexpr std::string_view kMetaEscapeOn = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view kMetaEscapeOff = "\x1b[?1036r";
// The final bytes of the answers the drain waits for.
constexpr char kPositionAnswerEnd = 'R';
constexpr char kAttributesAnswerEnd = 'c';

void terminalSize(int fd, std::uint16_t& width, std::uint16_t& height) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    width = size.ws_col;
    height = size.ws_row;
  } else {
    width = 80;
    height = 25;
  }
}

bool isLinuxConsole(int fd) {
#if defined(__linux__)
  char leds = 0;
  return ::ioctl(fd, KDGKBLED, &leds) == 0;
#else
  (void)fd;
  return false;
#endif
}

TerminalEnvironment environmentOf(const TerminalOptions& options) {
  TerminalEnvironment environment = TerminalEnvironment::ofProcess();
  if (options.term) environment.term = *options.term;
  if (options.colourTerm) environment.colourTerm = *options.colourTerm;
  if (options.locale) environment.locale = *options.locale;
  return environment;
}

}  // namespace

TerminalHost::TerminalHost() = default;
TerminalHost::~TerminalHost() { stop(); }

bool TerminalHost::start(EmulatedPc& pc, std::string& error) { return start(pc, TerminalOptions{}, error); }

bool TerminalHost::openTerminal(const TerminalOptions& options, std::string& error) {
  if (options.terminal >= 0) {
    if (::isatty(options.terminal) == 0) {
      error = "fieldbox: the file given as the terminal is not a terminal.";
      return false;
    }
    fd_ = options.terminal;
    ownsTerminal_ = false;
    return true;
  }
  if (::isatty(STDOUT_FILENO) == 0) {
    error =
        "fieldbox: standard output is not a terminal (a pipe or a file?), and the screen needs one. "
        "Run the program in a terminal.";
    return false;
  }
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    error = std::string("fieldbox: cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return false;
  }
  ownsTerminal_ = true;
  return true;
}

void TerminalHost::closeTerminal() {
  if (ownsTerminal_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ownsTerminal_ = false;
}

bool TerminalHost::start(EmulatedPc& pc, const TerminalOptions& options, std::string& error) {
  if (running()) return true;
  const TerminalEnvironment environment = environmentOf(options);
  auto abilities = std::make_unique<TerminalAbilities>(abilitiesOf(readTerminfo(environment.term), environment));
  if (!abilities->refusal.empty()) {
    error = abilities->refusal;
    return false;
  }
  if (!openTerminal(options, error)) return false;
  abilities_ = std::move(abilities);
  linuxConsole_ = isLinuxConsole(fd_);
  TerminalTraits traits = abilities_->traits;
  traits.linuxConsole = traits.linuxConsole || linuxConsole_;
  terminalSize(fd_, traits.width, traits.height);
  writer_ = ScreenWriter(traits);

  extraKeys_.clear();
  if (!linuxConsole_ && !knownTerminal(environment.term)) extraKeys_ = terminfoKeys(environment.term.c_str(), fd_);
  options_ = DecoderOptions{};
  options_.extra = extraKeys_;
  options_.utf8 = abilities_->utf8;
  answered_ = false;
  kitty_ = false;
  keyModesSent_ = false;
  otherKeys_ = false;
  metaEscape_ = false;

  if (!session::begin(fd_, setupBytes(), restoreBytes())) {
    error = "fieldbox: cannot put the terminal into raw mode";
    abilities_.reset();
    closeTerminal();
    return false;
  }
  pc_ = &pc;
  translator_.emplace(pc, linuxConsole_ ? ModifierReports::fromConsole : ModifierReports::withKeys);
  queryTerminal();
  chooseKeyModes();
  if (options.displayLights && !kitty_ && !linuxConsole_) lights_ = DisplayLights::open();
  pc.attachHost(this);
  dirty_ = true;
  present();
  return true;
}

// What the session sends to take the terminal and to put it back: the
// modes of its abilities, and the key modes chosen once it has answered.
std::string TerminalHost::setupBytes() const {
  const TerminalAbilities& a = *abilities_;
  std::string bytes = a.enterScreen;
  bytes += a.enableAlternateSet;
  bytes += a.keypadOn;
  if (a.mouse == MouseModes::all) bytes += kMouseAllOn;
  if (a.mouse == MouseModes::buttons) bytes += kMouseButtonsOn;
  if (kitty_) bytes += kKittyPush;
  if (otherKeys_) bytes += kOtherKeysOn;
  if (metaEscape_) bytes += kMetaEscapeOn;
  return bytes;
}

std::string TerminalHost::restoreBytes() const {
  const TerminalAbilities& a = *abilities_;
  const TerminalTraits& traits = writer_.traits();
  // CAN first: it ends any sequence a frame cut off by a signal left
  // open; then the end of a synchronized frame the signal cut short, after
  // a start of one, since kitty complains of an end with no start.
  std::string bytes = "\x18";
  if (traits.syncOutput) bytes += kSyncRestart;
  if (kitty_) bytes += kKittyPop;
  if (otherKeys_) bytes += kOtherKeysOff;
  if (metaEscape_) bytes += kMetaEscapeOff;
  if (a.mouse == MouseModes::all) bytes += kMouseAllOff;
  if (a.mouse == MouseModes::buttons) bytes += kMouseButtonsOff;
  bytes += a.keypadOff;
  bytes += "\x1b[0m";
  if (traits.lineDrawing == LineDrawing::alternateSet) bytes += traits.alternateOff;
  // The console's normal cursor, which its entry's cnorm sets too.
  constexpr std::string_view kConsoleCursor = "\x1b[?0c";
  if (traits.linuxConsole) {
    if (a.normalCursor.find(kConsoleCursor) == std::string::npos) bytes += kConsoleCursor;
  } else if (traits.cursorShapes) {
    bytes += "\x1b[0 q";
  }
  if (!a.normalCursor.empty()) {
    bytes += a.normalCursor;
  } else if (traits.cursorVisibility) {
    bytes += "\x1b[?25h";
  }
  // Without an alternate screen the program's last screen would stay
  // under the shell's prompt.
  bytes += a.exitScreen.empty() ? "\x1b[H\x1b[2J" : a.exitScreen;
  return bytes;
}

void TerminalHost::updateSession() {
  session::update(setupBytes(), restoreBytes());
  // A terminal that has answered once answers the drain's request too.
  if (!answered_) {
    session::setDrain({}, 0);
  } else if (!abilities_->positionRequest.empty()) {
    session::setDrain(abilities_->positionRequest, kPositionAnswerEnd);
  } else {
    session::setDrain(abilities_->attributesRequest, kAttributesAnswerEnd);
  }
}

// Asks what the terminal can answer: for synchronized output and the
// kitty protocol where it may have them, then the device attributes, which
// it answers last, so that their answer ends the wait.
void TerminalHost::queryTerminal() {
  const TerminalAbilities& a = *abilities_;
  if (a.attributesRequest.empty()) return;
  std::string queries;
  if (a.askSynchronizedOutput) queries += kSyncQuery;
  if (a.askKeyboardProtocol) queries += kKittyQuery;
  queries += a.attributesRequest;
  writeOut(queries);
  const auto deadline = Clock::now() + kQueryWait;
  while (!answered_ && Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    readInput(static_cast<int>(left.count()) + 1);
    std::size_t at = 0;
    while (at < input_.size()) {
      const Decoded d = decodeInput(std::span(input_).subspan(at), options_);
      if (d.consumed == 0) break;
      if (d.event.kind == InputKind::syncReply || d.event.kind == InputKind::kittyReply ||
          d.event.kind == InputKind::attributesReply) {
        handleReply(d.event);
        input_.erase(input_.begin() + static_cast<std::ptrdiff_t>(at),
                     input_.begin() + static_cast<std::ptrdiff_t>(at + d.consumed));
      } else {
        at += d.consumed;  // a key typed meanwhile stays for the program
      }
    }
  }
}

// The key modes go only to a terminal known to have them, once it is
// known: kitty, which answered for its protocol, takes neither of xterm's.
void TerminalHost::chooseKeyModes() {
  std::string modes;
  if (kitty_) {
    modes += kKittyPush;
  } else {
    otherKeys_ = abilities_->otherKeys;
    metaEscape_ = abilities_->metaSendsEscape;
    if (otherKeys_) modes += kOtherKeysOn;
    if (metaEscape_) modes += kMetaEscapeOn;
  }
  writeOut(modes);
  keyModesSent_ = true;
  updateSession();
}

void TerminalHost::handleReply(const InputEvent& event) {
  if (event.kind == InputKind::attributesReply) {
    if (answered_) return;
    answered_ = true;
  } else if (event.kind == InputKind::syncReply) {
    writer_.setSyncOutput(event.value == 1 || event.value == 2);
  } else if (event.kind == InputKind::kittyReply && !kitty_) {
    // An answer that came after the wait (a terminal slow to start, as
    // kitty is while it builds its shaders): xterm's modes give way, and
    // the protocol is asked for now.
    const bool late = keyModesSent_;
    std::string switchOver;
    if (otherKeys_) switchOver += kOtherKeysOff;
    if (metaEscape_) switchOver += kMetaEscapeOff;
    kitty_ = true;
    otherKeys_ = false;
    metaEscape_ = false;
    options_.kittyLocks = true;
    translator_->setReports(ModifierReports::asKeys);
    lights_.reset();
    if (late) {
      switchOver += kKittyPush;
      writeOut(switchOver);
    }
  } else {
    return;
  }
  updateSession();
}

void TerminalHost::stop() {
  if (!running()) return;
  dirty_ = true;
  present();
  pc_->attachHost(nullptr);
  pc_ = nullptr;
  translator_.reset();
  lights_.reset();
  session::end();
  abilities_.reset();
  closeTerminal();
}

void TerminalHost::writeOut(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0) {
    const ssize_t written = ::write(fd_, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  bytesWritten_ += bytes.size();
}

std::string_view TerminalHost::lockKeysFrom() const {
  if (!running()) return {};
  if (kitty_) return "kitty's key reports";
  if (linuxConsole_) return "the Linux console";
  if (lights_) return "the X display's lock lights";
  return {};
}

void TerminalHost::present() {
  if (!running()) return;
  checkSignals();
  if (!dirty_) return;
  output_.clear();
  captureFrame(*pc_, frame_);
  writer_.render(frame_, output_);
  translator_->setOrigin(writer_.originRow(), writer_.originColumn());
  if (!output_.empty()) {
    writeOut(output_);
    ++framesWritten_;
  }
  dirty_ = false;
  lastFrame_ = Clock::now();
}

// The machine says so before a write to screen memory, so the frame shown
// here holds the earlier changes only and the screen stays marked changed.
// A program that writes without ever looking at its input (a long sort
// reporting its progress) is still shown at the frame rate.
void TerminalHost::screenChanged(EmulatedPc& pc) {
  if (&pc == pc_ && dirty_ && Clock::now() - lastFrame_ >= kFrameInterval) present();
  dirty_ = true;
}

void TerminalHost::checkSignals() {
  // A terminal resized while the program was stopped sent its SIGWINCH to
  // the shell, not to this process: after a suspend the size is read again.
  const bool resized = session::takeResized();
  const bool continued = session::takeContinued();
  if (resized || continued) {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    terminalSize(fd_, width, height);
    writer_.resize(width, height);
    dirty_ = true;
  }
}

void TerminalHost::readInput(int timeoutMilliseconds) {
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, timeoutMilliseconds) <= 0 || (p.revents & POLLIN) == 0) return;
  std::uint8_t buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;
    input_.insert(input_.end(), buffer, buffer + n);
    if (static_cast<std::size_t>(n) < sizeof buffer) return;
  }
}

void TerminalHost::processInput() {
  std::size_t at = 0;
  held_ = false;
  while (at < input_.size()) {
    DecoderOptions options = options_;
    // Bytes that began a sequence long enough ago are all there will be.
    options.final = pendingSince_ != Clock::time_point{} && Clock::now() - pendingSince_ >= kEscapeDelay;
    const Decoded d = decodeInput(std::span(input_).subspan(at), options);
    if (d.consumed == 0) {
      if (pendingSince_ == Clock::time_point{}) pendingSince_ = Clock::now();
      break;
    }
    pendingSince_ = {};
    // A release waits, and what came after it, until its press is seen.
    held_ = translator_->holds(d.event, Clock::now());
    if (held_) break;
    at += d.consumed;
    if (d.event.kind == InputKind::syncReply || d.event.kind == InputKind::kittyReply ||
        d.event.kind == InputKind::attributesReply) {
      handleReply(d.event);
    } else {
      handleEvent(d.event);
    }
  }
  input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(at));
}

void TerminalHost::handleEvent(const InputEvent& event) {
  // Over the size notice the mouse points at nothing of the screen.
  if (event.kind == InputKind::mouse && writer_.tooSmall()) return;
  // The console's shift state is read as its key arrives.
  const std::uint8_t consoleShift = linuxConsole_ && event.kind == InputKind::key ? consoleShiftState() : 0;
  if (translator_->feed(event, Clock::now(), consoleShift)) dirty_ = true;
}

// The Linux console's shift state, TIOCL_GETSHIFTSTATE.
std::uint8_t TerminalHost::consoleShiftState() const {
#if defined(__linux__)
  char state = TIOCL_GETSHIFTSTATE;
  if (::ioctl(fd_, TIOCLINUX, &state) != 0) return 0;
  return static_cast<std::uint8_t>(state);
#else
  return 0;
#endif
}

// The Linux console knows its lock states and which modifiers are down,
// and an X display its lock lights; a pseudo-terminal answers neither.
void TerminalHost::followLockLights() {
  if (!linuxConsole_ && !lights_) return;
  const auto now = Clock::now();
  if (now - lightsPolled_ < kLightsPollInterval) return;
  lightsPolled_ = now;
  if (lights_) {
    if (const auto leds = lights_->read()) translator_->followConsoleLocks(*leds);
    return;
  }
#if defined(__linux__)
  char leds = 0;
  if (::ioctl(fd_, KDGKBLED, &leds) == 0) translator_->followConsoleLocks(static_cast<std::uint8_t>(leds));
  translator_->followConsoleShift(consoleShiftState());
#endif
}

void TerminalHost::waitForInput(int timeoutMilliseconds) {
  // Before a wait the screen is brought up to date.
  present();
  int timeout = timeoutMilliseconds;
  if (pendingSince_ != Clock::time_point{}) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(kEscapeDelay - (Clock::now() - pendingSince_));
    timeout = left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1;
  }
  if (held_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(translator_->holdEnds() - Clock::now());
    timeout = std::min(timeout, left.count() < 0 ? 0 : static_cast<int>(left.count()) + 1);
  }
  // The lights are looked at again while the program waits for a key.
  if (lights_) timeout = std::min(timeout, static_cast<int>(kLightsPollInterval.count()));
  readInput(timeout);
  processInput();
}

void TerminalHost::pumpInput(EmulatedPc& pc, InputPoll poll) {
  if (&pc != pc_) return;
  checkSignals();
  // The shift flags and the mouse are asked for many times a pass of a
  // wait loop; the terminal is read for them only now and then.
  const auto now = Clock::now();
  if (poll == InputPoll::keyboardCheck || poll == InputPoll::keyboardRead || now - lastRead_ >= kReadInterval ||
      !input_.empty()) {
    lastRead_ = now;
    readInput(0);
    processInput();
  }
  // The driver answers this poll with the buttons as they are now: a
  // press fed so far has been seen once it has.
  if (poll == InputPoll::mouse) translator_->mousePolled();
  followLockLights();
  translator_->expire(Clock::now());
  Keyboard& keyboard = pc.keyboard();
  if (poll == InputPoll::keyboardRead) {
    // The program waits for a key: so does the front end.
    while (keyboard.pending() == 0 && running()) {
      waitForInput(100);
      followLockLights();
      translator_->expire(Clock::now());
    }
  } else if (poll == InputPoll::keyboardCheck) {
    if (keyboard.pending() != 0) {
      emptyChecks_ = 0;
    } else if (++emptyChecks_ >= kBusyChecks) {
      waitForInput(kIdleWaitMilliseconds);
    }
  }
  if (dirty_ && Clock::now() - lastFrame_ >= kFrameInterval) present();
}

}  // namespace fieldbox::console
