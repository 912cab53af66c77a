#include "frontend/front_ends.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "fieldbox/console/playback_sink.hpp"
#include "fieldbox/frontend.hpp"
#include "frontend/script_file.hpp"
#include "frontend/web_choice.hpp"
#include "frontend/window_choice.hpp"

namespace fieldbox::frontend {

namespace {

constexpr std::string_view kScriptPrefix = "script:";
constexpr std::string_view kWebPrefix = "web:";

std::string_view nameOf(Kind kind) {
  switch (kind) {
    case Kind::terminal: return "terminal";
    case Kind::window: return "window";
    case Kind::web: return "web";
    case Kind::script: return "script";
    case Kind::none: return "none";
    case Kind::replay: return "replay";
    case Kind::automatic: break;
  }
  return "";
}

// One line on stderr with the library's name in front, once: the front
// ends' own reasons may carry it already.
void tell(std::string_view message) {
  constexpr std::string_view kPrefix = "fieldbox: ";
  if (message.substr(0, kPrefix.size()) == kPrefix) message.remove_prefix(kPrefix.size());
  (void)std::fprintf(stderr, "fieldbox: %.*s\n", static_cast<int>(message.size()), message.data());
}

bool bothTerminals() { return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1; }

}  // namespace

std::optional<Choice> parseChoice(std::string_view name) {
  if (name == "auto") return Choice{Kind::automatic, {}};
  if (name == "terminal") return Choice{Kind::terminal, {}};
  if (name == "window") return Choice{Kind::window, {}};
  if (name == "none") return Choice{Kind::none, {}};
  if (name == "web") return Choice{Kind::web, {}};
  if (name.substr(0, kWebPrefix.size()) == kWebPrefix && name.size() > kWebPrefix.size()) {
    return Choice{Kind::web, std::string(name.substr(kWebPrefix.size()))};
  }
  if (name.substr(0, kScriptPrefix.size()) == kScriptPrefix && name.size() > kScriptPrefix.size()) {
    return Choice{Kind::script, std::string(name.substr(kScriptPrefix.size()))};
  }
  return std::nullopt;
}

FrontEnds::~FrontEnds() {
  forgetReplay();
  detach();
  // The clock gives the replay's readings only while there is a replay.
  if (replay_) pc_.clock().useHostClock();
}

bool FrontEnds::choose(std::string_view name, std::string& error) {
  const std::optional<Choice> choice = parseChoice(name);
  if (!choice) {
    error = "no front end is called \"" + std::string(name) +
            "\"; the names are auto, terminal, window, web, web:PORT, web:unix:/PATH, "
            "web:ADDRESS:PORT, none and script:FILE";
    return false;
  }
  // A different front end replaces the one attached at the next need.
  if (hasHost_ && (choice->kind != chosen_.kind || choice->script != chosen_.script)) detach();
  chosen_ = *choice;
  return true;
}

Choice FrontEnds::inForce() {
  // A replay overrides every other choice: the recording is the input.
  const char* replay = std::getenv("FIELDBOX_REPLAY");
  if (replay != nullptr && *replay != '\0') return Choice{Kind::replay, replay};
  const char* variable = std::getenv(std::string(kVariable).c_str());
  if (variable == nullptr || *variable == '\0') return chosen_;
  if (const std::optional<Choice> choice = parseChoice(variable)) return *choice;
  tell(std::string(kVariable) + "=" + variable +
       " names no front end (auto, terminal, window, web:PORT, none, script:FILE); "
       "it is not used");
  return chosen_;
}

bool FrontEnds::attach(std::string& error) {
  if (hasHost_ && pc_.host() != nullptr) return true;
  attaching_ = true;
  Host* host = start(inForce(), error);
  const bool started = host != nullptr;
  if (!started) host = none();
  attaching_ = false;
  pc_.attachHost(host);
  hasHost_ = true;
  return started;
}

Host* FrontEnds::hostFor(EmulatedPc& pc) {
  if (attaching_ || &pc != &pc_) return nullptr;
  std::string error;
  if (!attach(error)) {
    const bool stopped = !error.empty() && error.back() == '.';
    tell(error + (stopped ? " " : ". ") + "The program runs with no front end.");
  }
  return pc_.host();
}

Host* FrontEnds::start(const Choice& choice, std::string& error) {
  switch (choice.kind) {
    case Kind::terminal: return startTerminal(error);
    case Kind::script: return startScript(choice.script, error);
    case Kind::none: return none();
    case Kind::replay: return startReplay(choice.script);
    case Kind::window: return startWindow(error);
    case Kind::web: return startWeb(choice.script, error);
    case Kind::automatic: break;
  }
  if (bothTerminals()) return startTerminal(error);
  // No terminal to draw in: a window where there is a display to show it.
  if (windowCanOpen()) return startWindow(error);
  return none();
}

Host* FrontEnds::startTerminal(std::string& error) {
  if (!terminal_) terminal_ = std::make_unique<console::TerminalHost>();
  if (!terminal_->start(pc_, error)) return nullptr;
  attached_ = Kind::terminal;
  holdExit();
  attachSound([]() -> std::unique_ptr<AudioSink> {
    auto sink = std::make_unique<console::PlaybackSink>();
    if (!sink->playing()) return nullptr;
    return sink;
  });
  return terminal_.get();
}

Host* FrontEnds::startScript(const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "the script " + path + " cannot be opened";
    return nullptr;
  }
  script_ = std::make_unique<testing::ScriptedHost>(
      [path](const std::string& fault) { tell("the script " + path + " has run out: " + fault); });
  std::string fault;
  if (!readScript(file, *script_, fault)) {
    error = "the script " + path + ", " + fault;
    script_.reset();
    return nullptr;
  }
  attached_ = Kind::script;
  return script_.get();
}

// Closing the window ends the program (see window_host.hpp); at exit the
// window is closed while SDL and the font are still there. The default
// machine is built before the hook is set, so that it outlives the hook
// even when the window was opened on another machine.
Host* FrontEnds::startWindow(std::string& error) {
  window_ = openWindow(pc_, error);
  if (!window_) return nullptr;
  attached_ = Kind::window;
  holdExit();
  attachSound(openWindowSound);
  return window_.get();
}

// At exit the pages are told the program has ended and their connections
// closed, while the font and the server are still there. The pages play
// the speaker.
Host* FrontEnds::startWeb(const std::string& where, std::string& error) {
  web_ = openWeb(pc_, where, error);
  if (!web_) return nullptr;
  attached_ = Kind::web;
  holdExit();
  attachSound([this] { return webSound(*web_); });
  return web_.get();
}

Host* FrontEnds::none() {
  if (!none_) none_ = std::make_unique<NoInputHost>();
  attached_ = Kind::none;
  return none_.get();
}

void FrontEnds::holdExit() {
  if (exitHookSet_ || this != &frontEnds()) return;
  exitHookSet_ = true;
  // Registered after the terminal session's own handler, so it runs first
  // and the last frame is shown before the terminal is put back; and after
  // the default machine was built, so it runs before the machine goes.
  (void)std::atexit([] { frontEnds().detach(); });
}

void FrontEnds::attachSound(FirstSoundSink::Open open) {
  Speaker& speaker = pc_.speaker();
  if (speaker.sink() != nullptr && speaker.sink() != sound_.get()) return;
  sound_ = std::make_unique<FirstSoundSink>(std::move(open));
  speaker.attachSink(sound_.get());
}

void FrontEnds::detachSound() {
  if (sound_ && pc_.speaker().sink() == sound_.get()) pc_.speaker().attachSink(nullptr);
  sound_.reset();
}

void FrontEnds::detach() {
  detachSound();
  if (terminal_ && terminal_->running()) terminal_->stop();
  window_.reset();
  web_.reset();
  Host* host = pc_.host();
  if (host != nullptr &&
      (host == terminal_.get() || host == script_.get() || host == none_.get() || host == replay_.get())) {
    pc_.attachHost(nullptr);
  }
  hasHost_ = false;
  attached_ = Kind::automatic;
}

Sound FrontEnds::sound() const {
  if (!sound_ || pc_.speaker().sink() != sound_.get()) return Sound::none;
  if (!sound_->tried()) return Sound::waiting;
  return sound_->opened() ? Sound::playing : Sound::silent;
}

std::string_view FrontEnds::attached() const { return hasHost_ ? nameOf(attached_) : std::string_view{}; }

}  // namespace fieldbox::frontend
