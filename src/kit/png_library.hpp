// libpng, opened from libpng16.so.16 at the first PNG written or read (see
// run_time_library.hpp): the calls of its simplified interface.
#ifndef FIELDBOX_SRC_KIT_PNG_LIBRARY_HPP
#define FIELDBOX_SRC_KIT_PNG_LIBRARY_HPP

#include <png.h>

#include <string>

namespace fieldbox::kit {

inline constexpr const char* kPngLibraryVariable = "FIELDBOX_PNG_LIBRARY";

struct PngLibrary {
  decltype(&png_image_write_to_file) writeToFile;
  decltype(&png_image_write_to_memory) writeToMemory;
  decltype(&png_image_begin_read_from_file) beginReadFromFile;
  decltype(&png_image_finish_read) finishRead;
  decltype(&png_image_free) free;
};

// libpng's calls, or null with the reason in error.
const PngLibrary* pngLibrary(std::string& error);

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_PNG_LIBRARY_HPP
