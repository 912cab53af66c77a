// Pictures of a page through the window front end's screen renderer: a
// pure function from screen memory and a font to pixels. A build without
// the renderer (no libpng headers) has no pictures.
#include "testing/pictures.hpp"

#include "fieldbox/emulated_pc.hpp"
#if FIELDBOX_HAVE_PNG
#include "fieldbox/window/screenshot.hpp"
#endif

namespace fieldbox::testing::pictures {
#if FIELDBOX_HAVE_PNG
namespace {

constexpr std::uint8_t kHighestMode = 7;

// The page in a machine of its own, as the renderer reads a machine: its
// screen memory and its cursor, and no mouse cursor.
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
#endif

bool writePng(const Page& page, const std::string& path, std::string& error) {
#if FIELDBOX_HAVE_PNG
  EmulatedPc scratch;
  putPage(scratch, page);
  return window::saveScreenshot(scratch, path, error);
#else
  (void)page;
  (void)path;
  error = "this build has no screen renderer (libpng's headers were missing when it was built)";
  return false;
#endif
}

}  // namespace fieldbox::testing::pictures
