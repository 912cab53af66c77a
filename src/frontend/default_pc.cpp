// The platform in force and the machine in force at load, with its front
// ends, and the front-end calls of the C++ and C bindings. The routines
// reach the platform through platform(); the default machine behind it is
// the top of the library, so every layer below it runs one way.
#include <cstdlib>
#include <memory>
#include <string>

#include "fieldbox/c/frontend.h"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/frontend.hpp"
#include "frontend/front_ends.hpp"
#include "frontend/recording.hpp"
#include "kit/exit_order.hpp"

namespace fieldbox {

namespace {

// Built at its first use, so the working folder and the clock are the
// program's at that moment; the recording and the front ends go before the
// machine at exit (kit/exit_order.hpp).
struct DefaultMachine {
  DefaultMachine() { pc.setHostSource(&frontEnds); }
  EmulatedPc pc;
  frontend::FrontEnds frontEnds{pc};
  std::unique_ptr<frontend::Recording> recording;
};

DefaultMachine& defaultMachine() {
  static DefaultMachine machine;
  // Started once the machine is whole, so that the handler that ends the
  // recording at exit runs while the machine is still there.
  static const bool recording = [] {
    machine.recording = frontend::recordFromEnvironment(machine.pc);
    if (machine.recording) {
      kit::atExit(kit::ExitStep::recording, [](int signal) { defaultMachine().recording->finish(signal); });
    }
    return machine.recording != nullptr;
  }();
  (void)recording;
  return machine;
}

// The C binding's last fault, kept for fieldbox_frontend_error().
std::string lastError;

// A platform a program or a test put in force, or none for the default
// machine.
Platform* current = nullptr;

}  // namespace

EmulatedPc& defaultPc() { return defaultMachine().pc; }

Platform& platform() { return current != nullptr ? *current : defaultPc(); }

void setPlatform(Platform& next) { current = &next; }

void restoreDefaultPlatform() { current = nullptr; }

namespace frontend {

FrontEnds& frontEnds() { return defaultMachine().frontEnds; }

bool choose(std::string_view name, std::string& error) { return frontEnds().choose(name, error); }
bool attach(std::string& error) { return frontEnds().attach(error); }
void detach() { frontEnds().detach(); }
std::string_view attached() { return frontEnds().attached(); }
Sound sound() { return frontEnds().sound(); }

}  // namespace frontend

}  // namespace fieldbox

extern "C" {

int fieldbox_frontend_choose(const char* name) {
  fieldbox::lastError.clear();
  if (name == nullptr) {
    fieldbox::lastError = "fieldbox: no name was given";
    return -1;
  }
  return fieldbox::frontend::choose(name, fieldbox::lastError) ? 0 : -1;
}

int fieldbox_frontend_attach(void) {
  fieldbox::lastError.clear();
  return fieldbox::frontend::attach(fieldbox::lastError) ? 0 : -1;
}

void fieldbox_frontend_detach(void) { fieldbox::frontend::detach(); }

const char* fieldbox_frontend_attached(void) {
  // The names are string literals, so the view's text stays valid and ends
  // in a zero byte.
  const std::string_view name = fieldbox::frontend::attached();
  return name.empty() ? "" : name.data();
}

const char* fieldbox_frontend_error(void) { return fieldbox::lastError.c_str(); }

}  // extern "C"
