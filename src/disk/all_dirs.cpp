// ALLDIRS: the directory tree of a drive, breadth-first, with the caller's
// array as the queue of directories still to search.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "disk/elements.hpp"
#include "fieldbox/disk.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox {

namespace {

// The option's low byte is "_"; its high byte, 0 to 7, holds the extra
// search bits: read-only, hidden, system.
constexpr std::uint8_t kOptionMark = 0x5F;
constexpr std::uint8_t kOptionBits = 0x07;
constexpr std::size_t kRootTextLength = 3;
// A backslash and a DOS path of up to 63 characters, the longest path
// that Set Current Directory can enter: Get Current Directory's buffer
// holds it with its zero byte.
constexpr std::size_t kMaxPath = kDosPathBufferSize;

constexpr Integer kDone = 0;
// The drive failed the walk: it cannot be selected (or DOS is too old),
// it refused or failed a search or a change into a directory (so the
// directories listed may not be all), or its current directory could not
// be put back.
constexpr Integer kDriveFailed = -1;
constexpr Integer kNoRoom = -2;

std::uint16_t searchAttributes(Integer option) {
  const auto word = static_cast<std::uint16_t>(option);
  const auto mark = static_cast<std::uint8_t>(word & 0xFF);
  const auto bits = static_cast<std::uint8_t>(word >> 8);
  if (mark == kOptionMark && bits <= kOptionBits) return static_cast<std::uint16_t>(kDosDirectory | bits);
  return kDosDirectory;
}

using detail::disk::untilZero;

std::string_view currentDirectory(Platform& pc, std::array<char, kDosPathBufferSize>& buffer) {
  buffer.fill('\0');
  pc.dosGetCurrentDirectory(0, buffer);
  return untilZero(ConstString(buffer.data(), buffer.size() - 1));
}

void writeText(String element, std::string_view text) {
  std::copy(text.begin(), text.end(), element.begin());
  element[text.size()] = '\0';
}

struct Walk {
  Platform& pc;
  const detail::disk::Elements& directories;
  std::uint16_t limit;
  std::uint16_t attributes;
  std::array<char, kRootTextLength> rootText;
  std::span<const std::uint8_t> searchArea;
  std::uint32_t count = 1;
  // The drive's current directory as the call found it, after the root
  // text: the routine's own copy, which no element of the caller's can
  // overwrite, even one that shares element 1's text.
  std::array<char, kRootTextLength + kDosPathBufferSize> recorded{};
  std::size_t recordedLength = 0;
  bool incomplete = false;

  // Steps from selecting the drive to the end of the walk; the status.
  Integer run(std::uint8_t driveNumber) {
    pc.dosSelectDisk(driveNumber);
    if (pc.dosGetCurrentDisk() != driveNumber) return kDriveFailed;

    std::array<char, kDosPathBufferSize> buffer{};
    const std::string_view saved = currentDirectory(pc, buffer);
    const String first = directories(0);
    if (kRootTextLength + saved.size() >= first.size()) return kNoRoom;
    std::copy(rootText.begin(), rootText.end(), recorded.begin());
    std::copy(saved.begin(), saved.end(), recorded.begin() + kRootTextLength);
    recordedLength = kRootTextLength + saved.size();
    writeText(first, std::string_view(recorded.data(), recordedLength));

    pc.dosSetCurrentDirectory(std::string_view(rootText.data(), rootText.size()));
    std::size_t fill = 0;
    std::size_t scan = 0;
    while (true) {
      const Integer status = searchHere(fill);
      if (status != kDone) return status;
      // A directory that cannot be entered is passed over; searching on in
      // the previous one would list its subdirectories a second time. One
      // gone since it was listed lacks nothing; one the disk will not let
      // the walk into keeps what is in it from the listing.
      do {
        ++scan;
        if (scan > fill) return incomplete ? kDriveFailed : kDone;
        const DosResult entered = pc.dosSetCurrentDirectory(untilZero(directories(scan)));
        if (!entered.failed) break;
        incomplete = incomplete || !detail::disk::notThere(entered);
      } while (true);
    }
  }

  // Changes back to the directory recorded. Where it has gone from the
  // disk since, the drive's root is the one directory certain to be there:
  // the walk goes there rather than stay in the last directory it entered,
  // and says that the drive's current directory could not be put back.
  Integer goBack(Integer status) {
    if (recordedLength == 0) return status;
    if (!pc.dosSetCurrentDirectory(std::string_view(recorded.data(), recordedLength)).failed) return status;
    pc.dosSetCurrentDirectory(std::string_view(rootText.data(), rootText.size()));
    return status == kDone ? kDriveFailed : status;
  }

  // Adds the subdirectories of the current directory after fill.
  Integer searchHere(std::size_t& fill) {
    std::array<char, kDosPathBufferSize> buffer{};
    const std::string_view here = currentDirectory(pc, buffer);
    DosResult r = pc.dosFindFirstFile("*.*", attributes);
    for (; !r.failed; r = pc.dosFindNextFile()) {
      if ((searchArea[kDtaAttributeOffset] & kDosDirectory) == 0) continue;
      const auto* nameBytes = reinterpret_cast<const char*>(searchArea.data() + kDtaNameOffset);
      const std::string_view name = untilZero(ConstString(nameBytes, kDtaNameLength));
      if (name.empty() || name.front() == '.') continue;
      const std::size_t length = 1 + here.size() + (here.empty() ? 0 : 1) + name.size();
      ++count;
      if (count > limit) return kNoRoom;
      ++fill;
      const String element = directories(fill);
      // A path longer than DOS can enter (a host folder can be deeper
      // than any DOS disk) finds no room in the path buffer, as one too
      // long for its element finds none there: the walk stops at it, and
      // the count says where.
      if (length > kMaxPath || length >= element.size()) return kNoRoom;
      std::array<char, kMaxPath> path{};
      std::size_t at = 0;
      const auto append = [&](std::string_view piece) {
        for (const char c : piece) path[at++] = c;
      };
      append("\\");
      append(here);
      if (!here.empty()) append("\\");
      append(name);
      writeText(element, std::string_view(path.data(), length));
    }
    incomplete = incomplete || !detail::disk::notThere(r);
    return kDone;
  }
};

}  // namespace

namespace detail::disk {

void allDirs(const Elements& directories, Integer& dirCount, ConstString drive, Integer& dirStatus) {
  Platform& pc = platform();
  if (pc.dosGetVersion().major < 2) {
    dirStatus = kDriveFailed;
    dirCount = 1;
    return;
  }
  const detail::disk::Listing listing(pc);
  const DiskTransferArea callerArea = pc.dosGetDiskTransferAddress();
  std::array<std::uint8_t, kDiskTransferAreaSize> searchArea{};
  pc.dosSetDiskTransferAddress(searchArea);

  // An empty drive string reads as a zero byte, which names no drive.
  const char letter = drive.empty() ? '\0' : drive.front();
  const auto code = static_cast<std::uint8_t>(letter);
  const auto driveNumber = static_cast<std::uint8_t>(code > 0x60 ? code - 0x61 : code - 0x41);
  Walk walk{
      pc,        directories, static_cast<std::uint16_t>(dirCount), searchAttributes(dirStatus), {letter, ':', '\\'},
      searchArea};
  const std::uint8_t savedDrive = pc.dosGetCurrentDisk();
  const Integer status = walk.goBack(walk.run(driveNumber));

  const String first = directories(0);
  std::fill(first.begin(), first.end(), '\0');
  std::copy_n(walk.rootText.begin(), std::min(first.size(), kRootTextLength), first.begin());
  pc.dosSelectDisk(savedDrive);
  pc.dosSetDiskTransferAddress(callerArea);
  dirStatus = status;
  dirCount = countFound(walk.count);
}

}  // namespace detail::disk

void ALLDIRS(StringArray directories, Integer& dirCount, ConstString drive, Integer& dirStatus) {
  const detail::disk::Elements elements(&directories, [](const void* array, std::size_t index) {
    const auto& span = *static_cast<const StringArray*>(array);
    return index < span.size() ? span[index] : String{};
  });
  detail::disk::allDirs(elements, dirCount, drive, dirStatus);
}

}  // namespace fieldbox
