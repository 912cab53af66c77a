// Terminal byte strings against the BIOS keys a PC keyboard gives.
#include "console/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace fieldbox::console {
namespace {

using namespace std::literals;

struct KeyCase {
  std::string_view bytes;
  std::uint8_t character;
  std::uint8_t scan;
};

Decoded decode(std::string_view bytes, DecoderOptions options = {}, bool final = true) {
  options.final = final;
  return decodeInput({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, options);
}

std::string printable(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    if (c == '\x1b') {
      out += "ESC ";
    } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      out += "\\x" + std::to_string(static_cast<unsigned char>(c)) + " ";
    } else {
      out += c;
    }
  }
  return out;
}

void expectKeys(const std::vector<KeyCase>& cases, const DecoderOptions& options = {}) {
  for (const auto& c : cases) {
    const Decoded d = decode(c.bytes, options);
    EXPECT_EQ(d.consumed, c.bytes.size()) << printable(c.bytes);
    EXPECT_EQ(d.event.kind, InputKind::key) << printable(c.bytes);
    EXPECT_EQ(d.event.key, (Keystroke{c.character, c.scan})) << printable(c.bytes);
  }
}

TEST(KeyDecoder, CharactersDigitsAndPunctuationWithTheirScanCodes) {
  expectKeys({
      {"a", 'a', 0x1E},
      {"A", 'A', 0x1E},
      {"z", 'z', 0x2C},
      {"Q", 'Q', 0x10},
      {"1", '1', 0x02},
      {"!", '!', 0x02},
      {"0", '0', 0x0B},
      {")", ')', 0x0B},
      {"-", '-', 0x0C},
      {"_", '_', 0x0C},
      {"=", '=', 0x0D},
      {"+", '+', 0x0D},
      {"[", '[', 0x1A},
      {"}", '}', 0x1B},
      {";", ';', 0x27},
      {"\"", '"', 0x28},
      {"`", '`', 0x29},
      {"|", '|', 0x2B},
      {",", ',', 0x33},
      {">", '>', 0x34},
      {"?", '?', 0x35},
      {" ", ' ', 0x39},
      // Characters of the code page typed in UTF-8 come as the PC's Alt
      // and keypad entry gives them: the character with scan code 0.
      {"\xC3\xA9", 0x82, 0},
      {"\xE2\x94\x80", 0xC4, 0},
      {"\xC2\xA3", 0x9C, 0},
  });
}

TEST(KeyDecoder, ControlCharactersAndTheBackspaceReversal) {
  expectKeys({
      {"\r", 0x0D, 0x1C},
      {"\t", 0x09, 0x0F},
      {"\x1b", 0x1B, 0x01},
      // Terminals send DEL for Backspace and BS for Ctrl+Backspace, the
      // reverse of the PC.
      {"\x7f", 0x08, 0x0E},
      {"\x08", 0x7F, 0x0E},
      {"\x01", 0x01, 0x1E},
      {"\x1a", 0x1A, 0x2C},
      {"\x03", 0x03, 0x2E},
      {"\0"sv, 0x00, 0x03},
      {"\x1c", 0x1C, 0x2B},
      {"\x1d", 0x1D, 0x1B},
      {"\x1e", 0x1E, 0x07},
      {"\x1f", 0x1F, 0x0C},
  });
}

TEST(KeyDecoder, AltAsAnEscapePrefix) {
  expectKeys({
      {"\x1b"
       "a",
       0, 0x1E},
      {"\x1b"
       "A",
       0, 0x1E},
      {"\x1b"
       "x",
       0, 0x2D},
      {"\x1b"
       "1",
       0, 0x78},
      {"\x1b"
       "0",
       0, 0x81},
      {"\x1b"
       "-",
       0, 0x82},
      {"\x1b"
       "=",
       0, 0x83},
      {"\x1b"
       ";",
       0, 0x27},
      {"\x1b\r", 0, 0x1C},
      {"\x1b\x7f", 0, 0x0E},
      {"\x1b\t", 0, 0xA5},
      // Alt with a function key, as older xterm and rxvt send it.
      {"\x1b\x1b[A", 0, 0x98},
      {"\x1b\x1bOP", 0, 0x68},
  });
}

TEST(KeyDecoder, XtermCursorAndEditingKeysWithModifiers) {
  expectKeys({
      {"\x1b[A", 0, 0x48},
      {"\x1b[B", 0, 0x50},
      {"\x1b[C", 0, 0x4D},
      {"\x1b[D", 0, 0x4B},
      {"\x1b[H", 0, 0x47},
      {"\x1b[F", 0, 0x4F},
      {"\x1b[2~", 0, 0x52},
      {"\x1b[3~", 0, 0x53},
      {"\x1b[5~", 0, 0x49},
      {"\x1b[6~", 0, 0x51},
      {"\x1b[1~", 0, 0x47},
      {"\x1b[4~", 0, 0x4F},
      {"\x1b[1;5D", 0, 0x73},
      {"\x1b[1;5C", 0, 0x74},
      {"\x1b[1;5H", 0, 0x77},
      {"\x1b[1;5F", 0, 0x75},
      {"\x1b[1;5A", 0, 0x8D},
      {"\x1b[1;5B", 0, 0x91},
      {"\x1b[5;5~", 0, 0x84},
      {"\x1b[6;5~", 0, 0x76},
      {"\x1b[2;5~", 0, 0x92},
      {"\x1b[3;5~", 0, 0x93},
      {"\x1b[1;3D", 0, 0x9B},
      {"\x1b[1;3C", 0, 0x9D},
      {"\x1b[1;3A", 0, 0x98},
      {"\x1b[1;3B", 0, 0xA0},
      {"\x1b[1;3H", 0, 0x97},
      {"\x1b[1;3F", 0, 0x9F},
      {"\x1b[5;3~", 0, 0x99},
      {"\x1b[6;3~", 0, 0xA1},
      {"\x1b[2;3~", 0, 0xA2},
      {"\x1b[3;3~", 0, 0xA3},
      {"\x1b[1;2D", 0, 0x4B},
      {"\x1b[1;2A", 0, 0x48},
      {"\x1b[Z", 0, 0x0F},
      // Ctrl with Alt: the BIOS ranks Alt first.
      {"\x1b[1;7D", 0, 0x9B},
  });
}

TEST(KeyDecoder, FunctionKeysInXtermAndSs3Forms) {
  expectKeys({
      {"\x1bOP", 0, 0x3B},
      {"\x1bOQ", 0, 0x3C},
      {"\x1bOR", 0, 0x3D},
      {"\x1bOS", 0, 0x3E},
      {"\x1b[15~", 0, 0x3F},
      {"\x1b[17~", 0, 0x40},
      {"\x1b[18~", 0, 0x41},
      {"\x1b[19~", 0, 0x42},
      {"\x1b[20~", 0, 0x43},
      {"\x1b[21~", 0, 0x44},
      {"\x1b[23~", 0, 0x85},
      {"\x1b[24~", 0, 0x86},
      {"\x1b[1;2P", 0, 0x54},
      {"\x1b[1;2S", 0, 0x57},
      {"\x1b[15;2~", 0, 0x58},
      {"\x1b[21;2~", 0, 0x5D},
      {"\x1b[23;2~", 0, 0x87},
      {"\x1b[24;2~", 0, 0x88},
      {"\x1b[1;5P", 0, 0x5E},
      {"\x1b[15;5~", 0, 0x62},
      {"\x1b[21;5~", 0, 0x67},
      {"\x1b[23;5~", 0, 0x89},
      {"\x1b[24;5~", 0, 0x8A},
      {"\x1b[1;3P", 0, 0x68},
      {"\x1b[15;3~", 0, 0x6C},
      {"\x1b[21;3~", 0, 0x71},
      {"\x1b[23;3~", 0, 0x8B},
      {"\x1b[24;3~", 0, 0x8C},
      // SS3 cursor keys (application mode) and the keypad.
      {"\x1bOA", 0, 0x48},
      {"\x1bOD", 0, 0x4B},
      {"\x1bOH", 0, 0x47},
      {"\x1bOF", 0, 0x4F},
      {"\x1bOM", 0x0D, 0x1C},
      // Every keypad digit with its own key's scan code, and the point.
      {"\x1bOp", '0', 0x52},
      {"\x1bOq", '1', 0x4F},
      {"\x1bOr", '2', 0x50},
      {"\x1bOs", '3', 0x51},
      {"\x1bOt", '4', 0x4B},
      {"\x1bOu", '5', 0x4C},
      {"\x1bOv", '6', 0x4D},
      {"\x1bOw", '7', 0x47},
      {"\x1bOx", '8', 0x48},
      {"\x1bOy", '9', 0x49},
      {"\x1bOn", '.', 0x53},
      {"\x1bOk", '+', 0x4E},
  });
}

TEST(KeyDecoder, ModifyOtherKeysForms) {
  expectKeys({
      {"\x1b[27;5;9~", 0, 0x94},       // Ctrl+Tab
      {"\x1b[27;5;13~", 0x0A, 0x1C},   // Ctrl+Enter
      {"\x1b[27;3;97~", 0, 0x1E},      // Alt+a
      {"\x1b[27;2;9~", 0, 0x0F},       // Shift+Tab
      {"\x1b[27;5;127~", 0x7F, 0x0E},  // Ctrl+Backspace
  });
}

TEST(KeyDecoder, KittyCsiUForms) {
  DecoderOptions kitty;
  kitty.kittyLocks = true;
  expectKeys(
      {
          {"\x1b[97u", 'a', 0x1E},
          {"\x1b[97;2u", 'A', 0x1E},
          {"\x1b[97:65;2u", 'A', 0x1E},
          {"\x1b[49;2u", '!', 0x02},
          {"\x1b[49:33;2u", '!', 0x02},
          {"\x1b[97;5u", 0x01, 0x1E},
          {"\x1b[97;3u", 0, 0x1E},
          {"\x1b[50;3u", 0, 0x79},
          {"\x1b[27u", 0x1B, 0x01},
          {"\x1b[13u", 0x0D, 0x1C},
          {"\x1b[13;5u", 0x0A, 0x1C},
          {"\x1b[9u", 0x09, 0x0F},
          {"\x1b[9;2u", 0, 0x0F},
          {"\x1b[9;5u", 0, 0x94},
          {"\x1b[127u", 0x08, 0x0E},
          {"\x1b[127;5u", 0x7F, 0x0E},
          {"\x1b[127;3u", 0, 0x0E},
          {"\x1b[32u", ' ', 0x39},
          // Caps Lock (modifier bit 64) turns letters, and Shift turns them back.
          {"\x1b[97;65u", 'A', 0x1E},
          {"\x1b[97;66u", 'a', 0x1E},
          {"\x1b[49;65u", '1', 0x02},
          // Event type 2 is a repeat: a key like any other.
          {"\x1b[97;1:2u", 'a', 0x1E},
          // The keypad follows Num Lock (bit 128).
          {"\x1b[57399;129u", '0', 0x52},
          {"\x1b[57400;129u", '1', 0x4F},
          {"\x1b[57401;129u", '2', 0x50},
          {"\x1b[57402;129u", '3', 0x51},
          {"\x1b[57403;129u", '4', 0x4B},
          {"\x1b[57404;129u", '5', 0x4C},
          {"\x1b[57405;129u", '6', 0x4D},
          {"\x1b[57407;129u", '8', 0x48},
          {"\x1b[57408;129u", '9', 0x49},
          {"\x1b[57409;129u", '.', 0x53},
          {"\x1b[57399u", 0, 0x52},
          {"\x1b[57406;129u", '7', 0x47},
          {"\x1b[57406u", 0, 0x47},
          {"\x1b[57414u", 0x0D, 0x1C},
          {"\x1b[57413u", '+', 0x4E},
          // Shift with Num Lock gives the keypad's other key, as on the PC;
          // the keypad's = (a key the PC lacks) is the = key.
          {"\x1b[57400;130u", 0, 0x4F},
          {"\x1b[57408;130u", 0, 0x49},
          {"\x1b[57415;129u", '=', 0x0D},
          {"\x1b[57415u", '=', 0x0D},
          // Kitty keeps the legacy forms for the function and cursor keys.
          {"\x1b[1;5D", 0, 0x73},
          {"\x1b[3;5~", 0, 0x93},
          {"\x1b[P", 0, 0x3B},
          {"\x1b[1;2P", 0, 0x54},
          {"\x1b[13~", 0, 0x3D},
          {"\x1b[24;3~", 0, 0x8C},
      },
      kitty);
}

// A kitty that reports no locks (its flags taken before the answer came):
// Num Lock is taken as on, so the keypad's digits are digits, and Shift
// gives the other key.
TEST(KeyDecoder, KittyKeypadWithoutLockReports) {
  expectKeys({
      {"\x1b[57400u", '1', 0x4F},
      {"\x1b[57409u", '.', 0x53},
      {"\x1b[57400;2u", 0, 0x4F},
      {"\x1b[57415u", '=', 0x0D},
  });
}

TEST(KeyDecoder, KittyReportsLocksAndModifierKeys) {
  DecoderOptions kitty;
  kitty.kittyLocks = true;
  Decoded d = decode("\x1b[97;193u", kitty);  // Caps and Num Lock on
  EXPECT_TRUE(d.event.locksKnown);
  EXPECT_TRUE(d.event.capsLock);
  EXPECT_TRUE(d.event.numLock);
  d = decode("\x1b[1;129D", kitty);
  EXPECT_EQ(d.event.key, (Keystroke{0, kScanLeft}));
  EXPECT_FALSE(d.event.capsLock);
  EXPECT_TRUE(d.event.numLock);

  struct ModifierCase {
    std::string_view bytes;
    ModifierKey key;
    bool released;
  };
  for (const auto& c : std::vector<ModifierCase>{
           {"\x1b[57441;2u", ModifierKey::leftShift, false},
           {"\x1b[57441;1:3u", ModifierKey::leftShift, true},
           {"\x1b[57447;2u", ModifierKey::rightShift, false},
           {"\x1b[57442;5u", ModifierKey::leftCtrl, false},
           {"\x1b[57449;3:3u", ModifierKey::rightAlt, true},
           {"\x1b[57358u", ModifierKey::capsLock, false},
           {"\x1b[57360u", ModifierKey::numLock, false},
           {"\x1b[57359u", ModifierKey::scrollLock, false},
       }) {
    d = decode(c.bytes, kitty);
    EXPECT_EQ(d.event.kind, InputKind::modifierKey) << printable(c.bytes);
    EXPECT_EQ(d.event.modifierKey, c.key) << printable(c.bytes);
    EXPECT_EQ(d.event.released, c.released) << printable(c.bytes);
  }
  // Releases of other keys, and the super key, are nothing for the BIOS,
  // in the CSI u form and in the legacy forms alike: a release typed as a
  // second press would move twice, or toggle Ins back.
  for (std::string_view bytes : {"\x1b[97;1:3u"sv, "\x1b[57444;9u"sv, "\x1b[1;1:3D"sv, "\x1b[1;5:3C"sv, "\x1b[2;1:3~"sv,
                                 "\x1b[3;1:3~"sv, "\x1b[1;1:3P"sv, "\x1b[24;3:3~"sv}) {
    d = decode(bytes, kitty);
    EXPECT_EQ(d.consumed, bytes.size()) << printable(bytes);
    EXPECT_EQ(d.event.kind, InputKind::ignored) << printable(bytes);
  }
}

TEST(KeyDecoder, LinuxConsoleShiftStateSuppliesTheModifiers) {
  struct Case {
    std::string_view bytes;
    std::uint8_t held;
    std::uint8_t character;
    std::uint8_t scan;
  };
  for (const Case& c : std::vector<Case>{
           {"\x1b[D", kModCtrl, 0, 0x73},
           {"\x1b[C", kModCtrl, 0, 0x74},
           {"\x1b[1~", kModCtrl, 0, 0x77},
           {"\x1b[4~", kModCtrl, 0, 0x75},
           {"\x1b[5~", kModCtrl, 0, 0x84},
           {"\x1b[6~", kModCtrl, 0, 0x76},
           {"\x1b[A", kModAlt, 0, 0x98},
           {"\x1b[[A", kModCtrl, 0, 0x5E},
           {"\x1b[D", 0, 0, 0x4B},
           // The keymap's Shift+F1 and Shift+F2 are F11 and F12; Shift+F3 is F13.
           {"\x1b[23~", kModShift, 0, 0x54},
           {"\x1b[24~", kModShift, 0, 0x55},
           {"\x1b[25~", kModShift, 0, 0x56},
           {"\x1b[23~", 0, 0, 0x85},
           // Characters keep what the console made of them.
           {"a", kModCtrl, 'a', 0x1E},
           {"\x01", kModCtrl, 0x01, 0x1E},
       }) {
    const InputEvent event = withConsoleModifiers(decode(c.bytes).event, c.held);
    EXPECT_EQ(event.key, (Keystroke{c.character, c.scan})) << printable(c.bytes) << " held " << int(c.held);
  }
}

TEST(KeyDecoder, LinuxConsoleAndRxvtForms) {
  expectKeys({
      // Linux console: F1 to F5 as ESC [ [ A to E, then the xterm numbers.
      {"\x1b[[A", 0, 0x3B},
      {"\x1b[[B", 0, 0x3C},
      {"\x1b[[E", 0, 0x3F},
      {"\x1b[17~", 0, 0x40},
      {"\x1b[1~", 0, 0x47},
      {"\x1b[4~", 0, 0x4F},
      {"\x1b[25~", 0, 0x56},
      {"\x1b[34~", 0, 0x5D},
      // rxvt: 7 and 8 for Home and End, $ for Shift, ^ for Ctrl, lower-case arrows.
      {"\x1b[7~", 0, 0x47},
      {"\x1b[8~", 0, 0x4F},
      {"\x1b[7^", 0, 0x77},
      {"\x1b[8^", 0, 0x75},
      {"\x1b[5^", 0, 0x84},
      {"\x1b[3^", 0, 0x93},
      {"\x1b[2$", 0, 0x52},
      {"\x1b[11~", 0, 0x3B},
      {"\x1b[11^", 0, 0x5E},
      {"\x1b[24$", 0, 0x88},
      {"\x1bOd", 0, 0x73},
      {"\x1bOc", 0, 0x74},
      {"\x1b[a", 0, 0x48},
      {"\x1b[d", 0, 0x4B},
  });
}

TEST(KeyDecoder, IncompleteSequencesWaitAndLoneEscapeIsEsc) {
  for (std::string_view bytes : {"\x1b"sv, "\x1b["sv, "\x1b[1;5"sv, "\x1bO"sv, "\x1b[<0;10"sv, "\xC3"sv, "\x1b[["sv}) {
    EXPECT_EQ(decode(bytes, {}, false).consumed, 0U) << printable(bytes);
  }
  // Once nothing more comes, ESC is the Esc key and ESC O is Alt+O.
  expectKeys({{"\x1b", 0x1B, 0x01}, {"\x1bO", 0, 0x18}, {"\x1b[", 0, 0x1A}});
  // A cut sequence is dropped whole rather than typed as keys.
  EXPECT_EQ(decode("\x1b[1;5").event.kind, InputKind::ignored);
  EXPECT_EQ(decode("\x1b[1;5").consumed, 5U);
  // A character cut short by a byte that continues nothing gives up only
  // its own bytes: the byte after it is the next key.
  EXPECT_EQ(decode("\xE2"
                   "A")
                .consumed,
            1U);
  EXPECT_EQ(decode("\xE2"
                   "A",
                   {}, false)
                .consumed,
            1U);
  EXPECT_EQ(decode("\xE2\x94").consumed, 2U);
  // Two ESC and nothing after them are Esc twice.
  EXPECT_EQ(decode("\x1b\x1b").consumed, 1U);
  EXPECT_EQ(decode("\x1b\x1b").event.key.scanCode, 0x01);
}

TEST(KeyDecoder, OneEventAtATimeFromARun) {
  const std::string run = "a\x1b[1;5Db\x1b[<0;3;4M";
  std::vector<InputKind> kinds;
  std::span<const std::uint8_t> rest(reinterpret_cast<const std::uint8_t*>(run.data()), run.size());
  while (!rest.empty()) {
    const Decoded d = decodeInput(rest, {});
    ASSERT_NE(d.consumed, 0U);
    kinds.push_back(d.event.kind);
    rest = rest.subspan(d.consumed);
  }
  EXPECT_EQ(kinds, (std::vector<InputKind>{InputKind::key, InputKind::key, InputKind::key, InputKind::mouse}));
}

TEST(KeyDecoder, SgrMouseReports) {
  struct MouseCase {
    std::string_view bytes;
    MouseReport report;
  };
  for (const auto& c : std::vector<MouseCase>{
           {"\x1b[<0;1;1M", {MouseAction::press, 0, 0, 0}},
           {"\x1b[<0;80;25m", {MouseAction::release, 0, 79, 24}},
           {"\x1b[<2;10;5M", {MouseAction::press, 2, 9, 4}},
           {"\x1b[<1;10;5M", {MouseAction::press, 1, 9, 4}},
           {"\x1b[<32;11;5M", {MouseAction::motion, 0, 10, 4}},
           {"\x1b[<35;12;6M", {MouseAction::motion, 3, 11, 5}},
           {"\x1b[<16;3;3M", {MouseAction::press, 0, 2, 2}},
           // Wider than 223 columns, which the older X10 form cannot report.
           {"\x1b[<0;300;70M", {MouseAction::press, 0, 299, 69}},
       }) {
    const Decoded d = decode(c.bytes);
    EXPECT_EQ(d.consumed, c.bytes.size()) << printable(c.bytes);
    ASSERT_EQ(d.event.kind, InputKind::mouse) << printable(c.bytes);
    EXPECT_EQ(d.event.mouse, c.report) << printable(c.bytes);
  }
  EXPECT_EQ(decode("\x1b[<64;3;3M").event.kind, InputKind::ignored);  // the wheel
}

TEST(KeyDecoder, AnswersToTheQueriesAreNoKeys) {
  Decoded d = decode("\x1b[?2026;2$y");
  EXPECT_EQ(d.event.kind, InputKind::syncReply);
  EXPECT_EQ(d.event.value, 2U);
  d = decode("\x1b[?15u");
  EXPECT_EQ(d.event.kind, InputKind::kittyReply);
  EXPECT_EQ(d.event.value, 15U);
  EXPECT_EQ(decode("\x1b[?62;22c").event.kind, InputKind::attributesReply);
  DecoderOptions waiting;
  waiting.expectCursorReport = true;
  EXPECT_EQ(decode("\x1b[12;40R", waiting).event.kind, InputKind::cursorReply);
  // Focus reports are dropped; a bracketed paste's marks are no keys.
  EXPECT_EQ(decode("\x1b[I").event.kind, InputKind::ignored);
  EXPECT_EQ(decode("\x1b[200~").event.kind, InputKind::pasteStart);
  EXPECT_EQ(decode("\x1b[201~").event.kind, InputKind::pasteEnd);
  EXPECT_EQ(decode("\x1b[200;5~").event.kind, InputKind::pasteStart);
}

TEST(KeyDecoder, TerminfoSequencesOfAnUnknownTerminal) {
  const std::vector<KeySequence> extra = {
      {"\x1b[L", PcKey::insert, 0}, {"\x1bOl", PcKey::left, kModCtrl}, {"\x1b[99z", PcKey::f1, 0}};
  DecoderOptions options;
  options.extra = extra;
  expectKeys({{"\x1b[L", 0, 0x52}, {"\x1bOl", 0, 0x73}, {"\x1b[99z", 0, 0x3B}, {"\x1b[A", 0, 0x48}}, options);
}

TEST(KeyDecoder, AnExtraSequenceOfEscAloneLeavesEscReachable) {
  // A terminfo entry whose Up key is ESC alone would read every Esc as Up.
  const std::vector<KeySequence> extra = {{"\x1b", PcKey::up, 0}, {"\x1b[99z", PcKey::f1, 0}};
  DecoderOptions options;
  options.extra = extra;
  expectKeys({{"\x1b", 0x1B, 0x01}, {"\x1b[99z", 0, 0x3B}, {"\x1b[A", 0, 0x48}}, options);
}

TEST(KeyDecoder, X10MouseReports) {
  // The Linux console and terminals without the SGR form: CSI M, then the
  // button, column and row each plus 32; a release names no button.
  struct MouseCase {
    std::string_view bytes;
    MouseReport report;
    std::uint8_t modifiers;
  };
  for (const MouseCase& c : {
           MouseCase{"\x1b[M !!", {MouseAction::press, 0, 0, 0}, 0},
           MouseCase{"\x1b[M\"*+", {MouseAction::press, 2, 9, 10}, 0},
           MouseCase{"\x1b[M#*+", {MouseAction::release, 3, 9, 10}, 0},
           MouseCase{"\x1b[M@5(", {MouseAction::motion, 0, 20, 7}, 0},
           MouseCase{"\x1b[M0!!", {MouseAction::press, 0, 0, 0}, kModCtrl},
       }) {
    const Decoded d = decode(c.bytes);
    EXPECT_EQ(d.consumed, 6U) << printable(c.bytes);
    EXPECT_EQ(d.event.kind, InputKind::mouse) << printable(c.bytes);
    EXPECT_EQ(d.event.mouse, c.report) << printable(c.bytes);
    EXPECT_EQ(d.event.modifiers, c.modifiers) << printable(c.bytes);
  }
  EXPECT_EQ(decode("\x1b[M`!!").event.kind, InputKind::ignored);  // the wheel
  EXPECT_EQ(decode("\x1b[M !", {}, false).consumed, 0U);          // the rest is coming
}

TEST(KeyDecoder, CharactersOfALocaleThatIsNotUtf8) {
  // xterm in the C locale sends é as the one byte E9h; it is code 82h of the
  // PC's code page.
  DecoderOptions single;
  single.utf8 = false;
  expectKeys({{"\xE9", 0x82, 0}, {"\xE1", 0xA0, 0}, {"a", 'a', 0x1E}}, single);
  // Without meta-sends-escape a stock xterm in a UTF-8 locale sends Alt+a
  // as \u00E1, which is only the character A0h: why the front end asks it
  // for ESC a instead.
  expectKeys({{"\xC3\xA1", 0xA0, 0},
              {"\x1b"
               "a",
               0, 0x1E}});
}

}  // namespace
}  // namespace fieldbox::console
