// The program's name, as the window's title and the recordings give it: a
// Python script by its own name, not the interpreter's; the title set by
// the program, and FIELDBOX_TITLE over it.
#include "frontend/program_name.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "fieldbox/frontend.hpp"

namespace fieldbox::frontend {
namespace {

TEST(ProgramName, IsTheScriptAPythonInterpreterRuns) {
  struct Row {
    std::vector<std::string> arguments;
    const char* name;
  };
  const Row rows[] = {
      {{"/usr/local/bin/fieldbox-entry", "--window"}, "fieldbox-entry"},
      {{"./entry-c"}, "entry-c"},
      {{"/usr/bin/python3", "/home/ada/orders/entry.py", "--window"}, "entry.py"},
      {{"python3.11", "-u", "-X", "dev", "-W", "ignore", "entry.py"}, "entry.py"},
      {{"python3", "-m", "orders.entry"}, "orders.entry"},
      {{"python3", "-c", "import fieldbox"}, "python3"},
      {{"python3", "-"}, "python3"},
      {{"python3"}, "python3"},
      // Not an interpreter: its arguments are its own.
      {{"pythonic-tool", "data.txt"}, "pythonic-tool"},
      {{}, "fieldbox"},
      {{""}, "fieldbox"},
  };
  for (const Row& row : rows) EXPECT_EQ(programNameFrom(row.arguments), row.name) << row.arguments.size();
}

TEST(ProgramName, OfThisProcessIsItsOwn) { EXPECT_EQ(programName(), "test_frontend"); }

TEST(ProgramName, IsReadFromTheRecordingsComment) {
  EXPECT_EQ(recordedProgram("fieldbox session 1\n# recorded from fieldbox-entry\nafter 1 poll 0.000s\n"),
            "fieldbox-entry");
  EXPECT_EQ(recordedProgram("fieldbox session 1\n# a note\n# recorded from entry.py \r\nend\n"), "entry.py");
  // Only the comments at the head count; a recording may name none.
  EXPECT_EQ(recordedProgram("fieldbox session 1\nafter 1 poll 0.000s\n# recorded from other\nend\n"), "");
  EXPECT_EQ(recordedProgram("fieldbox session 1\nend\n"), "");
  EXPECT_EQ(recordedProgram(""), "");
}

TEST(WindowTitle, IsTheVariableThenTheProgramsThenTheName) {
  ASSERT_EQ(::unsetenv("FIELDBOX_TITLE"), 0);
  EXPECT_EQ(windowTitle(), "test_frontend");
  setTitle("Orders");
  EXPECT_EQ(windowTitle(), "Orders");
  ASSERT_EQ(::setenv("FIELDBOX_TITLE", "Orders (test)", 1), 0);
  EXPECT_EQ(windowTitle(), "Orders (test)");
  ASSERT_EQ(::setenv("FIELDBOX_TITLE", "", 1), 0);
  EXPECT_EQ(windowTitle(), "Orders");
  setTitle("");
  EXPECT_EQ(windowTitle(), "test_frontend");
  ASSERT_EQ(::unsetenv("FIELDBOX_TITLE"), 0);
}

}  // namespace
}  // namespace fieldbox::frontend
