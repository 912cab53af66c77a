// The emulated DOS drives, current directory, disk transfer area and file
// search, mapped onto host folders.
#ifndef FIELDBOX_EMULATED_DOS_DISK_HPP
#define FIELDBOX_EMULATED_DOS_DISK_HPP

#include <cstdint>
#include <span>
#include <string_view>

#include "fieldbox/platform.hpp"

namespace fieldbox {

class DosDisk {
 public:
  std::uint8_t selectDisk(std::uint8_t drive);
  std::uint8_t currentDisk() const;
  void setTransferArea(DiskTransferArea area) { transferArea_ = area; }
  DiskTransferArea transferArea() const { return transferArea_; }
  DosResult setCurrentDirectory(std::string_view path);
  DosResult currentDirectory(std::uint8_t drive, std::span<char, 64> buffer) const;
  DosResult findFirst(std::string_view pattern, std::uint16_t attributes);
  DosResult findNext();

 private:
  DiskTransferArea transferArea_{};
};

}  // namespace fieldbox

#endif  // FIELDBOX_EMULATED_DOS_DISK_HPP
