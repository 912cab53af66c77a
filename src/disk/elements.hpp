// A caller's string array as the listings reach it: element i from 0, or
// an empty string past the array's end. The C++ API's span and the C
// binding's descriptors both fit behind it, and nothing is copied.
#ifndef FIELDBOX_SRC_DISK_ELEMENTS_HPP
#define FIELDBOX_SRC_DISK_ELEMENTS_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fieldbox/platform.hpp"
#include "fieldbox/types.hpp"

namespace fieldbox::detail::disk {

class Elements {
 public:
  using At = String (*)(const void* array, std::size_t index);
  Elements(const void* array, At at) : array_(array), at_(at) {}
  String operator()(std::size_t index) const { return at_(array_, index); }

 private:
  const void* array_;
  At at_;
};

// The text of a string up to its first zero byte, never past its end.
inline std::string_view untilZero(ConstString text) {
  const auto zero = std::find(text.begin(), text.end(), '\0');
  return {text.data(), static_cast<std::size_t>(zero - text.begin())};
}

// The count a listing gives back. One past a full array of 65,535
// elements is 65,536, which the caller's 16-bit integer cannot hold: it
// stays at 65,535 (-1 to BASIC) with the status that says the array is
// full, rather than wrap to 0.
inline Integer countFound(std::uint32_t count) {
  return static_cast<Integer>(static_cast<std::uint16_t>(std::min<std::uint32_t>(count, 0xFFFF)));
}

// Whether a search or a change of directory failed only because what it
// names is not there (no matching entry, no such path), rather than
// because the disk refused or failed it (access denied, a read fault). A
// platform that gives no error code counts as the former.
inline bool notThere(const DosResult& result) {
  return result.errorCode == 0 || result.errorCode == kDosNoMoreFiles || result.errorCode == kDosFileNotFound ||
         result.errorCode == kDosPathNotFound;
}

// A routine's run of directory services, bracketed for the platform from
// here to the end of the scope.
class Listing {
 public:
  explicit Listing(Platform& pc) : pc_(pc) { pc_.dosBeginListing(); }
  ~Listing() { pc_.dosEndListing(); }
  Listing(const Listing&) = delete;
  Listing& operator=(const Listing&) = delete;

 private:
  Platform& pc_;
};

// The routines behind ALLDIRS and ALLFILES, over either kind of array.
void allDirs(const Elements& directories, Integer& dirCount, ConstString drive, Integer& dirStatus);
void allFiles(ConstString fileSpec, const Integer& fileAttributes, const Elements& fileNames, Integer& fileCount,
              Integer& fileStatus);

}  // namespace fieldbox::detail::disk

#endif  // FIELDBOX_SRC_DISK_ELEMENTS_HPP
