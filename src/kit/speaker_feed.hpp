// The speaker's events on their way from the program's thread to a sound
// device's worker, for the sinks that play in real time (ALSA, SDL). The
// program's side queues them; the worker takes, at each pass, the events
// due by a moment kRenderDelay behind the host clock, so that it renders
// only what can no longer change. The machine never falls further than its
// catch-up slack behind the host clock while such a sink is attached, so an
// event comes for a moment already rendered only when the program's thread
// was kept off the processor longer than the delay (a loaded machine). Such
// an event, and every one after it, is played that much later, so that the
// clicks and tones keep their spacing rather than fall on one another; the
// sound comes back on time when the renderer starts afresh after a rest.
#ifndef FIELDBOX_SRC_KIT_SPEAKER_FEED_HPP
#define FIELDBOX_SRC_KIT_SPEAKER_FEED_HPP

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fieldbox/emulated/audio.hpp"

namespace fieldbox::kit {

inline constexpr std::uint64_t kRenderDelay = kCyclesPerSecond * 30 / 1000;  // 30 ms

struct SpeakerFeed {
  mutable std::mutex mutex;
  std::condition_variable wake;
  // Under the mutex.
  std::string failure;  // why the sink plays nothing; empty while it plays
  bool stopping = false;
  bool connected = false;
  bool restart = false;  // startState is new: the renderer starts there
  SpeakerEvent startState;
  std::uint64_t anchorCycles = 0;
  HostClock::time_point anchorHost;
  bool detachPending = false;
  std::uint64_t detachTime = 0;
  std::deque<SpeakerEvent> queue;
  // The worker's: where rendering has reached, and how much later than
  // their moments the events are played.
  std::uint64_t rendered = 0;
  std::uint64_t lateBy = 0;

  // The program's side, as AudioSink's calls; nothing once the sink has
  // failed.
  void attached(const SpeakerEvent& current, HostClock::time_point hostTime);
  void changed(const SpeakerEvent& event);
  void detached(std::uint64_t time);
  bool playing() const;
  std::string failed() const;

  // The worker's side, under the lock: the moment this pass renders up to
  // (the detach for the last pass), with the events due by it moved to
  // due; a detach whose events are all taken ends the connection.
  std::uint64_t takeDue(bool last, std::vector<SpeakerEvent>& due);
  // Under the lock: the renderer starts afresh at time, after a rest.
  void restartAt(std::uint64_t time);
  // Under the lock: the sink fails, and the worker stops.
  void fail(std::string reason);
  // Asks the worker to end, and waits for it.
  void stop(std::thread& worker);
};

// Events that came for a moment already rendered, in every feed of the
// process so far: what a test of the sound on a loaded machine must allow.
std::uint64_t lateEventsSoFar();

// The sound workers' thread name.
inline constexpr const char* kSoundWorkerName = "fieldbox-sound";

// Starts a device's worker, named kSoundWorkerName, taking none of the
// program's signals: a Ctrl+C, a resize or a stop is handled on the
// program's own thread, and the worker's device calls are never cut short
// by them. Faults stay deliverable.
std::thread startWorker(std::function<void()> work);

}  // namespace fieldbox::kit

#endif  // FIELDBOX_SRC_KIT_SPEAKER_FEED_HPP
