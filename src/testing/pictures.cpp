// Pictures of a page through the window front end's screen renderer: a
// pure function from screen memory and a font to pixels, in a library of
// its own over this one (fieldbox_render). A program that links it has its
// C entry point, fieldbox_screenshot; one that does not gets no pictures.
// The reference is weak, so this library needs nothing of the renderer.
#include "testing/pictures.hpp"

#include <array>
#include <cstddef>

#include "fieldbox/emulated_pc.hpp"

extern "C" int fieldbox_screenshot(const char* path, char* error, std::size_t errorSize) __attribute__((weak));

namespace fieldbox::testing::pictures {
namespace {

constexpr std::uint8_t kHighestMode = 7;

// The page in a machine of its own, as the renderer reads a machine: its
// screen memory, its cursor, no mouse cursor.
void putPage(EmulatedPc& pc, const Page& page) {
  if (page.mode <= kHighestMode) pc.video().setMode(page.mode);
  for (std::uint8_t r = 0; r < page.rows && r < pc.video().rows(); ++r) {
    for (std::uint8_t c = 0; c < page.columns && c < pc.video().columns(); ++c) {
      const Cell cell = page.at(r, c);
      pc.video().putCell(r, c, {cell.character, cell.attribute});
    }
  }
  pc.video().setCursorPosition(pc.video().activePage(), page.cursorRow, page.cursorColumn);
  pc.video().setCursorShape(static_cast<std::uint8_t>(page.cursorShape >> 8),
                            static_cast<std::uint8_t>(page.cursorShape & 0xFF));
}

}  // namespace

bool writePng(const Page& page, const std::string& path, std::string& error) {
  if (fieldbox_screenshot == nullptr) {
    error = "the program has no screen renderer (it links no fieldbox_render)";
    return false;
  }
  EmulatedPc scratch;
  putPage(scratch, page);
  // The renderer draws the machine in force: the scratch one, for as long
  // as it takes.
  Platform& previous = platform();
  setPlatform(scratch);
  std::array<char, 256> reason{};
  const bool written = fieldbox_screenshot(path.c_str(), reason.data(), reason.size()) == 0;
  setPlatform(previous);
  if (!written) error = reason.data();
  return written;
}

}  // namespace fieldbox::testing::pictures
