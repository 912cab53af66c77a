// The choice of front end and what a machine with no input does: the
// names, the environment's override, attachment at the first need, the
// scripts read from a file, and a wait that no key can end.
#include "frontend/front_ends.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fieldbox/fieldbox.hpp"
#include "fieldbox/frontend.hpp"
#include "frontend/no_input_host.hpp"
#include "frontend/script_file.hpp"
#include "support/machine_fixture.hpp"
#include "support/scratch_folder.hpp"

namespace fieldbox::test {
namespace {

using frontend::Kind;

TEST(FrontEndChoice, NamesAndScripts) {
  struct Row {
    const char* name;
    bool known;
    Kind kind;
    // Whatever follows the colon: a script's path, or the address or port for the web. It is empty
    // when the name has no colon.
    const char* script;
  };
  const Row rows[] = {
      {"auto", true, Kind::automatic, ""},
      {"terminal", true, Kind::terminal, ""},
      {"window", true, Kind::window, ""},
      {"none", true, Kind::none, ""},
      {"script:a b.txt", true, Kind::script, "a b.txt"},
      {"script:", false, Kind::none, ""},
      {"Terminal", false, Kind::none, ""},
      {"", false, Kind::none, ""},
      {"web", true, Kind::web, ""},
      {"web:8080", true, Kind::web, "8080"},
      {"web:0.0.0.0:8080", true, Kind::web, "0.0.0.0:8080"},
      {"web:", false, Kind::none, ""},
  };
  for (const Row& row : rows) {
    const auto choice = frontend::parseChoice(row.name);
    ASSERT_EQ(choice.has_value(), row.known) << row.name;
    // A refused name gives no choice to look into, so the kind in its row is only a filler.
    if (!choice) continue;
    EXPECT_EQ(choice->kind, row.kind) << row.name;
    EXPECT_EQ(choice->script, row.script) << row.name;
  }
}

// A wait the program does with no one at the keyboard.
class NoInputTest : public MachineTest {
 protected:
  // The host reports and pauses through these two functions, so the tests collect its messages and
  // add up the pauses without sleeping.
  NoInputTest()
      : host([this](const std::string& message) { messages.push_back(message); },
             [this](std::chrono::milliseconds length) { paused += length; }) {
    pc.attachHost(&host);
  }
  // The host is a member here and is destroyed before the base class's machine, so the machine
  // must let go of it first.
  ~NoInputTest() override { pc.attachHost(nullptr); }

  // GETSTRD on a five-character field with no template.
  Integer edit() {
    std::string field = "     ";
    Integer length = 0;
    Integer cursor = 0;
    Integer attribute = 0x1F;
    Integer exitCode = 99;
    const std::string noTemplate;
    GETSTRD(field, length, noTemplate, cursor, attribute, exitCode);
    return exitCode;
  }

  // Both records are declared before the host that writes to them, so they are built before it and
  // outlive it.
  std::vector<std::string> messages;
  std::chrono::milliseconds paused{0};
  frontend::NoInputHost host;
};

TEST_F(NoInputTest, TheEditorsWaitEndsAsEscWithOneLineThatNamesIt) {
  EXPECT_EQ(edit(), kExitEscape);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(messages[0].find("GETSTRD waits for a key"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("FIELDBOX_FRONTEND"), std::string::npos) << messages[0];
  // The first wait is answered at once; only later ones pause.
  EXPECT_EQ(paused, std::chrono::milliseconds{0});
}

TEST_F(NoInputTest, LaterWaitsPauseBeforeTheirEscAndAreNotToldAgain) {
  for (int field = 0; field < 5; ++field) EXPECT_EQ(edit(), kExitEscape);
  EXPECT_EQ(messages.size(), 1U);
  EXPECT_EQ(host.escapesGiven(), 5U);
  // Five waits, of which the first does not pause, give 4 * 50 = 200 milliseconds.
  EXPECT_EQ(paused, std::chrono::milliseconds{4 * 50});
}

TEST_F(NoInputTest, ALookForAKeyIsNoWaitButAReadIs) {
  // A program may look for a key now and then without needing one, so three looks in a row find
  // nothing and give no message.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(pc.keyboardCheckKeystroke().available);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(pc.keyboardCheckKeystroke().available);  // the fourth in a row
  // This read takes the Esc that the fourth look made available and does not cause another.
  EXPECT_EQ(pc.keyboardReadKeystroke(), (Keystroke{kCharEscape, kScanEscape}));
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(messages[0].find("the program waits"), std::string::npos) << messages[0];
  EXPECT_EQ(pc.keyboardReadKeystroke(), (Keystroke{kCharEscape, kScanEscape}));  // a read waits at once
  // One Esc came from the fourth look and one from the second read.
  EXPECT_EQ(host.escapesGiven(), 2U);
}

TEST(ScriptFile, StepsAndTheFirstFaultByLine) {
  struct Row {
    std::string script;
    bool read;
    const char* fault;
  };
  // The script that reads well also holds a comment, a blank line and a carriage return before its
  // last newline, none of which may count as a fault. The last row's 5000 characters go over the
  // limit of 4096.
  const Row rows[] = {
      {"# a comment\n\ntext Smith, J.\nkey Enter\nclick 5 10\nidle 3\nkey Ctrl+Left\r\n", true, ""},
      {"text a\nkey Return\n", false, "line 2: no key is named \"Return\""},
      {"click 0 4\n", false, "line 1: click takes a row and a column from 1"},
      {"click 4\n", false, "line 1: click takes a row and a column from 1"},
      {"idle many\n", false, "line 1: idle takes a count of polls up to 1000000"},
      {"type abc\n", false, "line 1: a step is text, key, click or idle, not \"type\""},
      {std::string(5000, 'x') + "\n", false, "line 1: the line is longer than 4096 characters"},
  };
  for (const Row& row : rows) {
    std::istringstream script(row.script);
    testing::ScriptedHost host;
    std::string error;
    EXPECT_EQ(frontend::readScript(script, host, error), row.read) << row.script;
    EXPECT_EQ(error, row.fault);
  }
}

TEST(ScriptFile, TheTextOfATextStepIsKeptWithItsSpaces) {
  EmulatedPc pc;
  testing::ScriptedHost host;
  // One space parts the step's name from its text, and the rest belongs to the text: a space, a, a
  // space, b and a space, five keys in all.
  std::istringstream script("text  a b \n");
  std::string error;
  ASSERT_TRUE(frontend::readScript(script, host, error)) << error;
  pc.attachHost(&host);
  std::string typed;
  for (int i = 0; i < 5; ++i) typed += static_cast<char>(pc.keyboardReadKeystroke().character);
  pc.attachHost(nullptr);
  EXPECT_EQ(typed, " a b ");
}

// A machine with the library's choice as its host source, as the default
// machine has; the environment's variable is cleared for each test.
class FrontEndsTest : public ::testing::Test {
 protected:
  // A variable set in the shell that runs the tests would override the choices made here, so both
  // are cleared first.
  FrontEndsTest() {
    ::unsetenv("FIELDBOX_FRONTEND");
    ::unsetenv("FIELDBOX_REPLAY");
    pc.setHostSource(&ends);
  }
  ~FrontEndsTest() override {
    // Detaching comes before the members are destroyed, so the machine is not left with a host
    // from the front ends.
    ends.detach();
    ::unsetenv("FIELDBOX_FRONTEND");
    ::unsetenv("FIELDBOX_REPLAY");
  }

  std::string writeScript(const std::string& text) {
    std::string path = scratch_.file("script" + std::to_string(++scripts_) + ".txt");
    std::ofstream(path) << text;
    return path;
  }

  const test::ScratchFolder scratch_;
  unsigned scripts_ = 0;
  // The machine is declared first because the front ends are built on it, and so it also outlives
  // them.
  EmulatedPc pc;
  frontend::FrontEnds ends{pc};
};

TEST_F(FrontEndsTest, NothingIsAttachedBeforeTheFirstNeed) {
  std::string error;
  ASSERT_TRUE(ends.choose("none", error));
  // An empty name means that nothing is attached yet, while "none" is a host of its own that
  // stands in for the missing keyboard.
  EXPECT_EQ(ends.attached(), "");
  EXPECT_EQ(pc.host(), nullptr);
  (void)pc.keyboardGetShiftFlags();
  EXPECT_EQ(ends.attached(), "none");
  EXPECT_NE(pc.host(), nullptr);
}

TEST_F(FrontEndsTest, AScriptChosenByNameTypesIntoTheMachine) {
  std::string error;
  ASSERT_TRUE(ends.choose("script:" + writeScript("text hi\nkey Enter\n"), error)) << error;
  // This first read is the need that attaches the script, and it already gets the script's first
  // key.
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'h');
  EXPECT_EQ(ends.attached(), "script");
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'i');
  EXPECT_EQ(pc.keyboardReadKeystroke(), (Keystroke{kCharEnter, kScanEnter}));
}

TEST_F(FrontEndsTest, TheEnvironmentOverridesTheProgramsChoice) {
  std::string error;
  // The choice is made before the variable is set, and the variable still wins, so it is looked up
  // when a front end is attached and not when one is chosen.
  ASSERT_TRUE(ends.choose("terminal", error));
  ::setenv("FIELDBOX_FRONTEND", ("script:" + writeScript("text z\n")).c_str(), 1);
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'z');
  EXPECT_EQ(ends.attached(), "script");
}

TEST_F(FrontEndsTest, AFrontEndThatCannotBeHadLeavesNoneAndSaysWhy) {
  std::string error;
  // Choosing checks the name but does not open the file, so a missing script is reported only by
  // attach.
  ASSERT_TRUE(ends.choose("script:/nonexistent/fieldbox-script", error));
  EXPECT_FALSE(ends.attach(error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
  // After a failure the host without input is in place, so a wait for a key can still end.
  EXPECT_EQ(ends.attached(), "none");
  ASSERT_TRUE(ends.choose("window", error));  // replaces the one attached
  EXPECT_EQ(ends.attached(), "");
  EXPECT_FALSE(ends.attach(error));
  EXPECT_EQ(ends.attached(), "none");
}

// A front end named by the environment or by the program that cannot
// start ends the program at its first need, with why and status 2: a
// mistyped script in a CI job must not pass with every wait answered Esc.
// (The automatic choice with nothing to attach runs on: no_input_test.sh.)
TEST_F(FrontEndsTest, ANamedFrontEndThatCannotStartEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Row {
    const char* variable;  // FIELDBOX_FRONTEND, or none
    const char* chosen;    // the program's choice, or none
    const char* said;
  };
  const Row rows[] = {
      {"script:nothere.txt", nullptr, "the script nothere.txt cannot be opened"},
      {"garbage", nullptr, "FIELDBOX_FRONTEND=garbage names no front end"},
      {"web:99999", nullptr, "web:99999: the port is a number from 0 to 65535"},
      {"window", nullptr, "display"},  // the tests run with no DISPLAY
      {"script:/dev/zero", nullptr, "the script /dev/zero is a device, not a file"},
      {"terminal", nullptr, "standard output is not a terminal"},
      {nullptr, "script:/nonexistent/fieldbox-script", "cannot be opened"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.variable != nullptr ? row.variable : row.chosen);
    EXPECT_EXIT(
        {
          ::setenv("TERM", "xterm-256color", 1);
          ::unsetenv("DISPLAY");
          ::unsetenv("WAYLAND_DISPLAY");
          if (row.variable != nullptr) ::setenv("FIELDBOX_FRONTEND", row.variable, 1);
          std::string error;
          if (row.chosen != nullptr) (void)ends.choose(row.chosen, error);
          (void)pc.keyboardCheckKeystroke();
          std::exit(0);
        },
        ::testing::ExitedWithCode(2), std::string(row.said) + ".*The program ends");
  }
  // A replay's watcher, named the same way.
  const std::string recording = writeScript("fieldbox session 1\nend\n");
  EXPECT_EXIT(
      {
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("FIELDBOX_REPLAY", recording.c_str(), 1);
        ::setenv("FIELDBOX_FRONTEND", "window", 1);
        (void)pc.keyboardCheckKeystroke();
        std::exit(0);
      },
      ::testing::ExitedWithCode(2), "the replay has nothing to watch it \\(FIELDBOX_FRONTEND=window\\)");
}

// A second script chosen takes the place of the first at the next need; a
// FIELDBOX_REPLAY set to nothing is no replay.
TEST_F(FrontEndsTest, ASecondScriptReplacesTheFirstAndAnEmptyReplayIsNone) {
  ::setenv("FIELDBOX_REPLAY", "", 1);
  std::string error;
  ASSERT_TRUE(ends.choose("script:" + writeScript("text ab\n"), error)) << error;
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'a');
  ASSERT_TRUE(ends.choose("script:" + writeScript("text z\n"), error)) << error;
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'z');
  EXPECT_EQ(ends.attached(), "script");
}

// A program that gave the speaker a sink of its own keeps it: a front end
// that brings sound (the page here, which needs no terminal or display)
// takes nothing of it, at its attach or its detach.
TEST_F(FrontEndsTest, AProgramsOwnSoundSinkIsKept) {
  struct OwnSink final : AudioSink {
    void attached(const SpeakerEvent&, HostClock::time_point) override {}
    void changed(const SpeakerEvent&) override {}
  } own;
  pc.speaker().attachSink(&own);
  std::string error;
  ASSERT_TRUE(ends.choose("web:127.0.0.1:0", error)) << error;
  if (!ends.attach(error)) {
    pc.speaker().attachSink(nullptr);
    GTEST_SKIP() << "the page cannot be served here: " << error;
  }
  EXPECT_EQ(ends.attached(), "web");
  EXPECT_EQ(pc.speaker().sink(), &own);
  EXPECT_EQ(ends.sound(), frontend::Sound::none);
  ends.detach();
  EXPECT_EQ(pc.speaker().sink(), &own);
  pc.speaker().attachSink(nullptr);
}

TEST_F(FrontEndsTest, AnUnknownNameIsRefusedAndTheChoiceStays) {
  std::string error;
  ASSERT_TRUE(ends.choose("none", error));
  // A refused name leaves the earlier choice as it was, which the attach below shows.
  EXPECT_FALSE(ends.choose("nonsense", error));
  EXPECT_NE(error.find("no front end is called \"nonsense\""), std::string::npos) << error;
  ASSERT_TRUE(ends.attach(error));
  EXPECT_EQ(ends.attached(), "none");
}

TEST_F(FrontEndsTest, DetachLeavesTheMachineAndTheNextNeedAttachesAgain) {
  std::string error;
  ASSERT_TRUE(ends.choose("none", error));
  ASSERT_TRUE(ends.attach(error));
  ends.detach();
  EXPECT_EQ(pc.host(), nullptr);
  EXPECT_EQ(ends.attached(), "");
  ZAPINI();  // no screen write of the default machine: this machine is not in force
  (void)pc.keyboardCheckKeystroke();
  EXPECT_EQ(ends.attached(), "none");
}

TEST_F(FrontEndsTest, AReplayOverridesEveryChoiceAndGoesOnAfterADetach) {
  std::string error;
  ASSERT_TRUE(ends.choose("terminal", error));
  ::setenv("FIELDBOX_FRONTEND", "none", 1);
  ::setenv("FIELDBOX_REPLAY",
           writeScript("fieldbox session 1\nafter 1 poll\nkey r\nclock 2001-02-03 04:05:06.07\n"
                       "after 1 poll\nkey s\nend\n")
               .c_str(),
           1);
  // The replay wins over both the program's "terminal" and the environment's "none".
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'r');
  EXPECT_EQ(ends.attached(), "replay");
  // The session's clock line sets the time DOS reports, with .07 read as 7 hundredths of a second.
  EXPECT_EQ(pc.dosGetTime(), (DosTime{4, 5, 6, 7}));
  ends.detach();
  // The session goes on from where it stood: starting over would give r again.
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 's');
  ends.finishReplay();
}

TEST_F(FrontEndsTest, AHostTheProgramAttachedItselfIsLeftAlone) {
  testing::ScriptedHost own;
  own.type("q");
  pc.attachHost(&own);
  EXPECT_EQ(pc.keyboardReadKeystroke().character, 'q');
  EXPECT_EQ(ends.attached(), "");
  // Detaching removes only a host that the front ends attached, so the program's own stays.
  ends.detach();
  EXPECT_EQ(pc.host(), &own);
  // The program's host is local and is destroyed before the fixture's machine, so it is taken off
  // here.
  pc.attachHost(nullptr);
}

}  // namespace
}  // namespace fieldbox::test
