// The speaker through SDL's audio queue. The program's thread queues the
// speaker's events (speaker_feed.hpp); a worker renders them and queues
// the samples on the device, which plays them at its own pace once a
// cushion of them is queued.
#include "fieldbox/window/sdl_audio_sink.hpp"

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "console/alsa_library.hpp"
#include "kit/speaker_feed.hpp"
#include "window/sdl_library.hpp"

namespace fieldbox::window {
namespace {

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

struct FIELDBOX_INTERNAL SdlAudioSink::Device {
  explicit Device(kit::SpeakerFeed& feed) : events(feed) {}
  const SdlLibrary* sdl = nullptr;
  SDL_AudioDeviceID id = 0;
  bool subsystem = false;
  // Only the worker, and close() after it, touch these.
  bool paused = true;
  std::thread worker;
  kit::SpeakerFeed& events;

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

// Before the worker starts: the events are this thread's alone.
bool SdlAudioSink::Device::open() {
  sdl = sdlLibrary(events.failure);
  if (sdl == nullptr) return false;
  quietenAlsa();
  if (sdl->initSubSystem(SDL_INIT_AUDIO) != 0) {
    events.failure = std::string("fieldbox: no sound through SDL: ") + sdl->getError();
    return false;
  }
  subsystem = true;
  id = openDevice(events.failure);
  if (id == 0) return false;
  // As SDL's own threads, the worker takes none of the program's signals.
  worker = kit::startWorker([this] { run(); });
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
  events.stop(worker);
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
        const std::lock_guard lock(events.mutex);
        events.fail(reason);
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
  std::unique_lock lock(events.mutex);
  events.wake.wait(lock, [&] {
    return events.stopping ||
           (events.connected && (!w.resting || events.restart || events.detachPending || !events.queue.empty()));
  });
  w.last = false;
  // A sink closed right after its detach still owes the device the render
  // delay's worth of sound before it: the end of a sweep.
  if (events.stopping) {
    if (!events.connected || !events.detachPending) return false;
    w.last = true;
  }
  if (events.restart) {
    w.renderer.start(events.startState);
    events.restart = false;
    w.resting = false;
    w.atRest = events.startState.output == SpeakerOutput::low;
    w.quietSince = events.startState.time;
  }
  if (w.resting && !events.queue.empty()) {
    // The cone was at rest all along: the sound starts afresh at the
    // change, on a device opened again for it (by run, unlocked, so that
    // the program never waits for a sound server).
    w.renderer.start({events.queue.front().time, SpeakerOutput::low, 0});
    events.restartAt(events.queue.front().time);
    w.resting = false;
    w.reopen = id == 0;
  }
  w.target = events.takeDue(w.last, w.due);
  if (!w.resting && w.due.empty() && events.queue.empty() && w.atRest && w.target > w.quietSince + kRestAfter) {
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

SdlAudioSink::SdlAudioSink() : device_(std::make_unique<Device>(feed())) {
  if (!device_->open()) device_->close();
}

SdlAudioSink::~SdlAudioSink() { device_->close(); }

}  // namespace fieldbox::window
