// The form of fieldbox-entry, drawn and edited through the routines.
#include "entry/form.hpp"

#include <array>
#include <string>
#include <string_view>

#include "common/screen_calls.hpp"

namespace entry {
namespace {

using apps::drawFrame;
using apps::fit;
using apps::kScreenAttribute;
using apps::locate;
using apps::put;

using fieldbox::Integer;

constexpr Integer kLabelAttribute = 0x1F;   // white on blue
constexpr Integer kFieldAttribute = 0x30;   // black on cyan
constexpr Integer kActiveAttribute = 0x4F;  // white on red
constexpr Integer kStoredAttribute = 0x1E;  // yellow on blue

// The build the record-and-replay test checks a replay against calls the
// telephone field by another name: one label changed, and nothing else.
#ifdef FIELDBOX_ENTRY_CHANGED_LABEL
constexpr std::string_view kTelephoneLabel = "Phone";
#else
constexpr std::string_view kTelephoneLabel = "Telephone";
#endif

constexpr int kFieldColumn = 20;  // from 1, of a field's first cell
constexpr int kStoredRow = 16;

constexpr std::array<char, 9> kSingleBox = {'\xDA', '\xC4', '\xBF', '\xB3', ' ', '\xB3', '\xC0', '\xC4', '\xD9'};

// A picture compiled once, kept as the program keeps it: LEFT$ of the
// compiled length.
std::string compile(std::string picture) {
  Integer length = 0;
  Integer error = 0;
  fieldbox::MAKEPICTURE(fieldbox::String(picture.data(), picture.size()), length, error);
  return error == 0 ? picture.substr(0, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

Form::Form()
    : fields_{{
          {"Name", 5, std::string(30, ' '), "", 0, 1},
          {kTelephoneLabel, 7, std::string(14, ' '), compile(" (999) 999-9999"), 0, 1},
          {"Date", 9, std::string(10, ' '), compile(" 99/99/9999"), 0, 1},
          {"Amount", 11, std::string(10, ' '), compile("N $##,###.##"), 0, 1},
      }} {}

Integer Form::edit(std::size_t index, Integer flags, Integer& attribute) {
  Field& f = fields_[index];
  // With brackets the field starts one column right of the text cursor.
  const bool brackets = (flags & fieldbox::kDrawBrackets) != 0;
  locate(f.row, brackets ? kFieldColumn - 1 : kFieldColumn);
  Integer exitCode = flags;
  fieldbox::GETSTRD(fieldbox::String(f.text.data(), f.text.size()), f.contentLength,
                    {f.fieldTemplate.data(), f.fieldTemplate.size()}, f.cursorPosition, attribute, exitCode);
  return exitCode;
}

void Form::showPlain(std::size_t index) {
  Integer attribute = kFieldAttribute;
  edit(index, fieldbox::kShowOnly, attribute);
}

void Form::draw() {
  drawFrame("fieldbox entry", "Enter/Down: next field   Up/Shift+Tab: previous   Click: go there   Esc: quit");

  locate(3, 3);
  fieldbox::BOX(9, 74, {kSingleBox.data(), kSingleBox.size()}, kLabelAttribute, 0);
  put(3, 6, " Customer ", kLabelAttribute);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    put(fields_[i].row, 6, fields_[i].label, kLabelAttribute);
    showPlain(i);
  }
  // What a program keeps: STRIPPICTURE takes the literals of a picture out
  // ("(555) 123-4567" is kept as 5551234567); the fill character stands
  // where nothing was typed, and a numeric field keeps its digits laid out
  // on the point, so an empty amount is kept as its fill and 000.
  put(kStoredRow - 1, 6, "Stored as: the literals taken out (STRIPPICTURE); _ is a place not typed", kLabelAttribute);
  showStored();
}

void Form::showStored() {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    std::string stored = fields_[i].text;
    Integer length = static_cast<Integer>(stored.size());
    if (!fields_[i].fieldTemplate.empty()) {
      fieldbox::STRIPPICTURE(fieldbox::String(stored.data(), stored.size()),
                             {fields_[i].fieldTemplate.data(), fields_[i].fieldTemplate.size()}, length);
    } else {
      length = fields_[i].contentLength;
    }
    const std::string value = stored.substr(0, static_cast<std::size_t>(length < 0 ? 0 : length));
    put(kStoredRow + static_cast<int>(i), 6, fit(fields_[i].label, 12), kLabelAttribute);
    put(kStoredRow + static_cast<int>(i), 18, fit("\"" + value + "\"", 40), kStoredAttribute);
  }
}

bool Form::fieldAt(Integer column, Integer row, std::size_t& index, Integer& position) const {
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    const auto width = static_cast<Integer>(fields_[i].text.size());
    if (row != fields_[i].row || column < kFieldColumn || column > kFieldColumn + width) continue;
    index = i;
    position = static_cast<Integer>(column - kFieldColumn + 1);
    return true;
  }
  return false;
}

void Form::run() {
  Integer buttons = 0;
  fieldbox::TVKMOUSE(buttons);
  std::size_t current = 0;
  for (;;) {
    Integer detail = kActiveAttribute;
    const Integer code =
        edit(current, fieldbox::kDrawBrackets | fieldbox::kReturnOnExtendedKey | fieldbox::kReturnOnClick, detail);
    // Back to the plain look: brackets off, the field in its colours.
    const Field& f = fields_[current];
    put(f.row, kFieldColumn - 1, " ", kScreenAttribute);
    put(f.row, kFieldColumn + static_cast<int>(f.text.size()), " ", kScreenAttribute);
    showPlain(current);
    showStored();

    const std::size_t last = fields_.size() - 1;
    if (code == fieldbox::kExitEscape) return;
    if (code == fieldbox::kExitEnter) {
      current = current == last ? 0 : current + 1;
    } else if (code == fieldbox::kExitExtendedKey) {
      if (detail == fieldbox::kScanDown) current = current == last ? 0 : current + 1;
      // Shift+Tab comes back as an extended key: character 0 with Tab's scan code.
      if (detail == fieldbox::kScanUp || detail == fieldbox::kScanTab) current = current == 0 ? last : current - 1;
    } else if (code > 0) {
      std::size_t index = 0;
      Integer position = 0;
      if (fieldAt(code, detail, index, position)) {
        current = index;
        fields_[index].cursorPosition = position;
      }
    }
  }
}

void runForm() {
  Form form;
  form.draw();
  form.run();
}

}  // namespace entry
