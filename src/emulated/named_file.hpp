// The files a person names to the library through the environment (a
// script, a recording to replay, a font), read whole with a bound on their
// size, and never blocking: a FIFO with no writer reads as empty, one whose
// writer falls silent is given up after a while, and a device (/dev/zero,
// a terminal) or a folder is refused rather than read.
#ifndef FIELDBOX_SRC_EMULATED_NAMED_FILE_HPP
#define FIELDBOX_SRC_EMULATED_NAMED_FILE_HPP

#include <chrono>
#include <cstddef>
#include <string>

namespace fieldbox::detail {

// How long a pipe's writer may send nothing before the read gives up.
inline constexpr std::chrono::milliseconds kPipeSilence{5000};

// The bytes of path into text; false with why in error ("is larger than
// 16 MB", "is a device, not a file", ...), worded to follow the path.
bool readNamedFile(const std::string& path, std::size_t limit, std::string& text, std::string& error,
                   std::chrono::milliseconds silence = kPipeSilence);

}  // namespace fieldbox::detail

#endif  // FIELDBOX_SRC_EMULATED_NAMED_FILE_HPP
