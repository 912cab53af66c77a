/// \file
/// A program's session recorded as text, and played back with its screen
/// checked.
///
/// A recording holds every key as it reached the BIOS buffer, every change
/// of the shift flags, every mouse move and button in the driver's
/// coordinates, every reading of the DOS clock, the front end's size and,
/// at chosen points, the screen. Each step is placed at the look the
/// program took at its input (a keyboard, shift-flag or mouse query,
/// counted from the start), so a replay gives the program each key at the
/// same point as the recording did, and the clock as it read then: a
/// program that depends on nothing else runs the same way again. The format
/// is described in docs/record-replay.md.
///
/// A program records and replays with no change to its code, through the
/// environment (FIELDBOX_RECORD=FILE, FIELDBOX_REPLAY=FILE); a test does it
/// here, on a machine of its own.
#ifndef FIELDBOX_TESTING_SESSION_HPP
#define FIELDBOX_TESTING_SESSION_HPP

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"
#include "fieldbox/testing/page.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::testing {

/// \addtogroup testkit
/// @{

/// The key that asks for a checkpoint while a session is recorded, unless
/// another is chosen: F12, which the BIOS keyboard services of the
/// programs' day never gave a program.
inline constexpr Keystroke kCheckpointKey{0, kScanF12};

/// What a Recorder writes besides the input.
struct RecordOptions {
  /// The key that takes a checkpoint of the screen; the program never sees
  /// it. None for no such key.
  std::optional<Keystroke> checkKey = kCheckpointKey;
  /// Keys that take a checkpoint as they come (the screen as it stood when
  /// the key was pressed); the program gets them as usual.
  std::vector<Keystroke> checkAt;
  /// A line of comment under the version line, or nothing.
  std::string comment;
  /// The time since the recording began, for the pace of a replay; the
  /// steady clock by default.
  std::function<std::chrono::milliseconds()> elapsed;
  /// The front end's size in columns and rows, or nothing while it has
  /// none to give: asked at each look at the input until it gives one, then
  /// now and then; none by default.
  std::function<std::optional<std::pair<std::uint16_t, std::uint16_t>>()> screenSize;
  /// The file descriptor the stream writes to, each flush at once, for the
  /// end line a signal gives (endBySignal()); -1 for none.
  int signalFile = -1;
};

/// Records what a machine's front end gives it, from construction to
/// finish(), as the lines of a recording.
class Recorder final {
 public:
  /// Starts the recording: the version line, and the machine's input watched.
  /// \param pc  the machine, which must outlive the recorder or its finish().
  /// \param out  where the lines go; each step is flushed as it is written.
  /// \param options  checkpoints, pace and size.
  Recorder(EmulatedPc& pc, std::ostream& out, RecordOptions options = {});
  /// Stops watching the machine; a recording not finished has no end line.
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  /// A checkpoint of the screen as it is now, placed at the present look at
  /// the input (or, between looks, at the next one).
  /// \param label  one word that names it in reports ("end" is the last one's).
  void checkpoint(std::string_view label);
  /// Ends the recording: the last looks, the screen as the program left it
  /// and the end line. The machine is no longer watched.
  void finish();
  /// Ends the recording for a signal that ends the program, from its
  /// handler: the looks since the last step and the line "end by SIGTERM"
  /// (no last screen: the program was stopped wherever it was), written to
  /// the signal file. Safe in a signal handler, from any thread: it takes
  /// no lock and allocates nothing. When a step is being written just then,
  /// the end comes as that step is done, and the signal is raised again
  /// there.
  /// \param signal  SIGINT, SIGTERM, SIGHUP or SIGQUIT.
  /// \return false when the end waits for a step, and the handler should
  ///   let the signal go no further for now; true otherwise.
  bool endBySignal(int signal);
  /// Whether finish() has been called, or a signal has ended the recording.
  /// \return true once it has ended.
  bool finished() const { return finished_; }
  /// Looks at the input so far.
  /// \return the count, from the construction.
  std::uint64_t polls() const { return polls_; }
  /// Steps written so far: keys, flags, mouse events, sizes, checkpoints.
  /// \return the count.
  std::uint64_t steps() const { return steps_; }
  /// Checkpoints written so far, the last one included once written.
  /// \return the count.
  std::uint64_t checkpoints() const { return checkpoints_; }

 private:
  // What the machine's input tap hands the recorder.
  struct FIELDBOX_INTERNAL Tap;
  void pollBegins(InputPoll poll);
  void pollEnds(InputPoll poll);
  bool withholds(Keystroke key);
  void keyStored(Keystroke key);
  void flagsChanged(std::uint8_t flags);
  void mouseMoved(std::uint16_t x, std::uint16_t y);
  void buttonChanged(std::uint16_t button, bool down);
  void clockRead(const ClockMoment& moment);

  // Held while the recorder writes or changes what a signal's end reads.
  class FIELDBOX_INTERNAL Writing;
  void step(const std::string& line);
  void writeClock();
  void askSize();
  std::uint64_t now() const;
  void writeSignalEnd(int signal);

  EmulatedPc& pc_;
  std::ostream& out_;
  RecordOptions options_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point sizeAsked_{};
  std::optional<std::pair<std::uint16_t, std::uint16_t>> size_;
  std::uint64_t polls_ = 0;
  bool inPoll_ = false;
  std::uint64_t lastPoll_ = 0;
  std::uint64_t lastMillis_ = 0;
  std::uint64_t steps_ = 0;
  std::uint64_t checkpoints_ = 0;
  std::optional<ClockMoment> clockMoment_;
  std::uint32_t clockCount_ = 0;
  bool finished_ = false;
  // Who has the recording: no one, a step, or a signal's end (or a signal
  // waiting for the step to finish, as kSignalled plus its number).
  std::atomic<int> claim_{0};
  int depth_ = 0;
  std::unique_ptr<Tap> tap_;
};

/// How a replay runs.
struct ReplayOptions {
  /// At the pace of the recording rather than at full speed.
  bool recordedPace = false;
  /// Take the screens as they come out as the recording's new checkpoints
  /// (after an intended change), rather than fail on them.
  bool updateCheckpoints = false;
  /// Where pictures of a failed checkpoint go, as PREFIX.checkN.expected.png
  /// and PREFIX.checkN.actual.png, drawn by the window's screen renderer
  /// where it can draw; empty for none.
  std::string picturePrefix;
  /// The front end that shows the replay, or none.
  Host* watcher = nullptr;
  /// Brings the watcher's picture up to date, before each pause.
  std::function<void()> show;
  /// For a recording a signal ended ("end by SIGTERM"): called with the
  /// signal at the first look at the input past its last one, where the
  /// recorded program was stopped; a program's replay ends the program by
  /// it there. Without it, or if it returns, the waits past that point end
  /// as if Esc were pressed, and are no fault.
  std::function<void(int signal)> endedBySignal;
};

/// What a replay found.
struct ReplayResult {
  /// False when the recording could not be read: error says why.
  bool read = false;
  /// "line N: what is wrong", for a recording that could not be read.
  std::string error;
  /// Each fault in the order found: a checkpoint that differs (with its
  /// first differing cell), steps the program ended before, a wait after
  /// the recording's end.
  std::vector<std::string> faults;
  /// Checkpoints compared, the end one included.
  std::size_t checkpoints = 0;
  /// Of them, those equal to the screen.
  std::size_t equal = 0;
  /// The first difference of the first checkpoint that differed.
  std::optional<PageDifference> firstDifference;
  /// Steps given to the program, of those the recording holds.
  std::size_t stepsReplayed = 0;
  /// The steps the recording holds.
  std::size_t steps = 0;
  /// With updateCheckpoints: the recording with the screens as replayed.
  std::string updated;
  /// The signal that ended the recorded program (its end line names it),
  /// or 0.
  int endSignal = 0;

  /// Whether the recording was read and replayed with no fault.
  /// \return true when nothing went wrong.
  bool passed() const { return read && faults.empty(); }
  /// Every fault, or a line that says all was equal.
  /// \return the report, one fault a paragraph.
  std::string report() const;
};

/// Plays a recording into a machine while a program runs on it: the
/// program's function is called with the replay as the machine's front end,
/// and the checkpoints are compared as the program reaches them. The
/// machine should be the platform in force (a Machine of fieldbox/testing.hpp
/// is); its front end and its clock are put back afterwards.
/// \param pc  the machine; its clock gives the recording's readings.
/// \param recording  the text of the recording.
/// \param program  the program, or the part of it under test.
/// \param options  pace, checkpoint updates, pictures, a watcher.
/// \param name  the recording as reports name it.
/// \return what the replay found.
ReplayResult replay(EmulatedPc& pc, std::string_view recording, const std::function<void()>& program,
                    const ReplayOptions& options = {}, std::string_view name = "the recording");

/// The text of a file.
/// \param path  the file.
/// \param[out] text  its bytes.
/// \param[out] error  why it could not be read.
/// \return whether it was read.
bool readFile(const std::string& path, std::string& text, std::string& error);

/// @}

}  // namespace fieldbox::testing
FIELDBOX_API_END

#endif  // FIELDBOX_TESTING_SESSION_HPP
