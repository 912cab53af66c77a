#include "frame/waiting.hpp"

namespace fieldbox::detail {

namespace {

// The library runs on its caller's one thread.
const char* current = nullptr;

}  // namespace

const char* waitingRoutine() { return current; }

WaitingIn::WaitingIn(const char* routine) : previous_(current) { current = routine; }

WaitingIn::~WaitingIn() { current = previous_; }

}  // namespace fieldbox::detail
