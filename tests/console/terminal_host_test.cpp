// The front end on a pseudo-terminal whose other end answers as a given
// terminal does (or never answers): the bytes it sends for each terminal
// type and locale, from the set-up through a frame to the restore.
#include "fieldbox/console/terminal_host.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"
#include "fieldbox/testing.hpp"

namespace fieldbox::console {
namespace {

// The answers a terminal gives to the requests it knows.
struct Answer {
  std::string_view request;
  std::string_view reply;
};
using Personality = std::vector<Answer>;

const Personality kSilent = {};
const Personality kXterm = {
    {"\x1b[c", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}, {"\x1b[?2026$p", "\x1b[?2026;0$y"}, {"\x1b[6n", "\x1b[1;1R"}};
const Personality kKitty = {
    {"\x1b[?u", "\x1b[?0u"}, {"\x1b[?2026$p", "\x1b[?2026;2$y"}, {"\x1b[c", "\x1b[?62;c"}, {"\x1b[6n", "\x1b[1;1R"}};
const Personality kMultiplexer = {{"\x1b[c", "\x1b[?1;2c"}, {"\x1b[6n", "\x1b[1;1R"}};
const Personality kLinux = {{"\x1b[c", "\x1b[?6c"}, {"\x1b[6n", "\x1b[1;1R"}};
const Personality kVt100 = {{"\x1bZ", "\x1b[?1;2c"}, {"\x1b[6n", "\x1b[1;1R"}};

// The other end of a pseudo-terminal of 80 x 25: everything the front end
// writes, with each request of the personality answered as it comes.
class FakeTerminal {
 public:
  // A terminal slow to start (kitty building its shaders) answers each
  // request only after delay.
  explicit FakeTerminal(const Personality& personality, std::chrono::milliseconds delay = {})
      : personality_(personality), delay_(delay) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(slave_, TIOCSWINSZ, &size);
    reader_ = std::thread([this] { read(); });
  }
  ~FakeTerminal() {
    done_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }
  FakeTerminal(const FakeTerminal&) = delete;
  FakeTerminal& operator=(const FakeTerminal&) = delete;

  int terminal() const { return slave_; }
  // Bytes typed on the terminal, in one write, so that the front end gets
  // them in one read.
  void type(std::string_view bytes) const { (void)::write(master_, bytes.data(), bytes.size()); }
  // What arrived, once the front end's last write has: the pseudo-terminal
  // hands bytes on to this side a moment after they are written, so the
  // queue must stay empty for a while (however loaded the machine) before
  // all of them are known to have come.
  std::string received() {
    int quiet = 0;
    for (int step = 0; step < 600 && quiet < 10; ++step) {
      int pending = 0;
      ::ioctl(master_, FIONREAD, &pending);
      quiet = pending == 0 ? quiet + 1 : 0;
      ::usleep(5000);
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    return seen_;
  }

 private:
  void read() {
    std::size_t answeredTo = 0;
    while (!done_) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 5) <= 0) continue;
      // Read under the lock, so that bytes gone from the queue are in seen_.
      const std::lock_guard<std::mutex> lock(mutex_);
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      seen_.append(buffer, static_cast<std::size_t>(n));
      for (; answeredTo < seen_.size(); ++answeredTo) {
        for (const Answer& answer : personality_) {
          if (std::string_view(seen_).substr(answeredTo).starts_with(answer.request)) {
            if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
            (void)::write(master_, answer.reply.data(), answer.reply.size());
          }
        }
      }
    }
  }

  const Personality& personality_;
  std::chrono::milliseconds delay_;
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> done_ = false;
  std::mutex mutex_;
  std::string seen_;
  std::thread reader_;
};

// A screen with a double box in yellow on blue, which needs line drawing
// and a bright colour.
void drawBox(EmulatedPc& pc) {
  pc.video().setMode(3);
  const std::string_view text = "Total";
  pc.video().putCell(2, 2, {0xC9, 0x1E});
  for (std::uint8_t c = 3; c < 20; ++c) pc.video().putCell(2, c, {0xCD, 0x1E});
  pc.video().putCell(2, 20, {0xBB, 0x1E});
  for (std::size_t i = 0; i < text.size(); ++i) {
    pc.video().putCell(3, static_cast<std::uint8_t>(4 + i), {static_cast<std::uint8_t>(text[i]), 0x1F});
  }
}

struct Sent {
  bool started = false;
  std::string error;
  std::string bytes;
};

Sent run(const Personality& personality, const std::string& term, const std::string& locale,
         const std::string& colourTerm = "", std::chrono::milliseconds delay = {}) {
  FakeTerminal fake(personality, delay);
  EmulatedPc pc;
  drawBox(pc);
  TerminalHost host;
  TerminalOptions options;
  options.terminal = fake.terminal();
  options.term = term;
  options.locale = locale;
  options.colourTerm = colourTerm;
  options.displayLights = false;
  Sent sent;
  sent.started = host.start(pc, options, sent.error);
  // The program looks at its input a while, as it would: late answers come.
  for (auto until = std::chrono::steady_clock::now() + 5 * delay;
       sent.started && std::chrono::steady_clock::now() < until;) {
    (void)pc.keyboardCheckKeystroke();
  }
  if (sent.started) host.stop();
  sent.bytes = fake.received();
  return sent;
}

bool has(const std::string& bytes, std::string_view part) { return bytes.find(part) != std::string::npos; }

// The parameters of every SGR sequence sent.
std::vector<std::string> renditions(const std::string& bytes) {
  std::vector<std::string> found;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 2)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) ++end;
    if (end < bytes.size() && bytes[end] == 'm') found.push_back(bytes.substr(at + 2, end - at - 2));
  }
  return found;
}

bool anyRendition(const std::string& bytes, bool (*test)(unsigned)) {
  for (const std::string& parameters : renditions(bytes)) {
    std::size_t at = 0;
    while (at <= parameters.size()) {
      const std::size_t end = std::min(parameters.find(';', at), parameters.size());
      if (end > at && test(static_cast<unsigned>(std::stoul(parameters.substr(at, end - at))))) return true;
      at = end + 1;
    }
  }
  return false;
}

bool colourCode(unsigned p) { return (p >= 30 && p <= 49) || (p >= 90 && p <= 107); }
bool brightCode(unsigned p) { return (p >= 90 && p <= 97) || (p >= 100 && p <= 107); }

enum class Boxes : std::uint8_t { utf8, lineSetByShift, lineSetByDesignation, refused };
enum class Mouse : std::uint8_t { none, buttons, all };

struct Row {
  const char* term;
  const char* locale;
  const char* colourTerm;
  const Personality* answers;
  Boxes boxes;
  bool alternateScreen;
  Mouse mouse;
  bool colours;     // SGR colour codes at all
  bool bright;      // the bright codes 90-97 (else bold for bright)
  bool trueColour;  // 38;2 and 48;2
  bool otherKeys;   // modifyOtherKeys
  bool metaEscape;  // meta-sends-escape
  bool kittyQuery;  // CSI ? u asked
};

// The terminals and locales, with what the front end must send each.
const std::vector<Row> kRows = {
    {"xterm-256color", "C.UTF-8", "truecolor", &kXterm, Boxes::utf8, true, Mouse::all, true, false, true, true, true,
     true},
    {"xterm-256color", "C", "", &kXterm, Boxes::lineSetByDesignation, true, Mouse::all, true, true, false, true, true,
     true},
    {"screen-256color", "en_US.UTF-8", "truecolor", &kMultiplexer, Boxes::utf8, true, Mouse::all, true, true, false,
     false, false, false},
    {"screen-256color", "C", "", &kMultiplexer, Boxes::lineSetByShift, true, Mouse::all, true, true, false, false,
     false, false},
    {"tmux-256color", "C.UTF-8", "truecolor", &kMultiplexer, Boxes::utf8, true, Mouse::all, true, false, true, true,
     false, false},
    {"tmux-256color", "POSIX", "", &kMultiplexer, Boxes::lineSetByShift, true, Mouse::all, true, true, false, true,
     false, false},
    {"linux", "C.UTF-8", "truecolor", &kLinux, Boxes::utf8, false, Mouse::buttons, true, false, false, false, false,
     false},
    {"linux", "C", "", &kLinux, Boxes::lineSetByShift, false, Mouse::buttons, true, false, false, false, false, false},
    {"vt100", "C.UTF-8", "truecolor", &kVt100, Boxes::utf8, false, Mouse::none, false, false, false, false, false,
     false},
    {"vt100", "C", "", &kVt100, Boxes::lineSetByShift, false, Mouse::none, false, false, false, false, false, false},
    {"dumb", "C.UTF-8", "", &kSilent, Boxes::refused, false, Mouse::none, false, false, false, false, false, false},
    {"dumb", "C", "", &kSilent, Boxes::refused, false, Mouse::none, false, false, false, false, false, false},
};

TEST(TerminalHost, SendsEachTerminalAndLocaleOnlyWhatItHas) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(std::string(row.term) + " in " + row.locale);
    const Sent sent = run(*row.answers, row.term, row.locale, row.colourTerm);
    if (row.boxes == Boxes::refused) {
      EXPECT_FALSE(sent.started);
      EXPECT_TRUE(has(sent.error, "cannot place the cursor")) << sent.error;
      EXPECT_EQ(sent.bytes, "");
      continue;
    }
    ASSERT_TRUE(sent.started) << sent.error;
    const std::string& b = sent.bytes;
    switch (row.boxes) {
      case Boxes::utf8: EXPECT_TRUE(has(b, "\xE2\x95\x94\xE2\x95\x90")); break;  // the corner and a double line
      case Boxes::lineSetByShift: EXPECT_TRUE(has(b, "\x0elqqqq")) << "the line set shifted in"; break;
      case Boxes::lineSetByDesignation: EXPECT_TRUE(has(b, "\x1b(0lqqqq")) << "the line set designated"; break;
      case Boxes::refused: break;
    }
    if (row.boxes != Boxes::utf8) {
      EXPECT_EQ(b.find_first_of(std::string_view("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d\x8e\x8f"
                                                 "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b\x9c\x9d\x9e\x9f"
                                                 "\xa0\xb0\xc0\xd0\xe0\xe2\xf0")),
                std::string::npos)
          << "a byte above 7Fh for a terminal that is not UTF-8";
    }
    EXPECT_EQ(has(b, "\x1b[?1049h"), row.alternateScreen);
    EXPECT_EQ(has(b, "\x1b[?1000h"), row.mouse != Mouse::none);
    EXPECT_EQ(has(b, "\x1b[?1006h") && has(b, "\x1b[?1003h"), row.mouse == Mouse::all);
    EXPECT_EQ(has(b, "\x1b[?1000l"), row.mouse != Mouse::none) << "the mouse turned off again";
    EXPECT_EQ(anyRendition(b, colourCode), row.colours);
    EXPECT_EQ(anyRendition(b, brightCode), row.bright);
    EXPECT_EQ(has(b, "38;2;"), row.trueColour);
    EXPECT_EQ(has(b, "\x1b[>4;1m"), row.otherKeys);
    EXPECT_EQ(has(b, "\x1b[?1036h"), row.metaEscape);
    EXPECT_EQ(has(b, "\x1b[?1036r"), row.metaEscape) << "meta-sends-escape put back";
    EXPECT_EQ(has(b, "\x1b[?u"), row.kittyQuery);
    EXPECT_FALSE(has(b, "\x1b[>15u"));
    // No answer was missed: the drain asked for the cursor's position.
    EXPECT_TRUE(has(b, "\x1b[6n"));
  }
}

TEST(TerminalHost, KittyGetsItsProtocolAndNoneOfXtermsModes) {
  for (const char* term : {"xterm-kitty", "xterm-256color"}) {
    const Sent sent = run(kKitty, term, "C.UTF-8");
    ASSERT_TRUE(sent.started) << sent.error;
    EXPECT_TRUE(has(sent.bytes, "\x1b[>15u")) << term;
    EXPECT_TRUE(has(sent.bytes, "\x1b[<u")) << term;
    // kitty logs a parse error for each mode it does not know.
    EXPECT_FALSE(has(sent.bytes, "\x1b[>4")) << term;
    EXPECT_FALSE(has(sent.bytes, "1036")) << term;
    // Synchronized output, which it answered for, wraps the frames.
    EXPECT_TRUE(has(sent.bytes, "\x1b[?2026h")) << term;
  }
}

// kitty with a cold shader cache answers long after the wait at start:
// the protocol is asked for when the answer comes, and its locks then come
// with the keys.
TEST(TerminalHost, KittyThatAnswersLateStillGetsItsProtocol) {
  const Sent sent = run(kKitty, "xterm-kitty", "C.UTF-8", "", std::chrono::milliseconds{200});
  ASSERT_TRUE(sent.started) << sent.error;
  const std::size_t asked = sent.bytes.find("\x1b[?u");
  ASSERT_NE(asked, std::string::npos);
  const std::size_t pushed = sent.bytes.find("\x1b[>15u");
  ASSERT_NE(pushed, std::string::npos) << "the protocol asked for once kitty answered";
  EXPECT_GT(pushed, asked);
  EXPECT_TRUE(has(sent.bytes, "\x1b[<u"));
  EXPECT_FALSE(has(sent.bytes, "\x1b[>4")) << "none of xterm's modes";
}

TEST(TerminalHost, XtermsKeyModesComeOnlyOnceItHasAnswered) {
  const Sent sent = run(kXterm, "xterm-256color", "C.UTF-8");
  ASSERT_TRUE(sent.started) << sent.error;
  const std::size_t asked = sent.bytes.find("\x1b[c");
  ASSERT_NE(asked, std::string::npos);
  EXPECT_GT(sent.bytes.find("\x1b[>4;1m"), asked);
  EXPECT_GT(sent.bytes.find("\x1b[?1036s\x1b[?1036h"), asked);
  EXPECT_FALSE(has(sent.bytes, "\x1b[?2026h")) << "xterm answered 0 for synchronized output";
}

TEST(TerminalHost, ASilentTerminalIsAskedOnceAndNotAtExit) {
  const Sent sent = run(kSilent, "xterm-256color", "C.UTF-8");
  ASSERT_TRUE(sent.started) << sent.error;
  EXPECT_TRUE(has(sent.bytes, "\x1b[c"));
  EXPECT_FALSE(has(sent.bytes, "\x1b[6n"));
  // Still put back.
  EXPECT_TRUE(has(sent.bytes, "\x1b[?1049l"));
}

// A tap, as a touchpad or a remote link delivers it: the press, the release
// and the Enter that follows in one read. The editor polls the mouse, so it
// must see the press before the release ends it; every tap lands.
TEST(TerminalHost, ATapWhosePressAndReleaseComeInOneReadLandsEveryTime) {
  FakeTerminal fake(kXterm);
  fieldbox::testing::Machine machine;
  TerminalHost host;
  TerminalOptions options;
  options.terminal = fake.terminal();
  options.term = "xterm-256color";
  options.locale = "C.UTF-8";
  options.displayLights = false;
  std::string error;
  ASSERT_TRUE(host.start(machine.pc(), options, error)) << error;
  constexpr int kRow = 5;
  constexpr int kColumn = 10;
  int landed = 0;
  for (int round = 0; round < 100; ++round) {
    // The cursor position counts from 1; each tap moves it elsewhere.
    const int position = 1 + round % 10;
    machine.pc().video().setCursorPosition(0, kRow, kColumn);
    std::string field = "abcdefghij";
    Integer length = 10;
    Integer cursor = position == 1 ? 10 : 1;
    Integer attribute = 0x1F;
    Integer exit = 0;
    // SGR reports count rows and columns from 1.
    const std::string at = std::to_string(kColumn + position) + ";" + std::to_string(kRow + 1);
    std::string tap = "\x1b[<0;";
    tap.append(at).append("M\x1b[<0;").append(at).append("m\r");
    fake.type(tap);
    GETSTRD(String(field.data(), field.size()), length, "", cursor, attribute, exit);
    if (exit == kExitEnter && cursor == position) ++landed;
  }
  host.stop();
  EXPECT_EQ(landed, 100);
}

TEST(TerminalHost, RefusesWhatCannotShowTheScreen) {
  std::string error;
  EmulatedPc pc;
  TerminalHost host;
  TerminalOptions options;
  options.displayLights = false;
  options.term = "";
  EXPECT_FALSE(host.start(pc, options, error));
  EXPECT_TRUE(has(error, "TERM is not set")) << error;
  options.term = "no-such-terminal-anywhere";
  EXPECT_FALSE(host.start(pc, options, error));
  EXPECT_TRUE(has(error, "no terminfo entry")) << error;
  options.term = "xterm-256color";
  const int devNull = ::open("/dev/null", O_RDWR);
  options.terminal = devNull;
  EXPECT_FALSE(host.start(pc, options, error));
  EXPECT_TRUE(has(error, "not a terminal")) << error;
  ::close(devNull);
  EXPECT_FALSE(host.running());
}

}  // namespace
}  // namespace fieldbox::console
