// The program's name, as its window's title and its recordings give it. A
// script run by Python is the script, not the interpreter: the process is
// python3 for every one of them.
#ifndef FIELDBOX_SRC_FRONTEND_PROGRAM_NAME_HPP
#define FIELDBOX_SRC_FRONTEND_PROGRAM_NAME_HPP

#include <string>
#include <string_view>
#include <vector>

namespace fieldbox::frontend {

// The environment variable that names the window's title over anything the
// program set.
inline constexpr std::string_view kTitleVariable = "FIELDBOX_TITLE";

// The name a command line runs under: the last part of its first word, or,
// when that is a Python interpreter, of the script it runs (the module for
// -m); the interpreter's own name when it runs no file (-c, standard input).
std::string programNameFrom(const std::vector<std::string>& arguments);

// This process's, from its command line; "fieldbox" when none can be read.
std::string programName();

// The comment under a recording's version line that names the program it
// was made by.
inline constexpr std::string_view kRecordedFrom = "recorded from ";

// The program a recording names in that comment; empty when it names none.
std::string recordedProgram(std::string_view recording);

// FIELDBOX_TITLE when set, else the title the program set (setTitle), else
// programName().
std::string windowTitle();

}  // namespace fieldbox::frontend

#endif  // FIELDBOX_SRC_FRONTEND_PROGRAM_NAME_HPP
