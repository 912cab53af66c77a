// Find First and Find Next of the emulated DOS disk: DOS wildcards and
// attribute rules over a folder's entries, and the search kept in the disk
// transfer area.
#include <algorithm>
#include <cstring>

#include "emulated/dos_disk_state.hpp"

namespace fieldbox {

namespace {

using detail::dosnames::FcbName;

// The transfer area during a search. Bytes 0 to 20 are DOS's own: the
// drive, the name template and attribute of the search, then where DOS
// keeps the index of the next entry and the directory's cluster, the index
// here in 32 bits (a host folder may hold more entries than 16 bits
// count), the search slot and its serial number in 24 bits. Bytes 21
// onward are the entry found.
constexpr std::size_t kDtaDrive = 0;
constexpr std::size_t kDtaTemplate = 1;
constexpr std::size_t kDtaSearchAttribute = 12;
constexpr std::size_t kDtaEntryIndex = 13;
constexpr std::size_t kDtaSlot = 17;
constexpr std::size_t kDtaSerial = 18;
constexpr std::uint32_t kSerialMask = 0xFFFFFF;

constexpr std::size_t kLabelBase = 8;

void put8(DiskTransferArea area, std::size_t offset, std::uint8_t value) {
  if (offset < area.size()) area[offset] = value;
}

void put16(DiskTransferArea area, std::size_t offset, std::uint16_t value) {
  put8(area, offset, static_cast<std::uint8_t>(value & 0xFF));
  put8(area, offset + 1, static_cast<std::uint8_t>(value >> 8));
}

void put32(DiskTransferArea area, std::size_t offset, std::uint32_t value) {
  put16(area, offset, static_cast<std::uint16_t>(value & 0xFFFF));
  put16(area, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

std::uint32_t getBytes(DiskTransferArea area, std::size_t offset, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = count; i > 0; --i) value = (value << 8) | area[offset + i - 1];
  return value;
}

// The attribute rule of DOS searches: normal, read-only and archived
// entries always match; hidden, system and directory entries only when the
// search attribute names them; a search for the volume label alone finds
// only the label, and the label turns up only when its bit is asked for.
bool attributeMatches(std::uint8_t entry, std::uint8_t search) {
  if (search == kDosVolumeLabel) return (entry & kDosVolumeLabel) != 0;
  if ((entry & kDosVolumeLabel) != 0) return (search & kDosVolumeLabel) != 0;
  constexpr std::uint8_t kAskedFor = kDosHidden | kDosSystem | kDosDirectory;
  return (entry & ~search & kAskedFor) == 0;
}

// A label of more than 8 characters is shown with a dot after the eighth,
// as DOS returns it; its template form is the 11 characters as they stand.
std::string labelName(std::string_view label) {
  if (label.size() <= kLabelBase) return std::string(label);
  return std::string(label.substr(0, kLabelBase)) + "." + std::string(label.substr(kLabelBase));
}

FcbName labelForm(std::string_view label) {
  FcbName form;
  form.fill(' ');
  std::copy_n(label.begin(), std::min(label.size(), form.size()), form.begin());
  return form;
}

void setName(DosEntry& entry, std::string_view name) {
  const std::size_t length = std::min(name.size(), entry.name.size() - 1);
  std::copy_n(name.begin(), length, entry.name.begin());
  entry.name[length] = '\0';
}

// What a directory holds that is not among its host entries: in the root
// the volume label, elsewhere "." and "..", all stamped with the folder's
// own time; those of them that match.
std::vector<DosEntry> ownEntries(bool root, std::string_view label, const detail::doshost::FolderStat& folder,
                                 const FcbName& wanted, std::uint8_t attribute) {
  std::vector<DosEntry> own;
  DosEntry entry;
  entry.attribute = kDosDirectory;
  entry.time = folder.time;
  entry.date = folder.date;
  const auto offer = [&](std::string_view name, const FcbName& form) {
    setName(entry, name);
    if (attributeMatches(entry.attribute, attribute) && detail::dosnames::templateMatches(wanted, form)) {
      own.push_back(entry);
    }
  };
  if (!root) {
    offer(".", detail::dosnames::fcbForm("."));
    offer("..", detail::dosnames::fcbForm(".."));
  } else if (!label.empty()) {
    entry.attribute = kDosVolumeLabel;
    offer(labelName(label), labelForm(label));
  }
  return own;
}

// Takes the directory part off a pattern: everything up to its last
// separator.
std::string_view directoryPart(std::string_view& pattern) {
  std::size_t cut = pattern.size();
  while (cut > 0 && !detail::dosdisk::isSeparator(pattern[cut - 1])) --cut;
  const std::string_view directory = pattern.substr(0, cut);
  pattern.remove_prefix(cut);
  return directory;
}

}  // namespace

DosResult DosDisk::findFirst(std::string_view pattern, std::uint16_t attributes) {
  std::string_view rest = detail::dosdisk::asciz(pattern);
  const auto drive = state_->parseDrive(rest);
  if (!drive) return {true, kDosPathNotFound};
  const std::string_view directory = directoryPart(rest);
  const State::Service service(*state_);
  auto resolved = state_->resolve(*drive, directory);
  if (resolved.error != 0) return {true, resolved.error};
  const auto wanted = detail::dosnames::searchTemplate(rest);
  if (!wanted) return {true, kDosNoMoreFiles};
  State::Search search =
      state_->gather(*drive, std::move(resolved), *wanted, static_cast<std::uint8_t>(attributes & 0xFF));
  const State::Next first = state_->next(search, 0);
  if (first.error != 0) return {true, first.error};

  const std::size_t slot = state_->nextSlot;
  state_->nextSlot = (state_->nextSlot + 1) % State::kSearchSlots;
  search.serial = state_->nextSerial;
  state_->nextSerial = state_->nextSerial % kSerialMask + 1;
  State::Search& kept = state_->searches[slot] = std::move(search);

  const DiskTransferArea area = state_->transferArea;
  put8(area, kDtaDrive, static_cast<std::uint8_t>(*drive + 1));
  for (std::size_t i = 0; i < wanted->size(); ++i) {
    put8(area, kDtaTemplate + i, static_cast<std::uint8_t>((*wanted)[i]));
  }
  put8(area, kDtaSearchAttribute, kept.attribute);
  put32(area, kDtaEntryIndex, static_cast<std::uint32_t>(first.after));
  put8(area, kDtaSlot, static_cast<std::uint8_t>(slot));
  put16(area, kDtaSerial, static_cast<std::uint16_t>(kept.serial & 0xFFFF));
  put8(area, kDtaSerial + 2, static_cast<std::uint8_t>(kept.serial >> 16));
  state_->writeFound(first.entry);
  return {};
}

DosResult DosDisk::findNext() {
  const DiskTransferArea area = state_->transferArea;
  if (area.size() < kDiskTransferAreaSize) return {true, kDosNoMoreFiles};
  const std::uint32_t slot = getBytes(area, kDtaSlot, 1);
  const std::uint32_t serial = getBytes(area, kDtaSerial, 3);
  if (slot >= State::kSearchSlots || serial == 0 || state_->searches[slot].serial != serial) {
    return {true, kDosNoMoreFiles};
  }
  State::Search& search = state_->searches[slot];
  const State::Next found = state_->next(search, getBytes(area, kDtaEntryIndex, 4));
  if (found.error != 0) {
    // The search is over: DOS keeps nothing of it but the area's bytes.
    const std::uint16_t end = found.error;
    search = State::Search{};
    search.serial = serial;
    search.end = end;
    return {true, end};
  }
  state_->writeFound(found.entry);
  put32(area, kDtaEntryIndex, static_cast<std::uint32_t>(found.after));
  return {};
}

// The entries of the search's own that match, and the candidates from the
// folder's listing: those whose DOS name fits the template and whose type,
// with the bits kept here, can match the search attribute.
DosDisk::State::Search DosDisk::State::gather(std::uint8_t drive, Resolved resolved, const FcbName& wanted,
                                              std::uint8_t attribute) {
  const Drive& d = drives[drive];
  const Seen seen = see(drive, resolved);
  Search search;
  search.attribute = attribute;
  // The mounted folder itself may be one this process may read but not
  // search.
  if (seen.stat.refusal == detail::doshost::Refusal::denied) {
    search.end = kDosAccessDenied;
    return search;
  }
  search.own = ownEntries(resolved.dosPath.empty(), d.volumeLabel, seen.stat, wanted, attribute);
  const detail::dosdisk::Listing& entries = *seen.listing;
  std::string hostPath;
  // "*.*" and the like match every name: no name need be put in its
  // template form.
  const bool everyName = std::all_of(wanted.begin(), wanted.end(), [](char c) { return c == '?'; });
  for (std::uint32_t i = 0; i < entries.entries.size(); ++i) {
    const auto& item = entries.entries[i];
    if (!everyName && !detail::dosnames::templateMatches(wanted, detail::dosnames::fcbForm(item.name.view()))) {
      continue;
    }
    const std::string_view hostName = entries.hostName(item);
    std::uint8_t marks = hostName.front() == '.' ? kDosHidden : 0;
    if (!d.extraAttributes.empty()) {
      hostPath.assign(resolved.hostPath).append("/").append(hostName);
      const auto extra = d.extraAttributes.find(hostPath);
      if (extra != d.extraAttributes.end()) marks |= extra->second;
    }
    const auto type = static_cast<std::uint8_t>(item.directory ? kDosDirectory : kDosArchive);
    if (attributeMatches(static_cast<std::uint8_t>(type | marks), attribute)) search.candidates.push_back({i, marks});
  }
  search.end = entries.complete ? kDosNoMoreFiles : kDosReadFault;
  search.folder = std::move(resolved.folder);
  search.listing = seen.listing;
  return search;
}

// A candidate is looked at on the host as it is handed out, and passed
// over if it has gone or its type has changed so that it no longer
// matches.
DosDisk::State::Next DosDisk::State::next(const Search& search, std::size_t from) {
  for (std::size_t at = from; at < search.size(); ++at) {
    if (at < search.own.size()) return {search.own[at], at + 1, 0};
    const Search::Candidate& candidate = search.candidates[at - search.own.size()];
    const auto& item = search.listing->entries[candidate.item];
    const detail::doshost::Looked looked = files->stat(*search.folder, search.listing->terminated(item));
    if (looked.refusal == detail::doshost::Refusal::denied) return {DosEntry{}, at, kDosAccessDenied};
    if (looked.refusal != detail::doshost::Refusal::none) continue;
    const detail::doshost::Details& details = looked.details;
    Next found;
    setName(found.entry, item.name.view());
    found.entry.attribute = details.directory ? kDosDirectory : kDosArchive;
    if (!details.directory) {
      if (details.readOnly) found.entry.attribute |= kDosReadOnly;
      found.entry.size = details.size;
    }
    found.entry.attribute |= candidate.marks;
    found.entry.time = details.time;
    found.entry.date = details.date;
    if (!attributeMatches(found.entry.attribute, search.attribute)) continue;
    found.after = at + 1;
    return found;
  }
  return {DosEntry{}, search.size(), search.end};
}

void DosDisk::State::writeFound(const DosEntry& entry) {
  const DiskTransferArea area = transferArea;
  put8(area, kDtaAttributeOffset, entry.attribute);
  put16(area, kDtaTimeOffset, entry.time);
  put16(area, kDtaDateOffset, entry.date);
  put32(area, kDtaSizeOffset, entry.size);
  if (area.size() >= kDtaNameOffset + kDtaNameLength) {
    std::memcpy(area.data() + kDtaNameOffset, entry.name.data(), kDtaNameLength);
    return;
  }
  for (std::size_t i = 0; i < kDtaNameLength; ++i) {
    put8(area, kDtaNameOffset + i, static_cast<std::uint8_t>(entry.name[i]));
  }
}

}  // namespace fieldbox
