// Find First and Find Next of the emulated DOS disk: DOS wildcards and
// attribute rules over a folder's entries, and the search kept in the disk
// transfer area.
#include <algorithm>

#include "emulated/dos_disk_state.hpp"

namespace fieldbox {

namespace {

using dosnames::FcbName;

// The search index is a 16-bit word of the transfer area.
constexpr std::size_t kMaxMatches = 0xFFFF;

// The transfer area during a search. Bytes 0 to 20 are DOS's own: the
// drive, the name template and attribute of the search, the index of the
// next entry, and (where DOS keeps the directory's cluster) the search
// slot here and its serial number. Bytes 21 onward are the entry found.
constexpr std::size_t kDtaDrive = 0;
constexpr std::size_t kDtaTemplate = 1;
constexpr std::size_t kDtaSearchAttribute = 12;
constexpr std::size_t kDtaEntryIndex = 13;
constexpr std::size_t kDtaSlot = 15;
constexpr std::size_t kDtaSerial = 17;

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

std::uint16_t get16(DiskTransferArea area, std::size_t offset) {
  return static_cast<std::uint16_t>(area[offset] | (area[offset + 1] << 8));
}

std::uint32_t get32(DiskTransferArea area, std::size_t offset) {
  return static_cast<std::uint32_t>(get16(area, offset)) | (static_cast<std::uint32_t>(get16(area, offset + 2)) << 16);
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
std::string labelName(const std::string& label) {
  if (label.size() <= kLabelBase) return label;
  return label.substr(0, kLabelBase) + "." + label.substr(kLabelBase);
}

FcbName labelForm(const std::string& label) {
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

}  // namespace

DosResult DosDisk::findFirst(std::string_view pattern, std::uint16_t attributes) {
  std::string_view rest = dosdisk::asciz(pattern);
  const auto drive = state_->parseDrive(rest);
  if (!drive) return {true, kDosPathNotFound};
  std::size_t cut = rest.size();
  while (cut > 0 && !dosdisk::isSeparator(rest[cut - 1])) --cut;
  const std::string_view directoryPart = rest.substr(0, cut);
  const std::string_view namePart = rest.substr(cut);
  const auto resolved = state_->resolve(*drive, directoryPart);
  if (!resolved) return {true, kDosPathNotFound};
  const doshost::Folder& folder = resolved->folder;
  const State::Drive& d = state_->drives[*drive];

  const auto search = static_cast<std::uint8_t>(attributes & 0xFF);
  const FcbName wanted = dosnames::searchTemplate(namePart);
  std::vector<DosEntry> matches;
  const auto seen = state_->see(folder);
  DosEntry own;
  own.attribute = kDosDirectory;
  own.time = seen.stat.time;
  own.date = seen.stat.date;
  const auto offer = [&](DosEntry entry, const FcbName& form) {
    if (matches.size() < kMaxMatches && attributeMatches(entry.attribute, search) &&
        dosnames::templateMatches(wanted, form)) {
      matches.push_back(entry);
    }
  };
  if (resolved->dosPath.empty()) {
    if (!d.volumeLabel.empty()) {
      DosEntry label = own;
      setName(label, labelName(d.volumeLabel));
      label.attribute = kDosVolumeLabel;
      offer(label, labelForm(d.volumeLabel));
    }
  } else {
    for (const char* dots : {".", ".."}) {
      DosEntry entry = own;
      setName(entry, dots);
      offer(entry, dosnames::fcbForm(dots));
    }
  }

  const auto& entries = seen.listing;
  std::string hostPath;
  for (const std::uint32_t i : entries->byName) {
    if (matches.size() >= kMaxMatches) break;
    const std::string_view name = entries->names[i].view();
    if (!dosnames::templateMatches(wanted, dosnames::fcbForm(name))) continue;
    const auto& item = entries->host.items[i];
    const std::string_view hostName = entries->host.name(item);
    std::uint8_t marks = hostName.front() == '.' ? kDosHidden : 0;
    if (!d.extraAttributes.empty()) {
      hostPath.assign(resolved->hostPath).append("/").append(hostName);
      const auto extra = d.extraAttributes.find(hostPath);
      if (extra != d.extraAttributes.end()) marks |= extra->second;
    }
    // Only what can match is looked at on the host; the type read with
    // the name decides that, and the look gives the type it has now.
    if (!attributeMatches(static_cast<std::uint8_t>((item.directory ? kDosDirectory : kDosArchive) | marks), search)) {
      continue;
    }
    const doshost::Looked looked = state_->files->stat(folder, entries->host.terminated(item));
    if (looked.refusal != doshost::Refusal::none) continue;
    const doshost::Details* details = &looked.details;
    DosEntry entry;
    setName(entry, name);
    entry.attribute = details->directory ? kDosDirectory : kDosArchive;
    if (!details->directory) {
      if (details->readOnly) entry.attribute |= kDosReadOnly;
      entry.size = details->size;
    }
    entry.attribute |= marks;
    entry.time = details->time;
    entry.date = details->date;
    if (attributeMatches(entry.attribute, search)) matches.push_back(entry);
  }
  const std::uint16_t end = entries->host.complete ? kDosNoMoreFiles : kDosReadFault;
  if (matches.empty()) return {true, end};

  const std::size_t slot = state_->nextSlot;
  state_->nextSlot = (state_->nextSlot + 1) % State::kSearchSlots;
  State::Search& s = state_->searches[slot];
  s.serial = state_->nextSerial++;
  if (state_->nextSerial == 0) state_->nextSerial = 1;
  s.matches = std::move(matches);
  s.end = end;

  const DiskTransferArea area = state_->transferArea;
  put8(area, kDtaDrive, static_cast<std::uint8_t>(*drive + 1));
  for (std::size_t i = 0; i < wanted.size(); ++i) put8(area, kDtaTemplate + i, static_cast<std::uint8_t>(wanted[i]));
  put8(area, kDtaSearchAttribute, search);
  put16(area, kDtaEntryIndex, 1);
  put16(area, kDtaSlot, static_cast<std::uint16_t>(slot));
  put32(area, kDtaSerial, s.serial);
  state_->writeFound(s.matches.front());
  return {};
}

DosResult DosDisk::findNext() {
  const DiskTransferArea area = state_->transferArea;
  if (area.size() < kDiskTransferAreaSize) return {true, kDosNoMoreFiles};
  const std::uint16_t slot = get16(area, kDtaSlot);
  const std::uint32_t serial = get32(area, kDtaSerial);
  if (slot >= State::kSearchSlots || serial == 0 || state_->searches[slot].serial != serial) {
    return {true, kDosNoMoreFiles};
  }
  State::Search& s = state_->searches[slot];
  const std::uint16_t index = get16(area, kDtaEntryIndex);
  if (index >= s.matches.size()) {
    // The search is over: DOS keeps nothing of it but the area's bytes.
    s.matches = {};
    return {true, s.end};
  }
  state_->writeFound(s.matches[index]);
  put16(area, kDtaEntryIndex, static_cast<std::uint16_t>(index + 1));
  return {};
}

void DosDisk::State::writeFound(const DosEntry& entry) {
  const DiskTransferArea area = transferArea;
  put8(area, kDtaAttributeOffset, entry.attribute);
  put16(area, kDtaTimeOffset, entry.time);
  put16(area, kDtaDateOffset, entry.date);
  put32(area, kDtaSizeOffset, entry.size);
  for (std::size_t i = 0; i < kDtaNameLength; ++i) {
    put8(area, kDtaNameOffset + i, static_cast<std::uint8_t>(entry.name[i]));
  }
}

}  // namespace fieldbox
