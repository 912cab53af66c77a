// The routine table: every name the library publishes, its kind, the number
// of arguments a BASIC caller passes, and the subsystem that owns it.
#include <algorithm>

#include "fieldbox/frame.hpp"

namespace fieldbox {

// The fields of a row are name, kind, argument count, owner and description. An argument count of
// -1 goes with every internal routine and marks that no BASIC call exists, which differs from 0:
// MCLEARM, SNDOFF and SNDON are BASIC routines that take no arguments. kRoutineCount must change
// together with the rows: one row too many does not compile, but one too few does, and leaves a
// value-initialised record at the end. The owner has to be given because the name does not settle
// it: RESETM belongs to the mouse, RESETP to the machine.
const std::array<Routine, kRoutineCount> kRoutineTable = {{
    {"ALLDIRS", RoutineKind::basic, 4, Subsystem::disk, "lists every directory of a drive into a string array"},
    {"ALLDRIVES", RoutineKind::basic, 1, Subsystem::disk,
     "counts the drives from A: to the last of the run of valid drives above the current one"},
    {"ALLFILES", RoutineKind::basic, 5, Subsystem::disk,
     "lists the names of the files that match a pattern and attributes into a string array"},
    {"BASTVKM", RoutineKind::internal, -1, Subsystem::mouse,
     "gives the mouse state and sets the driver's ranges to the whole screen"},
    {"BOX", RoutineKind::basic, 5, Subsystem::screen, "draws a framed box at the text cursor"},
    {"BSORTN", RoutineKind::basic, 3, Subsystem::text, "bubble sort of an integer array"},
    {"BSORTS", RoutineKind::basic, 3, Subsystem::text, "bubble sort of an array of strings of equal length"},
    {"CASERANGE", RoutineKind::basic, 4, Subsystem::text, "changes the letter case of a stretch of a string"},
    {"CASESTR", RoutineKind::basic, 2, Subsystem::text, "changes the letter case of a whole string"},
    {"CHKTEMP", RoutineKind::internal, -1, Subsystem::picture, "tests whether a character is a template code"},
    {"CNFGSD", RoutineKind::basic, 5, Subsystem::editor, "reads and changes the field editor's settings"},
    {"CNFKEYS", RoutineKind::basic, 7, Subsystem::keyboard, "configures one lock-key indicator"},
    {"CONVERT", RoutineKind::internal, -1, Subsystem::text, "changes the letter case of a run of characters in place"},
    {"CURSORM", RoutineKind::internal, -1, Subsystem::mouse, "turns a mouse driver position into a cell"},
    {"DATESTR", RoutineKind::basic, 3, Subsystem::text, "today's date as text, long or short form"},
    {"GETKSTATS", RoutineKind::basic, 2, Subsystem::keyboard, "reads the keyboard flags and the state of one key"},
    {"GETMASKC", RoutineKind::internal, -1, Subsystem::picture, "gives the template character of a position"},
    {"GETSTRD", RoutineKind::basic, 6, Subsystem::editor, "the single-line field editor"},
    {"GLISSANDO", RoutineKind::basic, 2, Subsystem::sound, "sweeps the speaker from one frequency to another"},
    {"GRID", RoutineKind::basic, 5, Subsystem::screen, "draws a ruled grid at the text cursor"},
    {"GRIDSPAN", RoutineKind::basic, 2, Subsystem::screen, "screen span of a list of sizes"},
    {"GUN", RoutineKind::basic, 1, Subsystem::sound, "gunshot sound"},
    {"JRCLICK", RoutineKind::basic, 1, Subsystem::keyboard, "switches the keyboard click on or off"},
    {"KEYORDER", RoutineKind::basic, 7, Subsystem::keyboard, "lays the lock-key indicators out in a row"},
    {"KEYSDATA", RoutineKind::basic, 2, Subsystem::keyboard,
     "saves the indicator settings into a string, or loads them from one"},
    {"KEYSTATS", RoutineKind::basic, 1, Subsystem::keyboard, "switches the indicators on or off and redraws them"},
    {"MACHINE", RoutineKind::basic, 1, Subsystem::machine, "the BIOS machine model byte"},
    {"MAKEPICTURE", RoutineKind::basic, 3, Subsystem::picture, "compiles a picture string into a template, in place"},
    {"MBOUNDM", RoutineKind::basic, 4, Subsystem::mouse, "restricts the mouse to a rectangle of cells"},
    {"MBUTTONM", RoutineKind::basic, 1, Subsystem::mouse, "mouse button state"},
    {"MCLEARM", RoutineKind::basic, 0, Subsystem::mouse, "mouse ranges back to the whole screen, cursor centred"},
    {"MCURSORM", RoutineKind::basic, 1, Subsystem::mouse, "shows or hides the mouse cursor"},
    {"MERGEPICTURE", RoutineKind::basic, 2, Subsystem::picture,
     "inserts a template's literal characters into a data string"},
    {"MESHPICTURE", RoutineKind::basic, 2, Subsystem::picture,
     "writes a template's literal characters over a string's literal positions"},
    {"MLOCATIONM", RoutineKind::basic, 3, Subsystem::mouse, "reads or sets the mouse position"},
    {"MPRESSRELM", RoutineKind::basic, 6, Subsystem::mouse, "press or release count and position of one mouse button"},
    {"OVERIDEM", RoutineKind::internal, -1, Subsystem::mouse, "resets the mouse driver and records the mouse state"},
    {"PICTURELEN", RoutineKind::basic, 2, Subsystem::picture, "number of positions that a template describes"},
    {"READP", RoutineKind::basic, 1, Subsystem::machine, "printer status"},
    {"RESETM", RoutineKind::internal, -1, Subsystem::mouse, "whole-screen mouse ranges and centred position"},
    {"RESETM2", RoutineKind::internal, -1, Subsystem::mouse, "whole-screen mouse ranges"},
    {"RESETP", RoutineKind::basic, 1, Subsystem::machine, "initialises a printer port"},
    {"SETL", RoutineKind::basic, 2, Subsystem::text, "left-justifies one string into another"},
    {"SETR", RoutineKind::basic, 2, Subsystem::text, "right-justifies one string into another"},
    {"SHOWKEYS", RoutineKind::internal, -1, Subsystem::keyboard,
     "redraws the lock-key indicators when the keyboard flags have changed"},
    {"SNDOFF", RoutineKind::basic, 0, Subsystem::sound, "speaker off"},
    {"SNDON", RoutineKind::basic, 0, Subsystem::sound, "speaker on"},
    {"SPELLNUMBER", RoutineKind::basic, 4, Subsystem::text, "a number in English words, cardinal or ordinal"},
    {"STRIPPICTURE", RoutineKind::basic, 3, Subsystem::picture, "removes a template's literal positions from a string"},
    {"TESTCHAR", RoutineKind::internal, -1, Subsystem::picture, "tests a character against a template code's class"},
    {"TIMESTR", RoutineKind::basic, 1, Subsystem::text, "the time of day as text"},
    {"TVKMOUSE", RoutineKind::basic, 1, Subsystem::mouse,
     "switches the library's use of the mouse off, or resets the driver and counts its buttons"},
    {"VIRTUALM", RoutineKind::internal, -1, Subsystem::mouse, "turns a cell into mouse driver coordinates"},
    {"XBOUNDM", RoutineKind::internal, -1, Subsystem::mouse, "horizontal mouse range from cells"},
    {"XLOCASEX", RoutineKind::internal, -1, Subsystem::text, "a character in small letters"},
    {"XUPCASEX", RoutineKind::internal, -1, Subsystem::text, "a character in capitals"},
    {"YBOUNDM", RoutineKind::internal, -1, Subsystem::mouse, "vertical mouse range from cells"},
    {"ZAPINI", RoutineKind::internal, -1, Subsystem::screen, "detects the display adapter and sets ZSEG and ZWAIT"},
    {"ZAPWRT", RoutineKind::internal, -1, Subsystem::screen,
     "writes a run of characters in one attribute into screen memory"},
    {"ZAPWRT2", RoutineKind::internal, -1, Subsystem::screen, "as ZAPWRT, or the characters alone"},
    {"ZCLRSTRZ", RoutineKind::internal, -1, Subsystem::screen, "fills STR with spaces"},
}};

// Looks a routine up by its exact published name and hands back a copy of its row, or an empty
// optional when no row matches, so a caller has to test the result before using it. The comparison
// covers the full length and is case-sensitive: "BOX" is found but "box" is not, and "RESETM"
// gives that row alone, never RESETM2. Internal routines are found just as BASIC ones are, so a
// caller that wants only what BASIC can call must check the kind itself.
std::optional<Routine> findRoutine(std::string_view name) {
  // The scan runs from the first row and stops at the first match. Looking up "BOX" compares five
  // names, while an unknown name is compared with every row. The rows stand in alphabetical order,
  // but this search does not depend on it, so a row out of place would still be found; a binary
  // search put here instead would make that order a requirement. If a name were entered twice, the
  // later row would never be returned.
  const auto* found =
      std::find_if(kRoutineTable.begin(), kRoutineTable.end(), [name](const Routine& r) { return r.name == name; });
  // std::find_if reports no match by returning the end position, which refers to no row, so this
  // test has to come before the dereference below.
  if (found == kRoutineTable.end()) return std::nullopt;
  // The row is copied into the optional, so the caller may alter its copy without touching the
  // constant table.
  return *found;
}

}  // namespace fieldbox
