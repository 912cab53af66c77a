// Where a program shows its screen: the terminal it runs in, with --window
// a window of its own, or with --web a web page it serves; each with the
// sound sink that goes with it (ALSA beside the terminal, SDL's audio
// beside the window, the page's own audio beside the page).
#ifndef FIELDBOX_APPS_COMMON_FRONT_END_HPP
#define FIELDBOX_APPS_COMMON_FRONT_END_HPP

#include <cstdlib>
#include <memory>
#include <string>

#include "common/output.hpp"
#include "fieldbox/console/playback_sink.hpp"
#include "fieldbox/console/terminal_host.hpp"
#include "fieldbox/emulated_pc.hpp"
#if FIELDBOX_HAVE_WINDOW
#include "fieldbox/window/sdl_audio_sink.hpp"
#include "fieldbox/window/window_host.hpp"
#endif
#if FIELDBOX_HAVE_WEB
#include "fieldbox/web/web_host.hpp"
#endif

namespace apps {

class FrontEnd {
 public:
  FrontEnd() = default;
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;
  ~FrontEnd() { stop(); }

  // The sound device, when asked for, is opened before the screen is
  // taken, so that whatever a sound system prints lands before it.
  bool start(fieldbox::EmulatedPc& pc, bool window, bool sound, std::string& error) {
    pc_ = &pc;
    if (window) {
#if FIELDBOX_HAVE_WINDOW
      if (sound) sound_ = std::make_unique<fieldbox::window::SdlAudioSink>();
      std::string unknown;
      window_ = std::make_unique<fieldbox::window::WindowHost>(fieldbox::window::windowOptionsFromEnvironment(unknown));
      if (!unknown.empty()) complain("%s\n", unknown.c_str());
      if (!window_->start(pc, error)) return false;
#else
      error = "fieldbox: this program was built without the window front end (SDL2's development files were missing)";
      return false;
#endif
    } else {
      if (sound) sound_ = std::make_unique<fieldbox::console::PlaybackSink>();
      terminal_ = std::make_unique<fieldbox::console::TerminalHost>();
      if (!terminal_->start(pc, error)) return false;
    }
    if (sound_) pc.speaker().attachSink(sound_.get());
    return true;
  }

  // Serves the screen as a web page; where is what --web= gave ("PORT",
  // "ADDRESS:PORT" or empty), the options come from FIELDBOX_WEB.
  bool startWeb(fieldbox::EmulatedPc& pc, const std::string& where, bool sound, std::string& error) {
#if FIELDBOX_HAVE_WEB
    pc_ = &pc;
    fieldbox::web::WebOptions options;
    std::string unknown;
    if (!fieldbox::web::webAddressFrom(where, options, error)) return false;
    const char* words = std::getenv(fieldbox::web::kWebVariable);
    if (!fieldbox::web::webOptionsFrom(words == nullptr ? "" : words, options, unknown)) {
      complain("%s\n", unknown.c_str());
    }
    web_ = std::make_unique<fieldbox::web::WebHost>(std::move(options));
    if (!web_->start(pc, error)) return false;
    if (sound) pc.speaker().attachSink(&web_->audio());
    webSound_ = sound;
    return true;
#else
    (void)pc;
    (void)where;
    (void)sound;
    error = "fieldbox: this program was built without the web front end (Boost's headers were missing)";
    return false;
#endif
  }

  void present() {
    if (terminal_) terminal_->present();
#if FIELDBOX_HAVE_WEB
    if (web_) web_->present();
#endif
#if FIELDBOX_HAVE_WINDOW
    if (window_) window_->present();
#endif
  }

  void stop() {
    if (pc_ != nullptr && (sound_ || webSound_)) pc_->speaker().attachSink(nullptr);
#if FIELDBOX_HAVE_WEB
    if (web_) web_->stop();
#endif
    if (terminal_) terminal_->stop();
#if FIELDBOX_HAVE_WINDOW
    if (window_) window_->stop();
#endif
  }

 private:
  fieldbox::EmulatedPc* pc_ = nullptr;
  std::unique_ptr<fieldbox::AudioSink> sound_;
  std::unique_ptr<fieldbox::console::TerminalHost> terminal_;
#if FIELDBOX_HAVE_WINDOW
  std::unique_ptr<fieldbox::window::WindowHost> window_;
#endif
#if FIELDBOX_HAVE_WEB
  std::unique_ptr<fieldbox::web::WebHost> web_;
#endif
  bool webSound_ = false;
};

}  // namespace apps

#endif  // FIELDBOX_APPS_COMMON_FRONT_END_HPP
