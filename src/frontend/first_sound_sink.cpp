#include "frontend/first_sound_sink.hpp"

namespace fieldbox::frontend {

void FirstSoundSink::attached(const SpeakerEvent& current, HostClock::time_point hostTime) {
  connected_ = true;
  current_ = current;
  hostAtCurrent_ = hostTime;
  if (inner_) inner_->attached(current, hostTime);
}

void FirstSoundSink::changed(const SpeakerEvent& event) {
  if (!inner_ && !tried_) {
    tried_ = true;
    inner_ = open_();
    if (inner_ && connected_) {
      // The real sink starts at the change, with the output the speaker
      // had until then, at the host moment the held clocks give it.
      SpeakerEvent before = current_;
      before.time = event.time;
      inner_->attached(before, hostAtCurrent_ + durationOf(event.time - current_.time));
    }
  }
  current_ = event;
  if (inner_) inner_->changed(event);
}

void FirstSoundSink::reached(std::uint64_t time) {
  if (inner_) inner_->reached(time);
}

void FirstSoundSink::detached(std::uint64_t time) {
  connected_ = false;
  if (inner_) inner_->detached(time);
}

}  // namespace fieldbox::frontend
