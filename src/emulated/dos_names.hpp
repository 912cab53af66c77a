// DOS names for host names, and the name matching of DOS file searches.
//
// DOS keeps a name in a directory as 11 blank-padded characters, 8 of base
// and 3 of extension, and a search compares those fields position by
// position, "?" matching any character (the padding included).
#ifndef FIELDBOX_SRC_EMULATED_DOS_NAMES_HPP
#define FIELDBOX_SRC_EMULATED_DOS_NAMES_HPP

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fieldbox::detail::dosnames {

using FcbName = std::array<char, 11>;

// An 8.3 name held in place: 12 characters at most, empty for none.
struct ShortName {
  std::array<char, 12> text{};
  std::uint8_t size = 0;

  std::string_view view() const { return {text.data(), size}; }
  bool empty() const { return size == 0; }
};

// The 8.3 name in capitals of a host name that has a faithful one.
std::optional<std::string> faithfulName(std::string_view hostName);

// The alias BASE~N.EXT made from a host name, 12 characters at most;
// empty when N has more digits than the base leaves room for (above
// 999999).
std::string aliasName(std::string_view hostName, unsigned number);

// DOS names for all the names of one host folder, in the same order. A
// name that begins with "." is named from the rest (the entry is hidden).
// Faithful names win over aliases; of names that clash, a visible one wins
// over a hidden one, then the first in byte order; the others get the
// lowest free alias number, in that same order. A name left when its
// alias numbers have run out gets an empty one: DOS cannot show it.
// names must have the size of hostNames. Gives the indexes of the names
// given, in DOS-name order.
std::vector<std::uint32_t> assignNames(std::span<const std::string_view> hostNames, std::span<ShortName> names);
std::vector<std::string> assignNames(std::span<const std::string> hostNames);

// The first eight bytes of a text as a number, zeros past its end: these
// numbers order texts as their bytes do, up to a tie.
std::uint64_t leadingBytes(std::string_view text);

// A directory name of a DOS path as DOS reads it: capitals, the base cut
// to 8 and the extension to 3 characters. Nothing for wildcards or for
// characters DOS forbids.
std::optional<std::string> pathComponent(std::string_view component);

// The template of a search's file name: "*" fills the rest of its field
// with "?", characters beyond a field's width are dropped. Nothing for a
// name with a second dot, which no entry can match.
std::optional<FcbName> searchTemplate(std::string_view namePart);

// A DOS name ("README.TXT", ".", "..") in its 11-character form.
FcbName fcbForm(std::string_view dosName);

bool templateMatches(const FcbName& pattern, const FcbName& name);

}  // namespace fieldbox::detail::dosnames

#endif  // FIELDBOX_SRC_EMULATED_DOS_NAMES_HPP
