// The speaker on the host's sound device. The program's thread queues the
// speaker's events (speaker_feed.hpp); a worker renders them and writes
// the samples to ALSA, whose buffer then paces it.
#include "fieldbox/console/playback_sink.hpp"

#include <chrono>
#include <cstdarg>
#include <mutex>
#include <thread>
#include <vector>

#include "console/alsa_library.hpp"
#include "kit/speaker_feed.hpp"

namespace fieldbox::console {

namespace {

constexpr auto kWorkerPeriod = std::chrono::milliseconds(5);

#if FIELDBOX_HAVE_ALSA
constexpr unsigned int kDeviceLatencyMicroseconds = 50'000;

// ALSA reports a missing card on stderr, which would land on the terminal
// the front end draws; the sink reports through playing() instead.
// NOLINTNEXTLINE(cert-dcl50-cpp): the handler's type is ALSA's, a C variadic function.
void quietAlsa(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/, const char* /*fmt*/, ...) {}
#endif

}  // namespace

struct FIELDBOX_INTERNAL PlaybackSink::Device {
  explicit Device(kit::SpeakerFeed& feed) : events(feed) {}
#if FIELDBOX_HAVE_ALSA
  const AlsaLibrary* alsa = nullptr;
  snd_pcm_t* pcm = nullptr;
#endif
  std::thread worker;
  kit::SpeakerFeed& events;

  bool open(const std::string& name);
  void close();
  void run();
  bool write(const std::vector<std::int16_t>& samples);
};

bool PlaybackSink::Device::open(const std::string& name) {
#if FIELDBOX_HAVE_ALSA
  alsa = alsaLibrary();
  if (alsa == nullptr) return false;
  alsa->setErrorHandler(quietAlsa);
  // Opened without blocking, so a device held by another program fails at
  // once instead of hanging the front end; writes then block.
  if (alsa->open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    pcm = nullptr;
    return false;
  }
  if (alsa->nonblock(pcm, 0) < 0 || alsa->setParams(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                                                    kSampleRate, 1, kDeviceLatencyMicroseconds) < 0) {
    alsa->close(pcm);
    pcm = nullptr;
    return false;
  }
  worker = kit::startWorker([this] { run(); });
  return true;
#else
  (void)name;
  return false;
#endif
}

void PlaybackSink::Device::close() {
  events.stop(worker);
#if FIELDBOX_HAVE_ALSA
  if (pcm != nullptr) {
    // The worker has ended: the events are this thread's alone.
    if (events.failure.empty()) alsa->drain(pcm);
    alsa->close(pcm);
    pcm = nullptr;
  }
#endif
}

bool PlaybackSink::Device::write(const std::vector<std::int16_t>& samples) {
#if FIELDBOX_HAVE_ALSA
  std::size_t done = 0;
  while (done < samples.size()) {
    snd_pcm_sframes_t written =
        alsa->writei(pcm, samples.data() + done, static_cast<snd_pcm_uframes_t>(samples.size() - done));
    if (written < 0) {
      // An underrun (nothing was played for a while) or a suspended device.
      if (alsa->recover(pcm, static_cast<int>(written), 1) < 0) return false;
      continue;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
#else
  (void)samples;
  return false;
#endif
}

void PlaybackSink::Device::run() {
  SpeakerRenderer renderer;
  std::vector<std::int16_t> samples;
  std::vector<SpeakerEvent> due;
  for (;;) {
    std::uint64_t target = 0;
    bool last = false;
    {
      std::unique_lock lock(events.mutex);
      events.wake.wait(lock, [this] { return events.stopping || events.connected; });
      // A sink closed right after its detach still owes the device the
      // render delay's worth of sound before it: the end of a sweep.
      if (events.stopping) {
        if (!events.connected || !events.detachPending) return;
        last = true;
      }
      if (events.restart) {
        renderer.start(events.startState);
        events.restart = false;
      }
      target = events.takeDue(last, due);
    }
    for (const SpeakerEvent& event : due) renderer.apply(event, samples);
    due.clear();
    renderer.renderUntil(target, samples);
    if (!samples.empty() && !write(samples)) {
      const std::lock_guard lock(events.mutex);
      events.fail("fieldbox: the sound device stopped taking samples");
      return;
    }
    samples.clear();
    if (last) return;
    std::this_thread::sleep_for(kWorkerPeriod);
  }
}

PlaybackSink::PlaybackSink(const std::string& device) : device_(std::make_unique<Device>(feed())) {
  if (!device_->open(device)) device_->events.failure = "fieldbox: no ALSA playback device \"" + device + "\"";
}

PlaybackSink::~PlaybackSink() { device_->close(); }

}  // namespace fieldbox::console
