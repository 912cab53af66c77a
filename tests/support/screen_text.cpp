/*
 * Builds one text from rows; an empty list gives an empty text.
 */
#include "support/screen_text.hpp"

namespace fieldbox::test {

std::string joinRows(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& row : rows) text += "\n" + row;
  return text;
}

}  // namespace fieldbox::test
