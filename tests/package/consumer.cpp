#include <string>

#include "fieldbox/fieldbox.hpp"

int main() {
  std::string text = "hello";
  const fieldbox::Integer mode = 1;
  fieldbox::CASESTR(text, mode);
  return text == "HELLO" ? 0 : 1;
}
