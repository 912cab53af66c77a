// A C++ program of a user's: the routines, the machine, a front end of its
// own choosing, the scripted input source and the test kit, from one link.
#include <string>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/fieldbox.hpp"
#include "fieldbox/frontend.hpp"
#include "fieldbox/testing.hpp"
#include "fieldbox/testing/scripted_host.hpp"

int main() {
  std::string text = "hello";
  const fieldbox::Integer mode = 1;
  fieldbox::CASESTR(text, mode);

  std::string error;
  const bool chosen = fieldbox::frontend::choose("none", error);

  fieldbox::EmulatedPc pc;
  fieldbox::testing::ScriptedHost host;
  pc.attachHost(&host);
  host.key("Ctrl+Left");
  const fieldbox::Keystroke key = pc.keyboardReadKeystroke();
  pc.attachHost(nullptr);

  fieldbox::testing::Machine machine;
  const fieldbox::testing::ReplayResult replayed = machine.replay("fieldbox session 1\nafter 1 poll\nkey Enter\nend\n",
                                                                  [&] { (void)machine.pc().keyboardReadKeystroke(); });
  if (!replayed.passed()) return 1;
  return text == "HELLO" && chosen && key == fieldbox::Keystroke{0, fieldbox::kScanCtrlLeft} ? 0 : 1;
}
