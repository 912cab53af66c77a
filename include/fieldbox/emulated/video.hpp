/// \file
/// The emulated display adapter: video mode, pages, cursors, screen memory
/// and the colour adapter's status register.
///
/// The mode, the screen width, the page size and offset, the cursors and
/// the active page live where the BIOS keeps them, in the BIOS data area,
/// so a program that reads those words sees what the video services
/// report. Screen memory is plain bytes for both text segments. The adapter
/// that the detection services describe and the status register at port
/// 3DAh are set by the program; by default the machine is a VGA with a
/// colour display in mode 3.
#ifndef FIELDBOX_EMULATED_VIDEO_HPP
#define FIELDBOX_EMULATED_VIDEO_HPP

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "fieldbox/emulated/bios_data_area.hpp"
#include "fieldbox/export.h"
#include "fieldbox/platform.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \addtogroup devices
/// @{

/// Bytes backed behind each text segment: eight 80 x 25 pages.
inline constexpr std::size_t kScreenMemorySize = 0x8000;

/// How the adapter answers the detection services.
enum class AdapterKind : std::uint8_t {
  displayCombination,  ///< video function 1Ah exists and gives displayCode
  egaOnly,             ///< no function 1Ah; an EGA answers function 12h/10h
  equipmentListOnly,   ///< neither: only the equipment list tells
};

/// The adapter the detection services describe. Setting one also sets the
/// equipment list's start-up video bits to match.
struct Adapter {
  AdapterKind kind = AdapterKind::displayCombination;  ///< which services answer
  std::uint8_t displayCode = kDisplayVgaColour;        ///< for displayCombination
  bool egaMonochrome = false;                          ///< for egaOnly
  /// For equipmentListOnly: bits 4-5 of 0040:0010, 0 to 3 (3 is 80 x 25
  /// monochrome, 2 is 80 x 25 colour).
  std::uint8_t equipmentVideoBits = 2;

  /// An adapter with video function 1Ah.
  /// \param code  the display code it gives, such as kDisplayCga.
  /// \return the adapter.
  static Adapter withDisplayCode(std::uint8_t code) { return {AdapterKind::displayCombination, code, false, 2}; }
  /// An EGA, which answers function 12h/10h but not 1Ah.
  /// \param monochrome  with a monochrome display.
  /// \return the adapter.
  static Adapter ega(bool monochrome) {
    return {AdapterKind::egaOnly, 0, monochrome, monochrome ? std::uint8_t{3} : std::uint8_t{2}};
  }
  /// An adapter only the equipment list tells of (a monochrome or colour
  /// graphics adapter).
  /// \param videoBits  bits 4-5 of 0040:0010, 0 to 3; higher bits dropped.
  /// \return the adapter.
  static Adapter equipmentOnly(std::uint8_t videoBits) {
    return {AdapterKind::equipmentListOnly, 0, false, static_cast<std::uint8_t>(videoBits & 3)};
  }
};

/// The display adapter and the BIOS video services.
class Video {
 public:
  /// A VGA with a colour display in mode 3, keeping its state in a data
  /// area.
  /// \param bios  the BIOS data area; it must outlive the adapter.
  explicit Video(BiosDataArea& bios);

  // --- the BIOS video services ---------------------------------------------
  /// Sets the cursor shape: video function 01h.
  /// \param startLine  CH: the first scan line; bit 5 set hides the cursor.
  /// \param endLine  CL: the last scan line.
  void setCursorShape(std::uint8_t startLine, std::uint8_t endLine);
  /// Places a page's cursor: video function 02h.
  /// \param page  0 to 7; another page is ignored.
  /// \param row  from 0.
  /// \param column  from 0.
  void setCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column);
  /// A page's cursor and the cursor shape: video function 03h.
  /// \param page  0 to 7; for another page the position reads 0.
  /// \return the page's cursor and the shape.
  CursorInfo cursor(std::uint8_t page) const;
  /// The current video mode: video function 0Fh.
  /// \return the mode, its columns and the active page.
  VideoModeInfo currentMode() const;
  /// Asks for EGA information: video function 12h/10h. An EGA or VGA
  /// answers with its mode byte and memory size; any other adapter leaves
  /// the preset registers as they were.
  /// \param preset  BH and BL as the caller set them.
  /// \return the answer.
  EgaInformation egaInformation(EgaInformation preset) const;
  /// The display combination code: video function 1Ah/00h.
  /// \return the display code; where the function is missing, AL comes
  ///   back as it went in (00h).
  DisplayCombination displayCombination() const;
  /// Screen memory of a text segment.
  /// \param segment  kMonochromeSegment or kColourSegment.
  /// \return kScreenMemorySize bytes; empty for another segment.
  std::span<std::uint8_t> memory(std::uint16_t segment);
  /// A read of the status register, port 3DAh: bit 0 is 1 while the display
  /// is in a retrace, horizontal or vertical, bit 3 during the vertical
  /// retrace; the other bits read 0.
  /// \return the register, from the script or the timing model.
  std::uint8_t readStatus();

  // --- test controls ----------------------------------------------------------
  /// As video function 00h: the mode's columns, page size, cursors and
  /// shape set in the data area, page 0 active, and screen memory cleared
  /// (text cells to spaces on attribute 07h, graphics to zeros).
  /// \param mode  0 to 7; bit 7 set keeps screen memory as it is. Other
  ///   modes are ignored.
  void setMode(std::uint8_t mode);
  /// As video function 05h.
  /// \param page  the page to show; a page the mode does not have is ignored.
  void setActivePage(std::uint8_t page);

  /// \return the video mode.
  std::uint8_t mode() const;
  /// \return the characters of a row: 40 or 80.
  std::uint8_t columns() const;
  /// \return the rows: 25 in every mode.
  std::uint8_t rows() const { return 25; }
  /// \return the page shown.
  std::uint8_t activePage() const;
  /// \return the pages of the mode: 8 in text modes, 1 in graphics.
  std::uint8_t pageCount() const;
  /// \return whether the mode is a text mode (0 to 3, 7).
  bool textMode() const;
  /// \return kMonochromeSegment in mode 7, kColourSegment otherwise.
  std::uint16_t textSegment() const;
  /// \param page  from 0.
  /// \return where the page starts in its segment.
  std::uint16_t pageOffset(std::uint8_t page) const;
  /// Screen memory of a text segment, to read.
  /// \param segment  kMonochromeSegment or kColourSegment.
  /// \return kScreenMemorySize bytes; empty for another segment.
  std::span<const std::uint8_t> memory(std::uint16_t segment) const;

  /// One cell of text screen memory.
  struct Cell {
    std::uint8_t character;  ///< the character code, in code page 437
    std::uint8_t attribute;  ///< the colours: background in the high nibble
  };
  /// A cell of the active page, in the mode's text segment (the page starts
  /// where 0040:004E says, as the screen writer finds it).
  /// \param row  from 0.
  /// \param column  from 0.
  /// \return the cell; zeros past the segment's end.
  Cell cell(std::uint8_t row, std::uint8_t column) const;
  /// A cell of any page, in the mode's text segment.
  /// \param page  from 0.
  /// \param row  from 0.
  /// \param column  from 0.
  /// \return the cell; zeros past the segment's end.
  Cell cellOnPage(std::uint8_t page, std::uint8_t row, std::uint8_t column) const;
  /// Puts a cell of the active page straight into memory, as a test's
  /// set-up.
  /// \param row  from 0.
  /// \param column  from 0.
  /// \param cell  the character and attribute.
  void putCell(std::uint8_t row, std::uint8_t column, Cell cell);
  /// Fills every text cell of the mode's segment.
  /// \param cell  the character and attribute.
  void fill(Cell cell);

  /// Sets the adapter the detection services describe, and the equipment
  /// list's start-up video bits to match.
  /// \param adapter  the adapter.
  void setAdapter(const Adapter& adapter);
  /// \return the adapter the detection services describe.
  const Adapter& adapter() const { return adapter_; }

  // The status register: a fixed value, a repeating sequence, or the timing
  // model of a colour graphics adapter (the default).
  /// The status register reads a fixed value.
  /// \param value  what every read gives.
  void scriptStatus(std::uint8_t value);
  /// The status register reads a repeating sequence.
  /// \param sequence  what the reads give in turn, from the start again
  ///   after the last.
  void scriptStatus(std::vector<std::uint8_t> sequence);
  /// The status register follows the timing model of a colour graphics
  /// adapter, as at start: every read moves its clock one tick, so a wait
  /// for either retrace, or for its end, ends within one frame of reads.
  void useStatusTiming();
  /// The timing model paced by the host's steady clock instead of by the
  /// reads: a frame lasts as long as on the real adapter (about 16.7 ms), so
  /// a program that waits for the retrace writes at the adapter's real pace.
  /// For a front end that wants to be seen; tests keep the counted clock.
  void useHostPacedStatus();
  /// \return the status reads since the start or the last reset.
  std::uint64_t statusReads() const { return statusReads_; }
  /// Counts the status reads from 0 again.
  void resetStatusReads() { statusReads_ = 0; }
  /// \return the timing model's clock: one tick per status read.
  std::uint64_t statusClock() const { return clock_; }
  /// Called with each value the register gives, after it is read, so a test
  /// can look at screen memory between reads.
  /// \param observer  the function; an empty one removes it.
  void setStatusObserver(std::function<void(std::uint8_t)> observer) { statusObserver_ = std::move(observer); }

 private:
  std::uint16_t pageSize() const;
  std::uint8_t* backing(std::uint16_t segment);
  const std::uint8_t* backing(std::uint16_t segment) const;
  std::uint8_t timedStatus() const;
  Cell cellAt(std::uint16_t offset) const;

  BiosDataArea& bios_;
  Adapter adapter_;
  // Aligned to a cache line, as a page of video memory is, so that wide
  // stores into it never straddle two lines.
  alignas(64) std::array<std::uint8_t, kScreenMemorySize> monochrome_{};
  alignas(64) std::array<std::uint8_t, kScreenMemorySize> colour_{};
  std::vector<std::uint8_t> statusScript_;
  std::size_t scriptPosition_ = 0;
  std::uint64_t statusReads_ = 0;
  std::uint64_t clock_ = 0;
  bool hostPaced_ = false;
  std::function<void(std::uint8_t)> statusObserver_;
};

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_VIDEO_HPP
