/// \file
/// The emulated text screen as a VGA draws it, dot for dot: a pure function
/// from what screen memory, the BIOS cursor and the mouse driver hold, and a
/// font, to a buffer of pixels. The window shows these pixels, screenshots
/// are made of them, and any other front end may draw with them.
///
/// What the adapter does, and so the renderer:
/// - Text modes scan out 720 x 400 dots: 80 columns of 9-dot cells, or 40
///   columns of cells whose dots are doubled across (18 wide), 25 rows of
///   the font's height (16 lines). Dots 0 to 7 of a cell are the glyph's;
///   the ninth repeats the eighth for the line characters C0h to DFh, so
///   that their lines join, and is background for every other character.
/// - The sixteen colours are the VGA's default palette. Attribute bit 7
///   makes the character blink (the default after a mode set), or, when the
///   options ask for it, selects the bright backgrounds 8 to 15 instead.
/// - Blinking characters show their foreground for 16 frames and hide it
///   for 16; the cursor is shown for 8 frames and hidden for 8, at the 70
///   frames a second of the 400-line modes.
/// - The cursor fills scan lines of its cell in the cell's foreground
///   colour. Shapes given on the 8-line scale of the colour graphics
///   adapter, or the 14-line one of the monochrome adapter, are rescaled to
///   the 16-line cell as the VGA BIOS's cursor emulation does.
/// - Mode 7 shows the monochrome attributes: 00h, 08h, 80h and 88h show
///   nothing; 70h is reverse video (black on grey); a foreground of 1 on a
///   black background underlines the character on scan line 13; bit 3 is
///   the intense (white) foreground; everything else is grey on black.
/// - The mouse driver's text cursor is the cell under it with its
///   character and attribute word ANDed with the screen mask and XORed with
///   the cursor mask (the driver's defaults 77FFh and 7700h swap the cell's
///   colours and drop its blink and intensity).
/// - A graphics mode shows a black 640 x 400 screen: this renderer draws
///   text only.
#ifndef FIELDBOX_KIT_SCREEN_IMAGE_HPP
#define FIELDBOX_KIT_SCREEN_IMAGE_HPP

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"
#include "fieldbox/kit/font.hpp"
#include "fieldbox/platform.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::kit {

/// \defgroup kit The screen's look
/// \brief What every front end that draws the screen itself shares: the
/// PC's font, its sixteen colours, the screen drawn as a VGA draws it, and
/// PNG files of it. The window, the page, screenshots and the replay's
/// pictures all draw with these, so they look alike dot for dot. libpng is
/// opened when first needed, so the library loads without it.
/// @{

/// A text cell's dots across at 80 columns.
inline constexpr int kCellDots = 9;
/// The screen a graphics mode shows, in pixels across.
inline constexpr int kGraphicsWidth = 640;
/// The screen a graphics mode shows, in pixels down.
inline constexpr int kGraphicsHeight = 400;
/// The rows of every text mode.
inline constexpr int kTextRows = 25;
/// The most columns a text mode has.
inline constexpr int kMaxColumns = 80;

/// The 400-line modes' vertical frequency, which the blink counters count.
inline constexpr double kFramesPerSecond = 70.086;
/// The cursor is on for 8 frames, then off for 8.
inline constexpr unsigned kCursorBlinkFrames = 8;
/// A blinking character is on for 16 frames, then off for 16.
inline constexpr unsigned kTextBlinkFrames = 16;

/// The mouse driver's text screen mask after a reset.
inline constexpr std::uint16_t kDefaultScreenMask = 0x77FF;
/// The mouse driver's text cursor mask after a reset.
inline constexpr std::uint16_t kDefaultCursorMask = 0x7700;

/// What the adapter scans out, read from the machine's devices.
struct ScreenSnapshot {
  std::uint8_t mode = 3;                                     ///< the video mode
  bool text = true;                                          ///< a text mode
  bool monochrome = false;                                   ///< mode 7
  std::uint8_t columns = 80;                                 ///< 40 or 80
  std::array<Video::Cell, kMaxColumns * kTextRows> cells{};  ///< columns x 25, row by row
  bool cursorShown = false;                                  ///< the BIOS cursor; its start line's bit 5 hides it
  std::uint8_t cursorRow = 0;                                ///< the cursor's row, from 0
  std::uint8_t cursorColumn = 0;                             ///< the cursor's column, from 0
  std::uint8_t cursorStart = 6;                              ///< the cursor's first scan line, as the BIOS holds it
  std::uint8_t cursorEnd = 7;                                ///< the cursor's last scan line
  bool mouseShown = false;                                   ///< the mouse driver's text cursor is shown
  std::uint8_t mouseRow = 0;                                 ///< the cell under the mouse cursor, from 0
  std::uint8_t mouseColumn = 0;                              ///< the cell under the mouse cursor, from 0
  std::uint16_t mouseScreenMask = kDefaultScreenMask;        ///< ANDed with the cell under the mouse
  std::uint16_t mouseCursorMask = kDefaultCursorMask;        ///< then XORed with it
};

/// Reads the active page, the cursor and the mouse cursor without a BIOS
/// or driver call, so that showing the screen leaves no trace in a test's
/// call logs.
/// \param pc  the machine.
/// \return what its adapter scans out now.
ScreenSnapshot captureScreen(EmulatedPc& pc);

/// Where both blink counters are.
struct BlinkPhase {
  bool cursorOn = true;  ///< the cursor is drawn
  bool textOn = true;    ///< blinking characters show their foreground
  /// Equal when both counters are.
  friend bool operator==(const BlinkPhase&, const BlinkPhase&) = default;
};

/// The blink counters a while after the screen began.
/// \param sinceStart  time since the screen began.
/// \return where both counters are then.
BlinkPhase blinkPhaseAt(std::chrono::nanoseconds sinceStart);

/// The time until the blink next changes.
/// \param sinceStart  time since the screen began.
/// \return the time from then to the next change of either counter.
std::chrono::nanoseconds untilNextBlink(std::chrono::nanoseconds sinceStart);

/// Choices of how the screen is drawn.
struct RenderOptions {
  bool brightBackground = false;  ///< attribute bit 7 as bright background, not blink
};

/// Pixels as 0x00RRGGBB, row after row.
struct PixelBuffer {
  int width = 0;                      ///< pixels across
  int height = 0;                     ///< pixels down
  std::vector<std::uint32_t> pixels;  ///< width x height of them
  /// Sets the size. The pixels are not moved to their new rows: draw the
  /// image anew after it.
  /// \param newWidth  pixels across.
  /// \param newHeight  pixels down.
  void resize(int newWidth, int newHeight);
};

/// The size of the screen image and of its cells.
struct ScreenGeometry {
  int width = 720;            ///< pixels across
  int height = 400;           ///< pixels down
  int cellWidth = kCellDots;  ///< pixels across a cell: 18 at 40 columns
  int cellHeight = 16;        ///< pixels down a cell: the font's height
  int dotWidth = 1;           ///< pixels a dot is wide: 2 at 40 columns
};

/// The geometry a screen has in a font.
/// \param screen  what the adapter scans out.
/// \param font  the font it is drawn in.
/// \return the image's and the cells' size.
ScreenGeometry geometryOf(const ScreenSnapshot& screen, const Font& font);

/// The scan lines the cursor covers in a cell.
struct CursorLines {
  bool shown = false;      ///< false where the adapter draws none (a start below the end)
  std::uint8_t first = 0;  ///< the first line covered
  std::uint8_t last = 0;   ///< the last line covered
  /// Equal when all three are.
  friend bool operator==(const CursorLines&, const CursorLines&) = default;
};

/// The scan lines the cursor covers, rescaled as the VGA BIOS does.
/// \param startLine  the cursor's start line, as the BIOS holds it.
/// \param endLine  its end line.
/// \param cellHeight  the lines of a cell.
/// \return the lines covered in a cell cellHeight lines high.
CursorLines cursorLines(std::uint8_t startLine, std::uint8_t endLine, std::uint8_t cellHeight);

/// How one cell looks at one moment: everything its pixels depend on.
struct CellLook {
  std::uint8_t character = ' ';   ///< the glyph drawn
  std::uint8_t foreground = 7;    ///< palette colour; equal to background while blinked off
  std::uint8_t background = 0;    ///< palette colour
  bool underline = false;         ///< mode 7's underline
  bool cursor = false;            ///< the cursor lines below are drawn in cursorColour
  std::uint8_t cursorColour = 7;  ///< palette colour of the cursor
  std::uint8_t cursorFirst = 0;   ///< the cursor's first scan line
  std::uint8_t cursorLast = 0;    ///< the cursor's last scan line
  bool blinks = false;            ///< attribute bit 7 blinks the glyph (and its underline)
  /// Equal when the cells look the same.
  friend bool operator==(const CellLook&, const CellLook&) = default;
};

/// How a cell of the screen looks.
/// \param screen  what the adapter scans out.
/// \param row  the cell's row, from 0.
/// \param column  the cell's column, from 0.
/// \param cursor  the cursor's lines, from cursorLines().
/// \param phase  the blink counters.
/// \param options  how the screen is drawn.
/// \return the cell's look.
CellLook cellLook(const ScreenSnapshot& screen, int row, int column, const CursorLines& cursor, BlinkPhase phase,
                  const RenderOptions& options);

/// Draws one cell's look at its place.
/// \param look  the cell's look.
/// \param font  the font.
/// \param geometry  the image's geometry.
/// \param row  the cell's row, from 0.
/// \param column  the cell's column, from 0.
/// \param[in,out] out  the image, already of the geometry's size.
void drawCell(const CellLook& look, const Font& font, const ScreenGeometry& geometry, int row, int column,
              PixelBuffer& out);

/// Draws the whole screen.
/// \param screen  what the adapter scans out.
/// \param font  the font.
/// \param phase  the blink counters.
/// \param options  how the screen is drawn.
/// \param[out] out  the image, resized to the screen's geometry.
void renderScreen(const ScreenSnapshot& screen, const Font& font, BlinkPhase phase, const RenderOptions& options,
                  PixelBuffer& out);

/// A rectangle of pixels.
struct PixelRect {
  int x = 0;       ///< the left column
  int y = 0;       ///< the top row
  int width = 0;   ///< pixels across
  int height = 0;  ///< pixels down
  /// Equal when all four are.
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// Keeps a pixel buffer in step with the screen and redraws only the cells
/// whose look changed since the last paint: those whose character or
/// attribute changed, those the cursor and the mouse cursor left or
/// reached, and the blinking ones when the blink turns.
class ScreenPainter {
 public:
  /// Brings an image up to date. A new geometry repaints everything.
  /// \param screen  what the adapter scans out.
  /// \param font  the font.
  /// \param phase  the blink counters.
  /// \param options  how the screen is drawn.
  /// \param[in,out] out  the image of the last paint.
  /// \param[out] dirty  the rectangles repainted, one a text row at most.
  void paint(const ScreenSnapshot& screen, const Font& font, BlinkPhase phase, const RenderOptions& options,
             PixelBuffer& out, std::vector<PixelRect>& dirty);
  /// The next paint redraws every cell.
  void invalidate() { valid_ = false; }
  /// \return the cells drawn by every paint so far.
  std::uint64_t cellsDrawn() const { return cellsDrawn_; }

 private:
  struct FIELDBOX_INTERNAL Pass;  // one paint's screen, font, options and changed rows
  bool restart(const ScreenSnapshot& screen, const ScreenGeometry& geometry, bool text, const RenderOptions& options,
               PixelBuffer& out);
  void paintAll(Pass& pass);
  void paintChanges(Pass& pass);
  void consider(Pass& pass, int row, int column);

  std::vector<CellLook> looks_;
  ScreenSnapshot previous_;  // what the looks were taken from
  BlinkPhase phase_;
  bool brightBackground_ = false;
  ScreenGeometry geometry_;
  bool text_ = true;
  bool valid_ = false;
  std::uint64_t cellsDrawn_ = 0;
};

/// The mouse driver's position for a pixel of the screen image, as the
/// driver reports it in the current mode: in a text mode the top left of
/// the cell's box on the 640 x 200 virtual screen (8 or 16 units across a
/// cell, 8 down); in modes 4 and 5 two units a pixel of the 320 across; in
/// the others one unit a dot, two lines a unit down.
/// \param screen  what the adapter scans out.
/// \param geometry  the image's geometry.
/// \param x  the pixel's column in the image; off the image gives its nearest edge.
/// \param y  the pixel's row in the image; off the image gives its nearest edge.
/// \return the driver's position.
MousePosition mousePositionAt(const ScreenSnapshot& screen, const ScreenGeometry& geometry, int x, int y);

/// @}

}  // namespace fieldbox::kit
FIELDBOX_API_END

#endif  // FIELDBOX_KIT_SCREEN_IMAGE_HPP
