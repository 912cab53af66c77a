/// \file
/// The one-line field editor and its settings.
///
/// GETSTRD edits a string in place on one screen row, position by position
/// as a template allows: typing in insert or overwrite fashion (the BIOS
/// insert state decides), cursor and word moves, delete and clear, mouse
/// clicks, and numeric fields kept laid out around a decimal point. It
/// returns on Enter or Esc, on a key or click the program asked to see, or
/// at once when the program only wants the field drawn.
///
/// FieldEditorSettings is the one record of settings that every edit reads:
/// the fill character, the cursor shapes for the insert and overwrite
/// states, the width of Tab and the brackets drawn around a field. CNFGSD
/// reads and changes it; a change lasts until the library is reloaded.
#ifndef FIELDBOX_EDITOR_HPP
#define FIELDBOX_EDITOR_HPP

#include <cstdint>

#include "fieldbox/export.h"
#include "fieldbox/types.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \defgroup editor Field editor
/// \brief GETSTRD, the one-line field editor, and CNFGSD, its settings.
///
/// The keys GETSTRD handles: typed characters (tested against the position's
/// class; refused ones are ignored), Tab (tabSpaces spaces), Backspace, Del,
/// Left, Right, Home, End, Ctrl+Left and Ctrl+Right (by words), Ctrl+Home
/// (clear the field), Ctrl+End (clear from the cursor), Ins (the cursor
/// shape follows the BIOS insert state, which the keyboard toggles),
/// Ctrl+Backspace (reset the mouse driver), "." in a numeric field (lay the
/// number out, cursor behind the point), Enter and Esc. The cursor rests on
/// input positions only; literals never move.
/// @{

/// The editor's settings, one record for the library.
struct FieldEditorSettings {
  std::uint8_t fillChar;  ///< after the content, and where delete and clear empty a position; "_" at load
  /// Cursor shape while the BIOS insert state is on, as in the monochrome
  /// text mode: first scan line in the high byte, last in the low byte.
  /// 0x0B0D at load; in the colour text modes each line above 7 is drawn 6
  /// lines higher.
  std::uint16_t insertCursor;
  /// Cursor shape while the insert state is off, in the same form: 0x000D at
  /// load, a full block.
  std::uint16_t overwriteCursor;
  std::uint16_t tabSpaces;    ///< spaces that one Tab types, 0 to 10; 1 at load
  std::uint8_t leftBracket;   ///< drawn before the field with kDrawBrackets; "[" at load
  std::uint8_t rightBracket;  ///< drawn after the field with kDrawBrackets; "]" at load
};

/// The settings at load.
inline constexpr FieldEditorSettings kFieldEditorSettingsAtLoad{'_', 0x0B0D, 0x000D, 1, '[', ']'};
/// The widest Tab CNFGSD accepts.
inline constexpr std::uint16_t kLongestTab = 10;

/// The settings in force; CNFGSD changes them, reloadLibrary puts them back.
extern FieldEditorSettings fieldEditorSettings;

// The flags, the low four bits of GETSTRD's exitCode on entry.
/// An extended key the editor does not handle (a function key, Up, Down,
/// PgUp, an Alt key...) ends the edit with exit -2; without the flag such
/// keys are ignored.
inline constexpr std::uint8_t kReturnOnExtendedKey = 0x01;
/// The field starts one column right of the cursor, with leftBracket in the
/// cursor's column and rightBracket just after the field.
inline constexpr std::uint8_t kDrawBrackets = 0x02;
/// Draw the field and return at once with exit 0, reading no key.
inline constexpr std::uint8_t kShowOnly = 0x04;
/// A click that does not land on an input position of the content ends the
/// edit: the exit code is its column from 1.
inline constexpr std::uint8_t kReturnOnClick = 0x08;

// GETSTRD's exit codes; a mouse exit gives the click's column from 1.
/// Enter, or kShowOnly.
inline constexpr Integer kExitEnter = 0;
/// Esc; fieldAttribute 27.
inline constexpr Integer kExitEscape = -1;
/// An unhandled extended key with kReturnOnExtendedKey; fieldAttribute its
/// scan code.
inline constexpr Integer kExitExtendedKey = -2;
/// An error; fieldAttribute its number.
inline constexpr Integer kExitError = -3;

// The error numbers that come back in fieldAttribute with kExitError.
/// The video mode is not a text mode, 0 to 3 or 7.
inline constexpr Integer kErrorNotTextMode = 1;
/// fieldText is empty.
inline constexpr Integer kErrorEmptyField = 2;
/// The template has the "#" option.
inline constexpr Integer kErrorSingleOption = 3;

// --- BASIC routines --------------------------------------------------------

/// Changes the settings and reports those in force. 0 keeps a cursor shape
/// or the fill character (of which only the low byte counts, and only the
/// low byte is written back); a Tab width outside 0 to 10 is kept. A brackets
/// string of two characters or more sets both brackets from its first two,
/// one of a single character puts that character on both sides, and an
/// empty one keeps them.
///
/// \param[in,out] overwriteCursor  in: 0 keeps the shape, any other value is
///   the new overwrite-state shape (first scan line high, last low); out:
///   the shape in force.
/// \param[in,out] insertCursor  the same for the insert state.
/// \param[in,out] fillChar  in: 0 keeps the fill character, any other value
///   sets it to its low byte (so 256 sets the byte 0); out: the low byte
///   receives the fill character in force, the high byte keeps what was
///   passed.
/// \param[in,out] tabSpaces  in: 0 to 10 is the new Tab width (0: Tab does
///   nothing), anything else keeps it; out: the width in force.
/// \param[in] brackets  the new brackets, or empty to keep them.
/// \par Errors
/// None reported; values outside the ranges above change nothing.
void CNFGSD(Integer& overwriteCursor, Integer& insertCursor, Integer& fillChar, Integer& tabSpaces,
            ConstString brackets);

/// The one-line field editor: edits a string in place on its screen row
/// until Enter, Esc, or a key or click the program asked to see.
///
/// Edits fieldText at the text cursor (one column to its right with
/// kDrawBrackets) in the low byte of fieldAttribute. contentLength (taken
/// unsigned, at most the field's length) and cursorPosition (from 1; 0 or
/// past the content means the end) come back as the edit left them; the
/// flags in the low four bits of exitCode choose the ways out. exitCode
/// receives 0 (Enter, or kShowOnly), -1 (Esc; fieldAttribute 27), -2 (an
/// unhandled extended key; fieldAttribute its scan code), -3 (an error;
/// fieldAttribute its number, and nothing else changed) or, for a click,
/// its column from 1 with its row from 1 in fieldAttribute. The string's
/// length never changes; only its first 65535 characters are a field.
///
/// At the start the template's literals are written over the field's
/// literal positions, so pass a value in its laid-out form (MERGEPICTURE a
/// raw value first). A field with a literal position, and a numeric field,
/// are fixed-layout: their contentLength is always the field's length. A
/// free-form field (no literal) grows and shrinks as the user types and
/// deletes. Every position from contentLength on holds the fill character
/// when the edit ends, and it is part of the string handed back: keep the
/// first contentLength characters (and, in a fixed-layout field, read fill
/// characters inside as emptied positions). The text is kept after Esc too:
/// there is no undo. A numeric field ("N") is laid out around the
/// template's "." at the start and at every exit.
///
/// The edit waits for a key or a click, keeping the lock-key indicators
/// current, and shows the mouse cursor unless TVKMOUSE switched the
/// library's use of the mouse off; each start with a mouse sets the mouse
/// ranges back to the whole screen. At the end the cursor shape is put back and the mouse
/// cursor hidden again; the text cursor stays where the edit left it.
///
/// \param[in,out] fieldText  the field, at least 1 character; edited in
///   place.
/// \param[in,out] contentLength  in: the characters of content, taken
///   unsigned, at most the field's length (so -1 means the whole field);
///   out: the content's length at the end, 0 to the field's length.
/// \param[in] fieldTemplate  a template from MAKEPICTURE; empty: every
///   position takes any character from space to "~".
/// \param[in,out] cursorPosition  in: where the cursor starts, from 1; 0 or
///   more than the incoming content length means the end of the content;
///   out: where it ended, from 1 (the field's length + 1 is the cell just
///   after the field).
/// \param[in,out] fieldAttribute  in: the attribute of the field and its
///   brackets, in the low byte; out: the detail of the exit, unchanged
///   after Enter and kShowOnly.
/// \param[in,out] exitCode  in: the flags (kReturnOnExtendedKey,
///   kDrawBrackets, kShowOnly, kReturnOnClick) in the low four bits; out:
///   how the edit ended.
/// \par Errors
/// exitCode -3 with fieldAttribute 1 (kErrorNotTextMode), 3
/// (kErrorSingleOption) or 2 (kErrorEmptyField), tested in that order
/// before anything is written: the string, contentLength, cursorPosition
/// and the screen are untouched.
void GETSTRD(String fieldText, Integer& contentLength, ConstString fieldTemplate, Integer& cursorPosition,
             Integer& fieldAttribute, Integer& exitCode);

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EDITOR_HPP
