/// \file
/// The emulated BIOS keyboard: the type-ahead buffer of character and scan
/// code pairs, the shift flags byte and the keyboard click.
///
/// The buffer lives where the BIOS keeps it, in the BIOS data area: a head
/// and a tail pointer at 0040:001A and 0040:001C, and sixteen words from
/// 0040:001E. One slot always stays empty so that a full buffer can be told
/// from an empty one, so it holds fifteen keys; a key pressed into a full
/// buffer is dropped.
///
/// The flags byte 0040:0017:
/// | bit | set when                  | bit | set when                      |
/// |-----|---------------------------|-----|-------------------------------|
/// | 7   | Insert mode active        | 3   | an Alt key is down            |
/// | 6   | Caps Lock active          | 2   | a Ctrl key is down            |
/// | 5   | Num Lock active           | 1   | the left Shift key is down    |
/// | 4   | Scroll Lock active        | 0   | the right Shift key is down   |
#ifndef FIELDBOX_EMULATED_KEYBOARD_HPP
#define FIELDBOX_EMULATED_KEYBOARD_HPP

#include <cstddef>
#include <cstdint>

#include "fieldbox/emulated/bios_data_area.hpp"
#include "fieldbox/export.h"
#include "fieldbox/platform.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

class InputTap;  // a recording's view of the input (the library's own)

/// \addtogroup devices
/// @{

/// The keys the BIOS buffer holds: sixteen slots, one kept empty.
inline constexpr std::size_t kKeyBufferCapacity = 15;

/// The BIOS keyboard: its buffer and flags in the BIOS data area, and the
/// keyboard click.
class Keyboard {
 public:
  /// A keyboard with an empty buffer, keeping its state in a data area.
  /// \param bios  the BIOS data area; it must outlive the keyboard.
  explicit Keyboard(BiosDataArea& bios);

  // --- the BIOS services ---------------------------------------------------
  /// Takes the next key from the buffer: function 00h. The BIOS waits for a
  /// key; the emulated one never waits: the machine asks its host for input
  /// first, and a buffer still empty then gives the zero key (character 0,
  /// scan code 0), removing nothing.
  /// \return the key taken from the buffer. A grey key kept with character
  ///   E0h comes back with character 0, as function 00h gives it.
  Keystroke read();
  /// Looks at the next key: function 01h.
  /// \return the next key, left waiting; a grey key as read() gives it.
  KeystrokeCheck check() const;
  /// The shift flags: function 02h.
  /// \return the flags byte 0040:0017.
  std::uint8_t shiftFlags() const;
  /// Switches the keyboard click: function 04h.
  /// \param on  0 switches the click off, 1 on; other values are not a
  ///   setting of the function and change nothing.
  void setKeyclick(std::uint8_t on);
  /// \return whether the click is on.
  bool keyclick() const { return keyclick_; }

  // --- test and front-end controls -----------------------------------------
  /// A key pressed, as the keyboard interrupt stores it. A press of Ins
  /// (scan code 52h with character 0 or E0h; with Num Lock or Shift the
  /// keypad key gives the digit 0 instead and toggles nothing) toggles
  /// the insert bit first, as the BIOS does, even when the buffer is full.
  /// A key a recording's tap withholds changes nothing and counts as taken.
  /// \param character  the key's character, 0 for none or E0h for a grey key.
  /// \param scanCode  its scan code.
  /// \return false when the buffer was full and the key was dropped.
  bool pushKey(std::uint8_t character, std::uint8_t scanCode);
  /// Sets the whole flags byte 0040:0017.
  /// \param flags  the kKeyFlag bits.
  void setFlags(std::uint8_t flags);
  /// \return the flags byte, read without a service call.
  std::uint8_t flags() const { return shiftFlags(); }
  /// \return the keys waiting in the buffer.
  std::size_t pending() const;
  /// Empties the buffer.
  void clearBuffer();
  /// \return the keys dropped by a full buffer since the machine was built.
  std::size_t droppedKeys() const { return dropped_; }
  /// \cond
  // The library's own: the recording's view of the keys and flags, or none.
  FIELDBOX_INTERNAL void setTap(InputTap* tap) { tap_ = tap; }
  /// \endcond

 private:
  std::uint16_t head() const;
  std::uint16_t tail() const;

  BiosDataArea& bios_;
  bool keyclick_ = false;
  std::size_t dropped_ = 0;
  InputTap* tap_ = nullptr;
};

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_KEYBOARD_HPP
