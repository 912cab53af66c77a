// Pick a file: the names in the current folder, sorted, in a box, chosen
// by their number. The name chosen is printed once the screen is gone.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fieldbox/fieldbox.hpp"
#include "fieldbox/frontend.hpp"

using fieldbox::Integer;

constexpr Integer kMost = 20;

int main() {
  // Twelve spaces each: ALLFILES writes only the name's own characters.
  std::vector<std::string> names(kMost, std::string(12, ' '));
  // The string array as BASIC passes it: one descriptor per element.
  std::vector<fieldbox::String> elements(names.begin(), names.end());

  const std::string pattern = "*.*";  // or "*.*" + CHR$(0), as BASIC ends it
  Integer count = kMost, status = 0;
  fieldbox::ALLFILES(pattern, 0, elements, count, status);
  if (status == -2) count = kMost;  // more than kMost: the first kMost
  if (count == 0) {
    std::puts("No files here.");
    return EXIT_FAILURE;
  }
  fieldbox::BSORTS(count, elements, 1);

  fieldbox::basic::cls(0x17);
  const std::string doubleLine = "\xC9\xCD\xBB\xBA \xBA\xC8\xCD\xBC";
  fieldbox::basic::locate(2, 3);
  fieldbox::BOX(count, 18, doubleLine, 0x1F, 0);
  for (Integer i = 1; i <= count; ++i) {
    char line[24];
    (void)std::snprintf(line, sizeof line, "%2d %s", i, names[static_cast<std::size_t>(i - 1)].c_str());
    fieldbox::basic::print(static_cast<Integer>(2 + i), 5, line, 0x1F);
  }

  std::string picture = "K 99";  // K: the first digit typed clears the field
  Integer length = 0, problem = 0;
  fieldbox::MAKEPICTURE(picture, length, problem);
  picture.resize(static_cast<std::size_t>(length));

  const auto prompt = static_cast<Integer>(4 + count);
  std::string choice = "1 ";
  int pick = 0;
  Integer code = 0;
  do {
    fieldbox::basic::print(prompt, 3, "File number:", 0x17);
    fieldbox::basic::locate(prompt, 16);
    Integer used = 2, cursor = 1, attr = 0x70;
    code = 0;
    fieldbox::GETSTRD(choice, used, picture, cursor, attr, code);
    pick = static_cast<int>(std::strtol(choice.c_str(), nullptr, 10));  // "7_": the fill character ends the number
  } while (code != fieldbox::kExitEscape && (pick < 1 || pick > count));
  // The terminal back as it was, so that what follows is seen.
  fieldbox::frontend::detach();
  if (code == fieldbox::kExitEscape) {
    std::puts("Nothing chosen.");
    return EXIT_FAILURE;
  }

  // "CONFIG  .SYS" back to "CONFIG.SYS": the layout pads the base to 8,
  // and a DOS name has no spaces of its own.
  std::string file;
  for (const char c : names[static_cast<std::size_t>(pick - 1)]) {
    if (c != ' ') file += c;
  }
  std::printf("Chosen: %s\n", file.c_str());
  return EXIT_SUCCESS;
}
