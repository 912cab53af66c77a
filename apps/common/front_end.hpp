// Where a program shows its screen, through the library's choice of front
// end: the terminal it runs in, with --window a window of its own, with
// --web a web page it serves, and FIELDBOX_FRONTEND over any of them. Each
// comes with the sound sink that goes with it (ALSA beside the terminal,
// SDL's audio beside the window, the page's own audio beside the page).
#ifndef FIELDBOX_APPS_COMMON_FRONT_END_HPP
#define FIELDBOX_APPS_COMMON_FRONT_END_HPP

#include <memory>
#include <string>
#include <string_view>

#include "fieldbox/console/playback_sink.hpp"
#include "fieldbox/console/terminal_host.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/frontend.hpp"
#if FIELDBOX_HAVE_WINDOW
#include "fieldbox/window/sdl_audio_sink.hpp"
#include "fieldbox/window/window_host.hpp"
#endif
#if FIELDBOX_HAVE_WEB
#include "fieldbox/web/web_host.hpp"
#endif

namespace apps {

// The front end's name for what the options asked: --web (with what
// followed its "=", "PORT" or "ADDRESS:PORT"), --window, or the terminal.
inline std::string frontEndName(bool window, bool web, const std::string& where) {
  if (web) return where.empty() ? "web" : "web:" + where;
  return window ? "window" : "terminal";
}

class FrontEnd {
 public:
  FrontEnd() = default;
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;
  ~FrontEnd() { stop(); }

  // The default machine's front end, attached now: the program asks for
  // one by name (frontEndName), and the environment may name another. A
  // program with no one at the keyboard (none) is refused.
  bool start(const std::string& name, bool sound, std::string& error) {
    if (!fieldbox::frontend::choose(name, error) || !fieldbox::frontend::attach(error)) {
      if (error.compare(0, kPrefix.size(), kPrefix) != 0) error.insert(0, kPrefix);
      return false;
    }
    const std::string_view attached = fieldbox::frontend::attached();
    if (attached == "none") {
      error = "fieldbox: no front end: this program needs a terminal, a window or a script (FIELDBOX_FRONTEND)";
      fieldbox::frontend::detach();
      return false;
    }
    started_ = true;
    if (sound) {
#if FIELDBOX_HAVE_WINDOW
      if (attached == "window") sound_ = std::make_unique<fieldbox::window::SdlAudioSink>();
#endif
      if (attached == "terminal") sound_ = std::make_unique<fieldbox::console::PlaybackSink>();
      // The pages of the web front end play the speaker as the library
      // attached it.
      if (sound_) fieldbox::defaultPc().speaker().attachSink(sound_.get());
    }
    return true;
  }

  // Shows the screen now, before a call that keeps the program busy.
  void present() {
    fieldbox::Host* host = fieldbox::defaultPc().host();
    if (auto* terminal = dynamic_cast<fieldbox::console::TerminalHost*>(host)) terminal->present();
#if FIELDBOX_HAVE_WINDOW
    if (auto* window = dynamic_cast<fieldbox::window::WindowHost*>(host)) window->present();
#endif
#if FIELDBOX_HAVE_WEB
    if (auto* web = dynamic_cast<fieldbox::web::WebHost*>(host)) web->present();
#endif
  }

  void stop() {
    if (!started_) return;
    started_ = false;
    if (sound_) fieldbox::defaultPc().speaker().attachSink(nullptr);
    sound_.reset();
    fieldbox::frontend::detach();
  }

 private:
  static constexpr std::string_view kPrefix = "fieldbox: ";
  bool started_ = false;
  std::unique_ptr<fieldbox::AudioSink> sound_;
};

}  // namespace apps

#endif  // FIELDBOX_APPS_COMMON_FRONT_END_HPP
