// The library frame: the routine table, the public data and the values at
// load.
#ifndef FIELDBOX_FRAME_HPP
#define FIELDBOX_FRAME_HPP

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

enum class RoutineKind : std::uint8_t { basic, internal };

enum class Subsystem : std::uint8_t { frame, screen, picture, editor, keyboard, mouse, disk, text, sound, machine };

struct Routine {
  std::string_view name;
  RoutineKind kind;
  std::int8_t arguments;  // -1 for an internal service, which takes registers
  Subsystem owner;
  std::string_view role;
};

inline constexpr std::size_t kRoutineCount = 61;
extern const std::array<Routine, kRoutineCount> kRoutineTable;

// The routine of that name, or none.
std::optional<Routine> findRoutine(std::string_view name);

// The public data, published under these names to C and to the BASIC host
// alike: the C++ names and the C symbols are the same objects.
extern "C" {
extern char CFUNCTIONS[3];       // the option letters of a picture string
extern std::uint8_t EFLEN;       // how many letters CFUNCTIONS holds
extern std::uint8_t CFCODES[3];  // the option bit of each letter
extern char STR[80];             // the shared line buffer
extern std::uint8_t ACTIVET;     // the character-class table of the template tests
extern std::uint8_t ZWAIT;       // 1: the screen writer waits for the retrace
extern std::uint16_t ZSEG;       // segment of the screen memory written
}

// The banner STR holds at load: exactly 80 characters.
inline constexpr std::string_view kBanner =
    "fieldbox 1.0: data entry, screen, mouse, keyboard, disk and text for BASIC (C++)";
static_assert(kBanner.size() == 80);

// Puts every static table and state value of the library back to its value
// at load, as if the library had just been loaded. The platform in force is
// not library state and stays as it is.
void reloadLibrary();

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_FRAME_HPP
