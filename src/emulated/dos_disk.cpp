// The emulated DOS drives over host folders: Select Disk, Get Current
// Disk, the disk transfer area, and Set and Get Current Directory.
//
// A DOS path is never handed to the host. It is parsed into DOS names,
// ".." stops at the root, and each name is looked up among the entries of
// its parent folder, which is then opened by descriptor from the mount's
// own descriptor without following symbolic links. So no path, pattern,
// zero byte or "/" can reach anything outside the mounted folder.
#include "fieldbox/emulated/dos_disk.hpp"

#include <algorithm>
#include <stdexcept>

#include "emulated/dos_disk_state.hpp"
#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {

namespace {

using detail::dosdisk::isSeparator;

// DOS reports as many drive letters as LASTDRIVE allows; E: by default.
constexpr std::uint8_t kLeastLastDrive = 5;
// The current directory must fit Get Current Directory's buffer with its
// zero byte.
constexpr std::size_t kMaxCurrentDirectory = kDosPathBufferSize - 1;
constexpr std::size_t kMaxLabel = 11;
constexpr std::size_t kMaxHeldNames = std::size_t{1} << 22;

std::optional<std::uint8_t> letterIndex(char letter) {
  if (letter >= 'A' && letter <= 'Z') return static_cast<std::uint8_t>(letter - 'A');
  if (letter >= 'a' && letter <= 'z') return static_cast<std::uint8_t>(letter - 'a');
  return std::nullopt;
}

std::uint8_t checkedIndex(char letter) {
  const auto index = letterIndex(letter);
  if (!index) throw std::invalid_argument(std::string("no drive letter: ") + letter);
  return *index;
}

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

// A folder the host will not let this process read or enter is there all
// the same: DOS says so with access denied, as to a folder a network
// server refuses, rather than that the path does not exist.
std::uint16_t errorOf(detail::doshost::Refusal refusal) {
  return refusal == detail::doshost::Refusal::denied ? kDosAccessDenied : kDosPathNotFound;
}

}  // namespace

DosDisk::DosDisk() : state_(std::make_unique<State>()) {
  // The default machine must come up even where the working folder has
  // gone; C: then stays current with nothing behind it.
  try {
    mount('C', ".");
  } catch (const std::exception&) {
    state_->current = 2;
  }
}

DosDisk::~DosDisk() = default;

void DosDisk::mount(char letter, const std::string& hostFolder) {
  const std::uint8_t index = checkedIndex(letter);
  auto root = std::make_shared<const detail::doshost::Folder>(detail::doshost::openMountFolder(hostFolder));
  State::Drive& drive = state_->drives[index];
  drive = State::Drive{};
  drive.root = std::move(root);
  drive.hostFolder = hostFolder;
  state_->held = State::Held{};
}

void DosDisk::unmount(char letter) {
  const std::uint8_t index = checkedIndex(letter);
  state_->drives[index] = State::Drive{};
  state_->held = State::Held{};
  if (state_->current != index) return;
  for (std::uint8_t i = 0; i < kDosDriveLetters; ++i) {
    if (state_->drives[i].mounted()) {
      state_->current = i;
      return;
    }
  }
}

bool DosDisk::mounted(char letter) const {
  const auto index = letterIndex(letter);
  return index && state_->drives[*index].mounted();
}

std::string DosDisk::hostFolder(char letter) const {
  const auto index = letterIndex(letter);
  return index ? state_->drives[*index].hostFolder : std::string{};
}

void DosDisk::setVolumeLabel(char letter, std::string_view label) {
  const auto index = letterIndex(letter);
  if (!index || !state_->drives[*index].mounted()) {
    throw std::invalid_argument(std::string("no drive mounted at ") + letter);
  }
  std::string text(label.substr(0, kMaxLabel));
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  state_->drives[*index].volumeLabel = text;
}

std::optional<std::string> DosDisk::State::hostPathOf(std::uint8_t drive, std::string_view dosPath) {
  std::vector<std::string_view> parts = splitPath(dosPath);
  const auto name = parts.empty() ? std::nullopt : detail::dosnames::pathComponent(parts.back());
  if (!name) return std::nullopt;
  std::string parent = "\\";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) parent += std::string(parts[i]) + "\\";
  const Service service(*this);
  const auto resolved = resolve(drive, parent);
  if (resolved.error != 0) return std::nullopt;
  const auto entries = see(drive, resolved).listing;
  const auto* item = entries->find(*name);
  if (item == nullptr) return std::nullopt;
  return resolved.hostPath + "/" + std::string(entries->hostName(*item));
}

void DosDisk::setAttributes(char letter, std::string_view dosPath, std::uint8_t bits) {
  const auto index = letterIndex(letter);
  if (!index || !state_->drives[*index].mounted()) {
    throw std::invalid_argument(std::string("no drive mounted at ") + letter);
  }
  const std::optional<std::string> hostPath = state_->hostPathOf(*index, dosPath);
  if (!hostPath) throw std::invalid_argument("no such entry: " + std::string(dosPath));
  state_->drives[*index].extraAttributes[*hostPath] |=
      static_cast<std::uint8_t>(bits & (kDosReadOnly | kDosHidden | kDosSystem));
}

std::optional<std::string> DosDisk::hostName(char letter, std::string_view dosPath) {
  const auto index = letterIndex(letter);
  if (!index || !state_->drives[*index].mounted()) return std::nullopt;
  std::optional<std::string> hostPath = state_->hostPathOf(*index, dosPath);
  // Kept from the mounted folder on, without the leading "/".
  if (hostPath && !hostPath->empty() && hostPath->front() == '/') hostPath->erase(0, 1);
  return hostPath;
}

const DosDisk::State::Drive* DosDisk::State::driveAt(std::uint8_t drive) const {
  if (drive >= kDosDriveLetters || !drives[drive].mounted()) return nullptr;
  return &drives[drive];
}

DosDisk::State::Drive* DosDisk::State::driveAt(std::uint8_t drive) {
  return const_cast<Drive*>(static_cast<const State*>(this)->driveAt(drive));
}

// Takes a leading "X:" off the path. Nothing when the letter names no
// drive letter at all; the current drive when the path has none.
std::optional<std::uint8_t> DosDisk::State::parseDrive(std::string_view& path) const {
  if (path.size() < 2 || path[1] != ':') return current;
  const auto index = letterIndex(path[0]);
  path.remove_prefix(2);
  return index;
}

// The DOS names of a directory path from the drive's root: a path without
// a leading separator goes on from the current directory, "." stays and
// ".." goes up, never above the root. Nothing for a name DOS would refuse.
std::optional<std::vector<std::string>> DosDisk::State::namesOf(const Drive& drive, std::string_view directoryPath) {
  std::vector<std::string> names;
  if (directoryPath.empty() || !isSeparator(directoryPath.front())) {
    for (const auto part : splitPath(drive.currentDirectory)) names.emplace_back(part);
  }
  for (const auto part : splitPath(directoryPath)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!names.empty()) names.pop_back();
      continue;
    }
    auto name = detail::dosnames::pathComponent(part);
    if (!name) return std::nullopt;
    names.push_back(std::move(*name));
  }
  return names;
}

// The folders on the path already open from the last look-up are used
// again; the rest are opened one name at a time below them, each from its
// parent's descriptor, never through a link.
DosDisk::State::Resolved DosDisk::State::resolve(std::uint8_t drive, std::string_view directoryPath) {
  const Drive* d = driveAt(drive);
  if (d == nullptr) return Resolved::failure(kDosPathNotFound);
  auto parsed = namesOf(*d, directoryPath);
  if (!parsed) return Resolved::failure(kDosPathNotFound);
  std::vector<std::string>& names = *parsed;

  std::vector<Step>& path = held.path;
  if (held.drive != drive) path.clear();
  held.drive = drive;
  std::size_t shared = 0;
  while (shared < path.size() && shared < names.size() && path[shared].dosName == names[shared]) ++shared;
  // A folder held from an earlier look-up must still be where it was found:
  // one moved out of the mounted folder since (or removed, or replaced)
  // has left the drive, and all below it with it. From there on the names
  // are looked up again.
  for (std::size_t i = 0; i < shared; ++i) {
    const detail::doshost::Folder& parent = i == 0 ? *d->root : *path[i - 1].folder;
    if (!files->holds(parent, path[i].hostName.c_str(), path[i].identity)) shared = i;
  }
  path.resize(shared);
  for (std::size_t i = shared; i < names.size(); ++i) {
    const detail::doshost::Folder& parent = i == 0 ? *d->root : *path.back().folder;
    std::string hostPath = i == 0 ? std::string{} : path.back().hostPath;
    const Seen parentSeen = see(drive, hostPath, parent);
    const detail::dosdisk::Listing& entries = *parentSeen.listing;
    const auto* item = entries.find(names[i]);
    if (item == nullptr || !item->directory) return Resolved::failure(kDosPathNotFound);
    detail::doshost::Opened child = files->openChild(parent, entries.terminated(*item));
    if (!child.folder.valid()) return Resolved::failure(errorOf(child.refusal));
    hostPath += '/';
    hostPath += entries.hostName(*item);
    Step& step = path.emplace_back();
    step.dosName = names[i];
    // The last one's comes with its stat below.
    if (i + 1 < names.size()) step.identity = files->identify(child.folder);
    step.folder = std::make_shared<const detail::doshost::Folder>(std::move(child.folder));
    step.hostName = entries.hostName(*item);
    step.hostPath = std::move(hostPath);
  }
  Resolved resolved;
  resolved.dosPath = std::move(names);
  if (path.empty()) {
    resolved.folder = d->root;
    return resolved;
  }
  // Where a look-up ends the folder must be one this process may search.
  Step& last = path.back();
  if (!last.stat) {
    last.taken = files->now();
    last.stat = files->statFolder(*last.folder);
    if (last.identity.inode == 0) last.identity = {last.stat->version.device, last.stat->version.inode};
  }
  if (last.stat->refusal != detail::doshost::Refusal::none) return Resolved::failure(errorOf(last.stat->refusal));
  resolved.folder = last.folder;
  resolved.hostPath = last.hostPath;
  resolved.stat = last.stat;
  resolved.taken = last.taken;
  return resolved;
}

DosDisk::State::Seen DosDisk::State::see(std::uint8_t drive, const Resolved& resolved) {
  return see(drive, resolved.hostPath, *resolved.folder, resolved.stat ? &*resolved.stat : nullptr, resolved.taken);
}

// Only listings with folders in them are held, as only those are read again
// on the way to their folders. They are bounded: past so many names all
// are let go, and a long walk reads some folders again rather than hold
// without end.
DosDisk::State::Seen DosDisk::State::see(std::uint8_t drive, const std::string& hostPath,
                                         const detail::doshost::Folder& folder, const detail::doshost::FolderStat* stat,
                                         detail::doshost::Instant taken) {
  std::string key(1, static_cast<char>('A' + drive));
  key += hostPath;
  const auto found = held.seen.find(key);
  if (found != held.seen.end()) return found->second;
  Seen fresh;
  if (stat != nullptr) {
    fresh.stat = *stat;
  } else {
    taken = files->now();
    fresh.stat = files->statFolder(folder);
  }
  fresh.listing = listings.get(*files, folder, fresh.stat, taken);
  const std::size_t count = fresh.listing->entries.size();
  if (!fresh.listing->complete || !fresh.listing->holdsFolders) return fresh;
  if (held.names + count > kMaxHeldNames) {
    held.seen.clear();
    held.names = 0;
  }
  held.names += count;
  held.seen.emplace(std::move(key), fresh);
  return fresh;
}

void DosDisk::useHostFiles(detail::doshost::HostFiles* files) {
  state_->files = files != nullptr ? files : &detail::doshost::hostFiles();
}

void DosDisk::beginListing() { ++state_->brackets; }

void DosDisk::endListing() {
  if (state_->brackets > 0 && --state_->brackets == 0) state_->held = State::Held{};
}

std::uint8_t DosDisk::selectDisk(std::uint8_t drive) {
  if (state_->driveAt(drive) != nullptr) state_->current = drive;
  std::uint8_t letters = kLeastLastDrive;
  for (std::uint8_t i = 0; i < kDosDriveLetters; ++i) {
    if (state_->drives[i].mounted()) letters = std::max(letters, static_cast<std::uint8_t>(i + 1));
  }
  return letters;
}

std::uint8_t DosDisk::currentDisk() const { return state_->current; }

void DosDisk::setTransferArea(DiskTransferArea area) { state_->transferArea = area; }

DiskTransferArea DosDisk::transferArea() const { return state_->transferArea; }

DosResult DosDisk::setCurrentDirectory(std::string_view path) {
  std::string_view rest = detail::dosdisk::asciz(path);
  const auto drive = state_->parseDrive(rest);
  if (!drive || rest.empty()) return {true, kDosPathNotFound};
  const State::Service service(*state_);
  const auto resolved = state_->resolve(*drive, rest);
  if (resolved.error != 0) return {true, resolved.error};
  std::string joined = joinPath(resolved.dosPath);
  if (joined.size() > kMaxCurrentDirectory) return {true, kDosPathNotFound};
  state_->drives[*drive].currentDirectory = std::move(joined);
  return {};
}

DosResult DosDisk::currentDirectory(std::uint8_t drive, std::span<char, kDosPathBufferSize> buffer) const {
  buffer[0] = '\0';
  const std::uint8_t index = drive == 0 ? state_->current : static_cast<std::uint8_t>(drive - 1);
  const State::Drive* d = state_->driveAt(index);
  if (d == nullptr) return {true, kDosInvalidDrive};
  const std::size_t length = std::min(d->currentDirectory.size(), buffer.size() - 1);
  std::copy_n(d->currentDirectory.begin(), length, buffer.begin());
  buffer[length] = '\0';
  return {};
}

std::uint8_t EmulatedPc::dosSelectDisk(std::uint8_t drive) { return disk_.selectDisk(drive); }
std::uint8_t EmulatedPc::dosGetCurrentDisk() { return disk_.currentDisk(); }
void EmulatedPc::dosSetDiskTransferAddress(DiskTransferArea area) { disk_.setTransferArea(area); }
DiskTransferArea EmulatedPc::dosGetDiskTransferAddress() { return disk_.transferArea(); }
DosResult EmulatedPc::dosSetCurrentDirectory(std::string_view path) { return disk_.setCurrentDirectory(path); }
DosResult EmulatedPc::dosGetCurrentDirectory(std::uint8_t drive, std::span<char, kDosPathBufferSize> buffer) {
  return disk_.currentDirectory(drive, buffer);
}
DosResult EmulatedPc::dosFindFirstFile(std::string_view pattern, std::uint16_t attributes) {
  return disk_.findFirst(pattern, attributes);
}
DosResult EmulatedPc::dosFindNextFile() { return disk_.findNext(); }
void EmulatedPc::dosBeginListing() { disk_.beginListing(); }
void EmulatedPc::dosEndListing() { disk_.endListing(); }

}  // namespace fieldbox
