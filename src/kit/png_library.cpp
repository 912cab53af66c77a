/*
 * Loads libpng on the first request and hands out one shared table of its calls. A function-local
 * static does the opening and resolving in its constructor, so the outcome is fixed for the
 * process: later requests get the same table, or the same failure text without another attempt.
 */
#include "kit/png_library.hpp"

#include "kit/run_time_library.hpp"

namespace fieldbox::kit {
namespace {

constexpr RunTimeLibrary kPng = {"libpng16.so.16", kPngLibraryVariable, "libpng16-16",
                                 "PNG files (screenshots) need libpng"};

struct LoadedPng {
  PngLibrary calls{};
  bool complete = false;
  std::string failure;

  LoadedPng() {
    void* library = openLibrary(kPng, failure);
    if (library == nullptr) return;
    CallResolver get(library);
    get("png_image_write_to_file", calls.writeToFile);
    get("png_image_write_to_memory", calls.writeToMemory);
    get("png_image_begin_read_from_file", calls.beginReadFromFile);
    get("png_image_finish_read", calls.finishRead);
    get("png_image_free", calls.free);
    failure = get.fault(kPng);
    complete = failure.empty();
  }
};

}  // namespace

const PngLibrary* pngLibrary(std::string& error) {
  static const LoadedPng png;
  if (png.complete) return &png.calls;
  error = png.failure;
  return nullptr;
}

}  // namespace fieldbox::kit
