/// \file
/// The shape every sound device's sink has: the speaker played on a real
/// device as the program runs. The program's thread hands the sink the
/// speaker's events; a worker of the device's own renders them a moment
/// behind the host clock and plays them, so the machine is paced to real
/// time while the sink is attached (fieldbox::console::PlaybackSink on
/// ALSA, fieldbox::window::SdlAudioSink through SDL).
#ifndef FIELDBOX_KIT_DEVICE_SINK_HPP
#define FIELDBOX_KIT_DEVICE_SINK_HPP

#include <cstdint>
#include <memory>
#include <string>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox::kit {

struct SpeakerFeed;  // the events on their way to the device's worker

/// \addtogroup kit
/// @{

/// A sink that plays the speaker on a sound device.
class DeviceSink : public AudioSink {
 public:
  /// Plays what was rendered up to the detach, then closes the device.
  ~DeviceSink() override;
  DeviceSink(const DeviceSink&) = delete;
  DeviceSink& operator=(const DeviceSink&) = delete;

  /// \return whether a device is open and being played to.
  bool playing() const;
  /// \return why no device plays: none opened, or it stopped taking
  ///   samples; empty while it plays.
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

 protected:
  /// A sink with no device yet; the device's class opens one.
  DeviceSink();
  /// \return the events on their way to the device's worker.
  SpeakerFeed& feed() { return *feed_; }

 private:
  std::unique_ptr<SpeakerFeed> feed_;
};

/// @}

}  // namespace fieldbox::kit
FIELDBOX_API_END

#endif  // FIELDBOX_KIT_DEVICE_SINK_HPP
