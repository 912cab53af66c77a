// The emulated BIOS keyboard: the type-ahead buffer in the BIOS data area,
// the Ins toggle, the flags byte and the click switch.
#include "fieldbox/emulated/keyboard.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox::test {
namespace {

// Both passes of the loop must see the same 'a', and pending() must still be 2 after them: only a
// read advances the buffer. The Up key has character 0, so `available`, not the character, tells
// whether a key is waiting.
TEST(Keyboard, CheckLeavesTheKeyWaitingAndReadTakesKeysInOrder) {
  EmulatedPc pc;
  ASSERT_TRUE(pc.keyboard().pushKey('a', 0x1E));
  ASSERT_TRUE(pc.keyboard().pushKey(0x00, 0x48));  // Up
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pc.keyboardCheckKeystroke(), (KeystrokeCheck{true, {'a', 0x1E}}));
  }
  EXPECT_EQ(pc.keyboard().pending(), 2U);
  const Keystroke first = pc.keyboardReadKeystroke();
  EXPECT_EQ(first, (Keystroke{'a', 0x1E}));
  const Keystroke second = pc.keyboardReadKeystroke();
  EXPECT_EQ(second, (Keystroke{0x00, 0x48}));
  EXPECT_FALSE(pc.keyboardCheckKeystroke().available);
}

// An empty read returns at once with {0, 0}. Pushing 'x' afterwards shows that it did not move the
// head: had it done so, the next read would miss the new key.
TEST(Keyboard, ReadOfAnEmptyBufferGivesTheZeroKeyAndTakesNothing) {
  EmulatedPc pc;
  const Keystroke key = pc.keyboardReadKeystroke();
  EXPECT_EQ(key, (Keystroke{0, 0}));
  EXPECT_EQ(pc.keyboard().pending(), 0U);
  ASSERT_TRUE(pc.keyboard().pushKey('x', 0x2D));
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'x');
}

TEST(Keyboard, AFullBufferOfFifteenKeysDropsTheNext) {
  EmulatedPc pc;
  // The keys are 'a' to 'o', all different, so the reads below can prove the order. Sixteen slots
  // hold only fifteen keys because equal head and tail pointers mean an empty buffer.
  for (std::uint8_t i = 0; i < kKeyBufferCapacity; ++i) {
    EXPECT_TRUE(pc.keyboard().pushKey(static_cast<std::uint8_t>('a' + i), i)) << int{i};
  }
  EXPECT_FALSE(pc.keyboard().pushKey('z', 0x2C));
  EXPECT_EQ(pc.keyboard().pending(), kKeyBufferCapacity);
  EXPECT_EQ(pc.keyboard().droppedKeys(), 1U);
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'a');
  // Traced by slot: 'a' to 'o' took slots 0 to 14 and the read moved the head to slot 1. This 'z'
  // goes into slot 15 and the tail returns to slot 0, which makes the buffer full again.
  EXPECT_TRUE(pc.keyboard().pushKey('z', 0x2C));  // room again, at the wrap
  for (std::uint8_t i = 1; i < kKeyBufferCapacity; ++i) {
    EXPECT_EQ(pc.keyboardReadKeystroke().character, 'a' + i);
  }
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'z');
  EXPECT_EQ(pc.keyboard().pending(), 0U);
}

TEST(Keyboard, TheBufferWrapsThroughItsSixteenSlots) {
  EmulatedPc pc;
  // Forty rounds of two keys are 80 slots, or five laps of the sixteen. The scan codes differ
  // because both keys of a round share a character, and only the code shows which came first.
  for (int round = 0; round < 40; ++round) {
    const auto c = static_cast<std::uint8_t>('0' + round % 10);
    ASSERT_TRUE(pc.keyboard().pushKey(c, 0x0B));
    ASSERT_TRUE(pc.keyboard().pushKey(c, 0x0C));
    EXPECT_EQ(pc.keyboard().pending(), 2U);
    EXPECT_EQ(pc.keyboardReadKeystroke().scanCode, 0x0B);
    EXPECT_EQ(pc.keyboardReadKeystroke().scanCode, 0x0C);
  }
  // The head is an offset into the BIOS data area, not a slot index. The start is a valid value
  // for it, the end is not.
  const std::uint16_t head = pc.biosData().word(kBiosKeyBufferHead);
  EXPECT_GE(head, kBiosKeyBufferStart);
  EXPECT_LT(head, kBiosKeyBufferEnd);
}

TEST(Keyboard, KeysLieInTheBiosDataAreaAsCharacterThenScanCode) {
  EmulatedPc pc;
  ASSERT_TRUE(pc.keyboard().pushKey('q', 0x10));
  // A push moves only the tail, by 2, since each slot is a word. The word is 0x1071: 'q' (0x71) in
  // the low byte, the scan code in the high byte.
  EXPECT_EQ(pc.biosData().word(kBiosKeyBufferHead), kBiosKeyBufferStart);
  EXPECT_EQ(pc.biosData().word(kBiosKeyBufferTail), kBiosKeyBufferStart + 2);
  EXPECT_EQ(pc.biosData().word(kBiosKeyBufferStart), 0x1000 | 'q');
}

TEST(Keyboard, PointersOutsideTheBufferReadAsEmptyAndNothingIsWrittenPastIt) {
  // The word after the buffer (0040:003E) belongs to the diskette BIOS.
  constexpr std::uint16_t kPastTheBuffer = kBiosKeyBufferEnd;
  // With the end at 0x3E and sixteen words before it, the buffer starts at 0x1E. So 0x1F and 0x3D
  // lie inside it but between slots, and a word written at 0x3D would spill over the end.
  const std::uint16_t pointers[] = {0, 0x1F, kBiosKeyBufferEnd - 1, kBiosKeyBufferEnd, kBiosKeyBufferEnd + 2, 0xFFFF};
  for (const std::uint16_t pointer : pointers) {
    // Each pointer needs a fresh machine, because the push has to bring head and tail back to a
    // real slot before the read can find 'k'.
    EmulatedPc pc;
    pc.biosData().setWord(kPastTheBuffer, 0xA55A);
    pc.biosData().setWord(kBiosKeyBufferHead, pointer);
    pc.biosData().setWord(kBiosKeyBufferTail, pointer);
    EXPECT_FALSE(pc.keyboardCheckKeystroke().available) << pointer;
    EXPECT_EQ(pc.keyboard().pending(), 0U) << pointer;
    EXPECT_TRUE(pc.keyboard().pushKey('k', 0x25)) << pointer;
    EXPECT_EQ(pc.biosData().word(kPastTheBuffer), 0xA55A) << pointer;
    EXPECT_EQ(pc.keyboardReadKeystroke(), (Keystroke{'k', 0x25})) << pointer;
  }
}

TEST(Keyboard, AKeyInTheLastSlotSendsTheTailBackToTheStart) {
  EmulatedPc pc;
  // The last slot is 0x3C. Adding 2 gives 0x3E, the end itself, so the tail must become 0x1E at
  // that moment and not on the next push.
  constexpr std::uint16_t kLastSlot = kBiosKeyBufferEnd - 2;
  pc.biosData().setWord(kBiosKeyBufferEnd, 0xA55A);
  pc.biosData().setWord(kBiosKeyBufferHead, kLastSlot);
  pc.biosData().setWord(kBiosKeyBufferTail, kLastSlot);
  ASSERT_TRUE(pc.keyboard().pushKey('z', 0x2C));
  EXPECT_EQ(pc.biosData().word(kLastSlot), 0x2C00 | 'z');
  EXPECT_EQ(pc.biosData().word(kBiosKeyBufferTail), kBiosKeyBufferStart);
  EXPECT_EQ(pc.biosData().word(kBiosKeyBufferEnd), 0xA55A);
  ASSERT_TRUE(pc.keyboard().pushKey('y', 0x15));
  // Here the tail (0x20) is below the head (0x3C). The difference of -28 bytes plus the buffer's
  // 32 gives 4 bytes, or two keys.
  EXPECT_EQ(pc.keyboard().pending(), 2U);
  EXPECT_EQ(pc.keyboardReadKeystroke(), (Keystroke{'z', 0x2C}));
  EXPECT_EQ(pc.biosData().word(kBiosKeyBufferHead), kBiosKeyBufferStart);
  EXPECT_EQ(pc.keyboardReadKeystroke(), (Keystroke{'y', 0x15}));
}

TEST(Keyboard, InsTogglesTheInsertBitAndTheKeypadZeroDoesNot) {
  struct Case {
    std::uint8_t character;
    std::uint8_t scanCode;
    bool toggles;
  };
  const Case cases[] = {
      {0x00, kScanInsert, true},  // keypad Ins
      {0xE0, kScanInsert, true},  // grey Ins
      {'0', kScanInsert, false},  // keypad 0 under Num Lock or Shift
      {0x00, 0x92, false},        // Ctrl+Ins
      {0x00, 0xA2, false},        // Alt+Ins
      {0x00, 0x53, false},        // Del
  };
  for (const Case& c : cases) {
    EmulatedPc pc;
    // Caps Lock is set beforehand to show that Ins flips its own bit and leaves the others alone.
    // The second push of the same key must undo the first.
    pc.keyboard().setFlags(kKeyFlagCapsLock);
    ASSERT_TRUE(pc.keyboard().pushKey(c.character, c.scanCode));
    const std::uint8_t expected = c.toggles ? kKeyFlagCapsLock | kKeyFlagInsert : kKeyFlagCapsLock;
    EXPECT_EQ(pc.keyboardGetShiftFlags(), expected) << int{c.character} << " " << int{c.scanCode};
    ASSERT_TRUE(pc.keyboard().pushKey(c.character, c.scanCode));
    EXPECT_EQ(pc.keyboardGetShiftFlags(), kKeyFlagCapsLock);
    EXPECT_EQ(pc.keyboard().pending(), 2U);  // Ins also goes into the buffer
  }
}

// Character 0xE0 becomes 0 only when a scan code comes with it; with scan code 0 it is a typed
// character and is kept. Check and read must translate alike, or a program would see two different
// keys.
TEST(Keyboard, GreyKeysReadWithCharacterZeroAndAnAltTypedE0Stays) {
  EmulatedPc pc;
  ASSERT_TRUE(pc.keyboard().pushKey(0xE0, 0x48));  // grey Up
  ASSERT_TRUE(pc.keyboard().pushKey(0xE0, 0x00));  // Alt+224 on the keypad
  const KeystrokeCheck waiting = pc.keyboardCheckKeystroke();
  EXPECT_EQ(waiting.key, (Keystroke{0x00, 0x48}));
  const Keystroke grey = pc.keyboardReadKeystroke();
  EXPECT_EQ(grey, (Keystroke{0x00, 0x48}));
  const Keystroke typed = pc.keyboardReadKeystroke();
  EXPECT_EQ(typed, (Keystroke{0xE0, 0x00}));
}

// The toggle does not depend on the key being stored: the push reports failure, yet the flag
// changes.
TEST(Keyboard, InsTogglesEvenWhenTheBufferIsFull) {
  EmulatedPc pc;
  for (std::size_t i = 0; i < kKeyBufferCapacity; ++i) ASSERT_TRUE(pc.keyboard().pushKey('a', 0x1E));
  EXPECT_FALSE(pc.keyboard().pushKey(0x00, kScanInsert));
  EXPECT_EQ(pc.keyboard().flags(), kKeyFlagInsert);
}

TEST(Keyboard, TheFlagsAreTheByteAt0040h0017h) {
  EmulatedPc pc;
  pc.keyboard().setFlags(0xA5);
  EXPECT_EQ(pc.biosDataByte(kBiosKeyboardFlags), 0xA5);
  EXPECT_EQ(pc.keyboardGetShiftFlags(), 0xA5);
  // Writing the memory directly must show in flags(), so the byte in the BIOS data area is the
  // only state.
  pc.biosData().setByte(kBiosKeyboardFlags, 0x42);
  EXPECT_EQ(pc.keyboard().flags(), 0x42);
}

TEST(Keyboard, KeyclickTakesZeroAndOneOnly) {
  EmulatedPc pc;
  EXPECT_FALSE(pc.keyboard().keyclick());
  pc.keyboardSetKeyclick(1);
  EXPECT_TRUE(pc.keyboard().keyclick());
  // Other values leave the switch as it was. Sending 2 while it is on rules out testing just the
  // low bit, and 0xFF while it is off rules out taking any nonzero value as on.
  pc.keyboardSetKeyclick(2);
  EXPECT_TRUE(pc.keyboard().keyclick());
  pc.keyboardSetKeyclick(0);
  EXPECT_FALSE(pc.keyboard().keyclick());
  pc.keyboardSetKeyclick(0xFF);
  EXPECT_FALSE(pc.keyboard().keyclick());
}

}  // namespace
}  // namespace fieldbox::test
