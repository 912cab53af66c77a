/// \file
/// The library frame: the routine table, the public data and the values at
/// load.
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

/// \defgroup frame Library frame
/// \brief The routine table, the public data and the values at load.
///
/// The library keeps its state in static data that has its value at load;
/// there is no initialisation routine. The settings that last between calls
/// are the field editor's (CNFGSD), the lock-key indicators' (CNFKEYS,
/// KEYORDER, KEYSDATA, KEYSTATS) and the mouse state (TVKMOUSE).
/// reloadLibrary puts all of it back. The library is not re-entrant: call
/// it from one thread at a time.
/// @{

/// Who may call a name of the routine table.
enum class RoutineKind : std::uint8_t {
  basic,    ///< a routine a BASIC program calls with CALL
  internal  ///< a service the library's own modules call
};

/// The subsystem that owns a name of the routine table.
enum class Subsystem : std::uint8_t {
  frame,     ///< the routine table and the public data
  screen,    ///< the screen writer, boxes and grids
  picture,   ///< picture templates and the routines that apply them
  editor,    ///< the field editor and its settings
  keyboard,  ///< the lock-key indicators, key order and key click
  mouse,     ///< the mouse state, scaling and routines
  disk,      ///< the directory and file listings
  text,      ///< case, justification, date and time, numbers in words, sorts
  sound,     ///< the speaker effects
  machine    ///< the model byte and the printers
};

/// One entry of the routine table.
struct Routine {
  std::string_view name;  ///< as a BASIC program spells it, in capitals
  RoutineKind kind;       ///< BASIC routine or internal service
  std::int8_t arguments;  ///< arguments of a CALL; -1 for an internal service, which takes registers
  Subsystem owner;        ///< the subsystem that implements it
  std::string_view role;  ///< what it does, in a line
};

/// The names of the routine table: 42 BASIC routines and 19 internal
/// services.
inline constexpr std::size_t kRoutineCount = 61;
/// Every name the library publishes, in alphabetical order.
extern const std::array<Routine, kRoutineCount> kRoutineTable;

/// Looks a name up in the routine table.
/// \param name  the name, exactly as the table spells it (in capitals).
/// \return the routine of that name, or none.
std::optional<Routine> findRoutine(std::string_view name);

// The public data, published under these names to C and to the BASIC host
// alike: the C++ names and the C symbols are the same objects.
extern "C" {
/// The option letters of a picture string, "KN#" at load. MAKEPICTURE reads
/// the first EFLEN of them at every call.
extern char CFUNCTIONS[3];
/// How many letters of CFUNCTIONS count: 3 at load (at most 3 are read).
extern std::uint8_t EFLEN;
/// The option bit of each letter of CFUNCTIONS, in the same order: 0x01,
/// 0x02, 0x04 at load.
extern std::uint8_t CFCODES[3];
/// The shared line buffer in which boxes, grids and the indicators build a
/// line and MAKEPICTURE its template. It holds the banner at load; after a
/// call it holds whatever that call wrote last, which nothing relies on.
extern char STR[80];
/// The class table of the template tests: 0 the general table, any other
/// value the numeric one. 0 at load; GETSTRD and the routines that apply a
/// template set it at their start and leave it set.
extern std::uint8_t ACTIVET;
/// 1 while the screen writer waits for the display's retrace before each
/// cell (a colour graphics adapter), else 0. 0 at load; ZAPINI sets it.
extern std::uint8_t ZWAIT;
/// The segment of the screen memory written: 0xB000 (monochrome) or 0xB800
/// (colour) once ZAPINI has run, 0 at load.
extern std::uint16_t ZSEG;
}

/// The banner STR holds at load: exactly 80 characters.
inline constexpr std::string_view kBanner =
    "fieldbox 1.0: data entry, screen, mouse, keyboard, disk and text for BASIC (C++)";
static_assert(kBanner.size() == 80);

/// Puts every static table and state value of the library back to its value
/// at load, as if the library had just been loaded: the public data, the
/// field editor's settings, the indicator block and the mouse state. The
/// platform in force is not library state and stays as it is.
void reloadLibrary();

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_FRAME_HPP
