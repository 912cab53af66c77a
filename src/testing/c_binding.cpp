// The test kit for C: the C++ kit's machine behind an opaque pointer.
#include <chrono>
#include <cstring>
#include <new>
#include <string>

#include "fieldbox/c/testing.h"
#include "fieldbox/testing.hpp"

// Lets C callers script input for an emulated machine, run a program on it and read back what it
// left. Calls forward to the machine, with bools turned into ints, null out-pointers skipped and
// refused arguments answered by -1. Input is scripted first, then fieldbox_test_run or
// fieldbox_test_replay runs the program, and the readers look at the screen, cursor, mouse and
// locks afterwards. The handle owns the report string, so text handed out from it dies with the
// handle.
struct fieldbox_test_machine {
  fieldbox::testing::Machine machine;
  std::string report;
};

namespace {

int truth(bool value) { return value ? 1 : 0; }

}  // namespace

extern "C" {

// Null if the memory cannot be had. Building the machine also puts it in force as the platform,
// until fieldbox_test_free brings the default one back.
fieldbox_test_machine* fieldbox_test_new(void) { return new (std::nothrow) fieldbox_test_machine(); }

void fieldbox_test_free(fieldbox_test_machine* machine) { delete machine; }

int fieldbox_test_key(fieldbox_test_machine* machine, const char* name) {
  // The name is tried first, so a bad one gives -1 and adds nothing to the script. "Shift+a" is
  // refused, since a single character takes no Shift.
  if (name == nullptr || !fieldbox::testing::keyNamed(name)) return -1;
  machine->machine.key(name);
  return 0;
}

void fieldbox_test_type(fieldbox_test_machine* machine, const char* text) {
  if (text != nullptr) machine->machine.type(text);
}

void fieldbox_test_click(fieldbox_test_machine* machine, int row, int column) { machine->machine.click(row, column); }

void fieldbox_test_idle(fieldbox_test_machine* machine, unsigned polls) { machine->machine.idle(polls); }

int fieldbox_test_set_clock(fieldbox_test_machine* machine, int year, int month, int day, int hour, int minute,
                            int second, int hundredths) {
  const std::chrono::year_month_day civil{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                          std::chrono::day{static_cast<unsigned>(day)}};
  const bool inRange = year >= 1 && year <= 9999 && month >= 1 && day >= 1 && hour >= 0 && hour < 24 && minute >= 0 &&
                       minute < 60 && second >= 0 && second < 60 && hundredths >= 0 && hundredths < 100;
  // The calendar settles what the ranges leave open, such as the length of a month: 30 February
  // gives -1 and the clock keeps its setting.
  if (!inRange || !civil.ok()) return -1;
  machine->machine.setClock({static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month),
                             static_cast<std::uint8_t>(day), static_cast<std::uint8_t>(hour),
                             static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(second),
                             static_cast<std::uint8_t>(hundredths)});
  return 0;
}

void fieldbox_test_set_locks(fieldbox_test_machine* machine, int caps, int num, int scroll, int insert) {
  machine->machine.setLocks({caps != 0, num != 0, scroll != 0, insert != 0});
}

void fieldbox_test_locks_later(fieldbox_test_machine* machine, int caps, int num, int scroll, int insert) {
  machine->machine.locksLater({caps != 0, num != 0, scroll != 0, insert != 0});
}

void fieldbox_test_locks(fieldbox_test_machine* machine, int* caps, int* num, int* scroll, int* insert) {
  const fieldbox::testing::Locks locks = machine->machine.locks();
  if (caps != nullptr) *caps = truth(locks.caps);
  if (num != nullptr) *num = truth(locks.num);
  if (scroll != nullptr) *scroll = truth(locks.scroll);
  if (insert != nullptr) *insert = truth(locks.insert);
}

int fieldbox_test_run(fieldbox_test_machine* machine, fieldbox_test_program program, void* context) {
  int result = 0;
  // The lambda is called before run returns, so it can hold result by reference. A null program
  // leaves the 0.
  machine->machine.run([&] {
    if (program != nullptr) result = program(context);
  });
  return result;
}

// Returns the row's full length in bytes, however much was copied, so an answer of size or more
// means the text was cut. A null text or a zero size only asks for the length.
size_t fieldbox_test_row(fieldbox_test_machine* machine, int row, char* text, size_t size) {
  const std::string line = machine->machine.row(row);
  if (text != nullptr && size > 0) {
    // Cut at a whole character, so the text stays UTF-8.
    std::size_t length = line.size() < size ? line.size() : size - 1;
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to that character's
    // first byte. With a two-byte character first and size 2, length goes from 1 to 0 and the text
    // is empty.
    while (length > 0 && length < line.size() && (static_cast<unsigned char>(line[length]) & 0xC0U) == 0x80U) {
      --length;
    }
    std::memcpy(text, line.data(), length);
    text[length] = '\0';
  }
  return line.size();
}

int fieldbox_test_cell(fieldbox_test_machine* machine, int row, int column, uint8_t* character, uint8_t* attribute) {
  const fieldbox::testing::Page page = machine->machine.screen();
  // Places count from 1 here and from 0 in page.at, which answers a place off the page with an
  // empty cell; this test makes it -1 instead.
  if (row < 1 || column < 1 || row > page.rows || column > page.columns) return -1;
  const fieldbox::testing::Cell cell =
      page.at(static_cast<std::uint8_t>(row - 1), static_cast<std::uint8_t>(column - 1));
  if (character != nullptr) *character = cell.character;
  if (attribute != nullptr) *attribute = cell.attribute;
  return 0;
}

void fieldbox_test_cursor(fieldbox_test_machine* machine, int* row, int* column, int* visible) {
  // Bit 5 of the start line hides the cursor.
  constexpr std::uint8_t kHidden = 0x20;
  const fieldbox::CursorInfo cursor = machine->machine.cursor();
  if (row != nullptr) *row = cursor.row + 1;
  if (column != nullptr) *column = cursor.column + 1;
  if (visible != nullptr) *visible = truth((cursor.startLine & kHidden) == 0);
}

void fieldbox_test_mouse(fieldbox_test_machine* machine, fieldbox_test_mouse_state* state) {
  if (state == nullptr) return;
  const fieldbox::testing::MouseState mouse = machine->machine.mouse();
  state->installed = truth(mouse.installed);
  state->visible = truth(mouse.visible);
  state->x = mouse.x;
  state->y = mouse.y;
  state->buttons = mouse.buttons;
  state->row = mouse.row;
  state->column = mouse.column;
}

int fieldbox_test_replay(fieldbox_test_machine* machine, const char* path, fieldbox_test_program program,
                         void* context) {
  if (path == nullptr) {
    machine->report = "no recording was named";
    return -1;
  }
  const fieldbox::testing::ReplayResult result = machine->machine.replayFile(path, [&] {
    if (program != nullptr) (void)program(context);
  });
  machine->report = result.passed() ? std::string() : result.report();
  // Tested before passed(), so a recording that could not be read gives -1 and not the 1 of a
  // failed replay.
  if (!result.read) return -1;
  return result.passed() ? 0 : 1;
}

// A replay's report comes first; the script's faults, one to a line, are gathered only when there
// is none. The pointer is into the handle's own string and holds until the report changes or the
// machine is freed.
const char* fieldbox_test_report(fieldbox_test_machine* machine) {
  if (machine->report.empty()) {
    for (const std::string& fault : machine->machine.faults()) machine->report += fault + "\n";
  }
  return machine->report.c_str();
}

}  // extern "C"
