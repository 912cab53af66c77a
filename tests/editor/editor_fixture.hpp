// A field editor test: a fresh machine in mode 3 with the text cursor at
// row 5, column 10, and a host that hands the editor a script of keys and
// clicks one at a time as it polls. A script that runs dry fails the test
// and ends the edit with Esc instead of hanging.
#ifndef FIELDBOX_TESTS_EDITOR_EDITOR_FIXTURE_HPP
#define FIELDBOX_TESTS_EDITOR_EDITOR_FIXTURE_HPP

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"
#include "fieldbox/host.hpp"
#include "support/machine_fixture.hpp"

namespace fieldbox::test {

struct Key {
  std::uint8_t character = 0;
  std::uint8_t scanCode = 0;
};

inline constexpr Key kEnter{kCharEnter, kScanEnter};
inline constexpr Key kEsc{kCharEscape, kScanEscape};
inline constexpr Key kTab{kCharTab, kScanTab};
inline constexpr Key kBackspace{kCharBackspace, kScanBackspace};
inline constexpr Key kCtrlBackspace{127, kScanBackspace};
inline constexpr Key kLeft{0, kScanLeft};
inline constexpr Key kRight{0, kScanRight};
inline constexpr Key kHome{0, kScanHome};
inline constexpr Key kEnd{0, kScanEnd};
inline constexpr Key kCtrlLeft{0, kScanCtrlLeft};
inline constexpr Key kCtrlRight{0, kScanCtrlRight};
inline constexpr Key kCtrlHome{0, kScanCtrlHome};
inline constexpr Key kCtrlEnd{0, kScanCtrlEnd};
inline constexpr Key kDel{0, kScanDelete};
inline constexpr Key kIns{0, kScanInsert};
inline constexpr Key kF1{0, kScanF1};
inline constexpr Key kUp{0, kScanUp};

// A script of keys written as text and named keys: keys("ab", kEnter).
struct KeyPart {
  KeyPart(const char* text) {  // NOLINT(google-explicit-constructor)
    for (const char c : std::string_view(text)) keys.push_back({static_cast<std::uint8_t>(c), 0});
  }
  KeyPart(Key key) : keys{key} {}  // NOLINT(google-explicit-constructor)
  std::vector<Key> keys;
};
using Keys = std::vector<Key>;
inline Keys keys(std::initializer_list<KeyPart> parts) {
  Keys all;
  for (const KeyPart& part : parts) all.insert(all.end(), part.keys.begin(), part.keys.end());
  return all;
}

class EditorHost final : public Host {
 public:
  EditorHost& key(Key k) {
    steps_.push_back({Step::pressKey, k, 0, 0});
    return *this;
  }
  EditorHost& type(const Keys& ks) {
    for (const Key& k : ks) key(k);
    return *this;
  }
  // A left click at a cell (from 0), 8 driver units a cell as in mode 3:
  // pressed at one keyboard poll, so the mouse poll after it sees the
  // button down, and let go at the next.
  EditorHost& click(std::uint16_t column, std::uint16_t row) {
    steps_.push_back({Step::click, {}, static_cast<std::uint16_t>(column * 8), static_cast<std::uint16_t>(row * 8)});
    return *this;
  }
  EditorHost& flags(std::uint8_t value) {
    steps_.push_back({Step::flags, {value, 0}, 0, 0});
    return *this;
  }

  // The cursor shape in force each time a step was handed over.
  std::vector<std::uint16_t> shapes;
  // Whether the mouse cursor was visible each time a step was handed over.
  std::vector<bool> mouseVisible;
  std::size_t remaining() const { return steps_.size(); }
  std::uint64_t keyboardPolls = 0;

  void pumpInput(EmulatedPc& pc, InputPoll poll) override {
    if (poll != InputPoll::keyboardCheck && poll != InputPoll::keyboardRead) return;
    ++keyboardPolls;
    if (pc.keyboard().pending() != 0) return;
    if (releaseDue_) {
      pc.mouseDriver().release(kMouseButtonLeft);
      releaseDue_ = false;
      return;
    }
    if (steps_.empty()) {
      if (!dry_) ADD_FAILURE() << "the editor waits for input after the script ran out";
      dry_ = true;
      pc.keyboard().pushKey(kEsc.character, kEsc.scanCode);
      return;
    }
    const CursorInfo cursor = pc.video().cursor(0);
    shapes.push_back(static_cast<std::uint16_t>(cursor.startLine << 8 | cursor.endLine));
    mouseVisible.push_back(pc.mouseDriver().cursorVisible());
    const Step step = steps_.front();
    steps_.pop_front();
    switch (step.kind) {
      case Step::pressKey: pc.keyboard().pushKey(step.key.character, step.key.scanCode); break;
      case Step::click:
        pc.mouseDriver().moveTo(step.x, step.y);
        pc.mouseDriver().press(kMouseButtonLeft);
        releaseDue_ = true;
        break;
      case Step::flags: pc.keyboard().setFlags(step.key.character); break;
    }
  }

 private:
  struct Step {
    enum Kind : std::uint8_t { pressKey, click, flags } kind;
    Key key;
    std::uint16_t x;
    std::uint16_t y;
  };
  std::deque<Step> steps_;
  bool releaseDue_ = false;
  bool dry_ = false;
};

// The in/out integers of one call.
struct EditResult {
  Integer contentLength;
  Integer cursorPosition;
  Integer fieldAttribute;
  Integer exitCode;
};

class EditorTest : public MachineTest {
 protected:
  static constexpr std::uint8_t kRow = 5;
  static constexpr std::uint8_t kColumn = 10;

  EditorTest() {
    pc.attachHost(&host);
    pc.video().setCursorPosition(0, kRow, kColumn);
  }
  ~EditorTest() override { pc.attachHost(nullptr); }

  EditResult edit(Variable& field, Integer contentLength, const std::string& fieldTemplate, Integer cursorPosition,
                  const Keys& script, Integer flags = 0, Integer attribute = 0x1F) {
    host.type(script);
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

  std::uint8_t cursorColumn() { return pc.video().cursor(0).column; }
  std::uint16_t cursorShape() {
    const CursorInfo c = pc.video().cursor(0);
    return static_cast<std::uint16_t>(c.startLine << 8 | c.endLine);
  }

  EditorHost host;
};

}  // namespace fieldbox::test

#endif  // FIELDBOX_TESTS_EDITOR_EDITOR_FIXTURE_HPP
