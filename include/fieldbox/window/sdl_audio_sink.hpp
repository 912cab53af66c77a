/// \file
/// Plays the emulated speaker through SDL's audio, beside or instead of the
/// terminal front end's ALSA sink: SDL picks the system's sound server or
/// device (SDL_AUDIODRIVER chooses one, "disk" writes the samples to the file
/// SDL_DISKAUDIOFILE names). A worker thread renders the speaker's events a
/// little behind the host clock and queues the samples on the device.
///
/// Without a device, or without SDL (libSDL2-2.0.so.0, opened when the sink
/// is made), the sink is silent and says why through failure(); the machine
/// is paced to real time all the same.
#ifndef FIELDBOX_WINDOW_SDL_AUDIO_SINK_HPP
#define FIELDBOX_WINDOW_SDL_AUDIO_SINK_HPP

#include <memory>
#include <string>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::window {

/// \addtogroup window
/// @{

/// The speaker through SDL's audio. Attach it with Speaker::attachSink.
class SdlAudioSink final : public AudioSink {
 public:
  /// Opens the default device for 16-bit mono at 44,100 Hz.
  SdlAudioSink();
  /// Plays what was rendered up to the detach, then closes the device.
  ~SdlAudioSink() override;

  /// \return whether a device is open.
  bool playing() const;
  /// \return why no device opened; empty while playing.
  std::string failure() const;

  /// The speaker's state when the sink is attached.
  /// \param current  the speaker's state and its machine time.
  /// \param hostTime  the host clock at that machine time.
  void attached(const SpeakerEvent& current, HostClock::time_point hostTime) override;
  /// A change of the speaker's output.
  /// \param event  the new output and its machine time.
  void changed(const SpeakerEvent& event) override;
  /// The sink is detached; what was rendered up to then still plays.
  /// \param time  the machine time of the detach.
  void detached(std::uint64_t time) override;
  /// \return true: the machine is paced to the host clock while attached.
  bool playsInRealTime() const override { return true; }

 private:
  struct Device;
  std::unique_ptr<Device> device_;
};

/// @}

}  // namespace fieldbox::window
FIELDBOX_API_END

#endif  // FIELDBOX_WINDOW_SDL_AUDIO_SINK_HPP
