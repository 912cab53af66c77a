// The speaker's sound for a front end of the default machine: the sound
// device is opened at the speaker's first change, not when the front end
// is attached, so a program that never sounds the speaker never holds the
// device or waits for it to open.
#ifndef FIELDBOX_SRC_FRONTEND_FIRST_SOUND_SINK_HPP
#define FIELDBOX_SRC_FRONTEND_FIRST_SOUND_SINK_HPP

#include <functional>
#include <memory>

#include "fieldbox/emulated/audio.hpp"

namespace fieldbox::frontend {

class FirstSoundSink final : public AudioSink {
 public:
  // Opens the real sink; it may hand back one that plays nothing.
  using Open = std::function<std::unique_ptr<AudioSink>()>;
  explicit FirstSoundSink(Open open) : open_(std::move(open)) {}

  void attached(const SpeakerEvent& current, HostClock::time_point hostTime) override;
  void changed(const SpeakerEvent& event) override;
  void reached(std::uint64_t time) override;
  void detached(std::uint64_t time) override;
  // The machine holds emulated time to the host clock from the start, so
  // the moment of the first sound is known on both clocks.
  bool playsInRealTime() const override { return true; }

  bool opened() const { return inner_ != nullptr; }

 private:
  Open open_;
  std::unique_ptr<AudioSink> inner_;
  bool tried_ = false;
  bool connected_ = false;
  SpeakerEvent current_;
  HostClock::time_point hostAtCurrent_{};
};

}  // namespace fieldbox::frontend

#endif  // FIELDBOX_SRC_FRONTEND_FIRST_SOUND_SINK_HPP
