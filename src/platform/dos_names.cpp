// DOS names for host names, and the name matching of DOS file searches.
#include "platform/dos_names.hpp"

#include <algorithm>
#include <numeric>
#include <set>
#include <unordered_map>

namespace fieldbox::dosnames {

namespace {

constexpr std::size_t kBaseWidth = 8;
constexpr std::size_t kExtensionWidth = 3;

// Besides letters and digits DOS allows these in a name. Bytes above 7Fh
// are code-page letters to DOS, but a host name's bytes there are UTF-8,
// which no code page shows faithfully, so they count as forbidden.
constexpr std::string_view kNameSymbols = "!#$%&'()-@^_`{}~";

// Names DOS gives to its devices: a file of that base name, whatever its
// extension, cannot be reached under it.
constexpr std::array<std::string_view, 12> kDeviceNames = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2",
                                                           "COM3", "COM4", "LPT1", "LPT2", "LPT3", "CLOCK$"};

bool allowedInName(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 'A' && byte <= 'Z') return true;
  if (byte >= 'a' && byte <= 'z') return true;
  if (byte >= '0' && byte <= '9') return true;
  return kNameSymbols.find(c) != std::string_view::npos;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isDevice(std::string_view base) {
  return std::find(kDeviceNames.begin(), kDeviceNames.end(), base) != kDeviceNames.end();
}

// The characters an alias keeps of a piece of a host name: capitals,
// spaces and dots dropped, one "_" for each other forbidden character (a
// UTF-8 sequence counts as one).
std::string aliasPiece(std::string_view piece) {
  std::string out;
  for (const char c : piece) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == ' ' || c == '.' || (byte >= 0x80 && byte < 0xC0)) continue;
    out.push_back(allowedInName(c) ? upper(c) : '_');
  }
  return out;
}

std::string_view withoutLeadingDots(std::string_view name) {
  const std::size_t first = name.find_first_not_of('.');
  return first == std::string_view::npos ? std::string_view{} : name.substr(first);
}

std::string_view visiblePart(std::string_view hostName) {
  return !hostName.empty() && hostName.front() == '.' ? hostName.substr(1) : hostName;
}

}  // namespace

std::optional<std::string> faithfulName(std::string_view hostName) {
  const std::size_t dot = hostName.find('.');
  const std::string_view base = hostName.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : hostName.substr(dot + 1);
  if (base.empty() || base.size() > kBaseWidth) return std::nullopt;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > kExtensionWidth)) return std::nullopt;
  if (!std::all_of(base.begin(), base.end(), allowedInName)) return std::nullopt;
  if (!std::all_of(extension.begin(), extension.end(), allowedInName)) return std::nullopt;
  std::string name(hostName);
  std::transform(name.begin(), name.end(), name.begin(), upper);
  if (isDevice(std::string_view(name).substr(0, base.size()))) return std::nullopt;
  return name;
}

std::string aliasName(std::string_view hostName, unsigned number) {
  const std::string_view visible = withoutLeadingDots(hostName);
  const std::size_t dot = visible.rfind('.');
  std::string base = aliasPiece(visible.substr(0, dot));
  std::string extension = dot == std::string_view::npos ? std::string{} : aliasPiece(visible.substr(dot + 1));
  std::string suffix(1, '~');
  suffix.append(std::to_string(number));
  // The base keeps at least one character. A cut suffix would give two
  // numbers the same alias, so a number too long for the base has none.
  if (suffix.size() > kBaseWidth - 1) return {};
  if (base.empty()) base.push_back('_');
  base.resize(std::min(base.size(), kBaseWidth - suffix.size()));
  extension.resize(std::min(extension.size(), kExtensionWidth));
  std::string alias = base;
  alias.append(suffix);
  if (!extension.empty()) {
    alias.push_back('.');
    alias.append(extension);
  }
  return alias;
}

std::vector<std::string> assignNames(std::span<const std::string> hostNames) {
  std::vector<std::size_t> order(hostNames.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const bool hiddenA = !hostNames[a].empty() && hostNames[a].front() == '.';
    const bool hiddenB = !hostNames[b].empty() && hostNames[b].front() == '.';
    if (hiddenA != hiddenB) return hiddenB;
    return hostNames[a] < hostNames[b];
  });

  std::vector<std::string> names(hostNames.size());
  std::set<std::string, std::less<>> used;
  for (const std::size_t i : order) {
    const auto faithful = faithfulName(visiblePart(hostNames[i]));
    if (faithful && used.insert(*faithful).second) names[i] = *faithful;
  }
  // Numbers go on from the last one given to the same stem, so a folder of
  // many long names that share a start is named in one pass.
  std::unordered_map<std::string, unsigned> lastNumber;
  for (const std::size_t i : order) {
    if (!names[i].empty()) continue;
    const std::string_view visible = visiblePart(hostNames[i]);
    unsigned& number = lastNumber[aliasName(visible, 0)];
    while (names[i].empty()) {
      std::string alias = aliasName(visible, ++number);
      if (alias.empty()) break;  // the stem's numbers have run out
      if (used.insert(alias).second) names[i] = std::move(alias);
    }
  }
  return names;
}

std::optional<std::string> pathComponent(std::string_view component) {
  const std::size_t dot = component.find('.');
  std::string_view base = component.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
  if (base.empty() || extension.find('.') != std::string_view::npos) return std::nullopt;
  if (!std::all_of(base.begin(), base.end(), allowedInName)) return std::nullopt;
  if (!std::all_of(extension.begin(), extension.end(), allowedInName)) return std::nullopt;
  base = base.substr(0, kBaseWidth);
  extension = extension.substr(0, kExtensionWidth);
  std::string name(base);
  if (!extension.empty()) {
    name.push_back('.');
    name.append(extension);
  }
  std::transform(name.begin(), name.end(), name.begin(), upper);
  return name;
}

FcbName searchTemplate(std::string_view namePart) {
  if (namePart == "." || namePart == "..") return fcbForm(namePart);
  FcbName pattern;
  pattern.fill(' ');
  std::size_t offset = 0;
  std::size_t width = kBaseWidth;
  std::size_t position = 0;
  bool inExtension = false;
  for (const char c : namePart) {
    if (c == '.') {
      if (inExtension) break;
      inExtension = true;
      offset = kBaseWidth;
      width = kExtensionWidth;
      position = 0;
      continue;
    }
    if (c == '*') {
      for (; position < width; ++position) pattern[offset + position] = '?';
      continue;
    }
    if (position < width) pattern[offset + position++] = upper(c);
  }
  return pattern;
}

FcbName fcbForm(std::string_view dosName) {
  FcbName form;
  form.fill(' ');
  if (dosName == "." || dosName == "..") {
    std::copy(dosName.begin(), dosName.end(), form.begin());
    return form;
  }
  const std::size_t dot = dosName.find('.');
  const std::string_view base = dosName.substr(0, std::min(dot, kBaseWidth));
  std::copy(base.begin(), base.end(), form.begin());
  if (dot != std::string_view::npos) {
    const std::string_view extension = dosName.substr(dot + 1, kExtensionWidth);
    std::copy(extension.begin(), extension.end(), form.begin() + kBaseWidth);
  }
  return form;
}

bool templateMatches(const FcbName& pattern, const FcbName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

}  // namespace fieldbox::dosnames
