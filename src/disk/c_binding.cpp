// The disk routines as C symbols. The arrays are the caller's descriptors
// as they lie; the count argument is trusted, as the BASIC host trusted it,
// and element 1, which the CALL names, is always there.
#include <algorithm>
#include <cstdint>

#include "disk/elements.hpp"
#include "fieldbox/c/disk.h"
#include "fieldbox/disk.hpp"
#include "frame/c_string.hpp"

using namespace fieldbox;

namespace {

struct Descriptors {
  fieldbox_string* first;
  std::size_t count;
};

detail::disk::Elements elementsOf(const Descriptors& array) {
  return detail::disk::Elements(&array, [](const void* context, std::size_t index) {
    const auto& a = *static_cast<const Descriptors*>(context);
    return a.first != nullptr && index < a.count ? toString(&a.first[index]) : String{};
  });
}

std::size_t trustedCount(const int16_t* count) { return std::max<std::size_t>(1, static_cast<std::uint16_t>(*count)); }

}  // namespace

extern "C" {

void ALLDIRS(fieldbox_string* directories, int16_t* dirCount, fieldbox_string* drive, int16_t* dirStatus) {
  const Descriptors array{directories, trustedCount(dirCount)};
  detail::disk::allDirs(elementsOf(array), *dirCount, toConstString(drive), *dirStatus);
}

void ALLFILES(fieldbox_string* fileSpec, int16_t* fileAttributes, fieldbox_string* fileNames, int16_t* fileCount,
              int16_t* fileStatus) {
  const Descriptors array{fileNames, trustedCount(fileCount)};
  detail::disk::allFiles(toConstString(fileSpec), *fileAttributes, elementsOf(array), *fileCount, *fileStatus);
}

void ALLDRIVES(int16_t* driveCount) { fieldbox::ALLDRIVES(*driveCount); }

}  // extern "C"
