// A data-entry form as a ported BASIC program writes one: four fields
// edited with GETSTRD (a name, a telephone number with a picture, a date
// and an amount as a numeric field), moved between with Enter and the
// cursor keys or a click, and the values as the program would store them,
// with the picture's literals stripped. Esc quits.
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/front_end.hpp"
#include "common/output.hpp"
#include "common/screen_calls.hpp"
#include "fieldbox/fieldbox.hpp"

namespace {

using apps::drawFrame;
using apps::fit;
using apps::kScreenAttribute;
using apps::locate;
using apps::put;

using fieldbox::Integer;

constexpr std::string_view kUsage =
    "Usage: fieldbox-entry [--window | --web[=[ADDRESS:]PORT]] [--help]\n"
    "\n"
    "A small data-entry form in this terminal, as a ported BASIC program\n"
    "draws it with the fieldbox field editor: a name, a telephone number\n"
    "typed into the picture (999) 999-9999, a date as 99/99/9999 and an\n"
    "amount as a numeric field laid out on its decimal point ($##,###.##).\n"
    "Below the form, each value is shown as the program would store it,\n"
    "with the picture's literals stripped.\n"
    "\n"
    "Keys in a field: characters are typed where the picture allows them;\n"
    "Left, Right, Home, End, Ctrl+Left and Ctrl+Right move; Ins switches\n"
    "insert and overwrite; Del and Backspace delete; Ctrl+Home clears the\n"
    "field and Ctrl+End clears it from the cursor on; in the amount, \".\"\n"
    "moves behind the decimal point. Tab types a space (in the name only).\n"
    "\n"
    "Between fields: Enter or Down goes to the next field, Up or Shift+Tab to\n"
    "the one before; a click on a field goes there. Esc quits.\n"
    "Standard output must be a terminal, unless --window or --web is given;\n"
    "FIELDBOX_FRONTEND (terminal, window, web:PORT or script:FILE) overrides\n"
    "them.\n"
    "\n"
    "  --window  show the form in a window of its own, as a VGA draws it;\n"
    "            Print Screen saves a PNG of it, Ctrl+Shift+V types the\n"
    "            clipboard, closing the window quits.\n"
    "  --web     serve the form as a web page on the loopback address, on\n"
    "            PORT or a free port, and print its address (with its secret)\n"
    "            on standard error; the browser's paste types its text.\n";

constexpr Integer kLabelAttribute = 0x1F;   // white on blue
constexpr Integer kFieldAttribute = 0x30;   // black on cyan
constexpr Integer kActiveAttribute = 0x4F;  // white on red
constexpr Integer kStoredAttribute = 0x1E;  // yellow on blue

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

struct Field {
  std::string_view label;
  int row;
  std::string text;  // the field string: its length is the field's
  std::string fieldTemplate;
  Integer contentLength = 0;
  Integer cursorPosition = 1;
};

class Form {
 public:
  Form();
  void draw();
  void run();

 private:
  // GETSTRD on a field; gives back its exit code, with the detail in attribute.
  Integer edit(std::size_t index, Integer flags, Integer& attribute);
  void showPlain(std::size_t index);
  void showStored();
  // The field under a click, or none.
  bool fieldAt(Integer column, Integer row, std::size_t& index, Integer& position) const;

  std::array<Field, 4> fields_;
};

Form::Form()
    : fields_{{
          {"Name", 5, std::string(30, ' '), "", 0, 1},
          {"Telephone", 7, std::string(14, ' '), compile(" (999) 999-9999"), 0, 1},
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
  put(kStoredRow - 1, 6, "Stored as:", kLabelAttribute);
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

}  // namespace

int main(int argc, char** argv) {
  bool window = false;
  bool web = false;
  std::string where;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      window = true;
      continue;
    }
    if (std::strcmp(argv[i], "--web") == 0 || std::strncmp(argv[i], "--web=", 6) == 0) {
      web = true;
      where = argv[i][5] == '=' ? argv[i] + 6 : "";
      continue;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      (void)std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      return apps::finishOutput(0);
    }
    apps::complain("fieldbox-entry: unknown option %s\n\n%.*s", argv[i], static_cast<int>(kUsage.size()),
                   kUsage.data());
    return 2;
  }
  apps::FrontEnd host;
  std::string error;
  if (!host.start(apps::frontEndName(window, web, where), false, error)) {
    apps::complain("%s\n", error.c_str());
    return 1;
  }
  Form form;
  form.draw();
  form.run();
  host.stop();
  return 0;
}
