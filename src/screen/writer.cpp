// The direct screen writer: adapter detection, runs of cells straight into
// text screen memory with the optional wait for the retrace, and the line
// buffer filler.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "fieldbox/frame.hpp"
#include "fieldbox/platform.hpp"
#include "fieldbox/screen.hpp"
#include "frame/vector_width.hpp"
#include "screen/cell_stores.hpp"

namespace fieldbox {

namespace {

constexpr std::uint8_t kCharacterMode = 0x80;  // bit 7 of the attribute word's high byte

// Where a run goes: screen memory, the first cell's offset, and what each
// cell stores.
struct Run {
  std::span<std::uint8_t> memory;
  std::uint16_t offset;
  std::uint8_t attribute;
  bool characterMode;
};

// One 16-bit store a cell, character low and attribute high, as the adapter
// lays them out.
static_assert(std::endian::native == std::endian::little, "a cell is stored as a little-endian word");
void storeCellsPlain(std::uint8_t* out, const char* in, std::size_t cells, std::uint8_t attribute) {
  const auto high = static_cast<std::uint16_t>(attribute << 8);
  for (std::size_t i = 0; i < cells; ++i) {
    const auto cell = static_cast<std::uint16_t>(high | static_cast<std::uint8_t>(in[i]));
    std::memcpy(out + 2 * i, &cell, sizeof cell);
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
// Sixteen characters widened to sixteen cells in one 32-byte store: a page
// then takes as many stores as copying it would, which is what keeps the
// writer as fast as a plain copy of the cells. Four runs of characters are
// read before their cells are written: a read then need not wait behind
// the writes just before it, which the processor may not yet tell apart
// from it by address.
__attribute__((target("avx2"))) void storeCellsWide(std::uint8_t* out, const char* in, std::size_t cells,
                                                    std::uint8_t attribute) {
  const __m256i high = _mm256_set1_epi16(static_cast<short>(attribute << 8));
  std::size_t i = 0;
  for (; i + 64 <= cells; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 48));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), _mm256_or_si256(_mm256_cvtepu8_epi16(a), high));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 32), _mm256_or_si256(_mm256_cvtepu8_epi16(b), high));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 64), _mm256_or_si256(_mm256_cvtepu8_epi16(c), high));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i + 96), _mm256_or_si256(_mm256_cvtepu8_epi16(d), high));
  }
  for (; i + 16 <= cells; i += 16) {
    const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), _mm256_or_si256(_mm256_cvtepu8_epi16(chars), high));
  }
  storeCellsPlain(out + 2 * i, in + i, cells - i, attribute);
}

// Where 64-byte stores exist, thirty-two cells go in each, as a copy of the
// page would go.
__attribute__((target("avx512bw"))) void storeCellsWidest(std::uint8_t* out, const char* in, std::size_t cells,
                                                          std::uint8_t attribute) {
  const __m512i high = _mm512_set1_epi16(static_cast<short>(attribute << 8));
  std::size_t i = 0;
  for (; i + 128 <= cells; i += 128) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 96));
    _mm512_storeu_si512(out + 2 * i, _mm512_or_si512(_mm512_cvtepu8_epi16(a), high));
    _mm512_storeu_si512(out + 2 * i + 64, _mm512_or_si512(_mm512_cvtepu8_epi16(b), high));
    _mm512_storeu_si512(out + 2 * i + 128, _mm512_or_si512(_mm512_cvtepu8_epi16(c), high));
    _mm512_storeu_si512(out + 2 * i + 192, _mm512_or_si512(_mm512_cvtepu8_epi16(d), high));
  }
  for (; i + 32 <= cells; i += 32) {
    const __m256i chars = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
    _mm512_storeu_si512(out + 2 * i, _mm512_or_si512(_mm512_cvtepu8_epi16(chars), high));
  }
  storeCellsWide(out + 2 * i, in + i, cells - i, attribute);
}

#endif

void storeCells(std::uint8_t* out, const char* in, std::size_t cells, std::uint8_t attribute) {
  storeCellsAt(vectorWidth(), out, in, cells, attribute);
}

// Cells [first, last) of the text, one after another from run.offset on.
// Offsets wrap at 65536 as the segment does; bytes that fall outside the
// backed memory are dropped.
void writeCells(Run& run, std::span<const char> text, std::size_t first, std::size_t last) {
  const std::size_t cells = last - first;
  if (static_cast<std::size_t>(run.offset) + 2 * cells <= run.memory.size()) {
    std::uint8_t* out = run.memory.data() + run.offset;
    const char* in = text.data() + first;
    if (run.characterMode) {
      for (std::size_t i = 0; i < cells; ++i) out[2 * i] = static_cast<std::uint8_t>(in[i]);
    } else {
      storeCells(out, in, cells, run.attribute);
    }
    run.offset = static_cast<std::uint16_t>(run.offset + 2 * cells);
    return;
  }
  for (std::size_t i = first; i < last; ++i) {
    if (run.offset < run.memory.size()) run.memory[run.offset] = static_cast<std::uint8_t>(text[i]);
    const auto attributeOffset = static_cast<std::uint16_t>(run.offset + 1);
    if (!run.characterMode && attributeOffset < run.memory.size()) run.memory[attributeOffset] = run.attribute;
    run.offset = static_cast<std::uint16_t>(run.offset + 2);
  }
}

// In the vertical retrace there is time for a whole run of cells at once.
// The cell count that decides is taken modulo 256, as the writer keeps it
// in one byte: attribute mode bursts from 16 to 143 (not below 16), and
// character mode, which stores half as much, from 0 to 127.
bool burstFits(std::size_t remaining, bool characterMode) {
  const auto count = static_cast<std::uint8_t>(remaining & 0xFF);
  return characterMode ? count <= 127 : count >= 16 && count <= 143;
}

// Each cell goes into memory in a retrace, so the display shows no snow.
// Interrupts stay masked from the status read that finds the retrace until
// the cell is written, and through a whole burst. The caller's interrupt
// flag is put back at the end, as POPF would: a caller that had them
// masked gets them masked again.
void writeWaiting(Platform& machine, Run& run, std::span<const char> text) {
  const bool callerUnmasked = machine.interruptsEnabled();
  const std::size_t count = text.size();
  for (std::size_t next = 0; next < count; ++next) {
    machine.interruptsDisable();
    std::uint8_t status = machine.portRead(kPortColourStatus);
    while ((status & kStatusVerticalRetrace) == 0 && (status & kStatusRetrace) != 0) {
      status = machine.portRead(kPortColourStatus);  // let the running horizontal retrace end
    }
    if ((status & kStatusVerticalRetrace) != 0) {
      if (burstFits(count - next, run.characterMode)) {
        writeCells(run, text, next, count);
        if (callerUnmasked) machine.interruptsEnable();
        return;
      }
    } else {
      // Bit 3 is not looked at here: the next retrace of either kind will do.
      while ((machine.portRead(kPortColourStatus) & kStatusRetrace) == 0) {
      }
    }
    writeCells(run, text, next, next + 1);
    machine.interruptsEnable();
  }
  if (!callerUnmasked) machine.interruptsDisable();
}

void writeRun(std::uint16_t position, std::uint8_t attribute, bool characterMode, std::span<const char> text) {
  constexpr std::size_t kMaxCount = 0xFFFF;
  if (text.empty()) return;
  text = text.first(std::min(text.size(), kMaxCount));

  Platform& machine = platform();
  const std::uint8_t row = highByte(position);
  const std::uint8_t column = lowByte(position);
  const auto columns = static_cast<std::uint8_t>(machine.biosDataWord(kBiosScreenColumns) & 0xFF);
  const std::uint16_t pageStart = machine.biosDataWord(kBiosActivePageOffset);
  const auto offset = static_cast<std::uint16_t>(column * 2 + row * columns * 2 + pageStart);

  Run run{machine.screenMemory(ZSEG), offset, attribute, characterMode};
  if (ZWAIT == 0) {
    writeCells(run, text, 0, text.size());
  } else {
    writeWaiting(machine, run, text);
  }
}

}  // namespace

void storeCellsAt(VectorWidth width, std::uint8_t* out, const char* in, std::size_t cells, std::uint8_t attribute) {
#if defined(__x86_64__) && defined(__GNUC__)
  switch (width) {
    case VectorWidth::widest: storeCellsWidest(out, in, cells, attribute); return;
    case VectorWidth::wide: storeCellsWide(out, in, cells, attribute); return;
    case VectorWidth::plain: break;
  }
#else
  static_cast<void>(width);
#endif
  storeCellsPlain(out, in, cells, attribute);
}

void ZAPINI() {
  Platform& machine = platform();
  const DisplayCombination combination = machine.videoGetDisplayCombination();
  if (combination.functionCode == kDisplayCombinationExists) {
    ZSEG = (combination.activeDisplay & 1) != 0 ? kMonochromeSegment : kColourSegment;
    ZWAIT = combination.activeDisplay == kDisplayCga ? 1 : 0;
    return;
  }
  const EgaInformation preset{};
  const EgaInformation ega = machine.videoGetEgaInformation(preset);
  if (ega.modeByte != preset.modeByte || ega.memoryByte != preset.memoryByte) {
    ZSEG = ega.modeByte == 0 ? kColourSegment : kMonochromeSegment;
    ZWAIT = 0;
    return;
  }
  const bool monochrome = (machine.biosDataWord(kBiosEquipmentList) & kEquipmentVideoMask) == kEquipmentVideoMonochrome;
  ZSEG = monochrome ? kMonochromeSegment : kColourSegment;
  ZWAIT = monochrome ? 0 : 1;
}

void ZAPWRT(std::uint16_t position, std::uint16_t attributeWord, std::span<const char> text) {
  writeRun(position, static_cast<std::uint8_t>(attributeWord & 0xFF), false, text);
}

void ZAPWRT2(std::uint16_t position, std::uint16_t attributeWord, std::span<const char> text) {
  const bool characterMode = ((attributeWord >> 8) & kCharacterMode) != 0;
  writeRun(position, static_cast<std::uint8_t>(attributeWord & 0xFF), characterMode, text);
}

void ZCLRSTRZ() { std::fill(std::begin(STR), std::end(STR), ' '); }

}  // namespace fieldbox
