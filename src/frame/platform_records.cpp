// The platform's answer records printed field by field, as a failed
// comparison in a test shows them. Bytes print as numbers, in hex where
// the PC documents them in hex.
#include <ostream>

#include "fieldbox/platform.hpp"

namespace fieldbox {

namespace {

// Wrapping a value in Hex selects the hexadecimal printer below, so the base is chosen field by
// field while a bare integer still prints in decimal.
struct Hex {
  unsigned value;
};

std::ostream& operator<<(std::ostream& out, Hex hex) {
  // std::hex and std::uppercase stay set on a stream, so the caller's flags are put back;
  // otherwise a decimal field printed after a Hex one would come out in hex too. The value 30
  // prints as 1Eh.
  const auto flags = out.flags();
  out << std::hex << std::uppercase << hex.value << 'h';
  out.flags(flags);
  return out;
}

// Streams print a std::uint8_t as a character, so a month of 10 would show as a line feed; widened
// to unsigned it shows as 10.
unsigned number(std::uint8_t byte) { return byte; }

}  // namespace

std::ostream& operator<<(std::ostream& out, const DosDate& value) {
  return out << "{year " << value.year << ", month " << number(value.month) << ", day " << number(value.day)
             << ", weekday " << number(value.weekday) << '}';
}

// Fields are not zero-padded: 9 hours, 5 minutes, 3 seconds and 7 hundredths print as {9:5:3.7}.
std::ostream& operator<<(std::ostream& out, const DosTime& value) {
  return out << '{' << number(value.hour) << ':' << number(value.minute) << ':' << number(value.second) << '.'
             << number(value.hundredths) << '}';
}

std::ostream& operator<<(std::ostream& out, const DosVersion& value) {
  return out << '{' << number(value.major) << '.' << number(value.minor) << '}';
}

std::ostream& operator<<(std::ostream& out, const DosResult& value) {
  // The error code is shown only for a failure; on success its value is ignored.
  if (!value.failed) return out << "{ok}";
  return out << "{failed, error " << Hex{value.errorCode} << '}';
}

std::ostream& operator<<(std::ostream& out, const VideoModeInfo& value) {
  return out << "{mode " << number(value.mode) << ", columns " << number(value.columns) << ", page "
             << number(value.activePage) << '}';
}

std::ostream& operator<<(std::ostream& out, const CursorInfo& value) {
  return out << "{row " << number(value.row) << ", column " << number(value.column) << ", lines "
             << Hex{value.startLine} << '-' << Hex{value.endLine} << '}';
}

std::ostream& operator<<(std::ostream& out, const EgaInformation& value) {
  return out << "{mode byte " << Hex{value.modeByte} << ", memory byte " << Hex{value.memoryByte} << '}';
}

std::ostream& operator<<(std::ostream& out, const DisplayCombination& value) {
  return out << "{AL " << Hex{value.functionCode} << ", active " << Hex{value.activeDisplay} << ", alternate "
             << Hex{value.alternateDisplay} << '}';
}

std::ostream& operator<<(std::ostream& out, const Keystroke& value) {
  return out << "{character " << Hex{value.character} << ", scan " << Hex{value.scanCode} << '}';
}

std::ostream& operator<<(std::ostream& out, const KeystrokeCheck& value) {
  // The key is left out when none is waiting; otherwise Keystroke's own printer nests its braces,
  // as in {waiting {character 41h, scan 1Eh}}.
  if (!value.available) return out << "{none waiting}";
  return out << "{waiting " << value.key << '}';
}

std::ostream& operator<<(std::ostream& out, const MouseResetResult& value) {
  return out << "{status " << Hex{value.status} << ", buttons " << value.buttons << '}';
}

std::ostream& operator<<(std::ostream& out, const MousePosition& value) {
  return out << "{buttons " << value.buttons << ", x " << value.x << ", y " << value.y << '}';
}

std::ostream& operator<<(std::ostream& out, const MouseButtonEvents& value) {
  return out << "{buttons " << value.buttons << ", count " << value.count << ", x " << value.x << ", y " << value.y
             << '}';
}

}  // namespace fieldbox
