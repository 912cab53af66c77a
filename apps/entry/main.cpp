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
#include "common/output.hpp"
#include "entry/form.hpp"

namespace {

constexpr std::string_view kUsage =
    "Usage: fieldbox-entry [--window] [--help]\n"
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
    "Standard output must be a terminal, unless --window is given or a\n"
    "recording is replayed; FIELDBOX_FRONTEND (terminal, window or\n"
    "script:FILE) overrides both.\n"
    "\n"
    "  --window  show the form in a window of its own, as a VGA draws it;\n"
    "            Print Screen saves a PNG of it, Ctrl+Shift+V types the\n"
    "            clipboard, closing the window quits.\n"
    "\n"
    "FIELDBOX_RECORD=FILE records the session into FILE (F12 takes a\n"
    "checkpoint of the screen); FIELDBOX_REPLAY=FILE plays it back with no\n"
    "terminal and checks the screen against its checkpoints.\n";

}  // namespace

int main(int argc, char** argv) {
  bool window = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--window") == 0) {
      window = true;
      continue;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      (void)std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
      return apps::finishOutput(0);
    }
    apps::complain("fieldbox-entry: unknown option %s\n\n%.*s", argv[i], static_cast<int>(kUsage.size()),
                   kUsage.data());
    return 2;
  }
  apps::FrontEnd host;
  std::string error;
  if (!host.start(window, false, error)) {
    apps::complain("%s\n", error.c_str());
    return 1;
  }
  entry::runForm();
  host.stop();
  return 0;
}
