// Where one step of an opening box or grid stands within the full frame,
// along one axis. Shared by BOX and GRID, whose openings grow alike.
#ifndef FIELDBOX_SRC_SCREEN_OPENING_HPP
#define FIELDBOX_SRC_SCREEN_OPENING_HPP

#include <cstdint>

namespace fieldbox::detail::opening {

enum class Offset : std::uint8_t {
  none,    // at the full frame's top or left
  centre,  // half the shortfall, rounded up
  far,     // the whole shortfall: against the bottom or right edge
};

// The step's distance from the full frame's top or left, in 8 bits as the
// step arithmetic is kept.
inline std::uint8_t offsetBy(Offset rule, std::uint8_t full, std::uint8_t step) {
  const auto shortfall = static_cast<std::uint8_t>(full - step);
  switch (rule) {
    case Offset::none: return 0;
    case Offset::centre: return static_cast<std::uint8_t>((shortfall + 1) / 2);
    case Offset::far: return shortfall;
  }
  return 0;
}

}  // namespace fieldbox::detail::opening

#endif  // FIELDBOX_SRC_SCREEN_OPENING_HPP
