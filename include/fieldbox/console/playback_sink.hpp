// Plays the emulated speaker on the host's sound device, through ALSA,
// while the program runs. A worker thread renders the speaker's events a
// little behind the host clock (so every event is known before its moment
// is played) and writes the samples to the device. A sink destroyed after
// its detach first plays everything up to the detach; its worker takes
// none of the program's signals.
//
// Without a device (none opens, or the build has no ALSA) the sink is
// silent, and says so through playing(); the machine is paced to real time
// all the same, so a program's timing does not depend on a sound card.
#ifndef FIELDBOX_CONSOLE_PLAYBACK_SINK_HPP
#define FIELDBOX_CONSOLE_PLAYBACK_SINK_HPP

#include <memory>
#include <string>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::console {

class PlaybackSink final : public AudioSink {
 public:
  // Opens an ALSA playback device ("default" is the user's choice of
  // device) for 16-bit mono at 44,100 Hz.
  explicit PlaybackSink(const std::string& device = "default");
  ~PlaybackSink() override;

  // A device opened and is being played to.
  bool playing() const;

  void attached(const SpeakerEvent& current, HostClock::time_point hostTime) override;
  void changed(const SpeakerEvent& event) override;
  void detached(std::uint64_t time) override;
  bool playsInRealTime() const override { return true; }

 private:
  struct Device;
  std::unique_ptr<Device> device_;
};

}  // namespace fieldbox::console
FIELDBOX_API_END

#endif  // FIELDBOX_CONSOLE_PLAYBACK_SINK_HPP
