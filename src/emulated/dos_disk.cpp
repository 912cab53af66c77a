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

#include "emulated/dos_host.hpp"
#include "emulated/dos_names.hpp"
#include "fieldbox/emulated_pc.hpp"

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

// Folders of fewer entries are read afresh each time: reading them costs
// about what showing them unchanged does.
constexpr std::size_t kWorthKeeping = 16;
// Bounds on the listings kept, past which all are let go.
constexpr std::size_t kMaxKeptFolders = 1024;
constexpr std::size_t kMaxKeptNames = std::size_t{1} << 18;

void setName(DosEntry& entry, std::string_view name) {
  const std::size_t length = std::min(name.size(), entry.name.size() - 1);
  std::copy_n(name.begin(), length, entry.name.begin());
  entry.name[length] = '\0';
}

// Closes a drive's folder descriptor, if it has one.
void closeFolder(int& fd) {
  doshost::Folder owned{fd};
  fd = -1;
}

}  // namespace

struct DosDisk::Listing {
  doshost::FolderNames host;
  std::vector<dosnames::ShortName> names;  // one for each of host.items
  std::vector<std::uint32_t> byName;       // the items that have a DOS name, in its order

  explicit Listing(int fd) : host(doshost::readNames(fd)) {
    std::vector<std::string_view> hostNames;
    hostNames.reserve(host.items.size());
    for (const auto& item : host.items) hostNames.push_back(host.name(item));
    names.resize(host.items.size());
    dosnames::assignNames(hostNames, names);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> places;
    places.reserve(names.size());
    for (std::uint32_t i = 0; i < names.size(); ++i) {
      if (!names[i].empty()) places.emplace_back(dosnames::leadingBytes(names[i].view()), i);
    }
    std::sort(places.begin(), places.end(), [&](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return names[a.second].view() < names[b.second].view();
    });
    byName.reserve(places.size());
    for (const auto& place : places) byName.push_back(place.second);
  }

  // The item of that DOS name; names are unique within a folder.
  const doshost::FolderNames::Item* find(std::string_view dosName) const {
    const auto at =
        std::lower_bound(byName.begin(), byName.end(), dosName,
                         [&](std::uint32_t i, std::string_view wanted) { return names[i].view() < wanted; });
    if (at == byName.end() || names[*at].view() != dosName) return nullptr;
    return &host.items[*at];
  }
};

// A listing is kept under its folder's device and inode with the version
// the folder had just before it was read, and used again only while a
// fresh stat gives that very version. Kept are only folders whose last
// change was settled before the moment taken ahead of that stat: any
// change since must then carry a later change time, which no program can
// set. A clock set back since makes the listing useless.
class DosDisk::ListingCache {
 public:
  std::shared_ptr<const Listing> get(int fd) {
    const doshost::Instant taken = doshost::now();
    const auto version = doshost::folderVersion(fd);
    if (version) {
      const auto found = kept_.find({version->device, version->inode});
      if (found != kept_.end()) {
        if (found->second.version == *version && !(taken < found->second.taken)) return found->second.listing;
        names_ -= found->second.listing->host.items.size();
        kept_.erase(found);
      }
    }
    auto fresh = std::make_shared<const Listing>(fd);
    const std::size_t count = fresh->host.items.size();
    if (version && fresh->host.complete && count >= kWorthKeeping && count <= kMaxKeptNames &&
        doshost::settled(*version, taken)) {
      if (kept_.size() >= kMaxKeptFolders || names_ + count > kMaxKeptNames) {
        kept_.clear();
        names_ = 0;
      }
      const std::pair key{version->device, version->inode};
      kept_.insert_or_assign(key, Kept{*version, taken, fresh});
      names_ += count;
    }
    return fresh;
  }

 private:
  struct Kept {
    doshost::FolderVersion version;
    doshost::Instant taken;
    std::shared_ptr<const Listing> listing;
  };
  std::map<std::pair<std::uint64_t, std::uint64_t>, Kept> kept_;
  std::size_t names_ = 0;
};

DosDisk::DosDisk() : listings_(std::make_unique<ListingCache>()) {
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
  const auto entries = listing(folder.fd());
  const auto* item = entries->find(*name);
  if (item == nullptr) throw std::invalid_argument("no such entry: " + std::string(dosPath));
  drives_[*index].extraAttributes[resolved->hostPath + "/" + std::string(entries->host.name(*item))] |=
      static_cast<std::uint8_t>(bits & (kDosReadOnly | kDosHidden | kDosSystem));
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

  doshost::Folder folder;
  int at = d->folder;
  std::string hostPath;
  for (const auto& name : names) {
    const auto entries = listing(at);
    const auto* item = entries->find(name);
    if (item == nullptr || !item->directory) return std::nullopt;
    folder = doshost::openChild(at, entries->host.terminated(*item));
    if (!folder.valid()) return std::nullopt;
    at = folder.fd();
    hostPath += '/';
    hostPath += entries->host.name(*item);
  }
  if (names.empty()) folder = doshost::duplicate(d->folder);
  if (!folder.valid()) return std::nullopt;
  return Resolved{folder.release(), std::move(hostPath), std::move(names)};
}

std::shared_ptr<const DosDisk::Listing> DosDisk::listing(int folder) const { return listings_->get(folder); }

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
  DosEntry own;
  own.attribute = kDosDirectory;
  doshost::folderStamp(folder.fd(), own.time, own.date);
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

  const auto entries = listing(folder.fd());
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
    const auto details = doshost::readDetails(folder.fd(), entries->host.terminated(item));
    if (!details) continue;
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
  put16(area, kDtaTimeOffset, entry.time);
  put16(area, kDtaDateOffset, entry.date);
  put32(area, kDtaSizeOffset, entry.size);
  static_assert(std::tuple_size_v<decltype(entry.name)> == kDtaNameLength);
  for (std::size_t i = 0; i < kDtaNameLength; ++i) {
    put8(area, kDtaNameOffset + i, static_cast<std::uint8_t>(entry.name[i]));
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
