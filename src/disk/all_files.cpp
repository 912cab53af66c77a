// ALLFILES and ALLDRIVES: the entries that match a DOS pattern, one name
// to an element in the 12-character layout, and the run of valid drives.
#include <algorithm>
#include <array>
#include <string_view>

#include "disk/elements.hpp"
#include "fieldbox/disk.hpp"
#include "fieldbox/platform.hpp"

namespace fieldbox {

namespace {

constexpr std::size_t kNameWidth = 12;
constexpr std::size_t kBaseWidth = 8;
// Each dot of a name pads it with spaces to the next of these columns
// before the dot is written: the extension's dot goes to column 8, and the
// second dot of ".." to column 11, where the last of the 12 places is.
constexpr std::array<std::size_t, 2> kDotColumns = {8, 11};

constexpr Integer kDone = 0;
// DOS is older than version 2, or the disk refused or failed the search
// (access denied, a folder that cannot be read to its end).
constexpr Integer kDosFailed = -1;
constexpr Integer kNoRoom = -2;

// Writes a DOS name into the first 12 bytes of element, and nothing more.
void layOutName(std::string_view name, String element) {
  std::size_t column = 0;
  std::size_t dots = 0;
  for (const char c : name) {
    if (c == '.') {
      const std::size_t target = dots < kDotColumns.size() ? kDotColumns[dots] : column;
      ++dots;
      for (; column < target; ++column) element[column] = ' ';
    } else if (dots == 0 && column >= kBaseWidth) {
      continue;
    }
    if (column < kNameWidth) element[column++] = c;
  }
}

}  // namespace

namespace detail::disk {

void allFiles(ConstString fileSpec, const Integer& fileAttributes, const Elements& fileNames, Integer& fileCount,
              Integer& fileStatus) {
  Platform& pc = platform();
  if (pc.dosGetVersion().major < 2) {
    fileStatus = kDosFailed;
    fileCount = 0;
    return;
  }
  const detail::disk::Listing listing(pc);
  const DiskTransferArea callerArea = pc.dosGetDiskTransferAddress();
  std::array<std::uint8_t, kDiskTransferAreaSize> searchArea{};
  pc.dosSetDiskTransferAddress(searchArea);

  const auto limit = static_cast<std::uint16_t>(fileCount);
  std::uint32_t count = 0;
  Integer status = kDone;
  const auto* nameBytes = reinterpret_cast<const char*>(searchArea.data() + kDtaNameOffset);
  DosResult r = pc.dosFindFirstFile(untilZero(fileSpec), static_cast<std::uint16_t>(fileAttributes));
  for (; !r.failed; r = pc.dosFindNextFile()) {
    ++count;
    if (count > limit) {
      status = kNoRoom;
      break;
    }
    const String element = fileNames(count - 1);
    if (element.size() < kNameWidth) {
      status = kNoRoom;
      break;
    }
    layOutName(untilZero(ConstString(nameBytes, kDtaNameLength)), element);
  }
  // The names before the failure are listed; the status says there may be
  // more.
  if (r.failed && !detail::disk::notThere(r)) status = kDosFailed;

  pc.dosSetDiskTransferAddress(callerArea);
  fileStatus = status;
  fileCount = countFound(count);
}

}  // namespace detail::disk

void ALLFILES(ConstString fileSpec, const Integer& fileAttributes, StringArray fileNames, Integer& fileCount,
              Integer& fileStatus) {
  const detail::disk::Elements elements(&fileNames, [](const void* array, std::size_t index) {
    const auto& span = *static_cast<const StringArray*>(array);
    return index < span.size() ? span[index] : String{};
  });
  detail::disk::allFiles(fileSpec, fileAttributes, elements, fileCount, fileStatus);
}

// Drives below the current one are not probed. The drive number is a byte,
// so the probe stops at the latest when it wraps.
void ALLDRIVES(Integer& driveCount) {
  Platform& pc = platform();
  const std::uint8_t current = pc.dosGetCurrentDisk();
  auto next = static_cast<std::uint8_t>(current + 1);
  while (next != 0) {
    pc.dosSelectDisk(next);
    if (pc.dosGetCurrentDisk() != next) break;
    next = static_cast<std::uint8_t>(next + 1);
  }
  pc.dosSelectDisk(current);
  driveCount = next;
}

}  // namespace fieldbox
