// Which of the library's routines is waiting for the user, so that a front
// end with no input to give can say whose wait it ends.
#ifndef FIELDBOX_SRC_FRAME_WAITING_HPP
#define FIELDBOX_SRC_FRAME_WAITING_HPP

namespace fieldbox::detail {

// The routine whose wait is under way, or null outside every such wait
// (a program's own loop over the keyboard).
const char* waitingRoutine();

// Marks a routine's wait for as long as it lasts.
class WaitingIn {
 public:
  explicit WaitingIn(const char* routine);
  ~WaitingIn();
  WaitingIn(const WaitingIn&) = delete;
  WaitingIn& operator=(const WaitingIn&) = delete;

 private:
  const char* previous_;
};

}  // namespace fieldbox::detail

#endif  // FIELDBOX_SRC_FRAME_WAITING_HPP
