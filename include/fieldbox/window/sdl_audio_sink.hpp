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

#include "fieldbox/export.h"
#include "fieldbox/kit/device_sink.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::window {

/// \addtogroup window
/// @{

/// The speaker through SDL's audio. Attach it with Speaker::attachSink.
class SdlAudioSink final : public kit::DeviceSink {
 public:
  /// Opens the default device for 16-bit mono at 44,100 Hz.
  SdlAudioSink();
  /// Plays what was rendered up to the detach, then closes the device.
  ~SdlAudioSink() override;
  SdlAudioSink(const SdlAudioSink&) = delete;
  SdlAudioSink& operator=(const SdlAudioSink&) = delete;

 private:
  struct FIELDBOX_INTERNAL Device;
  std::unique_ptr<Device> device_;
};

/// @}

}  // namespace fieldbox::window
FIELDBOX_API_END

#endif  // FIELDBOX_WINDOW_SDL_AUDIO_SINK_HPP
