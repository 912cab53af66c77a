// Recording and replay: a scripted session recorded and played back with
// every checkpoint equal, a changed program caught at its first differing
// cell, checkpoints rewritten, the clock and what one look gives coming
// back as they were, the faults of a replay that goes astray, and bad
// recordings refused with the line at fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fieldbox/fieldbox.hpp"
#include "fieldbox/testing.hpp"
#include "frontend/recording.hpp"
#include "support/scratch_folder.hpp"
#include "testing/session_format.hpp"
#if FIELDBOX_HAVE_RENDER
#include "fieldbox/window/screenshot.h"
#endif

namespace fieldbox::testing {
namespace {

using namespace std::chrono_literals;

constexpr Integer kLabelAttribute = 0x1F;

// A program as a test records it: the date and the time on row 1, a
// labelled field on row 3 edited until Enter, Esc or a click, and what
// came back on row 5.
void smallProgram(std::string_view label) {
  basic::cls(0x17);
  std::string date(30, ' ');
  Integer dateLength = 0;
  DATESTR(date, dateLength, 1);
  std::string time(11, ' ');
  TIMESTR(time);
  // DATESTR fills a part of the 30 characters and gives its length in dateLength, so the padding
  // is cut off before the time is added. The date and the time are two readings of the clock,
  // which the recording holds as two lines.
  basic::print(1, 1, date.substr(0, static_cast<std::size_t>(dateLength)) + " " + time, 0x70);
  basic::print(3, 2, label, kLabelAttribute);
  std::string field(12, ' ');
  Integer length = 0;
  Integer cursor = 1;
  Integer attribute = 0x30;
  // Goes in as the options and comes back as the way the editing ended, which row 5 prints: 0
  // after Enter in the recordings below.
  Integer exitCode = kDrawBrackets | kReturnOnClick;
  basic::locate(3, 9);
  Integer buttons = 0;
  TVKMOUSE(buttons);
  GETSTRD(field, length, std::string(), cursor, attribute, exitCode);
  basic::print(5, 2, "exit " + std::to_string(exitCode) + " [" + field + "]", kLabelAttribute);
}

// The recorder's time stands still, so the text is the same every run.
RecordOptions stillOptions() {
  RecordOptions options;
  options.elapsed = [] { return std::chrono::milliseconds{0}; };
  options.checkAt = {keyNamed("Enter").value()};
  return options;
}

// Records the small program under a script; gives back the recording and
// the first row as it was.
std::string record(const std::function<void(Machine&)>& script, std::string& firstRow,
                   RecordOptions options = stillOptions()) {
  Machine machine;
  // The clock moves 10 ms a reading: the date gets .25, the time .26. The script is queued before
  // the recorder is put on the machine, and finish() comes before out is read, since a recording
  // without its end line is refused.
  machine.setClock({2024, 5, 1, 10, 31, 7, 25}, 10ms);
  script(machine);
  std::ostringstream out;
  Recorder recorder(machine.pc(), out, std::move(options));
  machine.run([] { smallProgram("Name:"); });
  recorder.finish();
  firstRow = machine.row(1);
  // front() is reached only when the check has failed, so an empty list is not touched: the macro
  // does not evaluate the message otherwise.
  EXPECT_TRUE(machine.faults().empty()) << machine.faults().front();
  return out.str();
}

// Ins matters: with insert on, X goes in before Ada and the field reads XAda. F12 takes a
// checkpoint there, the flags then turn to insert and caps, and Enter ends the editing.
void typical(Machine& machine) {
  machine.type("Ada").key("Ins").key("Home").type("X").key("F12").locksLater({true, false, false, true}).idle(3);
  machine.key("End").key("Enter");
}

// Matches a whole line, as it has a newline on both sides. The first line has none before it and
// is not found this way, so its test looks at position 0 instead.
bool holds(const std::string& text, const std::string& line) {
  return text.find("\n" + line + "\n") != std::string::npos;
}

// The number of the first line that begins with start.
std::size_t lineOf(const std::string& text, const std::string& start) {
  // Counts from 1 as the messages do; 0 means no such line. rfind from position 0 tries that one
  // place, which makes it a test for the beginning.
  std::istringstream in(text);
  std::string line;
  for (std::size_t number = 1; std::getline(in, line); ++number) {
    if (line.rfind(start, 0) == 0) return number;
  }
  return 0;
}

// Three checkpoints come about: F12 in the script, Enter through checkAt, and the one at the end.
// The cursor in the first stands at row 3, column 11: the bracket is at 9 and the X typed after
// Home at 10.
TEST(RecordAndReplay, AScriptedSessionComesBackWithEveryCheckpointEqual) {
  std::string recordedRow;
  const std::string recording = record(typical, recordedRow);
  EXPECT_EQ(recording.rfind("fieldbox session 1\n", 0), 0U);
  for (const char* line : {"key A 41 1E", "key Ins 00 52", "flags insert caps", "after 2 polls 0.000s",
                           "clock 2024-05-01 10:31:07.25", "clock 2024-05-01 10:31:07.26", "key Enter 0D 1C"}) {
    EXPECT_TRUE(holds(recording, line)) << line << " is not in\n" << recording;
  }
  // F12 took a checkpoint and never reached the program.
  EXPECT_NE(recording.find("\ncheck F12 80x25 mode 3 cursor 3 11 0507\n"), std::string::npos) << recording;
  EXPECT_EQ(recording.find("key F12"), std::string::npos);
  EXPECT_NE(recording.find("\ncheck Enter 80x25"), std::string::npos);
  EXPECT_NE(recording.find("\n| Name:  [XAda________]  "), std::string::npos) << recording;
  EXPECT_EQ(recording.substr(recording.size() - 4), "end\n");

  // A machine on the host's clock, which the recording's readings replace.
  Machine machine;
  const ReplayResult result = machine.replay(recording, [] { smallProgram("Name:"); });
  EXPECT_TRUE(result.passed()) << result.report();
  EXPECT_EQ(result.checkpoints, 3U);
  EXPECT_EQ(result.equal, 3U);
  EXPECT_EQ(result.stepsReplayed, result.steps);
  // Row 1 holds the date and time of the recording run, so equality shows that the program was
  // given the recorded readings.
  EXPECT_EQ(machine.row(1), recordedRow);
  EXPECT_EQ(machine.row(5).substr(0, 22), " exit 0 [XAda________]");
  EXPECT_TRUE(machine.locks().caps);
}

// The label begins at column 2, so its second letter, a against o, is the first difference at
// column 3. The label stays on the screen, and so each of the three checkpoints adds a fault.
TEST(RecordAndReplay, AChangedProgramFailsAtItsFirstDifferingCell) {
  std::string row;
  const std::string recording = record(typical, row);
  Machine machine;
  const ReplayResult result = machine.replay(
      recording, [] { smallProgram("Nome:"); }, {}, "small.session");
  EXPECT_FALSE(result.passed());
  ASSERT_TRUE(result.firstDifference);
  EXPECT_EQ(result.firstDifference->kind, PageDifference::Kind::cell);
  EXPECT_EQ(result.firstDifference->row, 3);
  EXPECT_EQ(result.firstDifference->column, 3);
  EXPECT_EQ(result.firstDifference->expected, (Cell{'a', kLabelAttribute}));
  EXPECT_EQ(result.firstDifference->actual, (Cell{'o', kLabelAttribute}));
  ASSERT_EQ(result.faults.size(), 3U) << result.report();
  EXPECT_EQ(result.faults[0].substr(0, result.faults[0].find('\n')),
            "replay of small.session: checkpoint 1 (F12, line " + std::to_string(lineOf(recording, "check F12")) +
                ") differs at row 3, column 3: expected \"a\" (61) on 1F, got \"o\" (6F) on 1F");
  EXPECT_NE(result.faults[0].find("\n  expected row 3: | Name:  [XAda"), std::string::npos) << result.faults[0];
  EXPECT_NE(result.faults[0].find("\n  actual row 3:   | Nome:  [XAda"), std::string::npos) << result.faults[0];
  EXPECT_NE(result.faults[2].find("the end checkpoint (line "), std::string::npos) << result.faults[2];
}

TEST(RecordAndReplay, UpdatedCheckpointsTakeTheChangeAndNothingElse) {
  std::string row;
  const std::string recording = record(typical, row);
  ReplayOptions update;
  update.updateCheckpoints = true;
  Machine first;
  const ReplayResult rewritten = first.replay(
      recording, [] { smallProgram("Nome:"); }, update);
  ASSERT_TRUE(rewritten.passed()) << rewritten.report();
  EXPECT_EQ(rewritten.equal, 0U);
  EXPECT_NE(rewritten.updated.find("| Nome:  [XAda"), std::string::npos);
  EXPECT_EQ(rewritten.updated.find("Name:"), std::string::npos);

  Machine changed;
  EXPECT_TRUE(changed.replay(rewritten.updated, [] { smallProgram("Nome:"); }).passed());
  Machine original;
  EXPECT_FALSE(original.replay(rewritten.updated, [] { smallProgram("Name:"); }).passed());
  // Only the checkpoints' rows changed: the steps are the same lines.
  std::istringstream before(recording);
  std::istringstream after(rewritten.updated);
  std::string a;
  std::string b;
  std::size_t differing = 0;
  while (std::getline(before, a) && std::getline(after, b)) differing += a == b ? 0 : 1;
  EXPECT_EQ(differing, 3U);
}

#if FIELDBOX_HAVE_RENDER
// Where the program links the screen renderer, a failed checkpoint is
// drawn twice, as recorded and as replayed.
TEST(RecordAndReplay, AFailedCheckpointIsDrawnAsItWasAndAsItIs) {
  std::string row;
  const std::string recording = record(typical, row);
  ReplayOptions options;
  const test::ScratchFolder scratch;
  options.picturePrefix = scratch.file("small.session");
  Machine machine;
  std::array<char, 256> why{};
  if (fieldbox_screenshot((options.picturePrefix + ".probe.png").c_str(), why.data(), why.size()) != 0) {
    GTEST_SKIP() << "the renderer draws nothing here: " << why.data();
  }
  const ReplayResult result = machine.replay(
      recording, [] { smallProgram("Nome:"); }, options);
  ASSERT_FALSE(result.faults.empty());
  EXPECT_NE(result.faults[0].find("\n  pictures: " + options.picturePrefix + ".check1.expected.png, " +
                                  options.picturePrefix + ".check1.actual.png"),
            std::string::npos)
      << result.faults[0];
  for (const char* which : {".check1.expected.png", ".check1.actual.png"}) {
    std::string bytes;
    std::string error;
    ASSERT_TRUE(readFile(options.picturePrefix + which, bytes, error)) << error;
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1A\n") << which;
  }
}
#endif

// A front end that gives everything at its first look: three keys, a move
// and a whole click, as a paste or a tap on a touchpad comes.
class OneBurst final : public Host {
 public:
  void pumpInput(EmulatedPc& pc, InputPoll) override {
    // Each look for input calls this; only the first brings anything.
    if (given_) return;
    given_ = true;
    // All three keys carry the scan code 1Eh. It belongs to a, so the recorder can name that key,
    // while b and c do not match theirs and are written as unnamed with both codes.
    for (const char c : std::string("abc")) pc.keyboard().pushKey(static_cast<std::uint8_t>(c), 0x1E);
    pc.mouseDriver().moveTo(100, 40);
    pc.mouseDriver().press(kMouseButtonLeft);
    pc.mouseDriver().release(kMouseButtonLeft);
  }

 private:
  bool given_ = false;
};

struct FirstLook {
  std::size_t keys = 0;
  MouseButtonEvents presses;
  MouseButtonEvents releases;
};

FirstLook lookOnce(EmulatedPc& pc) {
  FirstLook look;
  (void)pc.keyboardCheckKeystroke();
  // Counted before the loop below empties the keyboard. The loop asks pending() first, since
  // reading with no key there would wait for one.
  look.keys = pc.keyboard().pending();
  look.presses = pc.mouseGetPressInfo(kMouseButtonLeft);
  look.releases = pc.mouseGetReleaseInfo(kMouseButtonLeft);
  while (pc.keyboard().pending() != 0) (void)pc.keyboardReadKeystroke();
  return look;
}

TEST(RecordAndReplay, WhatOneLookGaveComesBackAtThatLook) {
  Machine recorded;
  OneBurst burst;
  recorded.pc().attachHost(&burst);
  std::ostringstream out;
  Recorder recorder(recorded.pc(), out, stillOptions());
  const FirstLook then = lookOnce(recorded.pc());
  recorder.finish();
  // burst is declared after the machine and so is destroyed before it; detaching keeps the machine
  // from holding a dead pointer.
  recorded.pc().attachHost(nullptr);
  EXPECT_NE(out.str().find("after 1 poll 0.000s\nkey a 61 1E\nkey unnamed 62 1E\nkey unnamed 63 1E\n"
                           "move 100 40\npress left\nrelease left\nafter "),
            std::string::npos)
      << out.str();

  Machine replayed;
  FirstLook now;
  const ReplayResult result = replayed.replay(out.str(), [&] { now = lookOnce(replayed.pc()); });
  EXPECT_TRUE(result.passed()) << result.report();
  EXPECT_EQ(now.keys, 3U);
  EXPECT_EQ(now.presses, then.presses);
  EXPECT_EQ(now.releases, then.releases);
  // The button is up again by the time the program asks, so the counts are what proves the click
  // came through.
  EXPECT_EQ(now.presses.count, 1U);
  EXPECT_EQ(now.releases.count, 1U);
}

// A recording into a file, as the environment's is: the signal's end goes
// to the same file, straight after the last whole step.
struct FileRecording {
  FileRecording() : fd(::open(scratch.file("signal.session").c_str(), O_RDWR | O_CREAT, 0600)), buffer(fd) {}
  ~FileRecording() { ::close(fd); }
  std::string text() const {
    std::string read;
    std::string error;
    EXPECT_TRUE(readFile(scratch.file("signal.session"), read, error)) << error;
    return read;
  }
  test::ScratchFolder scratch;
  int fd;
  frontend::RecordingFile buffer;
  std::ostream out{&buffer};
};

// Reads keys as a program that takes them one by one does.
void readKeys(int count) {
  for (int i = 0; i < count; ++i) (void)platform().keyboardReadKeystroke();
}

// A signal ends the recording where it came: the looks since the last step
// and "end by SIGTERM", and nothing the program did after (it was stopped).
// The replay plays to that look and hands the signal on there, with no
// fault for the waits after it.
TEST(RecordAndReplay, ASignalEndsTheRecordingAndTheReplayWhereItCame) {
  FileRecording file;
  Machine recorded;
  recorded.type("Ada Lovelace");
  RecordOptions options = stillOptions();
  options.signalFile = file.fd;
  Recorder recorder(recorded.pc(), file.out, options);
  recorded.run([&] {
    readKeys(3);
    // A crash is no end a line can name: the recording stays cut short.
    EXPECT_TRUE(recorder.endBySignal(SIGABRT));
    EXPECT_FALSE(recorder.finished());
    (void)platform().keyboardCheckKeystroke();
    EXPECT_TRUE(recorder.endBySignal(SIGTERM)) << "between steps it ends at once";
    readKeys(4);
  });
  EXPECT_TRUE(recorder.finished());
  recorder.finish();  // at exit: nothing more
  const std::string text = file.text();
  EXPECT_EQ(text.substr(text.size() - 15), "end by SIGTERM\n") << text;
  session::Session read;
  std::string error;
  ASSERT_TRUE(session::readSession(text, read, error)) << error;
  EXPECT_EQ(read.endSignal, SIGTERM);
  // The three keys read, and the fourth, which the check let into the
  // BIOS buffer; none of those read after the signal.
  EXPECT_EQ(read.steps.size(), 4U) << text;

  Machine replayed;
  int handedOn = 0;
  unsigned keysWhenHanded = 0;
  ReplayOptions replay;
  unsigned keys = 0;
  replay.endedBySignal = [&](int signal) {
    handedOn = signal;
    keysWhenHanded = keys;
  };
  const ReplayResult result = replayed.replay(
      text,
      [&] {
        for (int i = 0; i < 7; ++i) keys += platform().keyboardReadKeystroke().character != kCharEscape ? 1U : 0U;
      },
      replay);
  EXPECT_TRUE(result.passed()) << result.report();
  EXPECT_EQ(result.endSignal, SIGTERM);
  EXPECT_EQ(handedOn, SIGTERM);
  EXPECT_EQ(keysWhenHanded, 4U) << "the signal came after the fourth key, as recorded";
  EXPECT_EQ(keys, 4U);
  EXPECT_NE(result.report().find("the recording ends by SIGTERM"), std::string::npos) << result.report();
}

using Size = std::optional<std::pair<std::uint16_t, std::uint16_t>>;

// Records three keys and, at the third look, asks the recorder to end for
// SIGINT from inside its look (its question for the front end's size): the
// recorder is writing then.
void signalledInAStep(FileRecording& file) {
  Machine recorded;
  recorded.type("abc");
  RecordOptions options = stillOptions();
  options.signalFile = file.fd;
  Recorder* self = nullptr;
  int asked = 0;
  options.screenSize = [&]() -> Size {
    if (++asked == 3 && !self->endBySignal(SIGINT)) return Size{{80, 25}};
    return std::nullopt;
  };
  Recorder recorder(recorded.pc(), file.out, options);
  self = &recorder;
  recorded.run([] { readKeys(3); });
}

// A signal that comes while a step is being written waits for the step to
// be whole in the file, then ends the recording and goes on its way.
TEST(RecordAndReplay, ASignalDuringAStepEndsTheRecordingOnceTheStepIsWritten) {
  // Forked as it stands, so that the child writes the parent's file.
  GTEST_FLAG_SET(death_test_style, "fast");
  FileRecording file;
  EXPECT_EXIT(
      {
        signalledInAStep(file);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
  const std::string text = file.text();
  session::Session read;
  std::string error;
  ASSERT_TRUE(session::readSession(text, read, error)) << error << "\n" << text;
  EXPECT_EQ(read.endSignal, SIGINT);
  EXPECT_NE(text.find("size 80 25\nend by SIGINT\n"), std::string::npos) << "the step, then the end:\n" << text;
}

TEST(RecordAndReplay, TheClockGivesItsReadingsInOrderAndThenStandsStill) {
  const std::string recording =
      "fieldbox session 1\n"
      "clock 2024-05-01 10:31:07.25 x2\n"
      "clock 1999-12-31 23:59:59.99\n"
      "end\n";
  Machine machine;
  std::vector<DosTime> times;
  DosDate lastDate;
  // x2 gives one reading twice. The fourth call finds the list used up and gets the last reading
  // again, as a date; the weekday 5, Friday, is worked out from it, for the recording holds none.
  const ReplayResult result = machine.replay(recording, [&] {
    times.push_back(machine.pc().dosGetTime());
    times.push_back(machine.pc().dosGetTime());
    times.push_back(machine.pc().dosGetTime());
    lastDate = machine.pc().dosGetDate();
  });
  EXPECT_TRUE(result.passed()) << result.report();
  EXPECT_EQ(times, (std::vector<DosTime>{{10, 31, 7, 25}, {10, 31, 7, 25}, {23, 59, 59, 99}}));
  EXPECT_EQ(lastDate, (DosDate{1999, 12, 31, 5}));
  // The machine's own clock is back afterwards.
  machine.setClock({2001, 2, 3, 4, 5, 6, 7});
  EXPECT_EQ(machine.pc().dosGetTime(), (DosTime{4, 5, 6, 7}));
}

// GETSTRD on a field of its own, no template.
Integer editOnce() {
  std::string field(5, ' ');
  Integer length = 0;
  Integer cursor = 1;
  Integer attribute = 0x30;
  Integer exitCode = 0;
  GETSTRD(field, length, std::string(), cursor, attribute, exitCode);
  return exitCode;
}

TEST(RecordAndReplay, AReplayThatGoesAstrayIsAFaultNeverAHang) {
  // The program ends before the recording gives its last key.
  Machine early;
  const ReplayResult ended = early.replay(
      "fieldbox session 1\nafter 1 poll\nkey a\nkey Enter\nafter 50 polls\nkey b\nend\n", [] { (void)editOnce(); }, {},
      "early");
  ASSERT_EQ(ended.faults.size(), 1U) << ended.report();
  EXPECT_EQ(ended.faults[0],
            "replay of early: the program ended before the recording did: 1 of its 3 steps were not given, from line "
            "6 on");

  // The program goes on waiting after the recording's end: told once, and
  // the wait ends as Esc.
  Machine waiting;
  Integer exitCode = 0;
  // Nothing ends the editing here: the recording stops at its end line, 4, while the field still
  // waits.
  const ReplayResult waited = waiting.replay(
      "fieldbox session 1\nafter 1 poll\nkey a\nend\n", [&] { exitCode = editOnce(); }, {}, "short");
  EXPECT_EQ(exitCode, kExitEscape);
  ASSERT_EQ(waited.faults.size(), 1U) << waited.report();
  EXPECT_EQ(
      waited.faults[0].rfind("replay of short: the program waits for a key after the recording's end (line 4)", 0), 0U)
      << waited.faults[0];
}

TEST(RecordAndReplay, AtTheRecordedPaceNoStepComesBeforeItsTime) {
  Machine machine;
  int shown = 0;
  ReplayOptions paced;
  paced.recordedPace = true;
  paced.show = [&shown] { ++shown; };
  // Taken before the replay, so the 150 ms are a lower bound that a slow machine cannot break. No
  // upper bound is checked.
  const auto started = std::chrono::steady_clock::now();
  const ReplayResult result = machine.replay(
      "fieldbox session 1\nafter 2 polls 0.150s\nkey a\nkey Enter\nend\n", [] { (void)editOnce(); }, paced);
  EXPECT_TRUE(result.passed()) << result.report();
  EXPECT_GE(std::chrono::steady_clock::now() - started, 150ms);
  EXPECT_EQ(shown, 1);
}

// --- reading ----------------------------------------------------------------

const std::string kSmall =
    "fieldbox session 1\n"                    // 1
    "after 2 polls 0.010s\n"                  // 2
    "key a 61 1E\n"                           // 3
    "check F12 3x2 mode 3 cursor 1 2 0607\n"  // 4
    "|ab\xE2\x94\x8C|\n"                      // 5: a b and a box corner
    "|d\xE2\x98\xBA\xE2\x90\x80|\n"           // 6: d, a smiling face, code 0
    "legend a=07 b=1F\n"                      // 7
    ":aab:\n"                                 // 8
    ":bba:\n"                                 // 9
    "end\n";                                  // 10

std::string replaced(std::size_t line, const std::string& with) {
  std::istringstream in(kSmall);
  std::string out;
  std::string text;
  for (std::size_t n = 1; std::getline(in, text); ++n) out += (n == line ? with : text + "\n");
  return out;
}

// firstLines(3) ends after the key, firstLines(6) inside the checkpoint, before its legend.
std::string firstLines(std::size_t count) {
  std::istringstream in(kSmall);
  std::string out;
  std::string text;
  for (std::size_t n = 0; n < count && std::getline(in, text); ++n) out += text + "\n";
  return out;
}

// The last checkpoint with a step after it.
std::string endInTheMiddle() {
  std::string text = replaced(4, "check end 3x2 mode 3 cursor 1 2 0607\n");
  text.insert(text.find("end\n", text.find(":bba:")), "key b\n");
  return text;
}

// A checkpoint against the screen: the first difference, in the order a
// report needs it (the mode and size, then the cells row by row to each
// row's last column, then the cursor), named with where it is.
TEST(PageCompare, TheFirstDifferenceIsNamed) {
  Page base;
  base.columns = 3;
  base.rows = 2;
  base.cells = {{'a', 0x07}, {'b', 0x07}, {'c', 0x07}, {'d', 0x1F}, {'e', 0x1F}, {'f', 0x1F}};
  base.cursorRow = 1;
  base.cursorColumn = 2;
  base.cursorShape = 0x0607;
  struct Row {
    const char* what;
    std::function<void(Page&)> change;
    std::optional<PageDifference::Kind> kind;
    unsigned row;
    unsigned column;
    const char* said;
  };
  const Row rows[] = {
      {"nothing", [](Page&) {}, std::nullopt, 0, 0, ""},
      {"the video mode", [](Page& p) { p.mode = 7; }, PageDifference::Kind::shape, 0, 0,
       "expected mode 3, 3 x 2, the screen is mode 7, 3 x 2"},
      {"a row's last column", [](Page& p) { p.cells[5].attribute = 0x4F; }, PageDifference::Kind::cell, 2, 3,
       "row 2, column 3: expected"},
      {"two cells: the first named",
       [](Page& p) {
         p.cells[5].character = 'x';
         p.cells[1].character = 'y';
       },
       PageDifference::Kind::cell, 1, 2, "row 1, column 2: expected"},
      {"the cursor's shape", [](Page& p) { p.cursorShape = 0x0007; }, PageDifference::Kind::cursor, 2, 3,
       "the cursor: expected at row 2, column 3 (shape 0607), it is at row 2, column 3 (shape 0007)"},
      {"a cell before the cursor",
       [](Page& p) {
         p.cursorRow = 0;
         p.cells[2].character = 'z';
       },
       PageDifference::Kind::cell, 1, 3, "row 1, column 3: expected"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Page actual = base;
    row.change(actual);
    const std::optional<PageDifference> found = firstDifference(base, actual);
    ASSERT_EQ(found.has_value(), row.kind.has_value());
    if (!found) continue;
    EXPECT_EQ(found->kind, *row.kind);
    if (found->kind != PageDifference::Kind::shape) {
      EXPECT_EQ(found->row, row.row);
      EXPECT_EQ(found->column, row.column);
    }
    EXPECT_EQ(found->text.rfind(row.said, 0), 0U) << found->text;
  }
}

TEST(SessionFile, ReadsWhatTheWriterWrites) {
  session::Session read;
  std::string error;
  ASSERT_TRUE(session::readSession(kSmall, read, error)) << error;
  // The after line is no step; its 2 polls and 0.010 s become the poll and the 10 millis of the
  // key that follows it.
  ASSERT_EQ(read.steps.size(), 2U);
  EXPECT_EQ(read.steps[0].kind, session::StepKind::key);
  EXPECT_EQ(read.steps[0].poll, 2U);
  EXPECT_EQ(read.steps[0].millis, 10U);
  EXPECT_EQ(read.steps[1].kind, session::StepKind::check);
  const Page& page = read.checkpoints.at(0).page;
  // The page counts from 0. Cell (0, 2) takes the corner, code DAh, and the third letter of :aab:,
  // b, which the legend gives as 1F. In row 1 the face is code 1 on b, and the last cell is code 0
  // on a, 07.
  EXPECT_EQ(page.at(0, 2), (Cell{0xDA, 0x1F}));
  EXPECT_EQ(page.at(1, 1), (Cell{0x01, 0x1F}));
  EXPECT_EQ(page.at(1, 2), (Cell{0x00, 0x07}));
  // The recording counts from 1, so its column 2 is 1 here.
  EXPECT_EQ(page.cursorColumn, 1);
  EXPECT_EQ(session::checkBlock("F12", page), firstLines(9).substr(firstLines(3).size()));
  EXPECT_EQ(session::withCheckpoints(read, {}), kSmall);
}

TEST(SessionFile, ABadRecordingIsRefusedWithTheLineAtFault) {
  struct Row {
    std::string text;
    std::string error;
  };
  const Row rows[] = {
      {"", "line 1: the file is empty: not a fieldbox recording"},
      {replaced(1, "fieldbox session 2\n"), "line 1: the recording is of version \"2\"; this library reads version 1"},
      {"hello\n", "line 1: not a fieldbox recording: it begins \"hello\", not \"fieldbox session 1\""},
      {firstLines(3), "line 3: the recording ends without its end line: it was cut short"},
      {firstLines(6), "line 6: the recording ends inside the checkpoint of line 4: it was cut short"},
      {firstLines(2) + "key a 6", "line 3: the recording is cut off in this line"},
      {replaced(3, "key Return\n"), "line 3: no key is named \"Return\""},
      {replaced(3, "key b 61 1E\n"),
       "line 3: the key \"b\" is not character 61 with scan code 1E; write both as the key gives them, or \"unnamed\" "
       "for the name"},
      {replaced(3, "key unnamed\n"), "line 3: an unnamed key needs its character and scan code"},
      {replaced(5, "|abcd|\n"), "line 5: row 1 of the checkpoint of line 4 has 4 cells, not 3"},
      {replaced(6, ""),
       "line 6: row 2 of the checkpoint of line 4 should stand between two | (the checkpoint holds 2 "
       "rows)"},
      {replaced(5, "|ab\xE2\x9C\x93|\n"),
       "line 5: row 1 of the checkpoint of line 4: the character in column 3 is no screen character"},
      {replaced(4, "check F12 0x2 mode 3 cursor 1 2 0607\n"),
       "line 4: a checkpoint's size is COLUMNSxROWS, each 1 to 255"},
      {replaced(8, ":aa:\n"), "line 8: attribute row 1 of the checkpoint of line 4 has 2 cells, not 3"},
      {replaced(8, ":aac:\n"),
       "line 8: attribute row 1 of the checkpoint of line 4: the legend has no \"c\" (column 3)"},
      {replaced(7, "legend a=07 a=1F\n"), "line 7: the legend gives a twice"},
      {replaced(3, std::string("key a\0 61 1E\n", 13)), "line 3: binary data, not a line of text"},
      {replaced(3, "\xFF\xFE\x01junk\n"), "line 3: binary data, not a line of text"},
      {replaced(3, std::string(5000, 'k') + "\n"), "line 3: the line is longer than 4096 bytes"},
      {replaced(2, "after 0 polls\n"), "line 2: after counts 1 to 100000000 polls"},
      {replaced(2, "after 7 polls 1.5\n"), "line 2: the time after the polls is in seconds, as 0.840s"},
      {replaced(3, "clock 2023-02-30 10:00:00.00\n"), "line 3: the clock's date 2023-02-30 is no day of the calendar"},
      {replaced(3, "clock 2023-02-03 24:00:00.00\n"),
       "line 3: the line should read \"clock YYYY-MM-DD HH:MM:SS.hh [xCOUNT]\""},
      {replaced(3, "flags num shout\n"),
       "line 3: no shift flag is called \"shout\"; they are insert, caps, num, scroll, alt, ctrl, lshift and rshift"},
      {replaced(3, "press thumb\n"), "line 3: no button is called \"thumb\"; they are left, right and middle"},
      {replaced(3, "type abc\n"),
       "line 3: no step is called \"type\"; the steps are after, key, flags, move, press, release, size, clock, check "
       "and end"},
      {kSmall + "key a\n", "line 11: there is more after the end line"},
      // A line of only spaces, alone and after a step whose words it must not take.
      {"fieldbox session 1\n \nend\n", "line 2: a line of only spaces is no step: leave it empty or write the step"},
      {replaced(4, "   \n"), "line 4: a line of only spaces is no step: leave it empty or write the step"},
      {endInTheMiddle(), "line 4: the checkpoint called end stands just before the end line, and there is only one"},
      {replaced(10, "end by SIGKILL\n"),
       "line 10: the line should read \"end\", or \"end by\" and the signal that ended the program: SIGINT, SIGTERM, "
       "SIGHUP or SIGQUIT"},
      {replaced(10, "end now\n"),
       "line 10: the line should read \"end\", or \"end by\" and the signal that ended the program: SIGINT, SIGTERM, "
       "SIGHUP or SIGQUIT"},
  };
  for (const Row& row : rows) {
    session::Session read;
    std::string error;
    EXPECT_FALSE(session::readSession(row.text, read, error)) << row.text;
    EXPECT_EQ(error, row.error) << row.text;
  }
}

// Any damage to a good recording is read or refused with a line number;
// never a crash (the sanitizers' build runs this too) or a hang.
TEST(SessionFile, DamagedRecordingsAreReadOrRefused) {
  std::string row;
  const std::string good = record(typical, row);
  // A fixed seed keeps the damage the same from run to run, so a failure can be met again.
  std::mt19937 random(1234);
  for (int round = 0; round < 300; ++round) {
    std::string text = good;
    const int edits = 1 + static_cast<int>(random() % 4);
    // Stops once the text is empty: taking the remainder by a size of 0 is undefined.
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0: text[at] = static_cast<char>(random() % 256); break;
        // erase stops at the end of the text, so the length may reach past it.
        case 1: text.erase(at, 1 + random() % 40); break;
        case 2: text.insert(at, std::string(1 + random() % 3, static_cast<char>(random() % 256))); break;
        default: text.resize(at); break;
      }
    }
    session::Session read;
    std::string error;
    // Both outcomes are good. Damage may fall where it leaves a valid recording, so a refusal is
    // not required; one that comes must begin with a line number.
    if (!session::readSession(text, read, error)) {
      EXPECT_EQ(error.rfind("line ", 0), 0U) << error;
    }
  }
}

}  // namespace
}  // namespace fieldbox::testing
