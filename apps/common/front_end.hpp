// Where a program shows its screen, through the library's choice of front
// end: the terminal it runs in, with --window a window of its own, with
// --web a web page it serves, and FIELDBOX_FRONTEND over any of them. The
// library brings the speaker's sound with each (ALSA beside the terminal,
// SDL's audio beside the window, the page's own audio beside the page).
#ifndef FIELDBOX_APPS_COMMON_FRONT_END_HPP
#define FIELDBOX_APPS_COMMON_FRONT_END_HPP

#include <string>
#include <string_view>

#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/frontend.hpp"

namespace apps {

// The front end's name for what the options asked: --web (with what
// followed its "=", "PORT" or "ADDRESS:PORT"), --window, or the terminal.
inline std::string frontEndName(bool window, bool web, const std::string& where) {
  if (web) return where.empty() ? "web" : "web:" + where;
  return window ? "window" : "terminal";
}

// Reads --window and --web[=WHERE] at argv's arg; false for anything else.
inline bool frontEndOption(std::string_view arg, bool& window, bool& web, std::string& where) {
  if (arg == "--window") {
    window = true;
    return true;
  }
  if (arg == "--web" || arg.substr(0, 6) == "--web=") {
    web = true;
    where = arg.size() > 6 ? std::string(arg.substr(6)) : std::string();
    return true;
  }
  return false;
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
  bool start(const std::string& name, std::string& error) {
    if (!fieldbox::frontend::choose(name, error) || !fieldbox::frontend::attach(error)) {
      if (error.compare(0, kPrefix.size(), kPrefix) != 0) error.insert(0, kPrefix);
      return false;
    }
    if (fieldbox::frontend::attached() == "none") {
      error =
          "fieldbox: no front end: this program needs a terminal, a window, a web page or a script "
          "(FIELDBOX_FRONTEND)";
      fieldbox::frontend::detach();
      return false;
    }
    started_ = true;
    return true;
  }

  // Shows the screen now, before a call that keeps the program busy.
  void present() {
    if (fieldbox::Host* host = fieldbox::defaultPc().host()) host->present();
  }

  // Where the real lock keys come from, or empty when the front end learns
  // none of them.
  std::string_view lockKeysFrom() const {
    const fieldbox::Host* host = fieldbox::defaultPc().host();
    return host != nullptr ? host->lockKeysFrom() : std::string_view{};
  }

  void stop() {
    if (!started_) return;
    started_ = false;
    fieldbox::frontend::detach();
  }

 private:
  static constexpr std::string_view kPrefix = "fieldbox: ";
  bool started_ = false;
};

}  // namespace apps

#endif  // FIELDBOX_APPS_COMMON_FRONT_END_HPP
