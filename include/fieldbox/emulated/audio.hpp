/// \file
/// What the emulated speaker sounds like: its time base, the events its
/// output is made of, the sinks that take them, the renderer that turns
/// them into 16-bit mono PCM, and a sink that writes a WAV file.
///
/// Emulated time counts clock cycles of the original 4.77 MHz processor,
/// four to each tick of the timer's 1,193,181 Hz input clock. The speaker
/// cone has three states: at rest (speaker data bit 0), held out (data bit
/// 1 with the timer gate off), or following timer channel 2's square wave.
#ifndef FIELDBOX_EMULATED_AUDIO_HPP
#define FIELDBOX_EMULATED_AUDIO_HPP

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fieldbox/export.h"
#include "fieldbox/pc_facts.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \defgroup audio The speaker's sound
/// \ingroup emulated
/// \brief Emulated time, the speaker's output as events, the sinks that
/// take them, and the renderer that turns them into PCM.
///
/// The speaker (fieldbox::Speaker) tells the sink attached to it of every
/// change of its output, in emulated time. A sink that plays in real time
/// (the terminal's fieldbox::console::PlaybackSink, the window's and the
/// page's) has the machine kept in step with the host clock; WavFileSink
/// writes the sound to a file as fast as it comes.
/// @{

// --- time base ---------------------------------------------------------------

/// Emulated cycles to each tick of the timer's input clock.
inline constexpr std::uint64_t kCyclesPerTimerTick = 4;
/// Emulated cycles to the second: the original processor's 4.77 MHz.
inline constexpr std::uint64_t kCyclesPerSecond = kTimerClockHz * kCyclesPerTimerTick;
/// One pass of an empty count-down loop (LOOP to itself) on an 8088: about
/// 3.6 microseconds.
inline constexpr std::uint64_t kCyclesPerTurn = 17;
/// An IN or OUT to the timer or the speaker port with the instructions that
/// load and test around it: about 27 microseconds, so that one step of a
/// sweep (three accesses) lasts somewhat under 0.1 ms.
inline constexpr std::uint64_t kCyclesPerPortAccess = 128;

/// The host clock a sink that plays in real time goes by.
using HostClock = std::chrono::steady_clock;

/// A span of host time as emulated cycles, exact to the nanosecond for any
/// span a program can run.
/// \param elapsed  a span of host time; one not above zero gives 0.
/// \return the emulated cycles in it.
inline std::uint64_t cyclesOf(HostClock::duration elapsed) {
  constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
  const std::int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
  if (ns <= 0) return 0;
  const auto whole = static_cast<std::uint64_t>(ns / kNanosecondsPerSecond);
  const auto part = static_cast<std::uint64_t>(ns % kNanosecondsPerSecond);
  return whole * kCyclesPerSecond + part * kCyclesPerSecond / kNanosecondsPerSecond;
}

/// Emulated cycles as a span of host time, exact to the nanosecond.
/// \param cycles  emulated cycles.
/// \return the span of host time they last.
inline HostClock::duration durationOf(std::uint64_t cycles) {
  constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
  const auto ns = std::chrono::seconds(cycles / kCyclesPerSecond) +
                  std::chrono::nanoseconds(cycles % kCyclesPerSecond * kNanosecondsPerSecond / kCyclesPerSecond);
  return std::chrono::duration_cast<HostClock::duration>(ns);
}

// --- speaker events ------------------------------------------------------------

/// What the speaker's output becomes at an event.
enum class SpeakerOutput : std::uint8_t {
  low,     ///< cone at rest: speaker data bit 0
  high,    ///< cone held out: data bit 1, and no square wave reaches it
  tone,    ///< a square wave of kTimerClockHz / divisor starts, on its high half
  retune,  ///< the running square wave takes a new divisor when its current half ends
};

/// A change of the speaker's output.
struct SpeakerEvent {
  std::uint64_t time = 0;                     ///< emulated cycles
  SpeakerOutput output = SpeakerOutput::low;  ///< what the output becomes
  std::uint32_t divisor = 0;                  ///< for tone and retune: 1 to 65536

  /// \return the square wave's frequency in hertz, kTimerClockHz / divisor;
  ///   0 with no divisor.
  double frequency() const { return divisor == 0 ? 0.0 : static_cast<double>(kTimerClockHz) / divisor; }
  /// Equal when all three fields are.
  /// \return whether they are.
  bool operator==(const SpeakerEvent&) const = default;
};

/// The host's time as the speaker goes by it while a sink that plays in
/// real time is attached: the steady clock, and a sleep to hold the machine
/// back to it. A test gives one that moves only when told to.
class PaceClock {
 public:
  PaceClock() = default;
  PaceClock(const PaceClock&) = delete;
  PaceClock& operator=(const PaceClock&) = delete;
  virtual ~PaceClock() = default;
  /// \return the host's time now.
  virtual HostClock::time_point now() const = 0;
  /// Holds the machine back until a moment.
  /// \param moment  the host time to wait for.
  virtual void sleepUntil(HostClock::time_point moment) = 0;
};

/// \return the host's steady clock, which sleeps on the host.
PaceClock& hostPaceClock();

/// Takes the speaker's output as it changes. Events come in time order; a
/// sink must not call back into the machine.
class AudioSink {
 public:
  AudioSink() = default;
  AudioSink(const AudioSink&) = delete;
  AudioSink& operator=(const AudioSink&) = delete;
  virtual ~AudioSink() = default;

  /// The speaker is connected. From then on, for a sink that plays in real
  /// time, the machine keeps emulated time in step with the host clock.
  /// \param current  the speaker's output at that moment (as a tone event
  ///   while it sounds).
  /// \param hostTime  for a sink that plays in real time, the host instant
  ///   that matches current.time.
  virtual void attached(const SpeakerEvent& current, HostClock::time_point hostTime) = 0;
  /// The speaker's output changed.
  /// \param event  the change, no older than the one before.
  virtual void changed(const SpeakerEvent& event) = 0;
  /// Emulated time has reached a moment with no change.
  /// \param time  the moment, in emulated cycles.
  virtual void reached(std::uint64_t time) { (void)time; }
  /// The speaker is disconnected.
  /// \param time  the moment, in emulated cycles.
  virtual void detached(std::uint64_t time) { (void)time; }
  /// \return true for a sink that plays as the program runs.
  virtual bool playsInRealTime() const { return false; }
};

// --- rendering -------------------------------------------------------------------

/// The samples a second of the PCM the renderer makes.
inline constexpr std::uint32_t kSampleRate = 44'100;

/// Turns speaker events into PCM. The cone's position is averaged over
/// intervals of an eighth of a sample, low-pass filtered below 16 kHz and
/// taken at every eighth interval, so tones above the audible range
/// (divisors of 36 and less) blur into a steady level instead of folding
/// back as whistles. A high-pass filter at about 10 Hz then removes steady
/// levels, as a real cone does not hold a position: what is left are the
/// clicks and the square waves.
class SpeakerRenderer {
 public:
  /// Starts the samples: sample 0 begins at current.time.
  /// \param current  the output in force then.
  void start(const SpeakerEvent& current);
  /// Renders up to event.time with the output in force, then applies the
  /// event. An event older than what is already rendered applies now.
  /// \param event  the change.
  /// \param[in,out] out  the samples rendered are appended.
  void apply(const SpeakerEvent& event, std::vector<std::int16_t>& out);
  /// Renders every whole sample that ends by a moment.
  /// \param time  the moment, in emulated cycles.
  /// \param[in,out] out  the samples rendered are appended.
  void renderUntil(std::uint64_t time, std::vector<std::int16_t>& out);

  /// \return whether start() has been called.
  bool started() const { return started_; }
  /// \return the emulated cycles rendered.
  std::uint64_t position() const { return position_; }

  /// The intervals a sample is averaged over.
  static constexpr std::uint32_t kOversampling = 8;
  /// The taps of the low-pass filter.
  static constexpr std::size_t kTaps = 128;

 private:
  std::uint64_t sampleStart(std::uint64_t sample) const;
  std::uint64_t halfLength(bool highHalf) const;
  void setOutput(const SpeakerEvent& event);
  void integrate(std::uint64_t until);
  void emit(std::uint64_t length, std::vector<std::int16_t>& out);
  void settle(double level);

  bool started_ = false;
  std::uint64_t base_ = 0;       // emulated time of sample 0
  std::uint64_t sample_ = 0;     // the eighth of a sample being accumulated
  std::uint64_t position_ = 0;   // emulated time integrated up to
  std::uint64_t outCycles_ = 0;  // cycles of the current sample with the cone out
  SpeakerOutput output_ = SpeakerOutput::low;
  std::uint32_t divisor_ = 0;      // of the half cycle running
  std::uint32_t nextDivisor_ = 0;  // for the half cycles that follow
  bool highHalf_ = true;
  std::uint64_t halfEnd_ = 0;
  std::array<double, kTaps> history_{};  // the latest eighths of a sample, a ring
  std::size_t historyAt_ = 0;
  std::uint32_t phase_ = 0;
  double lastIn_ = 0.0;
  double lastOut_ = 0.0;
};

/// Writes what the speaker plays to a WAV file: 16-bit mono PCM at
/// 44,100 Hz, rendered as fast as the events come (it does not pace the
/// machine). The file is complete after close() or destruction; a file that
/// cannot be written is reported by ok() and otherwise ignored.
class WavFileSink final : public AudioSink {
 public:
  /// Creates the file, or empties it, and writes its header.
  /// \param path  the file.
  explicit WavFileSink(const std::string& path);
  /// Closes the file, complete.
  ~WavFileSink() override;

  /// Starts the samples at the speaker's output then, or renders up to it
  /// when the sink was attached before.
  /// \param current  the speaker's output.
  /// \param hostTime  not used: the file is not paced.
  void attached(const SpeakerEvent& current, HostClock::time_point hostTime) override;
  /// Renders up to the change and writes the samples.
  /// \param event  the change.
  void changed(const SpeakerEvent& event) override;
  /// Renders and writes the samples up to a moment.
  /// \param time  the moment, in emulated cycles.
  void reached(std::uint64_t time) override;
  /// Renders and writes the samples up to the detach.
  /// \param time  the moment, in emulated cycles.
  void detached(std::uint64_t time) override;

  /// Writes what is rendered, completes the header and closes the file;
  /// a second call does nothing.
  void close();
  /// \return whether the file was opened and every write so far went
  ///   through.
  bool ok() const { return ok_; }
  /// \return the samples written so far.
  std::uint64_t samplesWritten() const { return written_; }

 private:
  void flush();
  void writeHeader(std::uint64_t samples);

  std::ofstream file_;
  bool ok_ = false;
  SpeakerRenderer renderer_;
  std::vector<std::int16_t> pending_;
  std::uint64_t written_ = 0;
};

/// A WAV file's samples, as WavFileSink writes them.
struct WavContents {
  std::uint32_t sampleRate = 0;       ///< samples a second
  std::vector<std::int16_t> samples;  ///< 16-bit mono samples
};
/// Reads a WAV file's samples, for tests and tools.
/// \param path  the file.
/// \return its samples; empty when the file is not a 16-bit mono PCM WAV
///   file.
WavContents readWavFile(const std::string& path);

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_AUDIO_HPP
