// DOS names for host names, and the name matching of DOS file searches.
#include "emulated/dos_names.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace fieldbox::detail::dosnames {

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

constexpr std::array<bool, 256> kAllowedInName = [] {
  std::array<bool, 256> allowed{};
  for (int c = 'A'; c <= 'Z'; ++c) allowed[static_cast<std::size_t>(c)] = true;
  for (int c = 'a'; c <= 'z'; ++c) allowed[static_cast<std::size_t>(c)] = true;
  for (int c = '0'; c <= '9'; ++c) allowed[static_cast<std::size_t>(c)] = true;
  for (const char c : kNameSymbols) allowed[static_cast<unsigned char>(c)] = true;
  return allowed;
}();

bool allowedInName(char c) { return kAllowedInName[static_cast<unsigned char>(c)]; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool isDevice(std::string_view base) {
  return std::find(kDeviceNames.begin(), kDeviceNames.end(), base) != kDeviceNames.end();
}

// The start of an alias: the first characters a host name's base and
// extension keep (capitals; spaces and dots dropped; one "_" for each other
// forbidden character, a UTF-8 sequence counting as one). The base never
// keeps more than 6, as the shortest suffix is "~1".
struct AliasStem {
  std::array<char, 6> base{};
  std::uint8_t baseSize = 0;
  std::array<char, 3> extension{};
  std::uint8_t extensionSize = 0;
};

template <std::size_t N>
std::uint8_t aliasPiece(std::string_view piece, std::array<char, N>& out) {
  std::uint8_t size = 0;
  for (const char c : piece) {
    if (size == N) break;
    const auto byte = static_cast<unsigned char>(c);
    if (c == ' ' || c == '.' || (byte >= 0x80 && byte < 0xC0)) continue;
    out[size++] = allowedInName(c) ? upper(c) : '_';
  }
  return size;
}

std::string_view withoutLeadingDots(std::string_view name) {
  const std::size_t first = name.find_first_not_of('.');
  return first == std::string_view::npos ? std::string_view{} : name.substr(first);
}

std::string_view visiblePart(std::string_view hostName) {
  return !hostName.empty() && hostName.front() == '.' ? hostName.substr(1) : hostName;
}

AliasStem aliasStem(std::string_view hostName) {
  const std::string_view visible = withoutLeadingDots(hostName);
  const std::size_t dot = visible.rfind('.');
  AliasStem stem;
  stem.baseSize = aliasPiece(visible.substr(0, dot), stem.base);
  if (dot != std::string_view::npos) stem.extensionSize = aliasPiece(visible.substr(dot + 1), stem.extension);
  if (stem.baseSize == 0) stem.base[stem.baseSize++] = '_';
  return stem;
}

// The base keeps at least one character. A cut suffix would give two
// numbers the same alias, so a number too long for the base has none.
bool aliasInto(const AliasStem& stem, unsigned number, ShortName& out) {
  std::array<char, 10> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  const std::size_t suffix = 1 + count;
  if (suffix > kBaseWidth - 1) return false;
  const std::size_t keep = std::min<std::size_t>(stem.baseSize, kBaseWidth - suffix);
  std::size_t at = 0;
  for (std::size_t i = 0; i < keep; ++i) out.text[at++] = stem.base[i];
  out.text[at++] = '~';
  while (count > 0) out.text[at++] = digits[--count];
  if (stem.extensionSize > 0) {
    out.text[at++] = '.';
    for (std::size_t i = 0; i < stem.extensionSize; ++i) out.text[at++] = stem.extension[i];
  }
  out.size = static_cast<std::uint8_t>(at);
  return true;
}

bool faithfulInto(std::string_view hostName, ShortName& out) {
  const std::size_t dot = hostName.find('.');
  const std::string_view base = hostName.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view{} : hostName.substr(dot + 1);
  if (base.empty() || base.size() > kBaseWidth) return false;
  if (dot != std::string_view::npos && (extension.empty() || extension.size() > kExtensionWidth)) return false;
  if (!std::all_of(base.begin(), base.end(), allowedInName)) return false;
  if (!std::all_of(extension.begin(), extension.end(), allowedInName)) return false;
  // The checks above leave at most 8 + 1 + 3 characters.
  const std::size_t size = std::min(hostName.size(), out.text.size());
  for (std::size_t i = 0; i < size; ++i) out.text[i] = upper(hostName[i]);
  out.size = static_cast<std::uint8_t>(size);
  return !isDevice(out.view().substr(0, base.size()));
}

// The names of a folder are looked up in tables of fixed 16-byte keys,
// open addressing, so naming a folder allocates a few arrays and no more.
using Key = std::array<char, 16>;
constexpr std::size_t kKeyMark = 15;  // never zero in a key in use

Key keyOf(const ShortName& name) {
  Key key{};
  std::copy_n(name.text.begin(), name.size, key.begin());
  key[kKeyMark] = static_cast<char>(name.size + 1);
  return key;
}

Key keyOf(const AliasStem& stem) {
  Key key{};
  std::copy_n(stem.base.begin(), stem.baseSize, key.begin());
  std::copy_n(stem.extension.begin(), stem.extensionSize, key.begin() + 6);
  key[9] = static_cast<char>(stem.baseSize);
  key[10] = static_cast<char>(stem.extensionSize);
  key[kKeyMark] = 1;
  return key;
}

template <typename Value>
class KeyTable {
 public:
  explicit KeyTable(std::size_t expected) { rehash(expected); }

  // The value kept for key, added value-initialised if new; whether it
  // was new. The pointer lasts until the next insert.
  std::pair<Value*, bool> insert(const Key& key) {
    if (2 * (size_ + 1) > keys_.size()) rehash(2 * size_ + 2);
    std::size_t i = hash(key) & (keys_.size() - 1);
    while (keys_[i][kKeyMark] != 0) {
      if (keys_[i] == key) return {&values_[i], false};
      i = (i + 1) & (keys_.size() - 1);
    }
    keys_[i] = key;
    ++size_;
    return {&values_[i], true};
  }

 private:
  static std::size_t hash(const Key& key) {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::memcpy(&low, key.data(), sizeof low);
    std::memcpy(&high, key.data() + sizeof low, sizeof high);
    // The two halves mixed so that every bit of the key reaches the low
    // bits the table uses: names in a folder often differ in one place.
    std::uint64_t h = low ^ (high * 0x9E3779B97F4A7C15ull);
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(h ^ (h >> 31));
  }

  void rehash(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < 2 * expected) capacity *= 2;
    std::vector<Key> oldKeys(capacity);
    std::vector<Value> oldValues(capacity);
    oldKeys.swap(keys_);
    oldValues.swap(values_);
    size_ = 0;
    for (std::size_t i = 0; i < oldKeys.size(); ++i) {
      if (oldKeys[i][kKeyMark] != 0) *insert(oldKeys[i]).first = oldValues[i];
    }
  }

  std::vector<Key> keys_;
  std::vector<Value> values_;
  std::size_t size_ = 0;
};

}  // namespace

std::uint64_t leadingBytes(std::string_view text) {
  std::uint64_t value = 0;
  if (text.size() >= sizeof value) {
    std::memcpy(&value, text.data(), sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
    return value;
  }
  for (std::size_t i = 0; i < sizeof value; ++i) {
    const auto byte = i < text.size() ? static_cast<unsigned char>(text[i]) : 0u;
    value = (value << 8) | byte;
  }
  return value;
}

std::optional<std::string> faithfulName(std::string_view hostName) {
  ShortName name;
  if (!faithfulInto(hostName, name)) return std::nullopt;
  return std::string(name.view());
}

std::string aliasName(std::string_view hostName, unsigned number) {
  ShortName alias;
  if (!aliasInto(aliasStem(hostName), number, alias)) return {};
  return std::string(alias.view());
}

namespace {

bool isHidden(std::string_view hostName) { return !hostName.empty() && hostName.front() == '.'; }

// Visible names first, then in byte order.
bool comesFirst(std::string_view a, std::string_view b) {
  if (isHidden(a) != isHidden(b)) return isHidden(b);
  return a < b;
}

// The items named, as their names in numbers (the first eight bytes, and
// the four after them: a DOS name has twelve at most, and none is 0) and
// indexes, sorted by name on the numbers alone.
struct Named {
  std::uint64_t start;
  std::uint32_t rest;
  std::uint32_t index;
};

Named namedOf(const ShortName& name, std::uint32_t index) {
  const std::string_view text = name.view();
  const std::string_view rest = text.substr(std::min<std::size_t>(text.size(), 8));
  return {leadingBytes(text), static_cast<std::uint32_t>(leadingBytes(rest) >> 32), index};
}

struct ByName {
  bool operator()(const Named& a, const Named& b) const {
    if (a.start != b.start) return a.start < b.start;
    return a.rest < b.rest;
  }
};

// How many of the first most bytes two names share, eight at a time.
std::size_t sharedStart(std::string_view a, std::string_view b, std::size_t most) {
  std::size_t k = 0;
  for (; k + 8 <= most; k += 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a.data() + k, sizeof x);
    std::memcpy(&y, b.data() + k, sizeof y);
    if (x != y) break;
  }
  while (k < most && a[k] == b[k]) ++k;
  return k;
}

// Sorts items by their first eight bytes alone. A folder's names come from
// the host in hash order and differ in few of those bytes, so a pass a
// byte (least significant first, skipping the bytes every name shares)
// beats comparisons, which mispredict half the time on such keys.
void sortByStart(std::vector<Named>& items) {
  constexpr std::size_t kFewEnoughToCompare = 256;
  if (items.size() < kFewEnoughToCompare) {
    std::sort(items.begin(), items.end(), [](const Named& a, const Named& b) { return a.start < b.start; });
    return;
  }
  std::array<std::array<std::uint32_t, 256>, 8> counts{};
  for (const Named& item : items) {
    for (std::size_t b = 0; b < 8; ++b) ++counts[b][(item.start >> (8 * b)) & 0xFF];
  }
  std::vector<Named> moved(items.size());
  for (std::size_t b = 0; b < 8; ++b) {
    auto& count = counts[b];
    if (count[(items.front().start >> (8 * b)) & 0xFF] == items.size()) continue;
    std::uint32_t at = 0;
    for (auto& c : count) at += std::exchange(c, at);
    for (const Named& item : items) moved[count[(item.start >> (8 * b)) & 0xFF]++] = item;
    items.swap(moved);
  }
}

// Sorts items by their first eight bytes, then those alike in them (next
// to each other by then) by restLess.
template <typename Less>
void sortByStartThen(std::vector<Named>& items, Less restLess) {
  sortByStart(items);
  for (auto run = items.begin(); run != items.end();) {
    const auto end = std::find_if(run + 1, items.end(), [&](const Named& k) { return k.start != run->start; });
    if (end - run > 1) std::sort(run, end, restLess);
    run = end;
  }
}

// Sorts the items of [first, last) by their host names in byte order. The
// names of one folder often share a long start ("quarterly report 00"),
// which every comparison of the names would read again: so each is sorted
// on the eight bytes that follow what all of them share, and only a tie
// there compares the rest.
void sortInByteOrder(std::vector<std::uint32_t>::iterator first, std::vector<std::uint32_t>::iterator last,
                     std::span<const std::string_view> hostNames) {
  if (last - first < 2) return;
  const std::string_view head = hostNames[*first];
  std::size_t shared = head.size();
  for (auto i = first + 1; i != last && shared > 0; ++i) {
    const std::string_view name = hostNames[*i];
    shared = sharedStart(head, name, std::min(shared, name.size()));
  }
  std::vector<Named> keyed;
  keyed.reserve(static_cast<std::size_t>(last - first));
  for (auto i = first; i != last; ++i) keyed.push_back({leadingBytes(hostNames[*i].substr(shared)), 0, *i});
  sortByStartThen(keyed, [&](const Named& a, const Named& b) {
    return hostNames[a.index].substr(shared) < hostNames[b.index].substr(shared);
  });
  for (const Named& k : keyed) *first++ = k.index;
}

// In the order names come first: the visible ones, then the hidden.
void sortInComingOrder(std::vector<std::uint32_t>& items, std::span<const std::string_view> hostNames) {
  const auto hidden =
      std::partition(items.begin(), items.end(), [&](std::uint32_t i) { return !isHidden(hostNames[i]); });
  sortInByteOrder(items.begin(), hidden, hostNames);
  sortInByteOrder(hidden, items.end(), hostNames);
}

// Aliases for the names left without one, in the order they come first.
// Only a name with "~" in it can be an alias, so only those faithful names
// stand in the aliases' way. Numbers go on from the last one given to the
// same stem, so a folder of many long names that share a start is named
// in one pass; past the last number a stem has, the entry is left without
// a name.
std::vector<Named> giveAliases(std::span<const std::string_view> hostNames, std::span<ShortName> names,
                               const std::vector<Named>& kept, std::vector<std::uint32_t>& unnamed) {
  std::vector<Named> aliased;
  if (unnamed.empty()) return aliased;
  sortInComingOrder(unnamed, hostNames);
  KeyTable<std::uint8_t> used(unnamed.size());
  for (const Named& k : kept) {
    if (names[k.index].view().find('~') != std::string_view::npos) used.insert(keyOf(names[k.index]));
  }
  KeyTable<unsigned> lastNumber(unnamed.size());
  aliased.reserve(unnamed.size());
  for (const std::uint32_t i : unnamed) {
    const AliasStem stem = aliasStem(visiblePart(hostNames[i]));
    unsigned& number = *lastNumber.insert(keyOf(stem)).first;
    ShortName alias;
    while (aliasInto(stem, ++number, alias)) {
      if (used.insert(keyOf(alias)).second) {
        names[i] = alias;
        aliased.push_back(namedOf(alias, i));
        break;
      }
    }
  }
  return aliased;
}

}  // namespace

std::vector<std::uint32_t> assignNames(std::span<const std::string_view> hostNames, std::span<ShortName> names) {
  // Each name with a faithful form claims it; of the claims on one name
  // the first (visible, then in byte order) keeps it. The claims sorted by
  // name are then the faithful names in DOS-name order.
  std::fill(names.begin(), names.end(), ShortName{});
  std::vector<Named> claims;
  claims.reserve(hostNames.size());
  for (std::uint32_t i = 0; i < hostNames.size(); ++i) {
    if (faithfulInto(visiblePart(hostNames[i]), names[i])) {
      claims.push_back(namedOf(names[i], i));
    } else {
      names[i] = ShortName{};
    }
  }
  sortByStartThen(claims, [&](const Named& a, const Named& b) {
    if (a.rest != b.rest) return a.rest < b.rest;
    return comesFirst(hostNames[a.index], hostNames[b.index]);
  });
  std::vector<Named> kept;
  kept.reserve(claims.size());
  std::vector<std::uint32_t> unnamed;
  for (std::uint32_t i = 0; i < hostNames.size(); ++i) {
    if (names[i].empty()) unnamed.push_back(i);
  }
  for (const Named& claim : claims) {
    const std::uint32_t i = claim.index;
    if (!kept.empty() && names[kept.back().index].view() == names[i].view()) {
      names[i] = ShortName{};
      unnamed.push_back(i);
    } else {
      kept.push_back(claim);
    }
  }

  std::vector<Named> aliased = giveAliases(hostNames, names, kept, unnamed);
  std::vector<std::uint32_t> order;
  order.reserve(kept.size() + aliased.size());
  if (aliased.empty()) {
    for (const Named& named : kept) order.push_back(named.index);
    return order;
  }
  sortByStartThen(aliased, [](const Named& a, const Named& b) { return a.rest < b.rest; });
  std::vector<Named> all(kept.size() + aliased.size());
  std::merge(kept.begin(), kept.end(), aliased.begin(), aliased.end(), all.begin(), ByName{});
  for (const Named& named : all) order.push_back(named.index);
  return order;
}

std::vector<std::string> assignNames(std::span<const std::string> hostNames) {
  const std::vector<std::string_view> views(hostNames.begin(), hostNames.end());
  std::vector<ShortName> assigned(hostNames.size());
  assignNames(views, assigned);
  std::vector<std::string> names;
  names.reserve(assigned.size());
  for (const auto& name : assigned) names.emplace_back(name.view());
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

std::optional<FcbName> searchTemplate(std::string_view namePart) {
  if (namePart == "." || namePart == "..") return fcbForm(namePart);
  FcbName pattern;
  pattern.fill(' ');
  std::size_t offset = 0;
  std::size_t width = kBaseWidth;
  std::size_t position = 0;
  bool inExtension = false;
  for (const char c : namePart) {
    if (c == '.') {
      if (inExtension) return std::nullopt;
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

}  // namespace fieldbox::detail::dosnames
