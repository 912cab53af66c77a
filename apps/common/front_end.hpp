// Where a program shows its screen, through the library's choice of front
// end: the terminal it runs in, or with --window a window of its own, and
// FIELDBOX_FRONTEND over either. Each comes with the sound sink that goes
// with it (ALSA beside the terminal, SDL's audio beside the window).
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

namespace apps {

class FrontEnd {
 public:
  FrontEnd() = default;
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;
  ~FrontEnd() { stop(); }

  // The default machine's front end, attached now: the program asks for
  // the terminal or the window, and the environment may name another. A
  // program with no one at the keyboard (none) is refused.
  bool start(bool window, bool sound, std::string& error) {
    if (!fieldbox::frontend::choose(window ? "window" : "terminal", error) || !fieldbox::frontend::attach(error)) {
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
