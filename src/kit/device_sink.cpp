// The sound devices' one shape: the events queued for the device's worker.
#include "fieldbox/kit/device_sink.hpp"

#include "kit/speaker_feed.hpp"

namespace fieldbox::kit {

DeviceSink::DeviceSink() : feed_(std::make_unique<SpeakerFeed>()) {}

DeviceSink::~DeviceSink() = default;

bool DeviceSink::playing() const { return feed_->playing(); }

std::string DeviceSink::failure() const { return feed_->failed(); }

void DeviceSink::attached(const SpeakerEvent& current, HostClock::time_point hostTime) {
  feed_->attached(current, hostTime);
}

void DeviceSink::changed(const SpeakerEvent& event) { feed_->changed(event); }

void DeviceSink::detached(std::uint64_t time) { feed_->detached(time); }

}  // namespace fieldbox::kit
