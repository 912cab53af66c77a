// The window front end on a real X server: a virtual display the tests
// start themselves, keys, lock keys and clicks sent by xdotool as a user's
// would arrive, and the window's pixels read back from the server.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "fieldbox/kit/png.hpp"
#include "fieldbox/window/screenshot.hpp"
#include "fieldbox/window/window_host.hpp"
#include "support/machine_fixture.hpp"
#include "support/screen_text.hpp"
#include "virtual_display.hpp"

namespace fieldbox::window {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::VirtualDisplay;

constexpr std::array<char, 9> kDoubleBox = {'\xC9', '\xCD', '\xBB', '\xBA', ' ', '\xBA', '\xC8', '\xCD', '\xBC'};
constexpr std::array<char, 16> kSingleGrid = {'\xDA', '\xC4', '\xC2', '\xBF', '\xB3', ' ',    '\xB3', '\xB3',
                                              '\xC3', '\xC4', '\xC5', '\xB4', '\xC0', '\xC4', '\xC1', '\xD9'};

VirtualDisplay* display = nullptr;

class OnXvfb : public fieldbox::test::MachineTest {
 protected:
  static void SetUpTestSuite() {
    display = new VirtualDisplay;
    std::string error;
    if (!display->start(error) || !display->connect(error)) {
      delete display;
      display = nullptr;
      FAIL() << error;
    }
    ::setenv("DISPLAY", display->name().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  static void TearDownTestSuite() {
    delete display;
    display = nullptr;
  }

  OnXvfb() {
    folder_ = fs::temp_directory_path() / ("fieldbox-xvfb-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  ~OnXvfb() override {
    stopWatchdog();
    host_.reset();
    fs::remove_all(folder_);
  }

  void SetUp() override { ASSERT_NE(display, nullptr) << "no virtual display"; }

  // Opens the window and waits until the server shows it. A watchdog
  // closes it after a while, whose close types Esc, so that a wait for
  // input that never comes fails the test instead of hanging it.
  WindowHost& open(int scale) {
    WindowOptions options;
    options.scale = scale;
    options.onClose = [this] {
      pc.keyboard().pushKey(kCharEscape, kScanEscape);
      watchdogFired_ = true;
    };
    host_ = std::make_unique<WindowHost>(std::move(options));
    std::string error;
    EXPECT_TRUE(host_->start(pc, error)) << error;
    // All of it on the screen, where the server keeps its pixels.
    SDL_SetWindowPosition(SDL_GetWindowFromID(host_->windowId()), 0, 0);
    window_ = test::x11Window(host_->windowId());
    EXPECT_NE(window_, 0U) << "no X window";
    for (int i = 0; i < 100 && !display->exists(window_); ++i) std::this_thread::sleep_for(10ms);
    settle();
    watchdog_ = std::thread([this] {
      std::unique_lock lock(watchdogMutex_);
      if (!watchdogWake_.wait_for(lock, 30s, [this] { return watchdogStop_; })) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
      }
    });
    return *host_;
  }

  void stopWatchdog() {
    {
      const std::lock_guard lock(watchdogMutex_);
      watchdogStop_ = true;
    }
    watchdogWake_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
  }

  // Lets the window take what the server has sent (the first expose).
  void settle() {
    for (int i = 0; i < 5; ++i) {
      pc.keyboardGetShiftFlags();
      std::this_thread::sleep_for(10ms);
    }
    pc.keyboardCheckKeystroke();
  }

  // Shows the screen with the cursor and blinking characters visible, as
  // a screenshot has them, and reads the window back from the server.
  kit::PixelBuffer shownWindow() {
    for (int i = 0; i < 100; ++i) {
      host_->present();
      if (host_->shownPhase() == kit::BlinkPhase{}) break;
      std::this_thread::sleep_for(10ms);
    }
    kit::PixelBuffer captured;
    EXPECT_TRUE(display->capture(window_, captured));
    return captured;
  }

  pid_t xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    return test::spawnWith(display->name(), arguments);
  }
  void xdotoolNow(const std::vector<std::string>& arguments) {
    const pid_t pid = xdotool(arguments);
    ASSERT_GT(pid, 0);
    const int status = test::waitFor(pid, 20);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
  }
  std::string windowArgument() const { return std::to_string(window_); }

  // A program of the project started with no terminal (its input from
  // /dev/null) on the display, and the window it opens by itself: 0 when it
  // shows none within five seconds.
  unsigned long startProgram(const char* path, const std::string& result, pid_t& pid, const std::string& errors = {}) {
    pid = test::spawnWith(display->name(), {"sh", "-c", "exec \"$0\" \"$1\" </dev/null", path, result}, errors);
    unsigned long window = 0;
    for (int i = 0; pid > 0 && i < 500 && window == 0; ++i) {
      window = display->windowOf(pid);
      std::this_thread::sleep_for(10ms);
    }
    return window;
  }
  std::string topRow() { return fieldbox::test::screenRows(pc.video(), {0, 0, 1, 25}).front(); }

  // Polls the shift flags as the indicators do until the test holds.
  template <class Test>
  bool eventually(Test test) {
    for (int i = 0; i < 500; ++i) {
      KEYSTATS(0);
      if (test()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }

  void drawForm() {
    locate(3, 5);
    BOX(7, 60, {kDoubleBox.data(), kDoubleBox.size()}, 0x1F, 0);
    const std::array<Integer, 4> rows = {1, 1, 1, -1};
    const std::array<Integer, 3> columns = {14, 20, -1};
    locate(14, 5);
    GRID(rows, columns, {kSingleGrid.data(), kSingleGrid.size()}, 0x1E, 0);
    showField(0x30, kShowOnly);
  }

  Integer showField(Integer attribute, Integer flags) {
    locate(6, 10);
    Integer exitCode = flags;
    GETSTRD(String(field_.data(), field_.size()), contentLength_, {}, cursor_, attribute, exitCode);
    return exitCode;
  }

  static void locate(int row, int column) {
    platform().videoSetCursorPosition(0, static_cast<std::uint8_t>(row - 1), static_cast<std::uint8_t>(column - 1));
  }

  fs::path folder_;
  std::unique_ptr<WindowHost> host_;
  unsigned long window_ = 0;
  std::string field_ = std::string(20, ' ');
  Integer contentLength_ = 0;
  Integer cursor_ = 1;
  bool watchdogFired_ = false;
  std::thread watchdog_;
  std::mutex watchdogMutex_;
  std::condition_variable watchdogWake_;
  bool watchdogStop_ = false;
};

TEST_F(OnXvfb, TheWindowShowsPixelForPixelThePngTheRendererMakes) {
  open(1);
  drawForm();
  pc.video().setCursorPosition(0, 5, 12);
  pc.video().setCursorShape(6, 7);
  pc.video().putCell(20, 30, {'*', 0x8E});  // blinking
  const kit::PixelBuffer captured = shownWindow();
  const std::string png = (folder_ / "screen.png").string();
  std::string error;
  ASSERT_TRUE(saveScreenshot(pc, png, error)) << error;
  kit::PixelBuffer rendered;
  ASSERT_TRUE(kit::readPng(png, rendered, error)) << error;
  ASSERT_EQ(captured.width, rendered.width);
  ASSERT_EQ(captured.height, rendered.height);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < rendered.pixels.size(); ++i) differing += captured.pixels[i] != rendered.pixels[i];
  EXPECT_EQ(differing, 0U);
}

TEST_F(OnXvfb, TwiceTheSizeEachPixelShowsAsFour) {
  open(2);
  drawForm();
  const kit::PixelBuffer captured = shownWindow();
  kit::PixelBuffer rendered;
  std::string error;
  screenImage(pc, *kit::systemFont(error), {}, rendered);
  ASSERT_EQ(captured.width, 1440);
  ASSERT_EQ(captured.height, 800);
  std::size_t differing = 0;
  for (int y = 0; y < 800; ++y) {
    for (int x = 0; x < 1440; ++x) {
      differing += captured.pixels[static_cast<std::size_t>(y) * 1440 + static_cast<std::size_t>(x)] !=
                   rendered.pixels[static_cast<std::size_t>(y / 2) * 720 + static_cast<std::size_t>(x / 2)];
    }
  }
  EXPECT_EQ(differing, 0U);
}

TEST_F(OnXvfb, KeysTypedWithXdotoolLandInAField) {
  open(1);
  drawForm();
  const pid_t typist = test::spawnWith(display->name(), {"sh", "-c",
                                                         "xdotool windowfocus --sync " + windowArgument() +
                                                             " type --delay 20 'Fieldbox 42' && xdotool key Return"});
  ASSERT_GT(typist, 0);
  const Integer exitCode = showField(0x4F, 0);
  const int status = test::waitFor(typist, 20);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(watchdogFired_);
  EXPECT_EQ(exitCode, kExitEnter);
  EXPECT_EQ(field_, "Fieldbox 42_________");
  EXPECT_EQ(contentLength_, 11);
}

TEST_F(OnXvfb, CapsLockAndNumLockChangeTheFlagsAndTheIndicators) {
  open(1);
  KEYSTATS(1);
  xdotoolNow({"windowfocus", "--sync", windowArgument()});
  const auto flags = [this] { return pc.keyboard().flags(); };
  ASSERT_TRUE(eventually([&] { return (flags() & (kKeyFlagCapsLock | kKeyFlagNumLock)) == 0; }));
  const std::string blank = topRow();

  xdotoolNow({"key", "Caps_Lock"});
  EXPECT_TRUE(eventually([&] { return (flags() & kKeyFlagCapsLock) != 0; }));
  xdotoolNow({"key", "Num_Lock"});
  EXPECT_TRUE(eventually([&] { return (flags() & kKeyFlagNumLock) != 0; }));
  EXPECT_EQ(topRow(), "        CAPS NUM         ");

  // The window shows the indicators as the renderer draws them.
  const kit::PixelBuffer captured = shownWindow();
  kit::PixelBuffer rendered;
  std::string error;
  screenImage(pc, *kit::systemFont(error), {}, rendered);
  EXPECT_EQ(captured.pixels, rendered.pixels);

  xdotoolNow({"key", "Caps_Lock", "key", "Num_Lock"});
  EXPECT_TRUE(eventually([&] { return (flags() & (kKeyFlagCapsLock | kKeyFlagNumLock)) == 0; }));
  EXPECT_EQ(topRow(), blank);
}

TEST_F(OnXvfb, AClickAtACellsPixelGivesThatCellsDriverPosition) {
  open(2);
  // Cell (10, 33), counted from 0, at twice the size: its middle pixel.
  xdotoolNow({"mousemove", "--window", windowArgument(), std::to_string(2 * (33 * 9 + 4)),
              std::to_string(2 * (10 * 16 + 8)), "click", "1"});
  MouseButtonEvents press;
  for (int i = 0; i < 500 && press.count == 0; ++i) {
    press = pc.mouseGetPressInfo(kMouseButtonLeft);
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(press.count, 1);
  EXPECT_EQ(press.x, 33 * 8);
  EXPECT_EQ(press.y, 10 * 8);

  // The window made larger: the screen sits in its middle at the largest
  // whole scale, and the same cell's pixel moves with it.
  xdotoolNow({"windowsize", "--sync", windowArgument(), "1000", "700"});
  for (int i = 0; i < 100 && host_->screenRect().width != 720; ++i) {
    pc.keyboardCheckKeystroke();
    host_->present();
    std::this_thread::sleep_for(10ms);
  }
  const kit::PixelRect shown = host_->screenRect();
  EXPECT_EQ(shown, (kit::PixelRect{140, 150, 720, 400}));
  xdotoolNow({"mousemove", "--window", windowArgument(), std::to_string(shown.x + 79 * 9 + 8),
              std::to_string(shown.y + 24 * 16), "click", "3"});
  press = {};
  for (int i = 0; i < 500 && press.count == 0; ++i) {
    press = pc.mouseGetPressInfo(kMouseButtonRight);
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(press.count, 1);
  EXPECT_EQ(press.x, 632);
  EXPECT_EQ(press.y, 192);
}

TEST_F(OnXvfb, AMessageToAWindowAlreadyGoneDoesNotEndTheProgram) {
  // As in a program of its own: Xlib's handler, which exits on an error,
  // is in force when SDL starts and hands errors on to it.
  void* tests = test::useDefaultXErrors();
  open(1);
  ASSERT_TRUE(test::sendToMissingWindow(host_->windowId()));
  EXPECT_TRUE(host_->running());
  host_.reset();
  test::restoreXErrors(tests);
}

#ifdef FIELDBOX_DEMO
// Closed as a person closes it: the program ends by SIGHUP, as a terminal's
// hang-up ends it, and its recording ends with a line that says so.
TEST_F(OnXvfb, ClosingTheWindowEndsTheProgramAsAHangUp) {
  const std::string errors = (folder_ / "stderr.txt").string();
  const std::string recording = (folder_ / "closed.session").string();
  const pid_t demo = test::spawnWith(display->name(), {FIELDBOX_DEMO, "--window"}, errors,
                                     {"FIELDBOX_RECORD=" + recording, "FIELDBOX_RECORD_KEY=none"});
  ASSERT_GT(demo, 0);
  unsigned long window = 0;
  for (int i = 0; i < 500 && window == 0; ++i) {
    window = display->windowOf(demo);
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_NE(window, 0U) << "the demo showed no window";
  std::this_thread::sleep_for(300ms);
  display->requestClose(window);
  const int status = test::waitFor(demo, 10);
  ASSERT_NE(status, -1) << "the demo did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "wait status " << status;
  EXPECT_FALSE(display->exists(window));
  std::ifstream file(errors);
  const std::string said((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(said, "");
  std::ifstream recorded(recording);
  const std::string text((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.rfind("fieldbox session 1\n", 0), 0U) << text;
  EXPECT_EQ(text.substr(text.size() - std::min<std::size_t>(text.size(), 14)), "end by SIGHUP\n") << text;
}
#endif

#ifdef FIELDBOX_FIELD_PROGRAM
// A C program with no front-end code of its own, started with no terminal
// (its input from /dev/null) on a display: the library's automatic choice
// opens its window, and what is typed there comes back from GETSTRD.
TEST_F(OnXvfb, AProgramWithNoTerminalOpensItsWindowByItself) {
  const std::string result = (folder_ / "result.txt").string();
  const std::string errors = (folder_ / "stderr.txt").string();
  pid_t program = 0;
  const unsigned long window = startProgram(FIELDBOX_FIELD_PROGRAM, result, program, errors);
  ASSERT_GT(program, 0);
  ASSERT_NE(window, 0U) << "the program showed no window";
  xdotoolNow({"windowfocus", "--sync", std::to_string(window), "type", "--delay", "20", "ada"});
  xdotoolNow({"key", "Return"});
  const int status = test::waitFor(program, 20);
  ASSERT_TRUE(status != -1 && WIFEXITED(status)) << "wait status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::ifstream file(result);
  std::string line;
  std::getline(file, line);
  EXPECT_EQ(line, "exit 0 asked 1 field [ADA]");
  std::ifstream said(errors);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>()), "");
}
#endif

#if defined(FIELDBOX_FIELD_PROGRAM) && defined(FIELDBOX_KEY_COUNTER)
// Twenty letters and Enter as fast as xdotool types them fill a field of
// twenty, though the BIOS buffer holds fifteen.
TEST_F(OnXvfb, TwentyLettersTypedAtOnceFillATwentyCharacterField) {
  const std::string result = (folder_ / "result.txt").string();
  pid_t program = 0;
  const unsigned long window = startProgram(FIELDBOX_FIELD_PROGRAM, result, program);
  ASSERT_GT(program, 0);
  ASSERT_NE(window, 0U) << "the program showed no window";
  xdotoolNow({"windowfocus", "--sync", std::to_string(window), "type", "--delay", "0", "abcdefghijklmnopqrst"});
  xdotoolNow({"key", "--delay", "0", "Return"});
  const int status = test::waitFor(program, 20);
  ASSERT_TRUE(status != -1 && WIFEXITED(status)) << "wait status " << status;
  std::ifstream file(result);
  std::string line;
  std::getline(file, line);
  EXPECT_EQ(line, "exit 0 asked 1 field [ABCDEFGHIJKLMNOPQRST]");
}

// A clipboard of 1 MiB pasted with Ctrl+Shift+V into a program that reads
// keys in a loop, and Esc after it: every key arrives, in order, and the
// Esc after them all.
TEST_F(OnXvfb, AMebibyteFromTheClipboardArrivesWholeAndInOrder) {
  std::string text;
  std::uint32_t seed = 20;
  while (text.size() < (std::size_t{1} << 20) - 1) {
    seed = seed * 1103515245U + 12345U;
    text.push_back(seed % 61 == 0 ? '\n' : static_cast<char>(' ' + (seed >> 16) % 95));
  }
  text.push_back('\n');
  std::uint32_t sum = 2166136261U;
  for (const char c : text) sum = (sum ^ static_cast<std::uint8_t>(c == '\n' ? '\r' : c)) * 16777619U;
  const std::string paste = (folder_ / "paste.txt").string();
  std::ofstream(paste, std::ios::binary) << text;

  const std::string result = (folder_ / "result.txt").string();
  pid_t program = 0;
  const unsigned long window = startProgram(FIELDBOX_KEY_COUNTER, result, program);
  ASSERT_GT(program, 0);
  ASSERT_NE(window, 0U) << "the program showed no window";
  // xclip keeps the clipboard in a process of its own until the server
  // goes.
  const pid_t clipboard = test::spawnWith(display->name(), {"xclip", "-selection", "clipboard", "-i", paste});
  ASSERT_GT(clipboard, 0);
  ASSERT_NE(test::waitFor(clipboard, 20), -1);
  xdotoolNow({"windowfocus", "--sync", std::to_string(window), "key", "ctrl+shift+v"});
  xdotoolNow({"key", "Escape"});
  const int status = test::waitFor(program, 60);
  ASSERT_TRUE(status != -1 && WIFEXITED(status)) << "wait status " << status;
  std::ifstream file(result);
  std::string line;
  std::getline(file, line);
  char expected[64];
  (void)std::snprintf(expected, sizeof expected, "keys %zu sum %08x", text.size(), static_cast<unsigned>(sum));
  EXPECT_EQ(line, expected);
}
#endif

}  // namespace
}  // namespace fieldbox::window
