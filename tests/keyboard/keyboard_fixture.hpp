// A machine with a marked screen, so that a test sees which cells the
// indicators wrote, and the indicator block read back through KEYSDATA.
#ifndef FIELDBOX_TESTS_KEYBOARD_KEYBOARD_FIXTURE_HPP
#define FIELDBOX_TESTS_KEYBOARD_KEYBOARD_FIXTURE_HPP

#include <cstdint>
#include <cstring>
#include <string>

#include "fieldbox/keyboard.hpp"
#include "support/machine_fixture.hpp"
#include "support/screen_text.hpp"

namespace fieldbox::test {

class KeyboardTest : public MachineTest {
 protected:
  static constexpr Video::Cell kMark{'#', 0x11};

  KeyboardTest() { markScreen(); }

  void markScreen() { pc.video().fill(kMark); }
  void setFlags(std::uint8_t flags) { pc.keyboard().setFlags(flags); }

  // The first cells of a row, as text and as attributes.
  std::string rowText(std::uint8_t row = 0, std::uint8_t width = 26) {
    return screenRows(pc.video(), {row, 0, 1, width}).front();
  }
  std::string rowAttributes(std::uint8_t row = 0, std::uint8_t width = 26) {
    return attributeRows(pc.video(), {row, 0, 1, width}).front();
  }
  bool screenUntouched() {
    const std::string marked(80, '#');
    for (const auto& line : screenRows(pc.video())) {
      if (line != marked) return false;
    }
    return true;
  }

  static IndicatorBlock savedBlock() {
    Variable buffer = Variable::spaces(kIndicatorBlockSize);
    KEYSDATA(buffer.span(), 0);
    IndicatorBlock block;
    std::memcpy(&block, buffer.view().data(), kIndicatorBlockSize);
    return block;
  }
  static void loadBlock(const IndicatorBlock& block) {
    std::string bytes(kIndicatorBlockSize, '\0');
    std::memcpy(bytes.data(), &block, kIndicatorBlockSize);
    Variable buffer(bytes);
    KEYSDATA(buffer.span(), 1);
  }
  static std::string bytesOf(const IndicatorBlock& block) {
    std::string bytes(kIndicatorBlockSize, '\0');
    std::memcpy(bytes.data(), &block, kIndicatorBlockSize);
    return bytes;
  }
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_KEYBOARD_KEYBOARD_FIXTURE_HPP
