// The controlling page's input applied to the machine: keys by their code,
// the user's lock states, modifiers by side, Alt with keypad digits, paste
// and the mouse.
#include "web/page_input.hpp"

#include <gtest/gtest.h>

#include "kit/test_font.hpp"
#include "support/machine_fixture.hpp"
#include "web/key_codes.hpp"

namespace fieldbox::web {
namespace {

using console::kModAlt;
using console::kModCtrl;
using console::kModShift;

TEST(KeyCodes, EachKeyGivesItsBiosPair) {
  // One key press: the page's name for the key, the modifiers held, Num Lock, and the action they
  // must give.
  struct Case {
    std::string_view code;
    std::uint8_t held;
    bool numLock;
    KeyAction action;
  };
  // An action is a role, a pair of character and scan code, a keypad digit and a modifier key. The
  // same arrow differs by where it sits: ArrowLeft carries kCharGreyKey, Numpad4 a zero, or '4'
  // under Num Lock, which Shift turns round. Ctrl with A gives 0x61 & 0x1F, which is 1. A key with
  // the character role still waits for the page's text; the letter here is the US layout's, and
  // IntlBackslash has none. Unknown names give the empty action.
  const std::vector<Case> cases = {
      {"Escape", 0, false, {KeyRole::bios, {kCharEscape, kScanEscape}, 0, {}}},
      {"Enter", 0, false, {KeyRole::bios, {kCharEnter, 0x1C}, 0, {}}},
      {"F2", 0, false, {KeyRole::bios, {0, kScanF2}, 0, {}}},
      {"ArrowLeft", 0, false, {KeyRole::bios, {kCharGreyKey, kScanLeft}, 0, {}}},
      {"ArrowLeft", kModCtrl, false, {KeyRole::bios, {kCharGreyKey, 0x73}, 0, {}}},
      {"Numpad4", 0, false, {KeyRole::bios, {0, kScanLeft}, 0, {}}},
      {"Numpad4", 0, true, {KeyRole::bios, {'4', kScanLeft}, 0, {}}},
      {"Numpad4", kModShift, true, {KeyRole::bios, {0, kScanLeft}, 0, {}}},
      {"Numpad7", kModAlt, false, {KeyRole::altDigit, {}, 7, {}}},
      {"KeyA", 0, false, {KeyRole::character, {'a', 0x1E}, 0, {}}},
      {"KeyA", kModCtrl, false, {KeyRole::bios, {0x01, 0x1E}, 0, {}}},
      {"KeyX", kModAlt, false, {KeyRole::bios, {0, 0x2D}, 0, {}}},
      {"Digit1", 0, false, {KeyRole::character, {'1', 0x02}, 0, {}}},
      {"Space", 0, false, {KeyRole::character, {' ', kScanSpace}, 0, {}}},
      {"IntlBackslash", 0, false, {KeyRole::character, {0, 0x56}, 0, {}}},
      {"ShiftRight", 0, false, {KeyRole::modifier, {}, 0, console::ModifierKey::rightShift}},
      {"CapsLock", 0, false, {KeyRole::lock, {}, 0, console::ModifierKey::capsLock}},
      {"MetaLeft", 0, false, {}},
      {"", 0, false, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keyAction(c.code, c.held, c.numLock), c.action) << c.code;
}

class Input : public test::MachineTest {
 protected:
  // Takes one event the whole way: the input turns it into queued work, then feed() passes on what
  // the machine has room for. The screen is captured anew for each event, as its geometry is what
  // turns mouse dots into cells.
  void send(const PageEvent& event) {
    input.apply(event, kit::captureScreen(pc), kit::geometryOf(kit::captureScreen(pc), font), now);
    feed();
  }
  // The time stays the same through a test, so nothing here may depend on its passing.
  void feed() { queue.feed(pc, now); }
  // Adds the down flag itself, so callers give only the modifiers held.
  void key(std::string code, std::string text, bool down, std::uint8_t flags = 0, std::uint8_t locks = 0) {
    PageEvent event;
    event.kind = PageEvent::Kind::key;
    event.code = std::move(code);
    event.text = std::move(text);
    event.flags = static_cast<std::uint8_t>(flags | (down ? kKeyDown : 0));
    event.locks = locks;
    send(event);
  }
  void tap(const std::string& code, const std::string& text, std::uint8_t flags = 0, std::uint8_t locks = 0) {
    key(code, text, true, flags, locks);
    key(code, text, false, flags, locks);
  }
  // Empties the keyboard buffer and so makes room in it for the next feed().
  std::vector<Keystroke> typed() {
    std::vector<Keystroke> keys;
    while (pc.keyboard().pending() != 0) keys.push_back(pc.keyboard().read());
    return keys;
  }

  kit::Font font = kit::test::testFont();
  kit::InputQueue queue;
  kit::Clock::time_point now{};
  // Declared after the queue, as members are built in this order and this one is given the queue.
  PageInput input{pc, queue};
};

TEST_F(Input, ACharacterKeyTypesTheLayoutsCharacterWithTheKeysScanCode) {
  // The scan code comes from the key's place, 0x10 for Q, and the character from the text.
  tap("KeyQ", "a");            // a French keyboard's A, where the US one has Q
  // Two bytes of UTF-8 become the one byte 0x82, the code page's é.
  tap("Digit2", "\xC3\xA9");   // é on the same keyboard's 2
  tap("BracketLeft", "Dead");  // a dead key types nothing
  EXPECT_EQ(typed(), (std::vector<Keystroke>{{'a', 0x10}, {0x82, 0x03}}));
}

TEST_F(Input, TheLocksFollowTheUsersOwnStateOnEveryKey) {
  tap("CapsLock", "CapsLock", 0, kLockCaps);
  EXPECT_EQ(pc.keyboard().flags() & kKeyFlagLocks, kKeyFlagCapsLock);
  // An ordinary key brings all three lock states with it, so a lock changed while the page was not
  // looking is put right by the next key.
  tap("KeyA", "A", 0, kLockCaps | kLockNum | kLockScroll);
  EXPECT_EQ(pc.keyboard().flags() & kKeyFlagLocks, kKeyFlagLocks);
  // The lock key itself toggles nothing: the state it brings does.
  tap("NumLock", "NumLock", 0, kLockCaps | kLockNum | kLockScroll);
  EXPECT_EQ(pc.keyboard().flags() & kKeyFlagLocks, kKeyFlagLocks);
  // No lock is set in this message, so Num Lock and Scroll Lock go out too, not just the key
  // pressed.
  tap("CapsLock", "CapsLock", 0, 0);
  EXPECT_EQ(pc.keyboard().flags() & kKeyFlagLocks, 0);
}

TEST_F(Input, ModifiersAreHeldBySideAndLetGoWhenThePageLosesTheKeyboard) {
  key("ShiftRight", "Shift", true, kKeyShift);
  key("ControlLeft", "Control", true, kKeyShift | kKeyCtrl);
  // The flags sent say only that a Shift is held; the side comes from the key's code.
  EXPECT_EQ(pc.keyboard().flags() & 0x0F, kKeyFlagRightShift | kKeyFlagCtrl);
  // No key-up comes for either key: a locks message that names no modifier lets go of both.
  PageEvent blur;
  blur.kind = PageEvent::Kind::locks;
  send(blur);
  EXPECT_EQ(pc.keyboard().flags() & 0x0F, 0);
  key("AltLeft", "Alt", true, kKeyAlt);
  // Works at once, with no message and no feed().
  input.letGo();
  EXPECT_EQ(pc.keyboard().flags() & 0x0F, 0);
}

TEST_F(Input, AltWithKeypadDigitsTypesThatCodeWhenAltGoesUp) {
  key("AltLeft", "Alt", true, kKeyAlt);
  tap("Numpad1", "1", kKeyAlt);
  tap("Numpad3", "3", kKeyAlt);
  tap("Numpad0", "0", kKeyAlt);
  // The digits are held back while Alt is down. This check also empties the buffer, so the next
  // one sees just what the release types.
  EXPECT_TRUE(typed().empty());
  key("AltLeft", "Alt", false, 0);
  // The digits add up in tens: 1, then 13, then 130. No single key stands for that code, so the
  // scan code is 0.
  EXPECT_EQ(typed(), (std::vector<Keystroke>{{130, 0}}));
}

TEST_F(Input, AltGraphTypesTheCharacterOnTheKey) {
  // AltGr comes with the Ctrl and Alt flags set as well. Its own flag must win over them, or the
  // key would become a Ctrl or Alt code and lose its '@'.
  tap("KeyQ", "@", kKeyAltGraph | kKeyCtrl | kKeyAlt);
  EXPECT_EQ(typed(), (std::vector<Keystroke>{{'@', 0x10}}));
}

TEST_F(Input, APasteIsTypedAsTheBufferMakesRoom) {
  PageEvent paste;
  paste.kind = PageEvent::Kind::paste;
  paste.text = "Line one\r\nand\ttwo, twenty characters";
  send(paste);
  // The text is 35 keys once the CR and LF are one Enter, more than the buffer holds; the rest
  // waits in the queue.
  EXPECT_EQ(pc.keyboard().pending(), kKeyBufferCapacity);
  std::string text;
  // Keys may be left in the buffer or in the queue, so both are asked. Ten rounds at most: a paste
  // that got stuck fails the comparison below and does not hang the test.
  for (int round = 0; round < 10 && (pc.keyboard().pending() != 0 || queue.waitingKeys() != 0); ++round) {
    for (const Keystroke& k : typed()) text += static_cast<char>(k.character);
    feed();
  }
  EXPECT_EQ(text, "Line one\rand\ttwo, twenty characters");
}

TEST_F(Input, AClickMovesTheDriverToItsCellAndIsSeenByAPollBeforeItsRelease) {
  pc.mouseDriver().reset(2);
  PageEvent mouse;
  mouse.kind = PageEvent::Kind::mouse;
  // Four dots into column 33 of a font nine dots wide, 301; below, eight dots into row 10 at
  // sixteen a row, 168.
  mouse.x = 33 * 9 + 4;
  mouse.y = 10 * 16 + 8;
  mouse.mouseKind = 1;
  send(mouse);
  mouse.mouseKind = 2;
  send(mouse);
  // The release waits behind the press until the program has polled.
  EXPECT_EQ(pc.mouseDriver().status().buttons, 1U);
  // The release needs all three steps in this order: the program's poll, the end of the pump, and
  // another feed.
  queue.mousePolled();
  queue.pumped();
  feed();
  EXPECT_EQ(pc.mouseDriver().status().buttons, 0U);
  const MouseButtonEvents press = pc.mouseDriver().pressInfo(kMouseButtonLeft);
  EXPECT_EQ(press.count, 1);
  // The driver counts eight units to a cell whatever the font: dot 301 is in column 33, which is
  // 264 here.
  EXPECT_EQ(press.x, 33 * 8);
  EXPECT_EQ(press.y, 10 * 8);
}

}  // namespace
}  // namespace fieldbox::web
