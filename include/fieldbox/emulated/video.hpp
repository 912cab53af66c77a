// The emulated display adapter: video mode, pages, cursors, screen memory
// and the colour adapter's status register.
//
// The mode, the screen width, the page size and offset, the cursors and
// the active page live where the BIOS keeps them, in the BIOS data area,
// so a program that reads those words sees what the video services report.
// Screen memory is plain bytes for both text segments. The adapter that
// the detection services describe and the status register at port 3DAh
// are set by the program; by default the machine is a VGA with a colour
// display in mode 3.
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

// Bytes backed behind each text segment: eight 80 x 25 pages.
inline constexpr std::size_t kScreenMemorySize = 0x8000;

// How the adapter answers the detection services.
enum class AdapterKind : std::uint8_t {
  displayCombination,  // video function 1Ah exists and gives displayCode
  egaOnly,             // no function 1Ah; an EGA answers function 12h/10h
  equipmentListOnly,   // neither: only the equipment list tells
};

struct Adapter {
  AdapterKind kind = AdapterKind::displayCombination;
  std::uint8_t displayCode = kDisplayVgaColour;  // for displayCombination
  bool egaMonochrome = false;                    // for egaOnly
  // For equipmentListOnly: bits 4-5 of 0040:0010, 0 to 3 (3 is 80 x 25
  // monochrome, 2 is 80 x 25 colour).
  std::uint8_t equipmentVideoBits = 2;

  static Adapter withDisplayCode(std::uint8_t code) { return {AdapterKind::displayCombination, code, false, 2}; }
  static Adapter ega(bool monochrome) {
    return {AdapterKind::egaOnly, 0, monochrome, monochrome ? std::uint8_t{3} : std::uint8_t{2}};
  }
  static Adapter equipmentOnly(std::uint8_t videoBits) {
    return {AdapterKind::equipmentListOnly, 0, false, static_cast<std::uint8_t>(videoBits & 3)};
  }
};

class Video {
 public:
  explicit Video(BiosDataArea& bios);

  // --- the BIOS video services ---------------------------------------------
  void setCursorShape(std::uint8_t startLine, std::uint8_t endLine);                 // 01h
  void setCursorPosition(std::uint8_t page, std::uint8_t row, std::uint8_t column);  // 02h
  CursorInfo cursor(std::uint8_t page) const;                                        // 03h
  VideoModeInfo currentMode() const;                                                 // 0Fh
  EgaInformation egaInformation(EgaInformation preset) const;                        // 12h/10h
  DisplayCombination displayCombination() const;                                     // 1Ah/00h
  std::span<std::uint8_t> memory(std::uint16_t segment);
  std::uint8_t readStatus();

  // --- test controls ----------------------------------------------------------
  // As video function 00h: modes 0 to 7; bit 7 set keeps screen memory as
  // it is. Other modes are ignored.
  void setMode(std::uint8_t mode);
  // As video function 05h; a page the mode does not have is ignored.
  void setActivePage(std::uint8_t page);

  std::uint8_t mode() const;
  std::uint8_t columns() const;
  std::uint8_t rows() const { return 25; }
  std::uint8_t activePage() const;
  std::uint8_t pageCount() const;
  bool textMode() const;
  std::uint16_t textSegment() const;
  std::uint16_t pageOffset(std::uint8_t page) const;
  std::span<const std::uint8_t> memory(std::uint16_t segment) const;

  struct Cell {
    std::uint8_t character;
    std::uint8_t attribute;
  };
  // A cell of the active page, or of any page, in the mode's text segment.
  Cell cell(std::uint8_t row, std::uint8_t column) const;
  Cell cellOnPage(std::uint8_t page, std::uint8_t row, std::uint8_t column) const;
  // Puts a cell straight into memory, as a test's set-up.
  void putCell(std::uint8_t row, std::uint8_t column, Cell cell);
  // Fills every text cell of the mode's segment.
  void fill(Cell cell);

  void setAdapter(const Adapter& adapter);
  const Adapter& adapter() const { return adapter_; }

  // The status register: a fixed value, a repeating sequence, or the timing
  // model of a colour graphics adapter (the default).
  void scriptStatus(std::uint8_t value);
  void scriptStatus(std::vector<std::uint8_t> sequence);
  void useStatusTiming();
  // The timing model paced by the host's steady clock instead of by the
  // reads: a frame lasts as long as on the real adapter (about 16.7 ms), so
  // a program that waits for the retrace writes at the adapter's real pace.
  // For a front end that wants to be seen; tests keep the counted clock.
  void useHostPacedStatus();
  std::uint64_t statusReads() const { return statusReads_; }
  void resetStatusReads() { statusReads_ = 0; }
  // The timing model's clock: one tick per status read.
  std::uint64_t statusClock() const { return clock_; }
  // Called with each value the register gives, after it is read, so a test
  // can look at screen memory between reads. An empty function removes it.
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

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_VIDEO_HPP
