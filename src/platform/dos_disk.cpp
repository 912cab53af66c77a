// The emulated DOS drives over host folders: Select Disk, Get Current
// Disk, the disk transfer area, Set and Get Current Directory, and Find
// First and Find Next with DOS wildcards and attribute rules.
//
// A DOS path is never handed to the host. It is parsed into DOS names,
// ".." stops at the root, and each name is looked up among the entries of
// its parent folder, which is then opened by descriptor from the mount's
// own descriptor without following symbolic links. So no path, pattern,
// zero byte or "/" can reach anything outside the mounted folder.
#include "fieldbox/emulated/dos_disk.hpp"

#include <algorithm>
#include <stdexcept>

#include "fieldbox/emulated_pc.hpp"
#include "platform/dos_host.hpp"
#include "platform/dos_names.hpp"

namespace fieldbox {

namespace {

using dosnames::FcbName;

// DOS reports as many drive letters as LASTDRIVE allows; E: by default.
constexpr std::uint8_t kLeastLastDrive = 5;
// The current directory must fit Get Current Directory's 64 bytes with
// its zero byte.
constexpr std::size_t kMaxCurrentDirectory = 63;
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
constexpr std::size_t kDtaTime = 22;
constexpr std::size_t kDtaDate = 24;
constexpr std::size_t kDtaSize = 26;
constexpr std::size_t kDtaNameLength = 13;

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

std::optional<std::uint8_t> letterIndex(char letter) {
  if (letter >= 'A' && letter <= 'Z') return static_cast<std::uint8_t>(letter - 'A');
  if (letter >= 'a' && letter <= 'z') return static_cast<std::uint8_t>(letter - 'a');
  return std::nullopt;
}

// DOS functions read their path up to the first zero byte.
std::string_view asciz(std::string_view text) { return text.substr(0, text.find('\0')); }

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || isSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string joinPath(const std::vector<std::string>& names) {
  std::string path;
  for (const auto& name : names) {
    if (!path.empty()) path += '\\';
    path += name;
  }
  return path;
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

// The entries of an open folder under their DOS names, sorted by name.
std::vector<DosEntry> listFolder(int fd, const std::string& hostPath,
                                 const std::map<std::string, std::uint8_t>& extraAttributes) {
  std::vector<doshost::HostEntry> found = doshost::readFolder(fd, true);
  std::vector<std::string> hostNames;
  hostNames.reserve(found.size());
  for (const auto& f : found) hostNames.push_back(f.name);
  const std::vector<std::string> names = dosnames::assignNames(hostNames);
  std::vector<DosEntry> entries;
  entries.reserve(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (names[i].empty()) continue;
    DosEntry e;
    e.name = names[i];
    e.hostName = std::move(found[i].name);
    if (found[i].directory) {
      e.attribute = kDosDirectory;
    } else {
      e.attribute = kDosArchive;
      if (found[i].readOnly) e.attribute |= kDosReadOnly;
      e.size = found[i].size;
    }
    if (e.hostName.front() == '.') e.attribute |= kDosHidden;
    if (!extraAttributes.empty()) {
      const auto extra = extraAttributes.find(hostPath + "/" + e.hostName);
      if (extra != extraAttributes.end()) e.attribute |= extra->second;
    }
    e.time = found[i].time;
    e.date = found[i].date;
    entries.push_back(std::move(e));
  }
  std::sort(entries.begin(), entries.end(), [](const DosEntry& a, const DosEntry& b) { return a.name < b.name; });
  return entries;
}

// Closes a drive's folder descriptor, if it has one.
void closeFolder(int& fd) {
  doshost::Folder owned{fd};
  fd = -1;
}

}  // namespace

DosDisk::DosDisk() {
  // The default machine must come up even where the working folder has
  // gone; C: then stays current with nothing behind it.
  try {
    mount('C', ".");
  } catch (const std::exception&) {
    current_ = 2;
  }
}

DosDisk::~DosDisk() {
  for (auto& drive : drives_) closeFolder(drive.folder);
}

void DosDisk::mount(char letter, const std::string& hostFolder) {
  const auto index = letterIndex(letter);
  if (!index) throw std::invalid_argument(std::string("no drive letter: ") + letter);
  doshost::Folder folder = doshost::openMountFolder(hostFolder);
  Drive& drive = drives_[*index];
  closeFolder(drive.folder);
  drive = Drive{};
  drive.folder = folder.release();
  drive.hostFolder = hostFolder;
}

void DosDisk::unmount(char letter) {
  const auto index = letterIndex(letter);
  if (!index) throw std::invalid_argument(std::string("no drive letter: ") + letter);
  Drive& drive = drives_[*index];
  closeFolder(drive.folder);
  drive = Drive{};
  if (current_ != *index) return;
  for (std::uint8_t i = 0; i < kDosDriveLetters; ++i) {
    if (drives_[i].folder >= 0) {
      current_ = i;
      return;
    }
  }
}

bool DosDisk::mounted(char letter) const {
  const auto index = letterIndex(letter);
  return index && drives_[*index].folder >= 0;
}

std::string DosDisk::hostFolder(char letter) const {
  const auto index = letterIndex(letter);
  return index ? drives_[*index].hostFolder : std::string{};
}

void DosDisk::setVolumeLabel(char letter, std::string_view label) {
  const auto index = letterIndex(letter);
  if (!index || drives_[*index].folder < 0) throw std::invalid_argument(std::string("no drive mounted at ") + letter);
  std::string text(label.substr(0, 11));
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  drives_[*index].volumeLabel = text;
}

void DosDisk::setAttributes(char letter, std::string_view dosPath, std::uint8_t bits) {
  const auto index = letterIndex(letter);
  if (!index || drives_[*index].folder < 0) throw std::invalid_argument(std::string("no drive mounted at ") + letter);
  std::vector<std::string_view> parts = splitPath(dosPath);
  const auto name = parts.empty() ? std::nullopt : dosnames::pathComponent(parts.back());
  if (!name) throw std::invalid_argument("no such entry: " + std::string(dosPath));
  std::string parent = "\\";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent += std::string(parts[i]) + "\\";
  const auto resolved = resolve(*index, parent);
  if (!resolved) throw std::invalid_argument("no such entry: " + std::string(dosPath));
  const doshost::Folder folder{resolved->folder};
  for (const auto& entry : listFolder(folder.fd(), resolved->hostPath, {})) {
    if (entry.name == *name) {
      drives_[*index].extraAttributes[resolved->hostPath + "/" + entry.hostName] |=
          static_cast<std::uint8_t>(bits & (kDosReadOnly | kDosHidden | kDosSystem));
      return;
    }
  }
  throw std::invalid_argument("no such entry: " + std::string(dosPath));
}

const DosDisk::Drive* DosDisk::driveAt(std::uint8_t drive) const {
  if (drive >= kDosDriveLetters || drives_[drive].folder < 0) return nullptr;
  return &drives_[drive];
}

// Takes a leading "X:" off the path. Nothing when the letter names no
// drive letter at all; the current drive when the path has none.
std::optional<std::uint8_t> DosDisk::parseDrive(std::string_view& path) const {
  if (path.size() < 2 || path[1] != ':') return current_;
  const auto index = letterIndex(path[0]);
  path.remove_prefix(2);
  return index;
}

std::optional<DosDisk::Resolved> DosDisk::resolve(std::uint8_t drive, std::string_view directoryPath) const {
  const Drive* d = driveAt(drive);
  if (d == nullptr) return std::nullopt;
  std::vector<std::string> names;
  if (directoryPath.empty() || !isSeparator(directoryPath.front())) {
    for (const auto part : splitPath(d->currentDirectory)) names.emplace_back(part);
  }
  for (const auto part : splitPath(directoryPath)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    auto name = dosnames::pathComponent(part);
    if (!name) return std::nullopt;
    names.push_back(std::move(*name));
  }

  doshost::Folder folder = doshost::duplicate(d->folder);
  std::string hostPath;
  for (const auto& name : names) {
    if (!folder.valid()) return std::nullopt;
    const std::vector<doshost::HostEntry> found = doshost::readFolder(folder.fd(), false);
    std::vector<std::string> hostNames;
    hostNames.reserve(found.size());
    for (const auto& f : found) hostNames.push_back(f.name);
    const std::vector<std::string> dosNames = dosnames::assignNames(hostNames);
    std::size_t i = 0;
    while (i < found.size() && !(found[i].directory && dosNames[i] == name)) ++i;
    if (i == found.size()) return std::nullopt;
    folder = doshost::openChild(folder.fd(), found[i].name);
    hostPath += "/" + found[i].name;
  }
  if (!folder.valid()) return std::nullopt;
  return Resolved{folder.release(), std::move(hostPath), std::move(names)};
}

std::uint8_t DosDisk::selectDisk(std::uint8_t drive) {
  if (driveAt(drive) != nullptr) current_ = drive;
  std::uint8_t letters = kLeastLastDrive;
  for (std::uint8_t i = 0; i < kDosDriveLetters; ++i) {
    if (drives_[i].folder >= 0) letters = std::max(letters, static_cast<std::uint8_t>(i + 1));
  }
  return letters;
}

std::uint8_t DosDisk::currentDisk() const { return current_; }

DosResult DosDisk::setCurrentDirectory(std::string_view path) {
  std::string_view rest = asciz(path);
  const auto drive = parseDrive(rest);
  if (!drive || rest.empty()) return {true, kDosPathNotFound};
  const auto resolved = resolve(*drive, rest);
  if (!resolved) return {true, kDosPathNotFound};
  const doshost::Folder folder{resolved->folder};
  std::string joined = joinPath(resolved->dosPath);
  if (joined.size() > kMaxCurrentDirectory) return {true, kDosPathNotFound};
  drives_[*drive].currentDirectory = std::move(joined);
  return {};
}

DosResult DosDisk::currentDirectory(std::uint8_t drive, std::span<char, 64> buffer) const {
  buffer[0] = '\0';
  const std::uint8_t index = drive == 0 ? current_ : static_cast<std::uint8_t>(drive - 1);
  const Drive* d = driveAt(index);
  if (d == nullptr) return {true, kDosInvalidDrive};
  const std::size_t length = std::min(d->currentDirectory.size(), buffer.size() - 1);
  std::copy_n(d->currentDirectory.begin(), length, buffer.begin());
  buffer[length] = '\0';
  return {};
}

DosResult DosDisk::findFirst(std::string_view pattern, std::uint16_t attributes) {
  std::string_view rest = asciz(pattern);
  const auto drive = parseDrive(rest);
  if (!drive) return {true, kDosPathNotFound};
  std::size_t cut = rest.size();
  while (cut > 0 && !isSeparator(rest[cut - 1])) --cut;
  const std::string_view directoryPart = rest.substr(0, cut);
  const std::string_view namePart = rest.substr(cut);
  const auto resolved = resolve(*drive, directoryPart);
  if (!resolved) return {true, kDosPathNotFound};
  const doshost::Folder folder{resolved->folder};
  const Drive& d = drives_[*drive];

  const auto search = static_cast<std::uint8_t>(attributes & 0xFF);
  const FcbName wanted = dosnames::searchTemplate(namePart);
  std::vector<DosEntry> matches;
  const auto offer = [&](DosEntry entry, const FcbName& form) {
    if (matches.size() < kMaxMatches && attributeMatches(entry.attribute, search) &&
        dosnames::templateMatches(wanted, form)) {
      matches.push_back(std::move(entry));
    }
  };
  if (resolved->dosPath.empty()) {
    if (!d.volumeLabel.empty()) {
      DosEntry label;
      label.name = labelName(d.volumeLabel);
      label.attribute = kDosVolumeLabel;
      doshost::folderStamp(folder.fd(), label.time, label.date);
      offer(std::move(label), labelForm(d.volumeLabel));
    }
  } else {
    for (const char* dots : {".", ".."}) {
      DosEntry entry;
      entry.name = dots;
      entry.attribute = kDosDirectory;
      doshost::folderStamp(folder.fd(), entry.time, entry.date);
      offer(std::move(entry), dosnames::fcbForm(dots));
    }
  }
  for (auto& entry : listFolder(folder.fd(), resolved->hostPath, d.extraAttributes)) {
    const FcbName form = dosnames::fcbForm(entry.name);
    offer(std::move(entry), form);
  }
  if (matches.empty()) return {true, kDosNoMoreFiles};

  const std::size_t slot = nextSlot_;
  nextSlot_ = (nextSlot_ + 1) % kSearchSlots;
  Search& s = searches_[slot];
  s.serial = nextSerial_++;
  if (nextSerial_ == 0) nextSerial_ = 1;
  s.matches = std::move(matches);

  const DiskTransferArea area = transferArea_;
  put8(area, kDtaDrive, static_cast<std::uint8_t>(*drive + 1));
  for (std::size_t i = 0; i < wanted.size(); ++i) put8(area, kDtaTemplate + i, static_cast<std::uint8_t>(wanted[i]));
  put8(area, kDtaSearchAttribute, search);
  put16(area, kDtaEntryIndex, 1);
  put16(area, kDtaSlot, static_cast<std::uint16_t>(slot));
  put32(area, kDtaSerial, s.serial);
  writeFound(s.matches.front());
  return {};
}

DosResult DosDisk::findNext() {
  const DiskTransferArea area = transferArea_;
  if (area.size() < kDiskTransferAreaSize) return {true, kDosNoMoreFiles};
  const std::uint16_t slot = get16(area, kDtaSlot);
  const std::uint32_t serial = get32(area, kDtaSerial);
  if (slot >= kSearchSlots || serial == 0 || searches_[slot].serial != serial) return {true, kDosNoMoreFiles};
  Search& s = searches_[slot];
  const std::uint16_t index = get16(area, kDtaEntryIndex);
  if (index >= s.matches.size()) {
    // The search is over: DOS keeps nothing of it but the area's bytes.
    s.matches = {};
    return {true, kDosNoMoreFiles};
  }
  writeFound(s.matches[index]);
  put16(area, kDtaEntryIndex, static_cast<std::uint16_t>(index + 1));
  return {};
}

void DosDisk::writeFound(const DosEntry& entry) {
  const DiskTransferArea area = transferArea_;
  put8(area, kDtaAttributeOffset, entry.attribute);
  put16(area, kDtaTime, entry.time);
  put16(area, kDtaDate, entry.date);
  put32(area, kDtaSize, entry.size);
  for (std::size_t i = 0; i < kDtaNameLength; ++i) {
    const char c = i < entry.name.size() && i + 1 < kDtaNameLength ? entry.name[i] : '\0';
    put8(area, kDtaNameOffset + i, static_cast<std::uint8_t>(c));
  }
}

std::uint8_t EmulatedPc::dosSelectDisk(std::uint8_t drive) { return disk_.selectDisk(drive); }
std::uint8_t EmulatedPc::dosGetCurrentDisk() { return disk_.currentDisk(); }
void EmulatedPc::dosSetDiskTransferAddress(DiskTransferArea area) { disk_.setTransferArea(area); }
DiskTransferArea EmulatedPc::dosGetDiskTransferAddress() { return disk_.transferArea(); }
DosResult EmulatedPc::dosSetCurrentDirectory(std::string_view path) { return disk_.setCurrentDirectory(path); }
DosResult EmulatedPc::dosGetCurrentDirectory(std::uint8_t drive, std::span<char, 64> buffer) {
  return disk_.currentDirectory(drive, buffer);
}
DosResult EmulatedPc::dosFindFirstFile(std::string_view pattern, std::uint16_t attributes) {
  return disk_.findFirst(pattern, attributes);
}
DosResult EmulatedPc::dosFindNextFile() { return disk_.findNext(); }

}  // namespace fieldbox
