// The keys that type a pasted text, for every front end that takes a
// paste: the window's clipboard, the page's paste event, a terminal's
// bracketed paste. Enter for each line break (CR, LF or CR LF), Tab for a
// tab, and each character the code page has; other control characters and
// characters it lacks are left out.
#ifndef FIELDBOX_SRC_KIT_PASTED_KEYS_HPP
#define FIELDBOX_SRC_KIT_PASTED_KEYS_HPP

#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/platform.hpp"

namespace fieldbox::kit {

// A paste's text taken in pieces as it arrives: a line end or a character
// split between two pieces is read whole.
class PasteReader {
 public:
  // utf8: the bytes are UTF-8; else each is a character of ISO 8859-1 (a
  // terminal in a locale that is not UTF-8).
  explicit PasteReader(bool utf8 = true) : utf8_(utf8) {}
  // The keys of the characters bytes complete, appended to keys.
  void add(std::string_view bytes, std::vector<Keystroke>& keys);
  // The paste is over: a character it cut off is dropped, and the next
  // paste starts afresh.
  void end();

 private:
  void addCodePoint(char32_t codePoint, std::vector<Keystroke>& keys);

  bool utf8_;
  std::string partial_;  // the start of a character the last piece cut off
  char32_t previous_ = 0;
};

// A whole text's keys.
std::vector<Keystroke> pastedKeys(std::string_view text);

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_PASTED_KEYS_HPP
