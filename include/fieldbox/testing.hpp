/// \file
/// The test kit for programs built on the library: a fresh emulated PC for
/// each test, keys by name and by text, clicks on cells, the clock and the
/// lock keys scripted; the program's own function run on it; the screen,
/// the cursor and the mouse driver read back; and a recording replayed with
/// its checkpoints compared.
///
/// \code
/// fieldbox::testing::Machine machine;
/// machine.type("Ada").key("Enter");
/// machine.run([] { myProgramsNameField(); });
/// EXPECT_EQ(machine.row(5).substr(19, 5), "[Ada_");
/// \endcode
///
/// The same from C is in fieldbox/c/testing.h; the library's own tests use
/// this kit. The pieces are in fieldbox/testing/: key names (keys.hpp), the
/// scripted front end (scripted_host.hpp), pages of the screen (page.hpp)
/// and recordings (session.hpp).
#ifndef FIELDBOX_TESTING_HPP
#define FIELDBOX_TESTING_HPP

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"
#include "fieldbox/testing/keys.hpp"
#include "fieldbox/testing/page.hpp"
#include "fieldbox/testing/scripted_host.hpp"
#include "fieldbox/testing/session.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::testing {

/// \defgroup testkit The test kit
/// \brief A program's own tests on a fresh emulated PC: keys by name and by
/// text, the scripted front end, the screen read back as pages, and
/// recordings made and replayed.
///
/// Machine is the way in: it puts a machine in force for one test, scripts
/// its input and reads its screen back. Its pieces (key names, the scripted
/// host, pages, recordings) serve a test that drives an EmulatedPc of its
/// own. The same from C is in fieldbox/c/testing.h.
/// @{

/// The lock keys, and the insert state the BIOS keeps beside them.
struct Locks {
  bool caps = false;    ///< Caps Lock on
  bool num = false;     ///< Num Lock on
  bool scroll = false;  ///< Scroll Lock on
  bool insert = false;  ///< insert mode, as Ins toggles it
};

/// The mouse driver as a test reads it, with no driver call.
struct MouseState {
  bool installed = false;     ///< a driver answers
  bool visible = false;       ///< its cursor shows
  std::uint16_t x = 0;        ///< in driver coordinates, 0 to 639
  std::uint16_t y = 0;        ///< 0 to 199
  std::uint16_t buttons = 0;  ///< bit 0 left, bit 1 right, bit 2 middle
  std::uint8_t row = 0;       ///< the text cell under the pointer, from 1
  std::uint8_t column = 0;    ///< from 1
};

/// A fresh emulated PC, in force as the platform from construction to
/// destruction, with a script of input for the program that runs on it.
class Machine {
 public:
  /// Hears of a fault of the script: a key name it does not know, a wait
  /// after the script ran out.
  using Report = ScriptedHost::Report;

  /// A machine as a program finds it at start: mode 3, 80 × 25, the
  /// library at its values at load, drive C: on the working folder.
  /// \param report  hears of each fault of the script; by default each is
  ///   kept for faults().
  explicit Machine(Report report = {});
  /// The library's default machine is in force again, and the library at
  /// its values at load.
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  /// The machine itself, for what the kit does not cover.
  /// \return the emulated PC.
  EmulatedPc& pc() { return pc_; }
  /// The script, attached to the machine from the first time it is asked
  /// for (or a step is added, or run() is called).
  /// \return the scripted front end.
  ScriptedHost& script();

  /// A key by its name, as keyNamed() reads it: "Enter", "Ctrl+Left".
  /// \param name  the key.
  /// \return this machine, for the next step.
  Machine& key(std::string_view name);
  /// Each character on its key of the US layout.
  /// \param text  the characters.
  /// \return this machine.
  Machine& type(std::string_view text);
  /// A left click on a text cell.
  /// \param row  from 1, as LOCATE counts.
  /// \param column  from 1.
  /// \return this machine.
  Machine& click(int row, int column);
  /// Looks at the keyboard that find nothing.
  /// \param polls  how many.
  /// \return this machine.
  Machine& idle(unsigned polls);
  /// The lock keys as the script reaches this step.
  /// \param locks  the states from then on.
  /// \return this machine.
  Machine& locksLater(const Locks& locks);

  /// The clock, fixed at a moment.
  /// \param moment  what DOS Get Date and Get Time give.
  /// \return this machine.
  Machine& setClock(const ClockMoment& moment);
  /// The clock, moved on by a step after every reading.
  /// \param start  the first reading.
  /// \param step  how far each reading moves it.
  /// \return this machine.
  Machine& setClock(const ClockMoment& start, std::chrono::milliseconds step);
  /// The lock keys now.
  /// \param locks  their states.
  /// \return this machine.
  Machine& setLocks(const Locks& locks);

  /// Runs the program's own function on this machine, with the script as
  /// its front end.
  /// \param program  the program, or the part of it under test.
  void run(const std::function<void()>& program);

  /// The active page as it stands.
  /// \return its cells and cursor.
  Page screen() { return capturePage(pc_); }
  /// The rows of the active page as text.
  /// \param glyphs  the PC's look in UTF-8, or plain ASCII.
  /// \return one line a row.
  std::vector<std::string> rows(Glyphs glyphs = Glyphs::pc);
  /// One row of the active page as text.
  /// \param row  from 1.
  /// \return the row, or nothing off the page.
  std::string row(int row);
  /// The attributes of the active page, two hexadecimal digits a cell.
  /// \return one line a row.
  std::vector<std::string> attributes();
  /// The text cursor of the active page.
  /// \return its row and column from 0 and its shape.
  CursorInfo cursor();
  /// The mouse driver's state.
  /// \return what it holds now.
  MouseState mouse();
  /// The lock keys now.
  /// \return their states.
  Locks locks();

  /// Replays a recording into this machine while the program runs, and
  /// compares its checkpoints.
  /// \param recording  the recording's text.
  /// \param program  the program, or the part of it recorded.
  /// \param options  pace, checkpoint updates, pictures.
  /// \param name  the recording as reports name it.
  /// \return what the replay found.
  ReplayResult replay(std::string_view recording, const std::function<void()>& program,
                      const ReplayOptions& options = {}, std::string_view name = "the recording");
  /// As replay(), the recording read from a file.
  /// \param path  the recording.
  /// \param program  the program.
  /// \param options  pace, checkpoint updates, pictures.
  /// \return what the replay found; a file that cannot be read is not read.
  ReplayResult replayFile(const std::string& path, const std::function<void()>& program,
                          const ReplayOptions& options = {});

  /// The script's faults so far, where no report was given.
  /// \return each fault's text.
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  EmulatedPc pc_;
  std::vector<std::string> faults_;
  ScriptedHost script_;
  bool attached_ = false;
};

/// @}

}  // namespace fieldbox::testing
FIELDBOX_API_END

#endif  // FIELDBOX_TESTING_HPP
