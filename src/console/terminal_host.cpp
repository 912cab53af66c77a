// The terminal front end over /dev/tty: taking the terminal and giving it
// back, the modes it is set to, the queries it is asked, and the frames.
#include "fieldbox/console/terminal_host.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/kd.h>
#endif

#include <cerrno>
#include <cstring>
#include <string_view>

#include "console/screen_frame.hpp"
#include "console/terminal_session.hpp"
#include "console/terminal_state.hpp"
#include "console/terminfo_keys.hpp"

namespace fieldbox::console {
namespace {

using namespace std::chrono_literals;

// How long the front end waits at start for the terminal's answers: a
// terminal that answers does so within a few milliseconds, even over a
// network link nearby; one that answers later is still heard.
constexpr auto kQueryWait = 50ms;

constexpr std::string_view kMouseAllOn = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseAllOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
constexpr std::string_view kMouseButtonsOn = "\x1b[?1000h";
constexpr std::string_view kMouseButtonsOff = "\x1b[?1000l";
constexpr std::string_view kPasteOn = "\x1b[?2004h";
constexpr std::string_view kPasteOff = "\x1b[?2004l";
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

TerminalHost::TerminalHost() : state_(std::make_unique<State>(*this, kit::hostClock())) {}
TerminalHost::~TerminalHost() { stop(); }

bool TerminalHost::running() const { return state_->pc != nullptr; }
std::uint64_t TerminalHost::bytesWritten() const { return state_->bytesWritten; }
std::uint64_t TerminalHost::framesWritten() const { return state_->framesWritten; }

bool TerminalHost::start(EmulatedPc& pc, std::string& error) { return start(pc, TerminalOptions{}, error); }

bool TerminalHost::State::openTerminal(const TerminalOptions& given, std::string& error) {
  if (given.terminal >= 0) {
    if (::isatty(given.terminal) == 0) {
      error = "fieldbox: the file given as the terminal is not a terminal.";
      return false;
    }
    fd = given.terminal;
    return true;
  }
  if (::isatty(STDOUT_FILENO) == 0) {
    error =
        "fieldbox: standard output is not a terminal (a pipe or a file?), and the screen needs one. "
        "Run the program in a terminal.";
    return false;
  }
  opened.reset(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!opened.open()) {
    error = std::string("fieldbox: cannot open the terminal /dev/tty: ") + std::strerror(errno);
    return false;
  }
  fd = opened.get();
  return true;
}

void TerminalHost::State::closeTerminal() {
  opened.reset();
  fd = -1;
}

bool TerminalHost::start(EmulatedPc& pc, const TerminalOptions& options, std::string& error) {
  if (running()) return true;
  State& s = *state_;
  s.pump.useClock(options.clock != nullptr ? *options.clock : kit::hostClock());
  const TerminalEnvironment environment = environmentOf(options);
  auto abilities = std::make_unique<TerminalAbilities>(abilitiesOf(readTerminfo(environment.term), environment));
  if (!abilities->refusal.empty()) {
    error = abilities->refusal;
    return false;
  }
  if (!s.openTerminal(options, error)) return false;
  s.abilities = std::move(abilities);
  s.linuxConsole = isLinuxConsole(s.fd);
  TerminalTraits traits = s.abilities->traits;
  traits.linuxConsole = traits.linuxConsole || s.linuxConsole;
  terminalSize(s.fd, traits.width, traits.height);
  s.writer = ScreenWriter(traits);

  s.extraKeys.clear();
  if (!s.linuxConsole && !knownTerminal(environment.term)) s.extraKeys = terminfoKeys(environment.term.c_str(), s.fd);
  s.options = DecoderOptions{};
  s.options.extra = s.extraKeys;
  s.options.utf8 = s.abilities->utf8;
  s.answered = false;
  s.kitty = false;
  s.keyModesSent = false;
  s.otherKeys = false;
  s.metaEscape = false;
  s.pasting = false;
  s.paste = kit::PasteReader(s.abilities->utf8);
  s.input.clear();

  if (!session::begin(s.fd, s.setupBytes(), s.restoreBytes())) {
    error = "fieldbox: cannot put the terminal into raw mode";
    s.abilities.reset();
    s.closeTerminal();
    return false;
  }
  s.pc = &pc;
  s.pump.reset();
  s.translator.emplace(pc, s.pump.input(), s.linuxConsole ? ModifierReports::fromConsole : ModifierReports::withKeys);
  s.queryTerminal();
  s.chooseKeyModes();
  if (options.displayLights && !s.kitty && !s.linuxConsole) s.lights = DisplayLights::open();
  pc.attachHost(this);
  present();
  return true;
}

// What the session sends to take the terminal and to put it back: the
// modes of its abilities, and the key modes chosen once it has answered.
std::string TerminalHost::State::setupBytes() const {
  const TerminalAbilities& a = *abilities;
  std::string bytes = a.enterScreen;
  bytes += a.enableAlternateSet;
  bytes += a.keypadOn;
  if (a.mouse == MouseModes::all) bytes += kMouseAllOn;
  if (a.mouse == MouseModes::buttons) bytes += kMouseButtonsOn;
  if (a.bracketedPaste || kitty) bytes += kPasteOn;
  if (kitty) bytes += kKittyPush;
  if (otherKeys) bytes += kOtherKeysOn;
  if (metaEscape) bytes += kMetaEscapeOn;
  return bytes;
}

std::string TerminalHost::State::restoreBytes() const {
  const TerminalAbilities& a = *abilities;
  const TerminalTraits& traits = writer.traits();
  // CAN first: it ends any sequence a frame cut off by a signal left
  // open; then the end of a synchronized frame the signal cut short, after
  // a start of one, since kitty complains of an end with no start.
  std::string bytes = "\x18";
  if (traits.syncOutput) bytes += kSyncRestart;
  if (kitty) bytes += kKittyPop;
  if (otherKeys) bytes += kOtherKeysOff;
  if (metaEscape) bytes += kMetaEscapeOff;
  if (a.bracketedPaste || kitty) bytes += kPasteOff;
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

void TerminalHost::State::updateSession() {
  session::update(setupBytes(), restoreBytes());
  // A terminal that has answered once answers the drain's request too.
  if (!answered) {
    session::setDrain({}, 0);
  } else if (!abilities->positionRequest.empty()) {
    session::setDrain(abilities->positionRequest, kPositionAnswerEnd);
  } else {
    session::setDrain(abilities->attributesRequest, kAttributesAnswerEnd);
  }
}

// Asks what the terminal can answer: for synchronized output and the
// kitty protocol where it may have them, then the device attributes, which
// it answers last, so that their answer ends the wait.
void TerminalHost::State::queryTerminal() {
  const TerminalAbilities& a = *abilities;
  if (a.attributesRequest.empty()) return;
  std::string queries;
  if (a.askSynchronizedOutput) queries += kSyncQuery;
  if (a.askKeyboardProtocol) queries += kKittyQuery;
  queries += a.attributesRequest;
  writeOut(queries);
  // The real clock: the terminal's answers come in real time, whatever
  // clock the pump goes by.
  const auto deadline = kit::Clock::now() + kQueryWait;
  while (!answered && kit::Clock::now() < deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - kit::Clock::now());
    readInput(static_cast<int>(left.count()) + 1);
    std::size_t at = 0;
    while (at < input.size()) {
      const Decoded d = decodeInput(std::span(input).subspan(at), options);
      if (d.consumed == 0) break;
      if (d.event.kind == InputKind::syncReply || d.event.kind == InputKind::kittyReply ||
          d.event.kind == InputKind::attributesReply) {
        handleReply(d.event);
        input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                    input.begin() + static_cast<std::ptrdiff_t>(at + d.consumed));
      } else {
        at += d.consumed;  // a key typed meanwhile stays for the program
      }
    }
  }
}

// The key modes go only to a terminal known to have them, once it is
// known: kitty, which answered for its protocol, takes neither of xterm's.
void TerminalHost::State::chooseKeyModes() {
  std::string modes;
  if (kitty) {
    modes += kKittyPush;
  } else {
    otherKeys = abilities->otherKeys;
    metaEscape = abilities->metaSendsEscape;
    if (otherKeys) modes += kOtherKeysOn;
    if (metaEscape) modes += kMetaEscapeOn;
  }
  writeOut(modes);
  keyModesSent = true;
  updateSession();
}

void TerminalHost::State::handleReply(const InputEvent& event) {
  if (event.kind == InputKind::attributesReply) {
    if (answered) return;
    answered = true;
  } else if (event.kind == InputKind::syncReply) {
    writer.setSyncOutput(event.value == 1 || event.value == 2);
  } else if (event.kind == InputKind::kittyReply && !kitty) {
    // An answer that came after the wait (a terminal slow to start, as
    // kitty is while it builds its shaders): xterm's modes give way, and
    // the protocol (and bracketed paste, which kitty has) is asked for now.
    const bool late = keyModesSent;
    std::string switchOver;
    if (otherKeys) switchOver += kOtherKeysOff;
    if (metaEscape) switchOver += kMetaEscapeOff;
    if (!abilities->bracketedPaste) switchOver += kPasteOn;
    kitty = true;
    otherKeys = false;
    metaEscape = false;
    options.kittyLocks = true;
    translator->setReports(ModifierReports::asKeys);
    lights.reset();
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
  State& s = *state_;
  if (s.pc == nullptr) return;
  s.pump.markDirty();
  present();
  s.pc->attachHost(nullptr);
  s.pump.input().letGo(*s.pc);
  s.pc = nullptr;
  s.translator.reset();
  s.lights.reset();
  s.pump.reset();
  session::end();
  s.abilities.reset();
  s.closeTerminal();
}

void TerminalHost::State::writeOut(const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0) {
    const ssize_t written = ::write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    length -= static_cast<std::size_t>(written);
  }
  bytesWritten += bytes.size();
}

std::string_view TerminalHost::lockKeysFrom() const {
  const State& s = *state_;
  if (s.pc == nullptr) return {};
  if (s.kitty) return "kitty's key reports";
  if (s.linuxConsole) return "the Linux console";
  if (s.lights) return "the X display's lock lights";
  return {};
}

void TerminalHost::present() {
  State& s = *state_;
  if (s.pc == nullptr) return;
  s.checkSignals();
  if (!s.pump.dirty()) return;
  s.output.clear();
  captureFrame(*s.pc, s.frame);
  s.writer.render(s.frame, s.output);
  s.translator->setOrigin(s.writer.originRow(), s.writer.originColumn());
  if (!s.output.empty()) {
    s.writeOut(s.output);
    ++s.framesWritten;
  }
  s.pump.shown();
}

void TerminalHost::screenChanged(EmulatedPc& pc) {
  if (&pc == state_->pc) state_->pump.screenChanged();
}

void TerminalHost::pumpInput(EmulatedPc& pc, InputPoll poll) {
  State& s = *state_;
  if (&pc != s.pc) return;
  s.checkSignals();
  s.pump.step(pc, poll);
}

}  // namespace fieldbox::console
