// A data-entry screen: a name, a telephone number and an amount, edited
// with GETSTRD; Enter goes on, Up and Down move, Esc leaves. What was typed
// is printed once the screen is gone.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fieldbox/fieldbox.hpp"
#include "fieldbox/frontend.hpp"

using fieldbox::Integer;

struct Field {
  const char* label;
  std::string value;    // SPACE$(n): the string's length is the field's
  std::string picture;  // the picture, then its template
  Integer used = 0;     // the content length, kept from edit to edit
};

std::array<Field, 3> fields = {{
    {"Name", std::string(30, ' '), ""},                      // no template: any character
    {"Telephone", std::string(14, ' '), " (999) 999-9999"},  // a space first: no options
    {"Amount", std::string(8, ' '), "N #,###.##"},
}};

Integer rowOf(std::size_t f) { return static_cast<Integer>(6 + 2 * f); }

void showField(std::size_t f) {
  fieldbox::basic::locate(rowOf(f), 17);
  Integer cursor = 0, attr = 0x70, code = fieldbox::kShowOnly;
  fieldbox::GETSTRD(fields[f].value, fields[f].used, fields[f].picture, cursor, attr, code);
}

int main() {
  for (Field& field : fields) {
    if (field.picture.empty()) continue;
    Integer length = 0, problem = 0;
    fieldbox::MAKEPICTURE(field.picture, length, problem);
    if (problem != 0) return EXIT_FAILURE;
    field.picture.resize(static_cast<std::size_t>(length));  // LEFT$(pic$, length)
  }

  fieldbox::basic::cls(0x17);
  for (std::size_t f = 0; f < fields.size(); ++f) {
    fieldbox::basic::print(rowOf(f), 5, fields[f].label, 0x17);
    showField(f);
  }
  fieldbox::basic::print(25, 1, " Enter: next field   Up, Down: move   Esc: leave ", 0x70);

  std::size_t f = 0;
  Integer code = 0;
  for (;;) {
    fieldbox::basic::locate(rowOf(f), 17);
    Integer cursor = 1, attr = 0x1F;
    code = fieldbox::kReturnOnExtendedKey;
    fieldbox::GETSTRD(fields[f].value, fields[f].used, fields[f].picture, cursor, attr, code);
    showField(f);
    if (code == fieldbox::kExitEscape) break;  // leave without storing
    if (code == fieldbox::kExitEnter) {
      if (f == fields.size() - 1) break;
      ++f;
    } else if (code == fieldbox::kExitExtendedKey) {  // attr holds the scan code
      if (attr == 72 && f > 0) --f;                   // Up
      if (attr == 80 && f < fields.size() - 1) ++f;   // Down
    }
  }
  // The terminal back as it was, so that what follows is seen.
  fieldbox::frontend::detach();
  if (code == fieldbox::kExitEscape) {
    std::puts("Nothing stored.");
    return EXIT_SUCCESS;
  }

  // What comes back holds the fill character "_" after the content.
  const std::string name = fields[0].value.substr(0, static_cast<std::size_t>(fields[0].used));
  std::string phone = fields[1].value;
  Integer length = 0;
  fieldbox::STRIPPICTURE(phone, fields[1].picture, length);
  phone.resize(static_cast<std::size_t>(length));
  std::string amount;
  for (const char c : fields[2].value) {
    if (c != '_' && c != ',') amount += c;  // "1,234.50" or "____0.00"
  }
  std::printf("Stored: %s / %s / %.2f\n", name.c_str(), phone.c_str(), std::strtod(amount.c_str(), nullptr));
  return EXIT_SUCCESS;
}
