/// \file
/// Plays the emulated speaker on the host's sound device, through ALSA,
/// while the program runs. A worker thread renders the speaker's events a
/// little behind the host clock (so every event is known before its moment
/// is played) and writes the samples to the device. A sink destroyed after
/// its detach first plays everything up to the detach; its worker takes
/// none of the program's signals.
///
/// Without a device (none opens, or the build has no ALSA) the sink is
/// silent, and says so through playing(); the machine is paced to real time
/// all the same, so a program's timing does not depend on a sound card.
#ifndef FIELDBOX_CONSOLE_PLAYBACK_SINK_HPP
#define FIELDBOX_CONSOLE_PLAYBACK_SINK_HPP

#include <memory>
#include <string>

#include "fieldbox/export.h"
#include "fieldbox/kit/device_sink.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::console {

/// \addtogroup console
/// @{

/// The speaker played on the host's sound device as the program runs: a
/// sink to attach to the machine's speaker (Speaker::attachSink).
class PlaybackSink final : public kit::DeviceSink {
 public:
  /// Opens an ALSA playback device for 16-bit mono at 44,100 Hz.
  /// \param device  the ALSA device; "default" is the user's choice of
  ///   device.
  explicit PlaybackSink(const std::string& device = "default");
  /// Plays everything up to a detach that came before, stops the worker and
  /// closes the device.
  ~PlaybackSink() override;
  PlaybackSink(const PlaybackSink&) = delete;
  PlaybackSink& operator=(const PlaybackSink&) = delete;

 private:
  struct FIELDBOX_INTERNAL Device;
  std::unique_ptr<Device> device_;
};

/// @}

}  // namespace fieldbox::console
FIELDBOX_API_END

#endif  // FIELDBOX_CONSOLE_PLAYBACK_SINK_HPP
