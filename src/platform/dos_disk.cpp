// The emulated DOS drives. Until drives are mounted there is one drive, A:,
// holding nothing: every search fails with no more files.
#include "fieldbox/emulated/dos_disk.hpp"

#include "fieldbox/emulated_pc.hpp"

namespace fieldbox {

std::uint8_t DosDisk::selectDisk(std::uint8_t) { return 1; }
std::uint8_t DosDisk::currentDisk() const { return 0; }
DosResult DosDisk::setCurrentDirectory(std::string_view) { return {true, kDosPathNotFound}; }
DosResult DosDisk::currentDirectory(std::uint8_t, std::span<char, 64> buffer) const {
  buffer[0] = '\0';
  return {};
}
DosResult DosDisk::findFirst(std::string_view, std::uint16_t) { return {true, kDosNoMoreFiles}; }
DosResult DosDisk::findNext() { return {true, kDosNoMoreFiles}; }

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
