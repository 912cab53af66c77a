// Letter case: the two single-character services and the conversion of a
// run by a case mode.
#include <cstdint>

#include "fieldbox/text.hpp"
#include "text/case_runs.hpp"
#include "text/letters.hpp"

namespace fieldbox {

namespace {

constexpr std::uint8_t kModeCount = 3;

// The mode is chosen once for the run, so the loop holds no test but the
// letter range's and the compiler widens it to vector instructions.
template <std::uint8_t (*Convert)(std::uint8_t)>
[[gnu::always_inline]] inline void convertEach(char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(Convert(static_cast<std::uint8_t>(text[i])));
}

using RunConverter = void (*)(char*, std::size_t);

// One converter a mode, in mode order.
struct Converters {
  RunConverter mode[kModeCount];
};

template <std::uint8_t (*Convert)(std::uint8_t)>
void convertPlain(char* text, std::size_t size) {
  convertEach<Convert>(text, size);
}
constexpr Converters kPlain{{convertPlain<detail::letters::toSmall>, convertPlain<detail::letters::toCapital>,
                             convertPlain<detail::letters::swapCase>}};

#if defined(__x86_64__) && defined(__GNUC__)
// The same loops built for 32-byte and 64-byte registers: 32 or 64 bytes a
// step instead of 16.
template <std::uint8_t (*Convert)(std::uint8_t)>
__attribute__((target("avx2"))) void convertWide(char* text, std::size_t size) {
  convertEach<Convert>(text, size);
}
template <std::uint8_t (*Convert)(std::uint8_t)>
__attribute__((target("avx512bw"))) void convertWidest(char* text, std::size_t size) {
  convertEach<Convert>(text, size);
}
constexpr Converters kWide{{convertWide<detail::letters::toSmall>, convertWide<detail::letters::toCapital>,
                            convertWide<detail::letters::swapCase>}};
constexpr Converters kWidest{{convertWidest<detail::letters::toSmall>, convertWidest<detail::letters::toCapital>,
                              convertWidest<detail::letters::swapCase>}};
#else
constexpr Converters kWide = kPlain;
constexpr Converters kWidest = kPlain;
#endif

const Converters& convertersFor(VectorWidth width) {
  switch (width) {
    case VectorWidth::widest: return kWidest;
    case VectorWidth::wide: return kWide;
    case VectorWidth::plain: break;
  }
  return kPlain;
}

}  // namespace

std::uint8_t XUPCASEX(std::uint8_t character) { return detail::letters::toCapital(character); }

std::uint8_t XLOCASEX(std::uint8_t character) { return detail::letters::toSmall(character); }

// Mode 2 tests each byte once, so a converted byte is never converted back.
void CONVERT(std::span<char> run, std::uint8_t caseMode) { convertRunAt(vectorWidth(), run, caseMode); }

void convertRunAt(VectorWidth width, std::span<char> run, std::uint8_t caseMode) {
  if (caseMode < kModeCount) convertersFor(width).mode[caseMode](run.data(), run.size());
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
