// Plays the emulated speaker through SDL's audio, beside or instead of the
// terminal front end's ALSA sink: SDL picks the system's sound server or
// device (SDL_AUDIODRIVER chooses one, "disk" writes the samples to the file
// SDL_DISKAUDIOFILE names). A worker thread renders the speaker's events a
// little behind the host clock and queues the samples on the device.
//
// Without a device the sink is silent and says so through playing(); the
// machine is paced to real time all the same.
#ifndef FIELDBOX_WINDOW_SDL_AUDIO_SINK_HPP
#define FIELDBOX_WINDOW_SDL_AUDIO_SINK_HPP

#include <memory>
#include <string>

#include "fieldbox/emulated/audio.hpp"

namespace fieldbox::window {

class SdlAudioSink final : public AudioSink {
 public:
  // Opens the default device for 16-bit mono at 44,100 Hz.
  SdlAudioSink();
  // Plays what was rendered up to the detach, then closes the device.
  ~SdlAudioSink() override;

  bool playing() const;
  // Why no device opened; empty while playing.
  std::string failure() const;

  void attached(const SpeakerEvent& current, HostClock::time_point hostTime) override;
  void changed(const SpeakerEvent& event) override;
  void detached(std::uint64_t time) override;
  bool playsInRealTime() const override { return true; }

 private:
  struct Device;
  std::unique_ptr<Device> device_;
};

}  // namespace fieldbox::window

#endif  // FIELDBOX_WINDOW_SDL_AUDIO_SINK_HPP
