// A field editor test: a fresh machine in mode 3 with the text cursor at
// row 5, column 10, and the scripted host handing the editor its keys and
// clicks one at a time as it polls. A script that runs dry fails the test
// and ends the edit with Esc instead of hanging.
#ifndef FIELDBOX_TESTS_EDITOR_EDITOR_FIXTURE_HPP
#define FIELDBOX_TESTS_EDITOR_EDITOR_FIXTURE_HPP

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"
#include "fieldbox/testing/keys.hpp"
#include "fieldbox/testing/scripted_host.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::test {

inline Keystroke named(std::string_view name) { return fieldbox::testing::keyNamed(name).value(); }

inline const Keystroke kEnter = named("Enter");
inline const Keystroke kEsc = named("Esc");
inline const Keystroke kTab = named("Tab");
inline const Keystroke kBackspace = named("Backspace");
inline const Keystroke kCtrlBackspace = named("Ctrl+Backspace");
inline const Keystroke kLeft = named("Left");
inline const Keystroke kRight = named("Right");
inline const Keystroke kHome = named("Home");
inline const Keystroke kEnd = named("End");
inline const Keystroke kCtrlLeft = named("Ctrl+Left");
inline const Keystroke kCtrlRight = named("Ctrl+Right");
inline const Keystroke kCtrlHome = named("Ctrl+Home");
inline const Keystroke kCtrlEnd = named("Ctrl+End");
inline const Keystroke kDel = named("Del");
inline const Keystroke kIns = named("Ins");
inline const Keystroke kF1 = named("F1");
inline const Keystroke kUp = named("Up");

// A script of keys written as text and named keys: keys({"ab", kEnter}).
struct KeyPart {
  KeyPart(const char* text) : keys(fieldbox::testing::keysTyping(text)) {}  // NOLINT(google-explicit-constructor)
  KeyPart(Keystroke key) : keys{key} {}                                     // NOLINT(google-explicit-constructor)
  std::vector<Keystroke> keys;
};
using Keys = std::vector<Keystroke>;
inline Keys keys(std::initializer_list<KeyPart> parts) {
  Keys all;
  for (const KeyPart& part : parts) all.insert(all.end(), part.keys.begin(), part.keys.end());
  return all;
}

// The in/out integers of one call.
struct EditResult {
  Integer contentLength;
  Integer cursorPosition;
  Integer fieldAttribute;
  Integer exitCode;
  friend bool operator==(const EditResult&, const EditResult&) = default;
  friend std::ostream& operator<<(std::ostream& out, const EditResult& r) {
    return out << "{contentLength " << r.contentLength << ", cursorPosition " << r.cursorPosition << ", fieldAttribute "
               << r.fieldAttribute << ", exitCode " << r.exitCode << "}";
  }
};

class EditorTest : public MachineTest {
 protected:
  static constexpr std::uint8_t kRow = 5;
  static constexpr std::uint8_t kColumn = 10;

  EditorTest() {
    host.onEachKey([this](EmulatedPc& watched) {
      shapes.push_back(shapeOf(watched.video().cursor(0)));
      mouseVisible.push_back(watched.mouseDriver().cursorVisible());
    });
    pc.video().setCursorPosition(0, kRow, kColumn);
  }

  EditResult edit(Variable& field, Integer contentLength, const std::string& fieldTemplate, Integer cursorPosition,
                  const Keys& script, Integer flags = 0, Integer attribute = 0x1F) {
    host.keys(script);
    EditResult r{contentLength, cursorPosition, attribute, flags};
    GETSTRD(field.span(), r.contentLength, ConstString(fieldTemplate.data(), fieldTemplate.size()), r.cursorPosition,
            r.fieldAttribute, r.exitCode);
    EXPECT_TRUE(field.guardsIntact());
    EXPECT_EQ(host.remaining(), 0U) << "keys left unread";
    return r;
  }

  // A compiled picture, as a program keeps it: the first compiledLength
  // bytes of the string MAKEPICTURE worked on.
  static std::string compiled(std::string picture) {
    Integer length = 0;
    Integer error = 0;
    MAKEPICTURE(String(picture.data(), picture.size()), length, error);
    EXPECT_EQ(error, 0) << picture;
    return picture.substr(0, static_cast<std::size_t>(length));
  }

  static std::uint16_t shapeOf(const CursorInfo& c) { return static_cast<std::uint16_t>(c.startLine << 8 | c.endLine); }
  std::uint8_t cursorColumn() { return pc.video().cursor(0).column; }
  std::uint16_t cursorShape() { return shapeOf(pc.video().cursor(0)); }

  fieldbox::testing::ScriptedHost& host = machine.script();
  // The cursor shape in force each time a key was handed over.
  std::vector<std::uint16_t> shapes;
  // Whether the mouse cursor was visible each time a key was handed over.
  std::vector<bool> mouseVisible;
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_EDITOR_EDITOR_FIXTURE_HPP
