// The speaker on the host's sound device. The program's thread queues the
// speaker's events; a worker renders them up to a point kRenderDelay
// behind the host clock and writes the samples to ALSA, whose buffer then
// paces it. The machine never falls further than its catch-up slack behind
// the host clock while this sink is attached, so no event can arrive for a
// moment that has been played already.
#include "fieldbox/console/playback_sink.hpp"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "console/alsa_library.hpp"

namespace fieldbox::console {

namespace {

constexpr std::uint64_t kRenderDelay = kCyclesPerSecond * 30 / 1000;  // 30 ms
constexpr auto kWorkerPeriod = std::chrono::milliseconds(5);

#if FIELDBOX_HAVE_ALSA
constexpr unsigned int kDeviceLatencyMicroseconds = 50'000;

// ALSA reports a missing card on stderr, which would land on the terminal
// the front end draws; the sink reports through playing() instead.
// NOLINTNEXTLINE(cert-dcl50-cpp): the handler's type is ALSA's, a C variadic function.
void quietAlsa(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/, const char* /*fmt*/, ...) {}
#endif

}  // namespace

struct PlaybackSink::Device {
#if FIELDBOX_HAVE_ALSA
  const AlsaLibrary* alsa = nullptr;
  snd_pcm_t* pcm = nullptr;
#endif
  std::thread worker;
  std::mutex mutex;
  std::condition_variable wake;
  // Shared with the worker, under the mutex.
  bool stopping = false;
  bool connected = false;
  bool restart = false;
  SpeakerEvent startState;
  std::uint64_t anchorCycles = 0;
  HostClock::time_point anchorHost;
  bool detachPending = false;
  std::uint64_t detachTime = 0;
  std::deque<SpeakerEvent> queue;
  bool failed = false;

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
  // The worker takes none of the program's signals: a Ctrl+C, a resize or
  // a stop is handled on the program's own thread, and the worker's ALSA
  // calls are never cut short by them. Faults stay deliverable.
  sigset_t blocked;
  sigset_t previous;
  sigfillset(&blocked);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  worker = std::thread([this] { run(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return true;
#else
  (void)name;
  return false;
#endif
}

void PlaybackSink::Device::close() {
  {
    const std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (worker.joinable()) worker.join();
#if FIELDBOX_HAVE_ALSA
  if (pcm != nullptr) {
    if (!failed) alsa->drain(pcm);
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
      std::unique_lock lock(mutex);
      wake.wait(lock, [this] { return stopping || connected; });
      // A sink closed right after its detach still owes the device the
      // render delay's worth of sound before it: the end of a sweep.
      if (stopping) {
        if (!connected || !detachPending) return;
        last = true;
      }
      if (restart) {
        renderer.start(startState);
        restart = false;
      }
      const std::uint64_t host = anchorCycles + cyclesOf(HostClock::now() - anchorHost);
      target = host > anchorCycles + kRenderDelay ? host - kRenderDelay : anchorCycles;
      if (last) target = detachTime;
      if (detachPending) target = std::min(target, detachTime);
      while (!queue.empty() && queue.front().time <= target) {
        due.push_back(queue.front());
        queue.pop_front();
      }
      if (detachPending && target == detachTime && queue.empty()) {
        connected = false;
        detachPending = false;
      }
    }
    for (const SpeakerEvent& event : due) renderer.apply(event, samples);
    due.clear();
    renderer.renderUntil(target, samples);
    if (!samples.empty() && !write(samples)) {
      const std::lock_guard lock(mutex);
      failed = true;
      connected = false;
      return;
    }
    samples.clear();
    if (last) return;
    std::this_thread::sleep_for(kWorkerPeriod);
  }
}

PlaybackSink::PlaybackSink(const std::string& device) : device_(std::make_unique<Device>()) {
  if (!device_->open(device)) device_->failed = true;
}

PlaybackSink::~PlaybackSink() { device_->close(); }

bool PlaybackSink::playing() const {
  const std::lock_guard lock(device_->mutex);
  return !device_->failed;
}

void PlaybackSink::attached(const SpeakerEvent& current, HostClock::time_point hostTime) {
  {
    const std::lock_guard lock(device_->mutex);
    if (device_->failed) return;
    device_->queue.clear();
    device_->startState = current;
    device_->anchorCycles = current.time;
    device_->anchorHost = hostTime;
    device_->restart = true;
    device_->detachPending = false;
    device_->connected = true;
  }
  device_->wake.notify_all();
}

void PlaybackSink::changed(const SpeakerEvent& event) {
  const std::lock_guard lock(device_->mutex);
  if (device_->failed || !device_->connected) return;
  device_->queue.push_back(event);
}

void PlaybackSink::detached(std::uint64_t time) {
  const std::lock_guard lock(device_->mutex);
  if (device_->failed || !device_->connected) return;
  device_->detachPending = true;
  device_->detachTime = time;
}

}  // namespace fieldbox::console
