// A data-entry form as a ported BASIC program writes one (entry/form.hpp),
// in the terminal or with --window in a window of its own. Esc quits. The
// front end is the library's choice of it, so the environment may ask for
// another, a script or a replay (FIELDBOX_FRONTEND, FIELDBOX_REPLAY), and
// for a recording (FIELDBOX_RECORD).
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "common/front_end.hpp"
#include "common/options.hpp"
#include "common/output.hpp"
#include "entry/form.hpp"

namespace {

// Reads the command line into a choice of front end, starts that front end and hands control to
// the form. The option loop in main comes first, so --help, --version and a bad option end the
// program before any host exists. What the loop gathered in window, web and where becomes one
// front end name for host.start, and entry::runForm runs between start and stop, as the form needs
// a running front end to draw on and read keys from.
constexpr apps::Program kProgram = {"fieldbox-entry",
                                    "Usage: fieldbox-entry [--window | --web[=[ADDRESS:]PORT]] [--help] [--version]\n"
                                    "\n"
                                    "A small data-entry form in this terminal, as a ported BASIC program\n"
                                    "draws it with the fieldbox field editor: a name, a telephone number\n"
                                    "typed into the picture (999) 999-9999, a date as 99/99/9999 and an\n"
                                    "amount as a numeric field laid out on its decimal point ($##,###.##).\n"
                                    "Below the form, each value is shown as the program would store it,\n"
                                    "with the picture's literals stripped.\n"
                                    "\n"
                                    "Keys in a field: characters are typed where the picture allows them;\n"
                                    "Left, Right, Home, End, Ctrl+Left and Ctrl+Right move; Ins switches\n"
                                    "insert and overwrite; Del and Backspace delete; Ctrl+Home clears the\n"
                                    "field and Ctrl+End clears it from the cursor on; in the amount, \".\"\n"
                                    "moves behind the decimal point. Tab types a space (in the name only).\n"
                                    "\n"
                                    "Between fields: Enter or Down goes to the next field, Up or Shift+Tab to\n"
                                    "the one before; a click on a field goes there. Esc quits.\n"
                                    "Standard output must be a terminal, unless --window or --web is given or\n"
                                    "a recording is replayed; FIELDBOX_FRONTEND (terminal, window, web:PORT or\n"
                                    "script:FILE) overrides them.\n"
                                    "\n"
                                    "  --window  show the form in a window of its own, as a VGA draws it;\n"
                                    "            Print Screen saves a PNG of it, Ctrl+Shift+V types the\n"
                                    "            clipboard, closing the window quits.\n"
                                    "  --web     serve the form as a web page on the loopback address, on\n"
                                    "            PORT or a free port, and print its address (with its secret)\n"
                                    "            on standard error; the browser's paste types its text.\n"
                                    "\n"
                                    "FIELDBOX_RECORD=FILE records the session into FILE (F12 takes a\n"
                                    "checkpoint of the screen); FIELDBOX_REPLAY=FILE plays it back with no\n"
                                    "terminal and checks the screen against its checkpoints.\n"};

}  // namespace

int main(int argc, char** argv) {
  // These three gather what the arguments ask for; nothing acts on them until the loop has read
  // the last argument.
  bool window = false;
  bool web = false;
  std::string where;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An engaged status means the argument was dealt with and the program ends with that status;
    // an empty one passes the argument on to frontEndOption.
    if (const auto status = apps::standardOption(kProgram, arg)) return *status;
    // False means that this argument is no front end option either. As standardOption has already
    // passed it by, nothing is left that could take it.
    if (!apps::frontEndOption(arg, window, web, where)) {
      // The view is copied into a string because a string_view cannot be added to a literal with
      // +.
      return apps::badUsage(kProgram, "unknown option " + std::string(arg));
    }
  }
  apps::FrontEnd host;
  std::string error;
  // On failure the form is never drawn. The reason in error goes out through "%s", so a percent
  // sign in it is not read as a format.
  if (!host.start(apps::frontEndName(window, web, where), error)) {
    apps::complain("%s\n", error.c_str());
    return 1;
  }
  // Returns once the form's run ends, which Esc brings about; only then may the front end be
  // stopped.
  entry::runForm();
  host.stop();
  return 0;
}
