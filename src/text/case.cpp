// Letter case: the two single-character services and the conversion of a
// run by a case mode.
#include <cstdint>

#include "fieldbox/text.hpp"
#include "text/case_blocks.hpp"
#include "text/case_runs.hpp"
#include "text/letters.hpp"

namespace fieldbox {

namespace {

using detail::case_blocks::Bytes;
using detail::case_blocks::convertBlocks;
using detail::case_blocks::convertShort;
using detail::case_blocks::Mode;

constexpr std::uint8_t kModeCount = 3;
constexpr std::size_t kSmallest = 16;  // the narrowest vector, which every processor has
constexpr std::size_t kWide = 32;
constexpr std::size_t kWidest = 64;

// The run's length picks the block as well as the processor does: a run
// goes in blocks of the widest vectors it fills, and what is left in one
// block of each narrower size it holds, so a field-sized run goes no wider
// than it needs and takes no loop. The mode is chosen once for the run.
template <Mode M>
[[gnu::always_inline]] inline void convertUnder32(char* text, std::size_t size) {
  if (size >= kSmallest) {
    convertBlocks<M, Bytes<kSmallest>>(text, 1);
    text += kSmallest;
    size -= kSmallest;
  }
  convertShort<M>(text, size);
}

template <Mode M>
void convertPlain(char* text, std::size_t size) {
  const std::size_t whole = size / kSmallest;
  convertBlocks<M, Bytes<kSmallest>>(text, whole);
  convertShort<M>(text + whole * kSmallest, size % kSmallest);
}

using RunConverter = void (*)(char*, std::size_t);

// One converter a mode, in mode order.
struct Converters {
  RunConverter mode[kModeCount];
};

constexpr Converters kPlain{{convertPlain<Mode::toSmall>, convertPlain<Mode::toCapital>, convertPlain<Mode::swap>}};

#if defined(__x86_64__) && defined(__GNUC__)
// The same for 32-byte and 64-byte registers: 32 or 64 bytes a block
// instead of 16, where the run is long enough to fill them.
template <Mode M>
__attribute__((target("avx2"))) void convertWide(char* text, std::size_t size) {
  const std::size_t whole = size / kWide;
  convertBlocks<M, Bytes<kWide>>(text, whole);
  convertUnder32<M>(text + whole * kWide, size % kWide);
}

template <Mode M>
__attribute__((target("avx512bw"))) void convertWidest(char* text, std::size_t size) {
  const std::size_t whole = size / kWidest;
  convertBlocks<M, Bytes<kWidest>>(text, whole);
  text += whole * kWidest;
  size %= kWidest;
  if (size >= kWide) {
    convertBlocks<M, Bytes<kWide>>(text, 1);
    text += kWide;
    size -= kWide;
  }
  convertUnder32<M>(text, size);
}
constexpr Converters kWideConverters{
    {convertWide<Mode::toSmall>, convertWide<Mode::toCapital>, convertWide<Mode::swap>}};
constexpr Converters kWidestConverters{
    {convertWidest<Mode::toSmall>, convertWidest<Mode::toCapital>, convertWidest<Mode::swap>}};
#else
constexpr Converters kWideConverters = kPlain;
constexpr Converters kWidestConverters = kPlain;
#endif

const Converters& convertersFor(VectorWidth width) {
  switch (width) {
    case VectorWidth::widest: return kWidestConverters;
    case VectorWidth::wide: return kWideConverters;
    case VectorWidth::plain: break;
  }
  return kPlain;
}

}  // namespace

std::uint8_t XUPCASEX(std::uint8_t character) { return detail::letters::toCapital(character); }

std::uint8_t XLOCASEX(std::uint8_t character) { return detail::letters::toSmall(character); }

// Mode 2 tests each byte once, so a converted byte is never converted back.
void CONVERT(std::span<char> run, std::uint8_t caseMode) { convertRunAt(vectorWidth(), run, caseMode); }

// A run shorter than 32 bytes takes the same blocks at every width, so it
// is converted here, with no call through the table: on a field the call
// would cost a fifth of the work.
void convertRunAt(VectorWidth width, std::span<char> run, std::uint8_t caseMode) {
  if (caseMode >= kModeCount) return;
  if (run.size() < kWide) {
    switch (caseMode) {
      case 0: convertUnder32<Mode::toSmall>(run.data(), run.size()); return;
      case 1: convertUnder32<Mode::toCapital>(run.data(), run.size()); return;
      default: convertUnder32<Mode::swap>(run.data(), run.size()); return;
    }
  }
  convertersFor(width).mode[caseMode](run.data(), run.size());
}

void CASESTR(String caseText, const Integer& caseMode) {
  // Taken unsigned, so a negative mode is refused with the large ones.
  const auto mode = static_cast<std::uint16_t>(caseMode);
  if (mode >= kModeCount || caseText.empty()) return;
  CONVERT(caseText, static_cast<std::uint8_t>(mode));
}

void CASERANGE(String caseText, const Integer& startPosition, const Integer& charCount, const Integer& caseMode) {
  const auto mode = static_cast<std::uint16_t>(caseMode);
  if (charCount <= 0 || mode >= kModeCount || startPosition <= 0) return;
  // Now 1 <= start and 1 <= count, both below 32768: the sum cannot wrap.
  const auto start = static_cast<std::size_t>(startPosition - 1);
  const auto count = static_cast<std::size_t>(charCount);
  if (start + count > caseText.size()) return;
  CONVERT(caseText.subspan(start, count), static_cast<std::uint8_t>(mode));
}

}  // namespace fieldbox
