// A script of input read from a file, for a program run with no one at the
// keyboard: one step a line (see fieldbox/frontend.hpp).
#ifndef FIELDBOX_SRC_FRONTEND_SCRIPT_FILE_HPP
#define FIELDBOX_SRC_FRONTEND_SCRIPT_FILE_HPP

#include <istream>
#include <string>

#include "fieldbox/testing/scripted_host.hpp"

namespace fieldbox::frontend {

// Adds the steps of the script to host. False, with the file's line number
// and what is wrong in error, at the first line it cannot read; the steps
// before it stay.
bool readScript(std::istream& script, testing::ScriptedHost& host, std::string& error);

}  // namespace fieldbox::frontend

#endif  // FIELDBOX_SRC_FRONTEND_SCRIPT_FILE_HPP
