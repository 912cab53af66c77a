// The test kit's machine: a fresh emulated PC in force, its script, and the
// screen, cursor and mouse read back.
#include <utility>

#include "console/screen_frame.hpp"
#include "fieldbox/frame.hpp"
#include "fieldbox/testing.hpp"
#include "kit/messages.hpp"

namespace fieldbox::testing {
namespace {

// The flags that setLocks replaces; it leaves the others as they are.
constexpr std::uint8_t kLockBits = kKeyFlagLocks | kKeyFlagInsert;

std::uint8_t bitsOf(const Locks& locks) {
  return static_cast<std::uint8_t>((locks.caps ? kKeyFlagCapsLock : 0) | (locks.num ? kKeyFlagNumLock : 0) |
                                   (locks.scroll ? kKeyFlagScrollLock : 0) | (locks.insert ? kKeyFlagInsert : 0));
}

}  // namespace

// Without a report, faults collect in faults_ through a lambda that holds this, so the object must
// stay at one address. The platform is set before the reload, so that the library reloads with
// this PC in force.
Machine::Machine(Report report)
    : script_(report ? std::move(report) : Report([this](const std::string& fault) { faults_.push_back(fault); })) {
  setPlatform(pc_);
  reloadLibrary();
}

// Undoes the constructor in the same order: the default platform is back before the library
// reloads.
Machine::~Machine() {
  // A host that someone else has attached in the meantime is left alone.
  if (pc_.host() == &script_) pc_.attachHost(nullptr);
  restoreDefaultPlatform();
  reloadLibrary();
}

// The script becomes the PC's host at its first use, and only once: a machine that is never
// scripted or run leaves the host as it was.
ScriptedHost& Machine::script() {
  if (!attached_) {
    pc_.attachHost(&script_);
    attached_ = true;
  }
  return script_;
}

Machine& Machine::key(std::string_view name) {
  script().key(name);
  return *this;
}

Machine& Machine::type(std::string_view text) {
  script().type(text);
  return *this;
}

// Rows and columns count from 1 here and from 0 in the script, which also takes the column first:
// click(3, 10) becomes clickCell(9, 2).
Machine& Machine::click(int row, int column) {
  // Anything below 1 becomes 0 before the cast; otherwise 0 would turn into 65535.
  const auto from0 = [](int n) { return static_cast<std::uint16_t>(n < 1 ? 0 : n - 1); };
  script().clickCell(from0(column), from0(row));
  return *this;
}

Machine& Machine::idle(unsigned polls) {
  script().idle(polls);
  return *this;
}

// Queued in the script, whereas setLocks changes the keyboard flags at once.
Machine& Machine::locksLater(const Locks& locks) {
  script().locks(bitsOf(locks));
  return *this;
}

Machine& Machine::setClock(const ClockMoment& moment) {
  pc_.clock().setFixed(moment);
  return *this;
}

Machine& Machine::setClock(const ClockMoment& start, std::chrono::milliseconds step) {
  pc_.clock().setStepping(start, step);
  return *this;
}

Machine& Machine::setLocks(const Locks& locks) {
  // The old lock and insert bits are cleared first, so a false in locks turns that one off.
  const auto kept = static_cast<std::uint8_t>(pc_.keyboard().flags() & ~kLockBits);
  pc_.keyboard().setFlags(static_cast<std::uint8_t>(kept | bitsOf(locks)));
  return *this;
}

Locks Machine::locks() {
  const std::uint8_t flags = pc_.keyboard().flags();
  return {(flags & kKeyFlagCapsLock) != 0, (flags & kKeyFlagNumLock) != 0, (flags & kKeyFlagScrollLock) != 0,
          (flags & kKeyFlagInsert) != 0};
}

void Machine::run(const std::function<void()>& program) {
  // Called for its side effect: the script is attached even when nothing was queued.
  script();
  // Calling an empty std::function would throw, so it is skipped.
  if (program) program();
}

std::vector<std::string> Machine::rows(Glyphs glyphs) { return screenRows(pc_.video(), {}, glyphs); }

std::string Machine::row(int row) {
  const std::vector<std::string> all = rows();
  // The test for row < 1 comes first, since a negative row cast to size_t would be huge.
  if (row < 1 || static_cast<std::size_t>(row) > all.size()) return {};
  return all[static_cast<std::size_t>(row - 1)];
}

std::vector<std::string> Machine::attributes() { return attributeRows(pc_.video()); }

CursorInfo Machine::cursor() {
  const Video& video = pc_.video();
  return video.cursor(video.activePage());
}

MouseState Machine::mouse() {
  EmulatedPc& pc = pc_;
  const MouseDriver& driver = pc.mouseDriver();
  const MousePosition at = driver.position();
  MouseState state;
  state.installed = driver.installed();
  state.visible = driver.cursorVisible();
  state.x = at.x;
  state.y = at.y;
  state.buttons = at.buttons;
  // Outside text mode the cell width is worked out as for 80 columns.
  const std::uint16_t columns = pc.video().textMode() ? pc.video().columns() : std::uint16_t{80};
  state.column = static_cast<std::uint8_t>(at.x / console::mouseUnitsAcross(columns) + 1);
  state.row = static_cast<std::uint8_t>(at.y / console::kMouseUnitsDown + 1);
  return state;
}

ReplayResult Machine::replay(std::string_view recording, const std::function<void()>& program,
                             const ReplayOptions& options, std::string_view name) {
  // The qualification is needed: inside the class, the member replay hides the free function.
  return testing::replay(pc_, recording, program, options, name);
}

ReplayResult Machine::replayFile(const std::string& path, const std::function<void()>& program,
                                 const ReplayOptions& options) {
  std::string text;
  ReplayResult unread;
  // If the file can't be read, the program is not run and the result carries only the error.
  if (!readFile(path, text, unread.error)) {
    unread.error = std::string(kit::unsaid(unread.error));
    return unread;
  }
  return testing::replay(pc_, text, program, options, path);
}

}  // namespace fieldbox::testing
