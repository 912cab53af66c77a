// The speaker through SDL's audio queue. The program's thread queues the
// speaker's events; a worker renders them up to kRenderDelay behind the
// host clock and queues the samples on the device, which plays them at its
// own pace once a cushion of them is queued. The machine never falls further than its catch-up slack behind
// the host clock while a real-time sink is attached, so no event arrives
// for a moment already rendered.
#include "fieldbox/window/sdl_audio_sink.hpp"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "console/alsa_library.hpp"
#include "window/sdl_library.hpp"

namespace fieldbox::window {
namespace {

constexpr std::uint64_t kRenderDelay = kCyclesPerSecond * 30 / 1000;  // 30 ms
constexpr auto kWorkerPeriod = std::chrono::milliseconds(5);
// A cone at rest this long has settled to silence; the worker then stops
// rendering until the speaker changes, so a program that makes no sound
// costs no time here.
constexpr std::uint64_t kRestAfter = kCyclesPerSecond / 2;
constexpr Uint16 kDeviceSamples = 512;
// Samples queued before the device starts, and again after it ran short:
// the device then plays a steady distance behind the worker, never
// reaching the end of the queue, whose samples come in small bursts.
constexpr Uint32 kCushionSamples = 4 * kDeviceSamples;
constexpr auto kDrainPoll = std::chrono::milliseconds(5);
// A drain that makes no progress for this long has lost its device.
constexpr auto kDrainStall = std::chrono::milliseconds(500);

#if FIELDBOX_HAVE_ALSA
// SDL's ALSA driver reports a missing card through ALSA on stderr; the
// sink reports through playing() instead. libasound is opened by the name
// SDL opens it by, so both reach the one copy of it; without it there is
// nothing to quiet. ALSA's handler type is variadic, as printf is.
// NOLINTNEXTLINE(cert-dcl50-cpp)
void quietAlsa(const char* /*file*/, int /*line*/, const char* /*function*/, int /*err*/, const char* /*fmt*/, ...) {}

void quietenAlsa() {
  if (const console::AlsaLibrary* alsa = console::alsaLibrary()) alsa->setErrorHandler(quietAlsa);
}
#else
void quietenAlsa() {}
#endif

}  // namespace

struct SdlAudioSink::Device {
  const SdlLibrary* sdl = nullptr;
  SDL_AudioDeviceID id = 0;
  bool subsystem = false;
  // Only the worker, and close() after it, touch these.
  bool paused = true;
  std::string failure;
  std::thread worker;
  mutable std::mutex mutex;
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

  // What the worker keeps from one pass to the next.
  struct Worker {
    SpeakerRenderer renderer;
    std::vector<std::int16_t> samples;
    std::vector<SpeakerEvent> due;
    // Where the cone has been at rest since, and whether the worker rests:
    // renders nothing and sleeps until the speaker changes.
    bool atRest = false;
    std::uint64_t quietSince = 0;
    bool resting = false;
    bool reopen = false;
    // The moment rendered up to in this pass, and whether it is the last.
    std::uint64_t target = 0;
    bool last = false;
  };

  bool open();
  SDL_AudioDeviceID openDevice(std::string& reason);
  void close();
  void run();
  // Under the lock: waits for work, then takes the events due by the
  // pass's target. False when the worker is to end.
  bool plan(Worker& w);
  // Renders the due events up to the target and queues the samples, with
  // the device paused until a cushion is queued.
  void feed(Worker& w);
  void drain() const;
};

SDL_AudioDeviceID SdlAudioSink::Device::openDevice(std::string& reason) {
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(kSampleRate);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = kDeviceSamples;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the device plays. The
  // device starts paused, until a cushion of samples is queued.
  const SDL_AudioDeviceID device = sdl->openAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device == 0) reason = std::string("fieldbox: no sound device through SDL: ") + sdl->getError();
  return device;
}

bool SdlAudioSink::Device::open() {
  sdl = sdlLibrary(failure);
  if (sdl == nullptr) return false;
  quietenAlsa();
  if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) {
    failure = std::string("fieldbox: no sound through SDL: ") + sdl->getError();
    return false;
  }
  subsystem = true;
  id = openDevice(failure);
  if (id == 0) return false;
  // The worker takes none of the program's signals, as SDL's own threads
  // take none; faults stay deliverable.
  sigset_t blocked;
  sigset_t previous;
  sigfillset(&blocked);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&blocked, fault);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  worker = std::thread([this] { run(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return true;
}

// Waits until the device has played what was queued, or stops taking it.
void SdlAudioSink::Device::drain() const {
  Uint32 left = sdl->getQueuedAudioSize(id);
  auto progress = std::chrono::steady_clock::now();
  while (left > 0) {
    std::this_thread::sleep_for(kDrainPoll);
    const Uint32 now = sdl->getQueuedAudioSize(id);
    if (now < left) {
      progress = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - progress > kDrainStall) {
      return;
    }
    left = now;
  }
  // The device's own buffer, a block of samples, plays out after the queue.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000 * kDeviceSamples / kSampleRate + 1));
}

void SdlAudioSink::Device::close() {
  {
    const std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (worker.joinable()) worker.join();
  if (id != 0) {
    sdl->pauseAudioDevice(id, 0);
    drain();
    sdl->closeAudioDevice(id);
    id = 0;
  }
  if (subsystem) sdl->quitSubSystem(SDL_INIT_AUDIO);
  subsystem = false;
}

void SdlAudioSink::Device::run() {
  Worker w;
  for (;;) {
    if (!plan(w)) return;
    if (w.reopen) {
      w.reopen = false;
      std::string reason;
      id = openDevice(reason);
      if (id == 0) {
        const std::lock_guard lock(mutex);
        failure = reason;
        connected = false;
        return;
      }
    }
    feed(w);
    if (w.last) return;
    if (w.resting && id != 0) {
      // What is still queued is the silence after the last sound: the
      // device is closed until the next one, and costs nothing meanwhile.
      sdl->closeAudioDevice(id);
      id = 0;
      paused = true;
      continue;
    }
    if (!w.resting) std::this_thread::sleep_for(kWorkerPeriod);
  }
}

bool SdlAudioSink::Device::plan(Worker& w) {
  std::unique_lock lock(mutex);
  wake.wait(lock,
            [&] { return stopping || (connected && (!w.resting || restart || detachPending || !queue.empty())); });
  w.last = false;
  // A sink closed right after its detach still owes the device the render
  // delay's worth of sound before it: the end of a sweep.
  if (stopping) {
    if (!connected || !detachPending) return false;
    w.last = true;
  }
  if (restart) {
    w.renderer.start(startState);
    restart = false;
    w.resting = false;
    w.atRest = startState.output == SpeakerOutput::low;
    w.quietSince = startState.time;
  }
  if (w.resting && !queue.empty()) {
    // The cone was at rest all along: the sound starts afresh at the
    // change, on a device opened again for it (by run, unlocked, so that
    // the program never waits for a sound server).
    w.renderer.start({queue.front().time, SpeakerOutput::low, 0});
    w.resting = false;
    w.reopen = id == 0;
  }
  const std::uint64_t host = anchorCycles + cyclesOf(HostClock::now() - anchorHost);
  w.target = host > anchorCycles + kRenderDelay ? host - kRenderDelay : anchorCycles;
  if (w.last) w.target = detachTime;
  if (detachPending) w.target = std::min(w.target, detachTime);
  while (!queue.empty() && queue.front().time <= w.target) {
    w.due.push_back(queue.front());
    queue.pop_front();
  }
  if (detachPending && w.target == detachTime && queue.empty()) {
    connected = false;
    detachPending = false;
  }
  if (!w.resting && w.due.empty() && queue.empty() && w.atRest && w.target > w.quietSince + kRestAfter) {
    w.resting = true;
  }
  return true;
}

void SdlAudioSink::Device::feed(Worker& w) {
  for (const SpeakerEvent& event : w.due) {
    w.renderer.apply(event, w.samples);
    w.atRest = event.output == SpeakerOutput::low;
    w.quietSince = event.time;
  }
  w.due.clear();
  if (!w.resting) w.renderer.renderUntil(w.target, w.samples);
  if (!w.samples.empty()) {
    sdl->queueAudio(id, w.samples.data(), static_cast<Uint32>(w.samples.size() * sizeof(std::int16_t)));
    w.samples.clear();
  }
  const auto queued = static_cast<Uint32>(sdl->getQueuedAudioSize(id) / sizeof(std::int16_t));
  if (paused && queued >= kCushionSamples) {
    sdl->pauseAudioDevice(id, 0);
    paused = false;
  } else if (!paused && queued < kDeviceSamples && !w.resting) {
    sdl->pauseAudioDevice(id, 1);
    paused = true;
  }
}

SdlAudioSink::SdlAudioSink() : device_(std::make_unique<Device>()) {
  if (!device_->open()) device_->close();
}

SdlAudioSink::~SdlAudioSink() { device_->close(); }

bool SdlAudioSink::playing() const {
  const std::lock_guard lock(device_->mutex);
  return device_->failure.empty();
}

std::string SdlAudioSink::failure() const {
  const std::lock_guard lock(device_->mutex);
  return device_->failure;
}

void SdlAudioSink::attached(const SpeakerEvent& current, HostClock::time_point hostTime) {
  {
    const std::lock_guard lock(device_->mutex);
    if (!device_->failure.empty()) return;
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

void SdlAudioSink::changed(const SpeakerEvent& event) {
  {
    const std::lock_guard lock(device_->mutex);
    if (!device_->failure.empty() || !device_->connected) return;
    device_->queue.push_back(event);
  }
  device_->wake.notify_all();
}

void SdlAudioSink::detached(std::uint64_t time) {
  {
    const std::lock_guard lock(device_->mutex);
    if (!device_->failure.empty() || !device_->connected) return;
    device_->detachPending = true;
    device_->detachTime = time;
  }
  device_->wake.notify_all();
}

}  // namespace fieldbox::window
