// The web front end: the program serves its PC screen as a web page, and
// takes the page's keys, lock keys, mouse and paste as the PC's input; the
// speaker plays in the page. The page draws the screen as the window does
// (the renderer's glyphs and colours, the cursor from its scan lines, the
// mouse cursor as the driver draws it, blink) from the cells that changed.
//
// - It listens on the loopback address unless told otherwise, on a port
//   given or one the kernel picks, and prints the page's address on
//   standard error at start. The address holds a random secret without
//   which nothing is served; the Host a request names and the Origin of a
//   socket are checked (see src/web/gate.hpp).
// - The first page to connect controls the program; pages that connect
//   while it does watch: they see the screen, and their keys and clicks
//   are dropped. At most maxViewers pages at once. When the page in
//   control goes, the one that has watched longest takes over.
// - With no page connected the program waits for a key as if none came.
//   A page that closes or breaks its connection changes nothing else; its
//   held keys and buttons are let go.
// - Keys: KeyboardEvent.code decides the key and its scan code, the
//   layout's character (KeyboardEvent.key) what a character key types;
//   Ctrl and Alt forms, the keypad by Num Lock, the grey keys with E0h and
//   Alt with keypad digits as on the PC. The lock states are the user's
//   own, from getModifierState, on every key. Paste (Ctrl+Shift+V, or the
//   browser's paste) types the text as keys.
#ifndef FIELDBOX_WEB_WEB_HOST_HPP
#define FIELDBOX_WEB_WEB_HOST_HPP

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/export.h"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/host.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::web {

struct WebOptions {
  // Where to listen: the loopback address by default. 0.0.0.0 or :: for
  // every address of the machine, which only a choice made on purpose
  // should give (see the README on putting it behind TLS).
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;            // 0: a free port the kernel picks
  std::vector<std::string> origins;  // origins accepted beside the page's own, e.g. https://office.example
  std::size_t maxViewers = 4;
  bool brightBackground = false;  // attribute bit 7 as bright background, not blink
  // Told the page's address once the server listens; by default it is
  // printed on standard error.
  std::function<void(const std::string& url)> announce;
};

// The words of FIELDBOX_WEB, separated by commas or spaces:
// "origin=URL" (more than once for more), "viewers=N" (1 to 16), "bright".
inline constexpr const char* kWebVariable = "FIELDBOX_WEB";
bool webOptionsFrom(std::string_view words, WebOptions& options, std::string& error);
// Where to listen from what follows "web:" in a front end's name: "PORT",
// "ADDRESS:PORT" or "[IPV6]:PORT"; empty for the defaults.
bool webAddressFrom(std::string_view where, WebOptions& options, std::string& error);

class WebHost final : public Host {
 public:
  explicit WebHost(WebOptions options = {});
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // False, with the reason in error, when no font is installed or the
  // address cannot be listened on.
  bool start(EmulatedPc& pc, std::string& error);
  // Shows the last frame, tells the pages the program has ended, closes
  // their connections and stops serving.
  void stop();
  bool running() const { return pc_ != nullptr; }

  // The page's address, secret and all.
  const std::string& url() const;
  std::uint16_t port() const;
  std::size_t viewers() const;
  // The speaker as the pages play it; attach it to the machine's speaker.
  AudioSink& audio();

  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  void screenChanged(EmulatedPc& pc) override;
  // Sends the pages what changed on the screen, now.
  void present();

  struct State;

 private:
  std::unique_ptr<State> state_;
  EmulatedPc* pc_ = nullptr;
};

}  // namespace fieldbox::web
FIELDBOX_API_END

#endif  // FIELDBOX_WEB_WEB_HOST_HPP
