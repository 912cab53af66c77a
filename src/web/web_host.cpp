// The web front end's host: the machine's side, on the program's thread.
#include "fieldbox/web/web_host.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <limits>

#include "fieldbox/window/font.hpp"
#include "fieldbox/window/png.hpp"
#include "fieldbox/window/screen_image.hpp"
#include "web/page_input.hpp"
#include "web/server.hpp"

namespace fieldbox::web {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Frames are sent at most this often: about 60 a second.
constexpr auto kFrameInterval = 16ms;
// Empty keyboard checks in a row before a check waits for the page, and
// how long it waits then: a key still ends the wait at once.
constexpr unsigned kBusyChecks = 4;
constexpr auto kIdleWait = 50ms;
// A blocking read starts this wait again until a key is pending, so the length only sets how often
// a changed screen, a due blink and pending sound get another look in between.
constexpr auto kReadWait = 100ms;
// Speaker events are sent once the oldest has waited this long.
constexpr auto kSoundBatch = 20ms;
// The largest count that "viewers=" takes. It has two digits, which is why webOptionsFrom can
// refuse any longer number outright.
constexpr std::size_t kMaxViewersAsked = 16;

// The two wildcard addresses can be listened on but not opened in a browser, so start() puts the
// host's name in the URL in their place.
bool isEveryAddress(std::string_view address) { return address == "0.0.0.0" || address == "::"; }

std::string hostName() {
  // gethostname may cut a long name off without ending it. The array starts zeroed and the call is
  // given one byte less than its size, so the last byte stays zero and the name is ended in each
  // case.
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "this-machine";
  return name.data();
}

}  // namespace

// Reads words parted by commas or spaces. A bad word does not stop the reading: the good ones
// still take effect and the bad ones are gathered in one message. So "bright,foo bar" turns the
// bright background on, ends its error with "not an option: foo, bar" and returns false, with
// options already changed.
bool webOptionsFrom(std::string_view words, WebOptions& options, std::string& error) {
  error.clear();
  while (!words.empty()) {
    const std::size_t end = words.find_first_of(", ");
    const std::string_view word = words.substr(0, end);
    // The rest of the list is cut before the word is looked at, so each continue below still moves
    // the loop on.
    words = end == std::string_view::npos ? std::string_view{} : words.substr(end + 1);
    // Two separators in a row, such as a comma and a space, leave an empty word between them,
    // which is no error.
    if (word.empty()) continue;
    if (word == "bright") {
      options.brightBackground = true;
    } else if (word.substr(0, 7) == "origin=" && word.size() > 7 &&
               (word.substr(7, 7) == "http://" || word.substr(7, 8) == "https://")) {
      options.origins.emplace_back(word.substr(7));
    } else if (word.substr(0, 8) == "viewers=") {
      std::size_t count = 0;
      const std::string_view digits = word.substr(8);
      // At most two digits, so a count that is used is 99 or less. The sum below also runs over
      // words that are no number, but its result is then thrown away by the test of number.
      const bool number = !digits.empty() && digits.size() <= 2 &&
                          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
      for (const char c : digits) count = count * 10 + static_cast<std::size_t>(c - '0');
      if (!number || count < 1 || count > kMaxViewersAsked) {
        error += (error.empty() ? std::string("fieldbox: ") + kWebVariable + ": not an option: " : ", ");
        error += word;
        continue;
      }
      options.maxViewers = count;
    } else {
      error += (error.empty() ? std::string("fieldbox: ") + kWebVariable + ": not an option: " : ", ");
      error += word;
    }
  }
  return error.empty();
}

// Takes PORT, ADDRESS:PORT or [ADDRESS]:PORT. With "8080" or ":8080" only the port changes and the
// address stays as it was. The options are written after all the checks, so a false return leaves
// them untouched.
bool webAddressFrom(std::string_view where, WebOptions& options, std::string& error) {
  if (where.empty()) return true;
  std::string_view address;
  std::string_view port = where;
  if (where.front() == '[') {
    const std::size_t close = where.find(']');
    // The middle test catches a text that ends at its bracket, "[::1]", before the character after
    // the bracket is read.
    if (close == std::string_view::npos || close + 1 >= where.size() || where[close + 1] != ':') {
      error = "fieldbox: web:" + std::string(where) + ": an IPv6 address is written [ADDRESS]:PORT";
      return false;
    }
    address = where.substr(1, close - 1);
    // Skips the bracket and the colon: "[::1]:80" gives the address "::1" and the port "80".
    port = where.substr(close + 2);
  } else if (const std::size_t colon = where.rfind(':'); colon != std::string_view::npos) {
    address = where.substr(0, colon);
    port = where.substr(colon + 1);
  }
  unsigned long number = 0;
  const bool digits = !port.empty() && port.size() <= 5 &&
                      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  for (const char c : port) number = number * 10 + static_cast<unsigned long>(c - '0');
  // Five digits can still say 99999, so the range needs its own test. It must come before the cast
  // to 16 bits, which would quietly turn 65536 into 0.
  if (!digits || number > std::numeric_limits<std::uint16_t>::max()) {
    error = "fieldbox: web:" + std::string(where) + ": the port is a number from 0 to 65535";
    return false;
  }
  options.port = static_cast<std::uint16_t>(number);
  if (!address.empty()) options.address = std::string(address == "localhost" ? "127.0.0.1" : address);
  return true;
}

// --- the state -------------------------------------------------------------------------

class WebAudio final : public AudioSink {
 public:
  // Only the reference may be kept here: State builds this object while its own constructor is
  // still running.
  explicit WebAudio(WebHost::State& state) : state_(state) {}
  void attached(const SpeakerEvent& current, HostClock::time_point hostTime) override;
  void changed(const SpeakerEvent& event) override;
  void reached(std::uint64_t time) override;
  void detached(std::uint64_t time) override;
  bool playsInRealTime() const override { return true; }

  void flush();

 private:
  void add(const SpeakerEvent& event);

  WebHost::State& state_;
  SoundEncoder encoder_;
  // When the first event of the batch now in the encoder was added. It means nothing while the
  // encoder is empty.
  Clock::time_point oldest_{};
};

// What the host keeps between calls. All of it belongs to the program's thread except the
// exchange, which the server's I/O thread shares and which is therefore read under its mutex,
// apart from the atomic viewer count.
struct WebHost::State {
  explicit State(WebOptions given) : options(std::move(given)), audio(*this) {}

  WebOptions options;
  const window::Font* font = nullptr;
  Server server;
  // Members are destroyed in reverse order, so this goes before the server does. The I/O thread
  // must have ended by then, which the host's destructor sees to through stop().
  Exchange exchange;
  ScreenEncoder encoder;
  std::unique_ptr<PageInput> input;
  window::ScreenSnapshot snapshot;  // as the pages were last sent it
  // The blink phase of the last frame; blinkDue() compares the present one with it.
  window::BlinkPhase shownPhase;
  // The zero point of the blinking: phases are worked out from the time since then.
  Clock::time_point started{};
  Clock::time_point lastFrame{};
  // Set when the screen may differ from what the pages were sent. It stays set while nobody
  // watches, as present() then returns before clearing it.
  bool dirty = true;
  unsigned emptyChecks = 0;
  std::string url;
  WebAudio audio;
};

void WebAudio::attached(const SpeakerEvent& current, HostClock::time_point hostTime) {
  (void)hostTime;
  // The encoder is given its new starting time before the event is added, so the first event is
  // placed against that time and not against an earlier attachment's.
  encoder_.restart(current.time);
  add(current);
}

void WebAudio::changed(const SpeakerEvent& event) {
  add(event);
  // A batch goes when it is full or old enough. With changes at 0, 5 and 21 ms, the third finds
  // the oldest 21 ms old and all three leave in one message.
  if (encoder_.count() >= SoundEncoder::kMaxEvents || Clock::now() - oldest_ >= kSoundBatch) flush();
}

void WebAudio::reached(std::uint64_t time) {
  (void)time;
  // Sends a batch that has come of age although no further change follows, as after the last
  // change of a tone.
  if (encoder_.pending() && Clock::now() - oldest_ >= kSoundBatch) flush();
}

void WebAudio::detached(std::uint64_t time) {
  (void)time;
  flush();
}

void WebAudio::add(const SpeakerEvent& event) {
  // Asked before the event goes in, since only the first event of a batch sets the time.
  if (!encoder_.pending()) oldest_ = Clock::now();
  encoder_.add(event);
}

void WebAudio::flush() {
  if (!encoder_.pending()) return;
  // Taken out even when nobody watches, so that old events neither pile up nor reach a viewer who
  // joins later.
  Message message = encoder_.take();
  if (state_.exchange.viewers > 0) state_.server.broadcast(std::move(message));
}

// --- the host ------------------------------------------------------------------------------

WebHost::WebHost(WebOptions options) : state_(std::make_unique<State>(std::move(options))) {}

WebHost::~WebHost() { stop(); }

// Everything that can fail comes first, so a false return leaves the machine without this host.
// The URL is put together only after the server has started, because a port of 0 is replaced by a
// real one there. Calling it while running changes nothing and returns true.
bool WebHost::start(EmulatedPc& pc, std::string& error) {
  if (running()) return true;
  State& s = *state_;
  s.font = window::systemFont(error);
  if (s.font == nullptr) return false;
  Message hello;
  if (!helloMessage(*s.font, Role::control, hello, error)) return false;
  ServerOptions server;
  server.address = s.options.address;
  server.port = s.options.port;
  server.origins = s.options.origins;
  server.maxViewers = s.options.maxViewers;
  if (!s.server.start(server, std::move(hello), s.exchange, error)) return false;

  const bool everywhere = isEveryAddress(s.options.address);
  const bool six = s.options.address.find(':') != std::string::npos;
  const std::string host = everywhere ? hostName() : six ? "[" + s.options.address + "]" : s.options.address;
  s.url = "http://" + host + ":" + std::to_string(s.server.port()) + "/" + s.server.token() + "/";
  if (s.options.announce) {
    s.options.announce(s.url);
  } else {
    (void)std::fprintf(stderr, "fieldbox: the screen is served at %s%s\n", s.url.c_str(),
                       everywhere ? " (on every address of this machine)" : "");
  }
  s.input = std::make_unique<PageInput>(pc);
  s.encoder.reset();
  s.started = Clock::now();
  s.dirty = true;
  // Set before the host is attached, because screenChanged() and pumpInput() ignore a machine
  // other than this one.
  pc_ = &pc;
  pc.attachHost(this);
  return true;
}

void WebHost::stop() {
  if (!running()) return;
  State& s = *state_;
  // The last sound and the last screen go out while the server still runs and pc_ is still set;
  // present() needs both.
  s.audio.flush();
  s.dirty = true;
  present();
  s.server.stop();
  // Another host may have been attached since, and that one is left in place.
  if (pc_->host() == this) pc_->attachHost(nullptr);
  pc_ = nullptr;
  s.input.reset();
  // The I/O thread has ended, so nothing is added after this. Left in place, old input and
  // requests would be taken up by the next start().
  const std::lock_guard lock(s.exchange.mutex);
  s.exchange.events.clear();
  s.exchange.wantWhole = false;
  s.exchange.wantScreenshot = false;
  s.exchange.controlChanged = false;
}

const std::string& WebHost::url() const { return state_->url; }
std::uint16_t WebHost::port() const { return state_->server.port(); }
std::size_t WebHost::viewers() const { return state_->exchange.viewers; }
AudioSink& WebHost::audio() { return state_->audio; }

void WebHost::present() {
  if (!running()) return;
  State& s = *state_;
  if (s.exchange.viewers == 0) return;
  const auto now = Clock::now();
  // The snapshot is kept, since page input and screenshots are later worked out against the screen
  // as it was sent.
  s.snapshot = window::captureScreen(*pc_);
  const window::BlinkPhase phase = window::blinkPhaseAt(now - s.started);
  ScreenEncoder::Frame frame;
  s.encoder.encode(s.snapshot, *s.font, phase, window::RenderOptions{s.options.brightBackground}, frame);
  for (Message* message : {&frame.geometry, &frame.cells, &frame.pointer}) {
    if (!message->empty()) s.server.broadcast(std::move(*message));
  }
  // The phase that was encoded, not the one of this moment: if it flipped during the encoding,
  // blinkDue() still notices.
  s.shownPhase = phase;
  s.dirty = false;
  s.lastFrame = now;
}

// The machine says so before a write to screen memory, so the frame sent
// here holds the earlier changes only and the screen stays marked changed.
void WebHost::screenChanged(EmulatedPc& pc) {
  if (&pc != pc_) return;
  State& s = *state_;
  // After a frame 5 ms ago a write only marks the screen; a write 17 ms after that frame sends
  // what has gathered.
  if (s.dirty && Clock::now() - s.lastFrame >= kFrameInterval) present();
  s.dirty = true;
}

namespace {

bool blinkDue(const WebHost::State& s) {
  return s.exchange.viewers > 0 && s.encoder.blinks() && window::blinkPhaseAt(Clock::now() - s.started) != s.shownPhase;
}

// What the pages asked for since the last look: the controlling page's
// input, a whole screen for a page that joined, a screenshot.
void takeRequests(WebHost& host, WebHost::State& s) {
  // The requests are moved out under the lock and acted on after it, so the I/O thread never waits
  // for a screen to be encoded or a picture to be compressed.
  std::deque<PageEvent> events;
  bool whole = false;
  bool screenshot = false;
  bool controlChanged = false;
  {
    const std::lock_guard lock(s.exchange.mutex);
    events.swap(s.exchange.events);
    whole = std::exchange(s.exchange.wantWhole, false);
    screenshot = std::exchange(s.exchange.wantScreenshot, false);
    controlChanged = std::exchange(s.exchange.controlChanged, false);
  }
  // Comes before the queued events are applied, so that they do not meet what the departed viewer
  // still held.
  if (controlChanged) s.input->letGo();
  // Taken from the snapshot last sent, because a page's positions refer to the picture it was
  // showing and not to what the machine has drawn since.
  const window::ScreenGeometry geometry = window::geometryOf(s.snapshot, *s.font);
  for (const PageEvent& event : events) s.input->apply(event, s.snapshot, geometry);
  if (!events.empty()) s.emptyChecks = 0;
  if (whole) {
    // Brings the encoder up to date and sends the changes to the other viewers first. The whole
    // screen then matches what they have, and later changes fit all of them.
    host.present();
    ScreenEncoder::Frame frame = s.encoder.whole();
    s.server.sendWhole({std::move(frame.geometry), std::move(frame.cells), std::move(frame.pointer)});
  }
  if (screenshot) {
    // Of the screen as the pages were just sent it, so that a page has
    // drawn what the picture shows by the time the picture comes.
    s.dirty = true;
    host.present();
    window::PixelBuffer image;
    // A fixed phase, so the picture does not depend on the moment within the blinking at which it
    // was asked for.
    window::renderScreen(s.snapshot, *s.font, window::BlinkPhase{}, window::RenderOptions{s.options.brightBackground},
                         image);
    std::vector<std::uint8_t> png;
    std::string error;
    if (window::encodePng(image, png, error)) s.server.sendScreenshot(screenshotMessage(png));
  }
  s.input->feed();
}

// Sleeps until a page sends something, the next blink is due or the time
// is up; the screen is brought up to date first.
void waitForPages(WebHost& host, WebHost::State& s, Clock::duration timeout) {
  // No frame interval is kept here: the program is about to wait, and a held back frame would stay
  // unseen for the whole sleep. The sound below is sent whatever its age for the same reason.
  if (s.dirty || blinkDue(s)) host.present();
  s.audio.flush();
  auto until = Clock::now() + timeout;
  if (s.exchange.viewers > 0 && s.encoder.blinks()) {
    const auto now = Clock::now();
    // With 100 ms to wait and a blink due in 30, the sleep ends after 30 and the caller's next
    // look sends the new phase.
    until = std::min(until, now + std::chrono::duration_cast<Clock::duration>(window::untilNextBlink(now - s.started)));
  }
  {
    std::unique_lock lock(s.exchange.mutex);
    // The condition is tested under the lock before sleeping too, so a request that came during
    // the drawing above is not slept through, and a wake without cause goes back to sleep.
    s.exchange.wake.wait_until(lock, until, [&s] {
      return !s.exchange.events.empty() || s.exchange.wantWhole || s.exchange.wantScreenshot ||
             s.exchange.controlChanged;
    });
  }
  takeRequests(host, s);
}

}  // namespace

// The machine's call for input, and the place where the program's thread serves the pages.
// Requests are taken on each call; how long it then stays depends on what the program asked for.
void WebHost::pumpInput(EmulatedPc& pc, InputPoll poll) {
  if (&pc != pc_) return;
  State& s = *state_;
  s.input->pumped();
  takeRequests(*this, s);
  Keyboard& keyboard = pc.keyboard();
  if (poll == InputPoll::keyboardRead) {
    // The program waits for a key: so does the front end.
    while (running() && keyboard.pending() == 0) waitForPages(*this, s, kReadWait);
  } else if (poll == InputPoll::keyboardCheck) {
    // The first three empty checks in a row return at once; from the fourth on each may sleep up
    // to kIdleWait. A program polling in a loop thus leaves the processor alone, while one that
    // checks now and then between page events is slowed little.
    if (keyboard.pending() != 0) {
      s.emptyChecks = 0;
    } else if (++s.emptyChecks >= kBusyChecks) {
      waitForPages(*this, s, kIdleWait);
    }
  }
  if (poll == InputPoll::mouse) s.input->mousePolled();
  s.audio.flush();
  // Changes keep to the frame interval, but a due blink is sent regardless, as it comes seldom.
  if ((s.dirty && Clock::now() - s.lastFrame >= kFrameInterval) || blinkDue(s)) present();
}

}  // namespace fieldbox::web
