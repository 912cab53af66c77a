/// \file
/// The emulated speaker: system control port B (61h), channel 2 of the
/// programmable interval timer (control port 43h, counter port 42h), and
/// the busy-wait time base.
///
/// Port 61h reads back the byte last written; bit 0 gates timer channel 2
/// and bit 1 is the speaker data bit. The cone is at rest while bit 1 is 0.
/// With bit 1 set it follows channel 2's output: a square wave while the
/// channel counts in mode 3 with its gate on, and otherwise the steady high
/// level the channel gives with its gate off (so with the gate off the cone
/// follows bit 1 directly).
///
/// Emulated time (see audio.hpp) advances by a fixed cost for every access
/// to these three ports and by the turns of each busy wait; nothing else
/// moves it. The machine logs every access and wait and every change of the
/// speaker's output, and feeds the changes to an attached audio sink. With
/// a sink that plays in real time attached, emulated time is held in step
/// with the host clock: the machine sleeps when it runs ahead, and catches
/// up when the program has spent host time away from the speaker.
#ifndef FIELDBOX_EMULATED_SPEAKER_HPP
#define FIELDBOX_EMULATED_SPEAKER_HPP

#include <cstdint>
#include <vector>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/export.h"

FIELDBOX_API_BEGIN
namespace fieldbox {

/// \addtogroup devices
/// @{

/// One access to the speaker's ports, or one busy wait.
struct BusEntry {
  /// What the entry is.
  enum class Kind : std::uint8_t {
    read,   ///< an IN
    write,  ///< an OUT
    wait    ///< a busy wait
  };

  std::uint64_t time = 0;   ///< emulated cycles at the start of the access
  Kind kind = Kind::read;   ///< an IN, an OUT or a wait
  std::uint16_t port = 0;   ///< 0 for a wait
  std::uint32_t value = 0;  ///< the byte read or written, or the turns waited

  /// Equal when all four fields are.
  /// \return whether they are.
  bool operator==(const BusEntry&) const = default;
};

/// The speaker, timer channel 2 and the busy-wait time base.
class Speaker {
 public:
  /// Each log keeps this many entries; later ones are counted, not kept.
  static constexpr std::size_t kLogCapacity = 1u << 16;

  Speaker() = default;
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;
  /// Tells the sink attached, if any, that it is detached.
  ~Speaker();

  // --- ports and the time base --------------------------------------------
  /// Reads system control port B: IN 61h.
  /// \return the byte last written.
  std::uint8_t readControl();
  /// OUT 61h: bit 0 gates timer channel 2, bit 1 is the speaker data bit.
  /// \param value  the byte.
  void writeControl(std::uint8_t value);
  /// OUT 43h: channel 2's control word (counter select, read/write order,
  /// mode, BCD); latch commands and words for the other channels change
  /// nothing here.
  /// \param value  the control word, such as kTimerChannel2SquareWave.
  void writeTimerControl(std::uint8_t value);
  /// OUT 42h: a byte of channel 2's count, in the order the control word set.
  /// \param value  the byte.
  void writeChannel2(std::uint8_t value);
  /// A busy wait: emulated time moves on kCyclesPerTurn a turn.
  /// \param turns  passes of an empty count-down loop.
  void busyWait(std::uint32_t turns);

  // --- state, read without an access ------------------------------------------
  /// \return emulated time, in cycles.
  std::uint64_t now() const { return now_; }
  /// \return the turns of every busy wait so far.
  std::uint64_t turnsWaited() const { return turns_; }
  /// \return port 61h as last written.
  std::uint8_t control() const { return control_; }
  /// \return channel 2's mode, 0 to 5.
  std::uint8_t timerMode() const { return mode_; }
  /// \return the count channel 2 was last given, 1 to 65536 (a count of 0
  ///   is 65536, or 10,000 in BCD).
  std::uint32_t divisor() const { return divisor_; }
  /// \return whether a count has been loaded since the last control word.
  bool counting() const { return armed_; }
  /// \return the output now, as an event at now().
  SpeakerEvent output() const;

  // --- test controls -------------------------------------------------------------
  /// Port 61h as the program finds it, set without an access.
  /// \param value  the byte.
  void presetControl(std::uint8_t value);
  /// \return every access and wait, at most kLogCapacity of them.
  const std::vector<BusEntry>& bus() const { return bus_; }
  /// \return every change of the output, at most kLogCapacity of them.
  const std::vector<SpeakerEvent>& events() const { return events_; }
  /// \return the port accesses so far.
  std::uint64_t accessCount() const { return accesses_; }
  /// \return whether neither log has passed its capacity.
  bool logComplete() const { return dropped_ == 0; }
  /// Empties both logs and their counts.
  void clearLog();

  // --- sound ---------------------------------------------------------------------
  /// Connects a sink, or none; a sink already attached is told it is
  /// detached. A sink that plays in real time has emulated time held in
  /// step with the host clock from now on.
  /// \param sink  the sink, or nullptr; it must outlive its attachment.
  void attachSink(AudioSink* sink);
  /// \return the sink attached, or null.
  AudioSink* sink() const { return sink_; }
  /// The clock a sink that plays in real time paces the machine by.
  /// \param clock  the clock, or nullptr for the host's; it must outlive
  ///   its use.
  void useClock(PaceClock* clock) { clock_ = clock != nullptr ? clock : &hostPaceClock(); }

 private:
  enum class Cone : std::uint8_t { low, high, wave };

  // Channel 2's control word: counter select, read/write order, mode, BCD.
  enum class ByteOrder : std::uint8_t { latch, lowOnly, highOnly, lowThenHigh };

  void beginAccess();
  void catchUp();
  void endAccess();
  void log(BusEntry entry);
  void record(const SpeakerEvent& event);
  Cone cone() const;
  void update(bool countLoaded);
  void loadCount(std::uint16_t count);
  void keepPace();

  std::uint64_t now_ = 0;
  std::uint64_t turns_ = 0;
  std::uint8_t control_ = 0;

  // Channel 2.
  ByteOrder order_ = ByteOrder::lowThenHigh;
  std::uint8_t mode_ = 3;
  bool bcd_ = false;
  bool highByteNext_ = false;
  std::uint8_t lowByte_ = 0;
  bool armed_ = false;
  std::uint32_t divisor_ = 0x10000;

  Cone cone_ = Cone::low;

  std::vector<BusEntry> bus_;
  std::vector<SpeakerEvent> events_;
  std::uint64_t accesses_ = 0;
  std::uint64_t dropped_ = 0;

  AudioSink* sink_ = nullptr;
  bool paced_ = false;
  std::uint64_t anchorCycles_ = 0;
  HostClock::time_point anchorHost_{};
  PaceClock* clock_ = &hostPaceClock();
};

/// @}

}  // namespace fieldbox
FIELDBOX_API_END

#endif  // FIELDBOX_EMULATED_SPEAKER_HPP
