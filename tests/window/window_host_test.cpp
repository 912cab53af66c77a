// The window front end on SDL's dummy video driver: events pushed into
// SDL's queue as the display would send them, the machine's keyboard,
// flags and mouse driver read back, and the window's own pixels.
#include "fieldbox/window/window_host.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "fieldbox/kit/png.hpp"
#include "kit/pump.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::window {
namespace {

namespace fs = std::filesystem;

// Pushing an event does not change SDL's own record of the keys held, so the modifiers must travel
// in the event itself.
void pushKey(SDL_Scancode scancode, std::uint16_t modifiers, bool down = true) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

// A key as the display sends it: down, its text if it has one, up.
void pressKey(SDL_Scancode scancode, std::uint16_t modifiers, const char* text = nullptr) {
  // Both ends of the press carry the same modifiers, as if they were held throughout. A modifier's
  // own release needs pushKey, with its bit left out.
  pushKey(scancode, modifiers);
  if (text != nullptr) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
  }
  pushKey(scancode, modifiers, false);
}

// The position is in window pixels, so a test that opens at scale 2 must give doubled coordinates.
void pushButton(bool down, std::uint8_t button, int x, int y) {
  SDL_Event event{};
  event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  SDL_PushEvent(&event);
}

void pushMotion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  SDL_PushEvent(&event);
}

// The constructor only prepares the driver and the folder. A test calls open() itself, after
// filling in its options, and until then host_ is null, so surface() must not be used before it.
class DummyWindow : public test::MachineTest {
 protected:
  DummyWindow() {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    folder_ = fs::temp_directory_path() / ("fieldbox-window-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  ~DummyWindow() override {
    // The host goes first, while the folder it may save into and the machine it is attached to
    // still exist.
    host_.reset();
    fs::remove_all(folder_);
  }

  // Scale 0 means none was chosen; it becomes 1 here, so that the tests can count on the window's
  // size. The reference returned is good until the next open() or the end of the test.
  WindowHost& open(WindowOptions options = {}) {
    if (options.scale == 0) options.scale = 1;
    // The window's time is the test's: a wait passes it at once.
    options.clock = &clock_;
    host_ = std::make_unique<WindowHost>(std::move(options));
    // Hidden before the start, so the first picture has no cursor in it. A test that wants one
    // sets the shape again.
    pc.video().setCursorShape(kCursorHidden, 0);
    std::string error;
    EXPECT_TRUE(host_->start(pc, error)) << error;
    settle();
    return *host_;
  }

  // Lets the host read what SDL has queued, as a keyboard check does.
  void settle() {
    // The check is what makes the host take SDL's events; clearing the buffer then drops any key
    // that was waiting, so a test begins with none.
    pc.keyboardCheckKeystroke();
    pc.keyboard().clearBuffer();
  }

  // One check lets the host deliver, and then the buffer is emptied. A call returns no more than
  // the buffer held, so a long paste needs several calls.
  std::vector<Keystroke> typed() {
    pc.keyboardCheckKeystroke();
    std::vector<Keystroke> keys;
    while (pc.keyboard().pending() > 0) keys.push_back(pc.keyboard().read());
    return keys;
  }

  // Asked for anew each time, since SDL's surface is no longer valid once the window changes size.
  SDL_Surface* surface() const { return SDL_GetWindowSurface(SDL_GetWindowFromID(host_->windowId())); }

  fs::path folder_;
  // Declared before the host, which holds a pointer to it, so it is destroyed after the host.
  kit::ScriptedPumpClock clock_;
  std::unique_ptr<WindowHost> host_;
};

TEST_F(DummyWindow, TheWindowShowsTheRenderersImageScaledByWholeMultiples) {
  WindowOptions options;
  options.scale = 2;
  WindowHost& host = open(options);
  ZAPINI();
  ZAPWRT(0x0A21, 0x1E, std::string_view("\xC9\xCD\xCD\xBB scaled"));
  // Attribute 9Ch has its top bit set, the blink bit, so this cell brings the blink phase into the
  // comparison.
  pc.video().putCell(3, 3, {'b', 0x9C});
  host.present();
  std::string error;
  kit::PixelBuffer expected;
  // The host chose the phase it showed, so the expected image is drawn with that same phase; a
  // fixed one could differ at the blinking cell.
  renderScreen(kit::captureScreen(pc), *kit::systemFont(error), host.shownPhase(), {}, expected);
  ASSERT_EQ(host.image().pixels, expected.pixels);
  SDL_Surface* shown = surface();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->w, 1440);
  ASSERT_EQ(shown->h, 800);
  EXPECT_EQ(host.screenRect(), (kit::PixelRect{0, 0, 1440, 800}));
  std::size_t wrong = 0;
  for (int y = 0; y < 800; ++y) {
    // Lines are stepped by the pitch, in bytes, because SDL may pad a line beyond its pixels.
    const auto* line = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(shown->pixels) +
                                                              static_cast<std::ptrdiff_t>(y) * shown->pitch);
    for (int x = 0; x < 1440; ++x) {
      // The top byte is no part of the colour and is masked off. Each image pixel fills a two by
      // two block: window pixel (611, 351) must equal image pixel (305, 175). Differences are
      // counted, as a check for each of the 1,152,000 pixels could flood the output.
      wrong += (line[x] & 0xFFFFFF) !=
               expected.pixels[static_cast<std::size_t>(y / 2) * 720 + static_cast<std::size_t>(x / 2)];
    }
  }
  EXPECT_EQ(wrong, 0U);
}

TEST_F(DummyWindow, TheFourToThreeOptionFillsTheMonitorsPicture) {
  WindowOptions options;
  options.aspect43 = true;
  WindowHost& host = open(options);
  SDL_Surface* shown = surface();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->w, 720);
  // A picture 720 wide at four to three is 720 * 3 / 4 = 540 high, instead of the renderer's 400
  // lines.
  EXPECT_EQ(shown->h, 540);
  EXPECT_EQ(host.screenRect(), (kit::PixelRect{0, 0, 720, 540}));
}

TEST_F(DummyWindow, OnlyChangedCellsAreDrawnAgain) {
  WindowHost& host = open();
  const std::uint64_t first = host.cellsDrawn();
  // Opening has drawn the whole screen once: 80 columns by 25 rows.
  EXPECT_EQ(first, 2000U);
  host.present();
  EXPECT_EQ(host.cellsDrawn(), first);
  pc.video().putCell(12, 40, {'#', 0x2F});
  pc.screenMemory(kColourSegment);  // as a writer announces its write
  host.present();
  EXPECT_EQ(host.cellsDrawn(), first + 1);
}

TEST_F(DummyWindow, KeysAndTheirTextBecomeBiosPairs) {
  open();
  pressKey(SDL_SCANCODE_H, KMOD_NONE, "h");
  pressKey(SDL_SCANCODE_I, KMOD_LSHIFT, "I");
  pressKey(SDL_SCANCODE_KP_7, KMOD_NUM, "7");  // the keypad's text is not typed twice
  pressKey(SDL_SCANCODE_X, KMOD_LALT, "x");    // Alt+X, not an x
  pressKey(SDL_SCANCODE_LEFT, KMOD_LCTRL);     // a grey key
  pressKey(SDL_SCANCODE_F5, KMOD_NONE);
  pressKey(SDL_SCANCODE_E, KMOD_NONE, "\xC3\xA9");        // an e acute from the layout: the PC's 82h
  pressKey(SDL_SCANCODE_4, KMOD_LSHIFT, "\xE2\x82\xAC");  // a euro sign, which the PC lacks
  // Character first, then scan code; keys without a character give 0. Eight presses make seven
  // pairs, as the euro sign is dropped whole rather than replaced. The accented letter keeps 12h,
  // the scan code of the E key that typed it.
  const std::vector<Keystroke> want = {{'h', 0x23}, {'I', 0x17}, {'7', 0x47}, {0, 0x2D},
                                       {0, 0x73},   {0, 0x3F},   {0x82, 0x12}};
  EXPECT_EQ(typed(), want);
}

TEST_F(DummyWindow, TheRightAltIsAltOrTheLayoutsAltGrByWhatItTypes) {
  open();
  // The first two presses have the same modifier and differ only in the text that follows: x is
  // the key's own letter, while @ is not. The plain a at the end shows that no Alt is left
  // hanging.
  pressKey(SDL_SCANCODE_X, KMOD_RALT, "x");  // a US layout: Alt+X
  pressKey(SDL_SCANCODE_Q, KMOD_RALT, "@");  // a German one: AltGr+Q types @
  pressKey(SDL_SCANCODE_F, KMOD_RALT);       // no text at all: Alt+F
  pressKey(SDL_SCANCODE_A, KMOD_NONE, "a");
  EXPECT_EQ(typed(), (std::vector<Keystroke>{{0, 0x2D}, {'@', 0x10}, {0, 0x21}, {'a', 0x1E}}));
}

TEST_F(DummyWindow, AltWithKeypadDigitsTypesThatCodeWhenAltGoesUp) {
  open();
  // Alt is pushed down alone and held while the digits come, so only its release can end the
  // number.
  pushKey(SDL_SCANCODE_LALT, KMOD_LALT);
  pressKey(SDL_SCANCODE_KP_2, KMOD_LALT | KMOD_NUM, "2");
  pressKey(SDL_SCANCODE_KP_0, KMOD_LALT | KMOD_NUM, "0");
  pressKey(SDL_SCANCODE_KP_1, KMOD_LALT | KMOD_NUM, "1");
  EXPECT_TRUE(typed().empty());
  // The release comes without the Alt bit. The digits 2, 0, 1 make character 201, with scan code 0
  // because no single key stands for it.
  pushKey(SDL_SCANCODE_LALT, KMOD_NUM, false);
  EXPECT_EQ(typed(), (std::vector<Keystroke>{{201, 0}}));
}

TEST_F(DummyWindow, TheShiftFlagsFollowTheModifiersAndLocksAndInsKeepsItsBit) {
  open();
  pushKey(SDL_SCANCODE_CAPSLOCK, KMOD_CAPS);
  // Flags are read from the machine, not from SDL, so a check must first carry the queued events
  // over.
  pc.keyboardCheckKeystroke();
  EXPECT_EQ(pc.keyboard().flags(), kKeyFlagCapsLock);
  pushKey(SDL_SCANCODE_NUMLOCKCLEAR, KMOD_CAPS | KMOD_NUM);
  pushKey(SDL_SCANCODE_RSHIFT, KMOD_CAPS | KMOD_NUM | KMOD_RSHIFT);
  pc.keyboardCheckKeystroke();
  EXPECT_EQ(pc.keyboard().flags(), kKeyFlagCapsLock | kKeyFlagNumLock | kKeyFlagRightShift);
  pressKey(SDL_SCANCODE_INSERT, KMOD_NUM);
  EXPECT_EQ(typed(), (std::vector<Keystroke>{{0, 0x52}}));
  // These events carry only Num Lock, so Caps Lock and the right Shift drop out. Insert has no SDL
  // modifier: its bit is switched by the key press and stays after the release.
  EXPECT_EQ(pc.keyboard().flags(), kKeyFlagInsert | kKeyFlagNumLock);
  pushKey(SDL_SCANCODE_SCROLLLOCK, KMOD_NUM | KMOD_SCROLL | KMOD_LCTRL | KMOD_LALT);
  pc.keyboardCheckKeystroke();
  EXPECT_EQ(pc.keyboard().flags(), kKeyFlagInsert | kKeyFlagNumLock | kKeyFlagScrollLock | kKeyFlagCtrl | kKeyFlagAlt);
}

TEST_F(DummyWindow, APasteIsTypedAsTheProgramReadsIt) {
  open();
  std::string text;
  // The alphabet once and then a to d again, so the thirtieth character, i = 29, is d.
  for (int i = 0; i < 30; ++i) text.push_back(static_cast<char>('a' + i % 26));
  text += "\r\n\xE2\x95\x94!";  // a line end as one Enter, a box corner
  ASSERT_EQ(SDL_SetClipboardText(text.c_str()), 0) << SDL_GetError();
  pressKey(SDL_SCANCODE_V, KMOD_LCTRL | KMOD_LSHIFT, "V");
  std::vector<Keystroke> got;
  // More turns than the text needs, so that anything typed beyond its end would be caught by the
  // count below.
  for (int turn = 0; turn < 10; ++turn) {
    const std::vector<Keystroke> some = typed();  // at most a bufferful at a time
    EXPECT_LE(some.size(), kKeyBufferCapacity);
    got.insert(got.end(), some.begin(), some.end());
  }
  // Thirty letters, one Enter for the two line end characters, the corner and the exclamation
  // mark. The V of the paste key itself is not typed.
  ASSERT_EQ(got.size(), 33U);
  EXPECT_EQ(got[0], (Keystroke{'a', 0x1E}));
  EXPECT_EQ(got[29], (Keystroke{'d', 0x20}));
  EXPECT_EQ(got[30], (Keystroke{0x0D, 0x1C}));
  // The corner becomes the PC's C9h; with no key to type it, its scan code is 0.
  EXPECT_EQ(got[31], (Keystroke{0xC9, 0}));
  EXPECT_EQ(got[32], (Keystroke{'!', 0x02}));
}

TEST_F(DummyWindow, EveryClickIsSeenByAPollHoweverQuicklyItsReleaseCame) {
  open();
  int seen = 0;
  for (int click = 0; click < 100; ++click) {
    pushButton(true, SDL_BUTTON_LEFT, 300, 200);
    pushButton(false, SDL_BUTTON_LEFT, 300, 200);
    pc.keyboardCheckKeystroke();  // both arrive in one read
    // The field editor's turn: the buttons, the indicators, the buttons.
    if ((pc.mouseGetPosition().buttons & 1) != 0) ++seen;
    // The poll before this call must still see the button down, although its release was already
    // read; after this call the release has to show. Moving the call would change what the test
    // proves.
    pc.keyboardGetShiftFlags();
    EXPECT_EQ(pc.mouseGetPosition().buttons & 1, 0) << "click " << click;
  }
  EXPECT_EQ(seen, 100);
  // The driver's counters must hold all the clicks as well, so neither a press nor a release was
  // merged with another.
  EXPECT_EQ(pc.mouseGetPressInfo(kMouseButtonLeft).count, 100);
  EXPECT_EQ(pc.mouseGetReleaseInfo(kMouseButtonLeft).count, 100);
  // The idle waits between the clicks passed on the test's clock, not in
  // real time.
  EXPECT_GE(clock_.waited(), std::chrono::seconds(1));
}

TEST_F(DummyWindow, ThePointerMovesTheDriverToItsCellAndHidesOverTheScreen) {
  WindowOptions options;
  options.scale = 2;
  open(options);
  // The display's pointer is hidden only while the driver shows its own cursor, so that one must
  // be on first.
  pc.mouseDriver().show();
  // Cell (10, 33) spans window pixels 594 to 611 across, 320 to 351 down.
  pushMotion(611, 351);
  pc.keyboardCheckKeystroke();
  // The driver counts 8 units to a cell: column 611 / 18 = 33 gives 264, row 351 / 32 = 10 gives
  // 80. This is the cell's last pixel; the press below uses its first and must give the same
  // position.
  EXPECT_EQ(pc.mouseDriver().position(), (MousePosition{0, 264, 80}));
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  pushButton(true, SDL_BUTTON_RIGHT, 594, 320);
  pc.keyboardCheckKeystroke();
  const MouseButtonEvents press = pc.mouseGetPressInfo(kMouseButtonRight);
  EXPECT_EQ(press.count, 1);
  EXPECT_EQ(press.x, 264);
  EXPECT_EQ(press.y, 80);
  pushButton(false, SDL_BUTTON_RIGHT, 594, 320);
  pc.mouseDriver().hide();
  pushMotion(20, 20);
  pc.keyboardCheckKeystroke();
  // With the driver's cursor hidden, the display's pointer has to come back, or the user would see
  // neither.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(DummyWindow, PrintScreenSavesThePngTheRendererMakes) {
  WindowOptions options;
  options.screenshotFolder = folder_.string();
  WindowHost& host = open(options);
  pc.video().putCell(0, 0, {'P', 0x1F});
  // Turns the cursor on again after open() hid it, so that the picture covers it too.
  pc.video().setCursorShape(6, 7);
  pressKey(SDL_SCANCODE_PRINTSCREEN, KMOD_NONE);
  pc.keyboardCheckKeystroke();
  ASSERT_FALSE(host.lastScreenshot().empty());
  EXPECT_EQ(fs::path(host.lastScreenshot()).parent_path(), folder_);
  kit::PixelBuffer saved;
  std::string error;
  ASSERT_TRUE(kit::readPng(host.lastScreenshot(), saved, error)) << error;
  kit::PixelBuffer expected;
  // Drawn in the default phase, not in the host's shownPhase(), so the saved file may not depend
  // on what the window showed at that moment.
  renderScreen(kit::captureScreen(pc), *kit::systemFont(error), kit::BlinkPhase{}, {}, expected);
  EXPECT_EQ(saved.pixels, expected.pixels);
  // The key is used up by the window, and the program gets no keystroke from it.
  EXPECT_TRUE(typed().empty());
}

TEST_F(DummyWindow, ClosingTheWindowCallsTheProgramsChoiceWhenItGaveOne) {
  int closes = 0;
  WindowOptions options;
  options.onClose = [&] { ++closes; };
  WindowHost& host = open(options);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  pc.keyboardCheckKeystroke();
  EXPECT_EQ(closes, 1);
  // With a handler given, closing only calls it. The host stays up, and the program decides what
  // to do next.
  EXPECT_TRUE(host.running());
}

TEST_F(DummyWindow, AltEnterSwitchesFullScreenAndTheTitleIsTheProgramsName) {
  open();
  SDL_Window* window = SDL_GetWindowFromID(host_->windowId());
  EXPECT_STREQ(SDL_GetWindowTitle(window), program_invocation_short_name);
  pressKey(SDL_SCANCODE_RETURN, KMOD_LALT);
  // Reading the keys is also what makes the host handle the press, so this must come before the
  // flags are looked at.
  EXPECT_TRUE(typed().empty());
  // The constant includes the bit of SDL's other full screen mode, so this accepts either kind,
  // and the check at the end rules out both.
  EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0U);
  pressKey(SDL_SCANCODE_RETURN, KMOD_LALT);
  pc.keyboardCheckKeystroke();
  EXPECT_EQ(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0U);
}

TEST(WindowOptions, TheWordsOfTheVariable) {
  std::string error;
  // Commas and spaces both separate the words, singly or together.
  WindowOptions options = windowOptionsFrom("4:3, scale=3,bright fullscreen", error);
  EXPECT_TRUE(options.aspect43);
  EXPECT_EQ(options.scale, 3);
  EXPECT_TRUE(options.brightBackground);
  EXPECT_TRUE(options.fullScreen);
  EXPECT_EQ(error, "");
  options = windowOptionsFrom("scale=9,huge,scale=0", error);
  // Refused values leave the scale at 0, its unset value, and nothing is carried over from the
  // call before. The message lists the refused words in the order given.
  EXPECT_EQ(options.scale, 0);
  EXPECT_FALSE(options.aspect43);
  EXPECT_EQ(error, "fieldbox: FIELDBOX_WINDOW: not an option: scale=9, huge, scale=0");
}

TEST_F(DummyWindow, NoDisplayIsAClearError) {
  ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  // Made directly, because open() expects the start to succeed.
  WindowHost host;
  std::string error;
  EXPECT_FALSE(host.start(pc, error));
  EXPECT_NE(error.find("cannot open a window"), std::string::npos) << error;
  EXPECT_FALSE(host.running());
  // A failed start must not leave the machine with a host that cannot run.
  EXPECT_EQ(pc.host(), nullptr);

  // Nothing named and no display at all: refused before SDL looks.
  std::vector<std::pair<std::string, std::string>> saved;
  // The values are copied as strings before the variables are unset. Those that were not set are
  // not saved, so they stay unset at the end.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    ::unsetenv(name);
  }
  ::unsetenv("SDL_VIDEODRIVER");
  // The same host is started again after its failure, which must leave it fit for another attempt.
  EXPECT_FALSE(host.start(pc, error));
  EXPECT_NE(error.find("no display was found"), std::string::npos) << error;
  for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
}  // namespace fieldbox::window
