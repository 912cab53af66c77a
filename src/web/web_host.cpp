// The web front end's host: the machine's side, on the program's thread.
#include "fieldbox/web/web_host.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <limits>

#include "fieldbox/kit/font.hpp"
#include "fieldbox/kit/png.hpp"
#include "fieldbox/kit/screen_image.hpp"
#include "kit/pump.hpp"
#include "web/page_input.hpp"
#include "web/server.hpp"

namespace fieldbox::web {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Speaker events are sent once the oldest has waited this long.
constexpr auto kSoundBatch = 20ms;
// Upper bound for viewers=: 1 to 16 are taken, and viewers=17 is reported as not an option.
constexpr std::size_t kMaxViewersAsked = 16;

// Compared as text, so just these two spellings count. start() then puts the machine's name in the
// URL, as a wildcard address names no machine a browser could open.
bool isEveryAddress(std::string_view address) { return address == "0.0.0.0" || address == "::"; }

std::string hostName() {
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "this-machine";
  return name.data();
}

}  // namespace

// Reads words parted by commas or spaces. A bad word does not end the loop, so one message names
// them all, while the good words around it are stored even though the result is false: "bright,foo
// viewers=20" sets brightBackground and reports "foo, viewers=20".
bool webOptionsFrom(std::string_view words, WebOptions& options, std::string& error) {
  error.clear();
  while (!words.empty()) {
    const std::size_t end = words.find_first_of(", ");
    const std::string_view word = words.substr(0, end);
    words = end == std::string_view::npos ? std::string_view{} : words.substr(end + 1);
    // Two separators in a row, as in "bright, viewers=2", leave an empty word between them.
    if (word.empty()) continue;
    if (word == "bright") {
      options.brightBackground = true;
    } else if (word.substr(0, 7) == "origin=" && word.size() > 7 &&
               (word.substr(7, 7) == "http://" || word.substr(7, 8) == "https://")) {
      // Adds to the list, so origin= may be given several times, once for each origin.
      options.origins.emplace_back(word.substr(7));
    } else if (word.substr(0, 8) == "viewers=") {
      std::size_t count = 0;
      const std::string_view digits = word.substr(8);
      const bool number = !digits.empty() && digits.size() <= 2 &&
                          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
      // Runs before the digits are judged. For a word that is no number the sum means nothing
      // (unsigned arithmetic just wraps), so the test below must look at number as well as at the
      // range.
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

// Takes "PORT", "ADDRESS:PORT", "[IPV6]:PORT" or "unix:/PATH"; empty text keeps the options as
// they are. The options are written only after the checks have passed, so a false result leaves
// them untouched.
bool webAddressFrom(std::string_view where, WebOptions& options, std::string& error) {
  if (where.empty()) return true;
  if (where.substr(0, 5) == "unix:") {
    if (where.size() == 5 || where[5] != '/') {
      error = "fieldbox: web:" + std::string(where) + ": a socket is named by its whole path, unix:/PATH";
      return false;
    }
    // Address and port keep their values; start() goes by unixPath being non-empty.
    options.unixPath = std::string(where.substr(5));
    return true;
  }
  std::string_view address;
  std::string_view port = where;
  if (where.front() == '[') {
    const std::size_t close = where.find(']');
    // The length is tested before the character after the bracket is read. "[::1]:8080" passes and
    // splits into "::1" and "8080".
    if (close == std::string_view::npos || close + 1 >= where.size() || where[close + 1] != ':') {
      error = "fieldbox: web:" + std::string(where) + ": an IPv6 address is written [ADDRESS]:PORT";
      return false;
    }
    address = where.substr(1, close - 1);
    port = where.substr(close + 2);
  } else if (const std::size_t colon = where.rfind(':'); colon != std::string_view::npos) {
    address = where.substr(0, colon);
    port = where.substr(colon + 1);
  }
  unsigned long number = 0;
  // At most five digits: this also turns away a number so long that the sum below would wrap round
  // to one in range.
  const bool digits = !port.empty() && port.size() <= 5 &&
                      std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; });
  for (const char c : port) number = number * 10 + static_cast<unsigned long>(c - '0');
  if (!digits || number > std::numeric_limits<std::uint16_t>::max()) {
    error = "fieldbox: web:" + std::string(where) + ": the port is a number from 0 to 65535";
    return false;
  }
  options.port = static_cast<std::uint16_t>(number);
  // ":8080" or a bare "8080" has no address, and the one already in the options stays. The name
  // localhost becomes the IPv4 loopback address.
  if (!address.empty()) options.address = std::string(address == "localhost" ? "127.0.0.1" : address);
  return true;
}

// --- the state -------------------------------------------------------------------------

class WebAudio final : public AudioSink {
 public:
  // State passes itself here while it is still being built, so the constructor may keep the
  // reference but must not use what it refers to.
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
  // When the first event of the waiting batch came in; it has a meaning only while encoder_ has
  // something pending.
  Clock::time_point oldest_{};
};

struct FIELDBOX_INTERNAL WebHost::State final : kit::FrontEndDevice {
  // Members are built in the order they are declared, so options must stay above pump: clockOf
  // reads the member, not the parameter, which has been moved from by then.
  State(WebHost& host, WebOptions given)
      : owner(host), options(std::move(given)), audio(*this), pump(*this, clockOf(options)) {}

  static kit::PumpClock& clockOf(const WebOptions& options) {
    return options.clock != nullptr ? *options.clock : kit::hostClock();
  }

  // The pump's side: the pages' requests are the input; a wait sleeps on
  // the exchange.
  void takeInput() override;
  void waitForInput(kit::Clock::duration timeout) override;
  void show() override { owner.present(); }
  void due() override { audio.flush(); }
  bool open() const override { return pc != nullptr; }

  WebHost& owner;
  // Null unless running. start() sets it once nothing more can fail, and stop() clears it; the
  // callbacks compare their machine with it.
  EmulatedPc* pc = nullptr;
  WebOptions options;
  const kit::Font* font = nullptr;
  Server server;
  // Shared with the server's I/O thread: the events and the two want flags are touched under its
  // mutex, while viewers is atomic and read without it.
  Exchange exchange;
  ScreenEncoder encoder;
  std::unique_ptr<PageInput> input;
  kit::ScreenSnapshot snapshot;  // as the pages were last sent it
  std::string url;
  WebAudio audio;
  kit::Pump pump;
};

// The encoder starts afresh at the current time, and the speaker's present state becomes the first
// event of the new batch.
void WebAudio::attached(const SpeakerEvent& current, HostClock::time_point hostTime) {
  (void)hostTime;
  encoder_.restart(current.time);
  add(current);
}

// A batch goes out when it is full or its first event is 20 ms old, whichever comes first.
void WebAudio::changed(const SpeakerEvent& event) {
  add(event);
  if (encoder_.count() >= SoundEncoder::kMaxEvents || Clock::now() - oldest_ >= kSoundBatch) flush();
}

// Brings no event of its own, but lets a waiting one go out when no further change follows to push
// it.
void WebAudio::reached(std::uint64_t time) {
  (void)time;
  if (encoder_.pending() && Clock::now() - oldest_ >= kSoundBatch) flush();
}

void WebAudio::detached(std::uint64_t time) {
  (void)time;
  flush();
}

void WebAudio::add(const SpeakerEvent& event) {
  // Asked before the event goes in, so only the one that opens a batch sets the time.
  if (!encoder_.pending()) oldest_ = Clock::now();
  encoder_.add(event);
}

void WebAudio::flush() {
  if (!encoder_.pending()) return;
  // Taken out even when nobody watches: that sound is dropped, not kept for a viewer who joins
  // later.
  Message message = encoder_.take();
  if (state_.exchange.viewers > 0) state_.server.broadcast(std::move(message));
}

// --- the host ------------------------------------------------------------------------------

WebHost::WebHost(WebOptions options) : state_(std::make_unique<State>(*this, std::move(options))) {}

WebHost::~WebHost() { stop(); }

bool WebHost::running() const { return state_->pc != nullptr; }

// A call while running changes nothing. The steps that can fail come first and pc is set near the
// end, so after a failure running() is still false.
bool WebHost::start(EmulatedPc& pc, std::string& error) {
  if (running()) return true;
  State& s = *state_;
  s.font = kit::systemFont(error);
  if (s.font == nullptr) return false;
  Message hello;
  if (!helloMessage(*s.font, Role::control, hello, error)) return false;
  ServerOptions server;
  server.address = s.options.address;
  server.port = s.options.port;
  server.origins = s.options.origins;
  server.maxViewers = s.options.maxViewers;
  server.unixPath = s.options.unixPath;
  server.token = s.options.secret;
  if (!s.server.start(server, std::move(hello), s.exchange, error)) return false;

  const bool local = !s.options.unixPath.empty();
  const bool everywhere = !local && isEveryAddress(s.options.address);
  const bool six = s.options.address.find(':') != std::string::npos;
  // The wildcard is tested first, so "::" becomes the machine's name, while "::1" is put in
  // brackets to keep its colons apart from the port's.
  const std::string host = everywhere ? hostName() : six ? "[" + s.options.address + "]" : s.options.address;
  // The port is asked of the server, not of the options, where 0 means that the kernel picks one.
  s.url = local ? "unix:" + s.options.unixPath + ":/" + s.server.token() + "/"
                : "http://" + host + ":" + std::to_string(s.server.port()) + "/" + s.server.token() + "/";
  if (s.options.announce) {
    s.options.announce(s.url);
  } else {
    (void)std::fprintf(stderr, "fieldbox: the screen is served at %s%s\n", s.url.c_str(),
                       everywhere ? " (on every address of this machine)" : "");
  }
  s.pump.reset();
  s.input = std::make_unique<PageInput>(pc, s.pump.input());
  s.encoder.reset();
  // Set before attachHost, so that a callback made while attaching already finds its machine and
  // is not ignored.
  s.pc = &pc;
  pc.attachHost(this);
  return true;
}

// The order matters: the last sound and screen are sent while the server still runs, and the
// machine is let go of before pc is cleared. Without a machine it returns at once, so the
// destructor may call it again.
void WebHost::stop() {
  State& s = *state_;
  if (s.pc == nullptr) return;
  s.audio.flush();
  s.pump.markDirty();
  present();
  s.server.stop();
  // Another host may have been attached since; that one is left in place.
  if (s.pc->host() == this) s.pc->attachHost(nullptr);
  s.pump.input().letGo(*s.pc);
  s.pc = nullptr;
  s.input.reset();
  s.pump.reset();
  // Requests left from this run must not reach the machine of a later start().
  const std::lock_guard lock(s.exchange.mutex);
  s.exchange.events.clear();
  s.exchange.wantWhole = false;
  s.exchange.wantScreenshot = false;
}

const std::string& WebHost::url() const { return state_->url; }
std::uint16_t WebHost::port() const { return state_->server.port(); }
std::size_t WebHost::viewers() const { return state_->exchange.viewers; }
AudioSink& WebHost::audio() { return state_->audio; }

// Without viewers nothing is captured or encoded, and the pump is not told that the screen was
// shown. The snapshot then stays the one last sent.
void WebHost::present() {
  State& s = *state_;
  if (s.pc == nullptr) return;
  if (s.exchange.viewers == 0) return;
  s.snapshot = kit::captureScreen(*s.pc);
  ScreenEncoder::Frame frame;
  s.encoder.encode(s.snapshot, *s.font, kit::RenderOptions{s.options.brightBackground}, frame);
  // Geometry goes ahead of the cells laid out by it, and broadcast keeps that order. A part with
  // nothing to send is empty and skipped.
  for (Message* message : {&frame.geometry, &frame.cells, &frame.pointer}) {
    if (!message->empty()) s.server.broadcast(std::move(*message));
  }
  s.pump.shown();
}

void WebHost::screenChanged(EmulatedPc& pc) {
  if (&pc == state_->pc) state_->pump.screenChanged();
}

void WebHost::pumpInput(EmulatedPc& pc, InputPoll poll) {
  if (&pc == state_->pc) state_->pump.step(pc, poll);
}

// --- the pump's side ------------------------------------------------------------------

namespace {

// The pages' input waits in the exchange while enough keys wait in the
// type-ahead: the page in control is then told nothing new is taken, and
// holds the rest.
bool inputWaits(const Exchange& exchange, const kit::InputQueue& keys) {
  // Reads the events, so the caller must hold the exchange's mutex.
  return !exchange.events.empty() && !keys.holding();
}

}  // namespace

// What the pages asked for since the last look: the controlling page's
// input, a whole screen for a page that joined, a screenshot.
void WebHost::State::takeInput() {
  // Events are moved here under the lock and applied after it is released, so the I/O thread need
  // not wait for the machine.
  std::deque<PageEvent> events;
  bool whole = false;
  bool screenshot = false;
  {
    const std::lock_guard lock(exchange.mutex);
    while (inputWaits(exchange, pump.input()) && events.size() < kInputWindow) {
      events.push_back(std::move(exchange.events.front()));
      exchange.events.pop_front();
    }
    // Read and cleared in one hold of the lock: a request that comes later sets the flag again for
    // the next look.
    whole = std::exchange(exchange.wantWhole, false);
    screenshot = std::exchange(exchange.wantScreenshot, false);
  }
  const kit::ScreenGeometry geometry = kit::geometryOf(snapshot, *font);
  std::uint64_t viewer = 0;
  std::uint32_t taken = 0;
  for (const PageEvent& event : events) {
    input->apply(event, snapshot, geometry, pump.now());
    // One answer covers the batch: after events 5, 6 and 7 the server is told 7. A left event is
    // not counted, as its page is gone.
    if (event.kind != PageEvent::Kind::left) {
      viewer = event.viewer;
      taken = event.sequence;
    }
  }
  if (taken != 0) server.taken(viewer, taken);
  if (whole) {
    // Brings the encoder up to date first. The changes go to the viewers that already have a
    // screen, then the whole one to those waiting, so neither misses anything.
    owner.present();
    ScreenEncoder::Frame frame = encoder.whole();
    server.sendWhole({std::move(frame.geometry), std::move(frame.cells), std::move(frame.pointer)});
  }
  if (screenshot) {
    // Of the screen as the pages were just sent it, so that a page has
    // drawn what the picture shows by the time the picture comes.
    pump.markDirty();
    owner.present();
    kit::PixelBuffer image;
    kit::renderScreen(snapshot, *font, kit::BlinkPhase{}, kit::RenderOptions{options.brightBackground}, image);
    std::vector<std::uint8_t> png;
    std::string error;
    if (kit::encodePng(image, png, error)) server.sendScreenshot(screenshotMessage(png));
  }
}

// Sleeps until a page sends something or the time is up.
void WebHost::State::waitForInput(kit::Clock::duration timeout) {
  // No speaker event may come during the sleep to push the batch out, so it goes now, whatever its
  // age.
  audio.flush();
  {
    std::unique_lock lock(exchange.mutex);
    // The condition is checked before sleeping and after each wake, so a request made earlier is
    // not missed. Events held back by a full type-ahead do not end the wait, which would otherwise
    // spin.
    exchange.wake.wait_for(lock, timeout, [this] {
      return inputWaits(exchange, pump.input()) || exchange.wantWhole || exchange.wantScreenshot;
    });
  }
  // The lock's scope has to end first: takeInput locks the same mutex, which cannot be locked
  // twice by one thread.
  takeInput();
}

}  // namespace fieldbox::web
