#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/testing/scripted_host.hpp"

int main() {
  // A program's own test: the scripted host hands over a key by its name.
  fieldbox::EmulatedPc pc;
  fieldbox::testing::ScriptedHost host;
  pc.attachHost(&host);
  host.key("Ctrl+Left");
  const fieldbox::Keystroke key = pc.keyboardReadKeystroke();
  pc.attachHost(nullptr);
  return key == fieldbox::Keystroke{0, fieldbox::kScanCtrlLeft} ? 0 : 1;
}
