// PNG through libpng's simplified interface, which reports failures in its
// image record instead of jumping out of the caller; libpng is opened at
// the first PNG.
#include "fieldbox/kit/png.hpp"

#include "kit/png_library.hpp"

namespace fieldbox::kit {
namespace {

constexpr std::size_t kRgbBytes = 3;

std::vector<std::uint8_t> rgbBytes(const PixelBuffer& image) {
  // Rows lie end to end without padding, which is what the row stride of 0 in the libpng calls
  // below stands for.
  std::vector<std::uint8_t> rgb(image.pixels.size() * kRgbBytes);
  std::size_t at = 0;
  for (const std::uint32_t pixel : image.pixels) {
    // Red comes from bits 16 to 23, so 0x123456 becomes 0x12, 0x34, 0x56; the top byte of the
    // pixel is dropped.
    rgb[at++] = static_cast<std::uint8_t>(pixel >> 16);
    rgb[at++] = static_cast<std::uint8_t>(pixel >> 8);
    rgb[at++] = static_cast<std::uint8_t>(pixel);
  }
  return rgb;
}

png_image imageHeader(const PixelBuffer& image) {
  // libpng wants the record zeroed and its version set before the first call.
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(image.width);
  header.height = static_cast<png_uint_32>(image.height);
  header.format = PNG_FORMAT_RGB;
  return header;
}

bool validSize(const PixelBuffer& image, std::string& error) {
  // The signs are checked first because a negative size would turn huge in the cast, and the
  // product is taken in size_t so that it cannot overflow int.
  if (image.width > 0 && image.height > 0 &&
      image.pixels.size() == static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    return true;
  }
  error = "fieldbox: no image to write";
  return false;
}

}  // namespace

bool encodePng(const PixelBuffer& image, std::vector<std::uint8_t>& png, std::string& error) {
  const PngLibrary* library = pngLibrary(error);
  // When the library is missing, its message stays in error, as the size is not checked then.
  if (library == nullptr || !validSize(image, error)) return false;
  const std::vector<std::uint8_t> rgb = rgbBytes(image);
  png_image header = imageHeader(image);
  png_alloc_size_t size = 0;
  // With no memory given, libpng says how much the file takes.
  if (library->writeToMemory(&header, nullptr, &size, 0, rgb.data(), 0, nullptr) == 0) {
    error = std::string("fieldbox: cannot encode the PNG: ") + header.message;
    library->free(&header);
    return false;
  }
  png.resize(size);
  // The second pass starts from a fresh record, so nothing the sizing pass left in it carries
  // over.
  header = imageHeader(image);
  if (library->writeToMemory(&header, png.data(), &size, 0, rgb.data(), 0, nullptr) == 0) {
    error = std::string("fieldbox: cannot encode the PNG: ") + header.message;
    library->free(&header);
    return false;
  }
  // The second call sets size to the bytes it wrote, and the vector is cut to that.
  png.resize(size);
  return true;
}

bool writePng(const PixelBuffer& image, const std::string& path, std::string& error) {
  const PngLibrary* library = pngLibrary(error);
  if (library == nullptr || !validSize(image, error)) return false;
  const std::vector<std::uint8_t> rgb = rgbBytes(image);
  png_image header = imageHeader(image);
  if (library->writeToFile(&header, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
    error = "fieldbox: cannot write " + path + ": " + header.message;
    library->free(&header);
    return false;
  }
  return true;
}

bool readPng(const std::string& path, PixelBuffer& image, std::string& error) {
  const PngLibrary* library = pngLibrary(error);
  if (library == nullptr) return false;
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  if (library->beginReadFromFile(&header, path.c_str()) == 0) {
    error = "fieldbox: cannot read " + path + ": " + header.message;
    library->free(&header);
    return false;
  }
  // This must come after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which depends on it: a 3 by 2 image takes 18 bytes.
  header.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(header));
  // With no background colour given, libpng lays transparent pixels over what the buffer holds,
  // here zeros, so they come out on black.
  if (library->finishRead(&header, nullptr, rgb.data(), 0, nullptr) == 0) {
    error = "fieldbox: cannot read " + path + ": " + header.message;
    library->free(&header);
    return false;
  }
  // The caller's image is touched only once decoding has succeeded; a failed read leaves it as it
  // was.
  image.resize(static_cast<int>(header.width), static_cast<int>(header.height));
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint8_t* p = &rgb[i * kRgbBytes];
    image.pixels[i] = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  }
  return true;
}

}  // namespace fieldbox::kit
