/// \file
/// The web front end: the program serves its PC screen as a web page, and
/// takes the page's keys, lock keys, mouse and paste as the PC's input; the
/// speaker plays in the page. The page draws the screen as the window does
/// (the renderer's glyphs and colours, the cursor from its scan lines, the
/// mouse cursor as the driver draws it, blink) from the cells that changed.
///
/// - It listens on the loopback address unless told otherwise, on a port
///   given or one the kernel picks, and prints the page's address on
///   standard error at start. The address holds a random secret without
///   which nothing is served; the Host a request names and the Origin of
///   its WebSocket are checked.
/// - The first page to connect controls the program; pages that connect
///   while it does watch: they see the screen, and their keys and clicks
///   are dropped. At most maxViewers pages at once, the rest turned away.
///   When the page in control goes, the one that has watched longest takes
///   over.
/// - With no page connected the program waits for a key as if none came.
///   A page that closes or breaks its connection changes nothing else; the
///   keys and buttons it held are let go.
/// - Keys: KeyboardEvent.code decides the key and its scan code, the
///   layout's character (KeyboardEvent.key) what a character key types;
///   Ctrl and Alt forms, the keypad by Num Lock, the grey keys with E0h and
///   Alt with keypad digits as on the PC. The lock states are the user's
///   own, from getModifierState, on every key. Paste (Ctrl+Shift+V, or the
///   browser's paste) types the text as keys.
/// - What a page sends is bounded in size and rate, and what the program
///   sends a slow page is bounded too: such a page is sent the whole screen
///   again once it catches up.
///
/// The messages between the program and its page are the library's own
/// (src/web/protocol.hpp in its sources).
#ifndef FIELDBOX_WEB_WEB_HOST_HPP
#define FIELDBOX_WEB_WEB_HOST_HPP

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fieldbox/emulated/audio.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/export.h"
#include "fieldbox/host.hpp"

FIELDBOX_API_BEGIN
namespace fieldbox::kit {
class PumpClock;
}  // namespace fieldbox::kit

namespace fieldbox::web {

/// \defgroup web The web page
/// @{

/// Where the page is served and how.
struct WebOptions {
  /// Where to listen: the loopback address by default. 0.0.0.0 or :: for
  /// every address of the machine, which only a choice made on purpose
  /// should give (see the README on putting it behind TLS).
  std::string address = "127.0.0.1";
  /// The port; 0 for a free one the kernel picks.
  std::uint16_t port = 0;
  /// Origins accepted beside the page's own, such as the https:// one of a
  /// reverse proxy in front.
  std::vector<std::string> origins;
  /// A Unix-domain socket to listen on instead of TCP, by its whole path;
  /// empty for TCP. Whoever may enter its folder may connect, so the folder
  /// should be the user's alone: a program that relays the page (such as
  /// fieldbox-serve) connects there.
  std::string unixPath;
  /// The secret in the page's address; empty for a new random one. The
  /// program that started this one and connects to it may give it.
  std::string secret;
  /// Pages at once, the one in control among them.
  std::size_t maxViewers = 4;
  /// Attribute bit 7 as bright background, not blink.
  bool brightBackground = false;
  /// Told the page's address once the server listens; empty to have it
  /// printed on standard error.
  std::function<void(const std::string& url)> announce;
  /// The time the front end goes by; null for the host's clock. The
  /// library's own tests pass one that moves only when told to.
  kit::PumpClock* clock = nullptr;
};

/// The environment variable of the web front end's options.
inline constexpr const char* kWebVariable = "FIELDBOX_WEB";
/// The environment variable that gives the secret of a page served on a
/// Unix-domain socket (web:unix:/PATH), set by the program that started
/// this one to relay its page; it is removed from the environment once
/// read.
inline constexpr const char* kWebSecretVariable = "FIELDBOX_WEB_SECRET";

/// Options from the words of FIELDBOX_WEB, separated by commas or spaces:
/// "origin=URL" (once for each origin), "viewers=N" (1 to 16), "bright".
/// \param words  the variable's value.
/// \param[in,out] options  what the words set is changed; the rest is left.
/// \param[out] error  the words that are not options, named; empty when
///   every word is one.
/// \return whether every word was an option.
bool webOptionsFrom(std::string_view words, WebOptions& options, std::string& error);

/// Where to listen, from what follows "web:" in a front end's name.
/// \param where  "PORT", "ADDRESS:PORT", "[IPV6]:PORT" or "unix:/PATH" (a
///   Unix-domain socket); empty for the defaults.
/// \param[in,out] options  the address and the port are set.
/// \param[out] error  why where was refused.
/// \return whether where was understood.
bool webAddressFrom(std::string_view where, WebOptions& options, std::string& error);

/// The web front end: a host that serves a machine's screen and feeds it
/// the input of the page in control.
class WebHost final : public FrontEnd {
 public:
  /// A front end not yet serving.
  /// \param options  where and how to serve.
  explicit WebHost(WebOptions options = {});
  /// Stops serving if it serves.
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  /// Starts serving a machine's screen and attaches itself as its host.
  /// \param pc  the machine; it must outlive the serving.
  /// \param[out] error  why it cannot serve: no font is installed, libpng
  ///   cannot be loaded, or the address cannot be listened on.
  /// \return whether it serves; nothing is left open when it does not.
  bool start(EmulatedPc& pc, std::string& error) override;
  /// Sends the last frame, tells the pages the program has ended, closes
  /// their connections (waiting a second at most) and stops serving.
  void stop() override;
  /// Whether it serves.
  /// \return true between start() and stop().
  bool running() const override;

  /// The page's address.
  /// \return http://HOST:PORT/SECRET/, empty before start().
  const std::string& url() const;
  /// The port it listens on.
  /// \return the port, 0 before start().
  std::uint16_t port() const;
  /// The pages connected now.
  /// \return their number.
  std::size_t viewers() const;
  /// The speaker as the pages play it, through Web Audio.
  /// \return a sink to attach to the machine's speaker; it paces the
  ///   machine to real time as a sound device does.
  AudioSink& audio();

  /// Feeds the machine what the page in control sent; waits for the pages
  /// while the program waits for a key.
  /// \param pc  the machine.
  /// \param poll  what the program looks at.
  void pumpInput(EmulatedPc& pc, InputPoll poll) override;
  /// Notes that the screen may change, sending what changed before when a
  /// frame is due.
  /// \param pc  the machine.
  void screenChanged(EmulatedPc& pc) override;
  /// Sends the pages what changed on the screen, now.
  void present() override;
  /// \return "the page's keyboard": the real lock keys, from getModifierState.
  std::string_view lockKeysFrom() const override { return "the page's keyboard"; }

  /// The front end's state, for its own sources.
  struct FIELDBOX_INTERNAL State;

 private:
  std::unique_ptr<State> state_;
};

/// @}

}  // namespace fieldbox::web
FIELDBOX_API_END

#endif  // FIELDBOX_WEB_WEB_HOST_HPP
