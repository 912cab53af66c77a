// The demo: the routines as a ported BASIC program calls them, shown in the
// terminal. A box that opens in steps with the date, the time and a number
// in words; a grid with the last key and the mouse; the lock-key indicators
// on the top row; the speaker effects on F2 and F3. Esc quits.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/front_end.hpp"
#include "common/options.hpp"
#include "common/output.hpp"
#include "common/screen_calls.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"

namespace {

using apps::drawFrame;
using apps::fit;
using apps::locate;
using apps::put;

using fieldbox::Integer;

constexpr apps::Program kProgram = {
    "fieldbox-demo",
    "Usage: fieldbox-demo [--cga] [--window | --web[=[ADDRESS:]PORT]] [--help] [--version]\n"
    "\n"
    "Shows the fieldbox routines at work in this terminal, as a ported BASIC\n"
    "program uses them: a box that opens in steps with today's date, the time\n"
    "and the number of keys typed in words; a grid that reports the last key\n"
    "and the mouse (its cell and buttons, live); and the Insert, Caps Lock, Num\n"
    "Lock and Scroll Lock indicators at the right of the top row.\n"
    "\n"
    "Type any key, press Ins or the lock keys, move and click the mouse.\n"
    "The lock indicators follow the real keys where the front end learns them:\n"
    "in kitty, on the Linux console, in an xterm on an X display, in the window\n"
    "and in the web page. tmux, screen, ssh and most terminals report no lock\n"
    "keys; there the indicators change only as a program sets the flags, and\n"
    "the demo says so on its screen. Ins is a key and works everywhere.\n"
    "F2 fires two gunshots (GUN 2) and F3 sweeps the speaker up from 200 Hz\n"
    "to 2000 Hz and back down (GLISSANDO 200 2000, then 2000 200), on the\n"
    "sound device where there is one (the screen says whether one opened); the\n"
    "program is busy while an effect plays, and keys typed meanwhile wait.\n"
    "Esc quits. Standard output must be a terminal, unless --window or --web is\n"
    "given; FIELDBOX_FRONTEND (terminal, window, web:PORT or script:FILE)\n"
    "overrides them.\n"
    "\n"
    "  --cga     run on a colour graphics adapter: the screen writer waits for\n"
    "            its retrace before each cell, as on that adapter, so writes go\n"
    "            at its pace (the box's five opening steps take about 10 ms, as\n"
    "            they did: too quick for the eye, on the adapter as here).\n"
    "  --window  show the screen in a window of its own, as a VGA draws it,\n"
    "            with the real lock keys; Print Screen saves a PNG of it,\n"
    "            Alt+Enter switches full screen, closing the window quits.\n"
    "  --web     serve the screen as a web page on the loopback address, on\n"
    "            PORT or a free port, and print its address (with its secret)\n"
    "            on standard error; the page has the real lock keys and the\n"
    "            speaker. ADDRESS 0.0.0.0 serves every address of the machine.\n"};

constexpr Integer kBoxAttribute = 0x1F;   // white on blue
constexpr Integer kGridAttribute = 0x1E;  // yellow on blue

// The box and grid characters of code page 437.
constexpr std::array<char, 9> kDoubleBox = {'\xC9', '\xCD', '\xBB', '\xBA', ' ', '\xBA', '\xC8', '\xCD', '\xBC'};
constexpr std::array<char, 16> kSingleGrid = {'\xDA', '\xC4', '\xC2', '\xBF', '\xB3', ' ',    '\xB3', '\xB3',
                                              '\xC3', '\xC4', '\xC5', '\xB4', '\xC0', '\xC4', '\xC1', '\xD9'};

std::string hex(unsigned value) {
  std::array<char, 8> digits{};
  (void)std::snprintf(digits.data(), digits.size(), "%02Xh", value & 0xFF);  // three characters and the zero always fit
  return digits.data();
}

class Demo {
 public:
  explicit Demo(apps::FrontEnd& host) : host_(host) {}
  void drawScreen();
  void run();

 private:
  void showDateAndTime();
  void showKeyCount();
  void showKey(const fieldbox::Keystroke& key);
  void showMouse();
  void showSound(std::string_view text);
  void playSound(std::uint8_t scanCode);
  void putIfChanged(std::string& shown, int row, int column, const std::string& text, Integer attribute);

  // The grid's corner and its cells' rows and columns on the screen.
  static constexpr int kGridTop = 14;
  static constexpr int kGridLeft = 5;
  static constexpr std::array<int, 3> kCellColumns = {kGridLeft + 1, kGridLeft + 14, kGridLeft + 27};
  static constexpr std::array<int, 4> kCellRows = {kGridTop + 1, kGridTop + 3, kGridTop + 5, kGridTop + 7};

  apps::FrontEnd& host_;
  unsigned keyCount_ = 0;
  std::string shownTime_;
  std::string shownDate_;
  std::string shownMouse_;
  std::string shownButtons_;
};

void Demo::drawScreen() {
  drawFrame("fieldbox demo", "Type keys, Ins, lock keys; use the mouse.  F2 gunshot  F3 sweep  Esc quits.");

  // A titled box, opening from its centre.
  locate(3, 5);
  fieldbox::BOX(7, 66, {kDoubleBox.data(), kDoubleBox.size()}, kBoxAttribute, 1);
  put(3, 8, " Today ", kBoxAttribute);

  // The grid: a header row and three rows of three columns.
  const std::array<Integer, 5> rowHeights = {1, 1, 1, 1, -1};
  const std::array<Integer, 4> columnWidths = {12, 12, 12, -1};
  locate(kGridTop, kGridLeft);
  fieldbox::GRID(rowHeights, columnWidths, {kSingleGrid.data(), kSingleGrid.size()}, kGridAttribute, 1);
  put(kGridTop, kGridLeft + 2, " Input ", kGridAttribute);
  const std::array<std::array<std::string_view, 3>, 4> labels = {
      {{" Item", " Value", " Detail"}, {" Last key", "", ""}, {" Mouse", "", ""}, {" Buttons", "", ""}}};
  for (std::size_t r = 0; r < labels.size(); ++r) {
    for (std::size_t c = 0; c < 3; ++c) {
      if (!labels[r][c].empty()) put(kCellRows[r], kCellColumns[c], fit(labels[r][c], 12), kGridAttribute);
    }
  }
  showKeyCount();
  showSound("F2 fires GUN 2, F3 a GLISSANDO up and down.");
  const std::string_view locks = host_.lockKeysFrom();
  put(7, 8,
      fit(locks.empty() ? std::string("Lock keys: this terminal reports none (see --help).")
                        : "Lock keys: followed, from " + std::string(locks) + ".",
          62),
      kBoxAttribute);
  // The text cursor would sit on the grid's corner, where GRID left it: the
  // BIOS hides it with bit 5 of its start line.
  fieldbox::platform().videoSetCursorShape(fieldbox::kCursorHidden, 0);
}

void Demo::putIfChanged(std::string& shown, int row, int column, const std::string& text, Integer attribute) {
  if (text == shown) return;
  shown = text;
  put(row, column, text, attribute);
}

void Demo::showDateAndTime() {
  std::array<char, 30> date{};
  date.fill(' ');
  Integer length = 0;
  fieldbox::DATESTR(date, length, 0);
  putIfChanged(shownDate_, 5, 8, fit(std::string_view(date.data(), date.size()), 40), kBoxAttribute);
  std::array<char, 11> time{};
  fieldbox::TIMESTR(time);
  // LEFT$(time, 8): the hundredths would redraw the screen on every pass.
  putIfChanged(shownTime_, 6, 8, std::string(time.data(), 8), kBoxAttribute);
}

void Demo::showKeyCount() {
  std::array<char, 60> words{};
  words.fill(' ');
  Integer length = 0;
  const auto count = static_cast<Integer>(keyCount_ & 0xFFFF);
  fieldbox::SPELLNUMBER(count, words, length, 0);
  put(8, 8, fit("Keys typed: " + std::string(words.data(), static_cast<std::size_t>(length < 0 ? 0 : length)), 62),
      kBoxAttribute);
  words.fill(' ');
  fieldbox::SPELLNUMBER(static_cast<Integer>(count + 1), words, length, 1);
  put(9, 8,
      fit("The next will be the " + std::string(words.data(), static_cast<std::size_t>(length < 0 ? 0 : length)) +
              " key.",
          62),
      kBoxAttribute);
}

void Demo::showKey(const fieldbox::Keystroke& key) {
  const bool printable = key.character >= 0x20;
  std::string value =
      printable ? std::string(" '") + static_cast<char>(key.character) + "'" : " code " + hex(key.character);
  put(kCellRows[1], kCellColumns[1], fit(value, 12), kGridAttribute);
  put(kCellRows[1], kCellColumns[2], fit(" scan " + hex(key.scanCode), 12), kGridAttribute);
}

void Demo::showMouse() {
  Integer row = 0;
  Integer column = 0;
  fieldbox::MLOCATIONM(row, column, 1);
  putIfChanged(shownMouse_, kCellRows[2], kCellColumns[1],
               fit(" row " + std::to_string(row), 12) + '\xB3' + fit(" column " + std::to_string(column), 12),
               kGridAttribute);
  Integer buttons = 0;
  fieldbox::MBUTTONM(buttons);
  std::string names;
  if ((buttons & 1) != 0) names += " left";
  if ((buttons & 2) != 0) names += " right";
  if ((buttons & 4) != 0) names += " middle";
  if (names.empty()) names = " none";
  putIfChanged(shownButtons_, kCellRows[3], kCellColumns[1],
               fit(names, 12) + '\xB3' + fit(" bits " + std::to_string(buttons), 12), kGridAttribute);
}

void Demo::showSound(std::string_view text) { put(10, 8, fit("Sound: " + std::string(text), 62), kBoxAttribute); }

// As a BASIC program has them: CALL GUN(shots%), CALL GLISSANDO(from%, to%).
// The routines return when the effect ends, so the screen says what plays
// before the call.
void Demo::playSound(std::uint8_t scanCode) {
  const bool gun = scanCode == fieldbox::kScanF2;
  const std::string effect = gun ? "GUN 2" : "GLISSANDO 200 2000 2000 200";
  showSound("playing " + effect + " ...");
  host_.present();
  if (gun) {
    const Integer shots = 2;
    fieldbox::GUN(shots);
  } else {
    const Integer low = 200;
    const Integer high = 2000;
    fieldbox::GLISSANDO(low, high);
    fieldbox::GLISSANDO(high, low);
  }
  // The front end opened the sound device at the first sound, or found none.
  switch (fieldbox::frontend::sound()) {
    case fieldbox::frontend::Sound::playing: showSound("played " + effect + "."); break;
    case fieldbox::frontend::Sound::silent: showSound(effect + " ran silent: no device here."); break;
    default: showSound(effect + " ran with no sound here."); break;
  }
}

void Demo::run() {
  Integer buttons = 0;
  fieldbox::TVKMOUSE(buttons);
  fieldbox::MCURSORM(1);
  for (;;) {
    // The field editor's way of waiting: indicators, keyboard, mouse.
    fieldbox::KEYSTATS(0);
    showDateAndTime();
    showMouse();
    if (!fieldbox::platform().keyboardCheckKeystroke().available) continue;
    const fieldbox::Keystroke key = fieldbox::platform().keyboardReadKeystroke();
    if (key.character == fieldbox::kCharEscape) break;
    ++keyCount_;
    showKey(key);
    showKeyCount();
    if (key.character == 0 && (key.scanCode == fieldbox::kScanF2 || key.scanCode == fieldbox::kScanF3)) {
      playSound(key.scanCode);
    }
  }
  fieldbox::MCURSORM(0);
}

}  // namespace

int main(int argc, char** argv) {
  bool cga = false;
  bool window = false;
  bool web = false;
  std::string where;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (const auto status = apps::standardOption(kProgram, arg)) return *status;
    if (arg == "--cga") {
      cga = true;
    } else if (!apps::frontEndOption(arg, window, web, where)) {
      return apps::badUsage(kProgram, "unknown option " + std::string(arg));
    }
  }
  fieldbox::EmulatedPc& pc = fieldbox::defaultPc();
  if (cga) {
    // No display combination function and no EGA: the equipment list's
    // 80 x 25 colour start-up mode is all there is, so the writer waits.
    pc.video().setAdapter(fieldbox::Adapter::equipmentOnly(2));
    pc.video().useHostPacedStatus();
  }
  // Without a sound device the effects are silent but take their time.
  apps::FrontEnd host;
  std::string error;
  if (!host.start(apps::frontEndName(window, web, where), error)) {
    apps::complain("%s\n", error.c_str());
    return 1;
  }
  Demo demo(host);
  demo.drawScreen();
  demo.run();
  host.stop();
  return 0;
}
