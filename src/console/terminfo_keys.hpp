// The key sequences of a terminal the decoder does not know, from its
// terminfo entry.
#ifndef FIELDBOX_SRC_CONSOLE_TERMINFO_KEYS_HPP
#define FIELDBOX_SRC_CONSOLE_TERMINFO_KEYS_HPP

#include <string_view>
#include <vector>

#include "console/key_decoder.hpp"

namespace fieldbox::console {

// True for the terminal families whose keys the decoder reads by itself.
bool knownTerminal(std::string_view term);
// The sequences of term's terminfo entry; none when it has no entry or the
// library was built without terminfo.
std::vector<KeySequence> terminfoKeys(const char* term, int fd);

}  // namespace fieldbox::console

#endif  // FIELDBOX_SRC_CONSOLE_TERMINFO_KEYS_HPP
