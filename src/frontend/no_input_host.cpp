#include "frontend/no_input_host.hpp"

#include <cstdio>
#include <thread>

#include "frame/waiting.hpp"
#include "frontend/front_ends.hpp"

namespace fieldbox::frontend {

namespace {

// Empty keyboard checks in a row that make a wait: a program may look for
// a key once or twice between pieces of work without waiting for one.
constexpr unsigned kChecksThatWait = 4;
// Before each Esc after the first: a program that waits again and again
// (one field after another, or a loop that ignores Esc) runs at this pace
// rather than at full speed.
constexpr std::chrono::milliseconds kPauseBeforeAnotherEscape{50};

}  // namespace

std::string noInputMessage(const char* routine) {
  const std::string who = routine != nullptr ? routine : std::string("the program");
  return "fieldbox: " + who +
         " waits for a key, but nothing can give one: no terminal, window or script is attached (standard "
         "input and output are not both a terminal, or the front end chosen could not start). The wait ends as if Esc "
         "were pressed. Run the program in a terminal, or set FIELDBOX_FRONTEND or call fieldbox_frontend_choose() "
         "(with one of " +
         std::string(kFrontEndNames) + ").";
}

NoInputHost::NoInputHost(Report report, Pause pause) : report_(std::move(report)), pause_(std::move(pause)) {
  if (!report_) report_ = [](const std::string& message) { (void)std::fprintf(stderr, "%s\n", message.c_str()); };
  if (!pause_) pause_ = [](std::chrono::milliseconds length) { std::this_thread::sleep_for(length); };
}

void NoInputHost::pumpInput(EmulatedPc& pc, InputPoll poll) {
  const bool keyboard = poll == InputPoll::keyboardCheck || poll == InputPoll::keyboardRead;
  if (!keyboard) return;
  if (pc.keyboard().pending() != 0) {
    emptyChecks_ = 0;
    return;
  }
  // A read is a wait by itself: the BIOS would not return without a key.
  if (poll == InputPoll::keyboardRead || ++emptyChecks_ >= kChecksThatWait) endTheWait(pc);
}

void NoInputHost::endTheWait(EmulatedPc& pc) {
  if (escapes_ == 0) {
    report_(noInputMessage(detail::waitingRoutine()));
  } else {
    pause_(kPauseBeforeAnotherEscape);
  }
  ++escapes_;
  emptyChecks_ = 0;
  pc.keyboard().pushKey(kCharEscape, kScanEscape);
}

}  // namespace fieldbox::frontend
