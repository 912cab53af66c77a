/*
 * Passes speaker events from the program's thread to a sound worker that renders a fixed delay
 * behind the host clock. attached() pairs a cycle count with a host time; takeDue() adds the time
 * elapsed since then to find its target, and hands over the queued events due by it. takeDue(),
 * restartAt() and fail() need the caller to hold the mutex; the other methods lock it themselves.
 */
#include "kit/speaker_feed.hpp"

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <utility>

namespace fieldbox::kit {
namespace {

std::atomic<std::uint64_t> lateEvents{0};

}  // namespace

std::uint64_t lateEventsSoFar() { return lateEvents.load(std::memory_order_relaxed); }

void SpeakerFeed::attached(const SpeakerEvent& current, HostClock::time_point hostTime) {
  {
    const std::lock_guard lock(mutex);
    if (!failure.empty()) return;
    queue.clear();
    startState = current;
    rendered = current.time;
    lateBy = 0;
    anchorCycles = current.time;
    anchorHost = hostTime;
    restart = true;
    detachPending = false;
    connected = true;
  }
  wake.notify_all();
}

void SpeakerFeed::changed(const SpeakerEvent& event) {
  {
    const std::lock_guard lock(mutex);
    if (!failure.empty() || !connected) return;
    queue.push_back(event);
  }
  wake.notify_all();
}

void SpeakerFeed::detached(std::uint64_t time) {
  {
    const std::lock_guard lock(mutex);
    if (!failure.empty() || !connected) return;
    // connected stays true here so that the worker can still take the queued events; takeDue()
    // clears it once they are gone.
    detachPending = true;
    detachTime = time;
  }
  wake.notify_all();
}

bool SpeakerFeed::playing() const {
  const std::lock_guard lock(mutex);
  return failure.empty();
}

std::string SpeakerFeed::failed() const {
  const std::lock_guard lock(mutex);
  return failure;
}

std::uint64_t SpeakerFeed::takeDue(bool last, std::vector<SpeakerEvent>& due) {
  const std::uint64_t host = anchorCycles + cyclesOf(HostClock::now() - anchorHost);
  // Comparing before subtracting keeps the unsigned difference from wrapping just after attaching.
  std::uint64_t target = host > anchorCycles + kRenderDelay ? host - kRenderDelay : anchorCycles;
  const std::uint64_t end = detachTime + lateBy;
  if (last) target = end;
  if (detachPending) target = std::min(target, end);
  while (!queue.empty() && queue.front().time + lateBy <= target) {
    SpeakerEvent event = queue.front();
    queue.pop_front();
    event.time += lateBy;
    // With rendered at 1000, an event for 900 moves to 1000 and lateBy becomes 100, so one for 950
    // then plays at 1050.
    if (event.time < rendered) {
      lateBy += rendered - event.time;
      event.time = rendered;
      lateEvents.fetch_add(1, std::memory_order_relaxed);
    }
    due.push_back(event);
  }
  target = std::max(target, rendered);
  if (detachPending && target >= detachTime + lateBy && queue.empty()) {
    target = detachTime + lateBy;
    connected = false;
    detachPending = false;
  }
  rendered = target;
  return target;
}

void SpeakerFeed::restartAt(std::uint64_t time) {
  rendered = time;
  lateBy = 0;
}

// reason must not be empty: playing() takes an empty failure for a working sink.
void SpeakerFeed::fail(std::string reason) {
  failure = std::move(reason);
  connected = false;
}

void SpeakerFeed::stop(std::thread& worker) {
  {
    const std::lock_guard lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (worker.joinable()) worker.join();
}

std::thread startWorker(std::function<void()> work) {
  sigset_t blocked;
  sigset_t previous;
  sigfillset(&blocked);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigdelset(&blocked, fault);
  // A new thread inherits its creator's mask, so the signals are blocked before it starts and the
  // caller's mask is restored after.
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  std::thread worker([work = std::move(work)] {
    // By name, so that a look at the process's threads (top -H, a test)
    // tells the sound worker from the rest.
    (void)pthread_setname_np(pthread_self(), kSoundWorkerName);
    work();
  });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return worker;
}

}  // namespace fieldbox::kit
