// The library's messages, on standard error or handed back in an error
// argument, each begin with its name, once: "fieldbox: " is put in front
// where a message is given, and the pieces a message is made of carry none.
#ifndef FIELDBOX_SRC_KIT_MESSAGES_HPP
#define FIELDBOX_SRC_KIT_MESSAGES_HPP

#include <string>
#include <string_view>

namespace fieldbox::kit {

inline constexpr std::string_view kMessagePrefix = "fieldbox: ";

// The message with the library's name in front, once.
inline std::string said(std::string_view message) {
  if (message.substr(0, kMessagePrefix.size()) == kMessagePrefix) return std::string(message);
  return std::string(kMessagePrefix) + std::string(message);
}

// The message without it, to be made part of another.
inline std::string_view unsaid(std::string_view message) {
  if (message.substr(0, kMessagePrefix.size()) == kMessagePrefix) message.remove_prefix(kMessagePrefix.size());
  return message;
}

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_MESSAGES_HPP
