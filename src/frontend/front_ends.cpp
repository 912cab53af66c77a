#include "frontend/front_ends.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "emulated/named_file.hpp"
#include "fieldbox/console/playback_sink.hpp"
#include "fieldbox/frontend.hpp"
#include "frontend/script_file.hpp"
#include "frontend/web_choice.hpp"
#include "frontend/window_choice.hpp"
#include "kit/exit_order.hpp"
#include "kit/messages.hpp"

namespace fieldbox::frontend {

namespace {

constexpr std::string_view kScriptPrefix = "script:";
constexpr std::string_view kWebPrefix = "web:";
// A script is typed keys: this is a long day's typing many times over.
constexpr std::size_t kLargestScript = std::size_t{16} << 20;
// The status of a program whose named front end cannot start, as of one
// whose recording cannot be replayed.
constexpr int kFrontEndStatus = 2;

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
// ends' own reasons carry it already.
void tell(std::string_view message) { (void)std::fprintf(stderr, "%s\n", kit::said(message).c_str()); }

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
    error =
        kit::said("no front end is called \"" + std::string(name) + "\"; the names are " + std::string(kFrontEndNames));
    return false;
  }
  // A different front end replaces the one attached at the next need.
  if (hasHost_ && (choice->kind != chosen_.kind || choice->script != chosen_.script)) detach();
  chosen_ = *choice;
  return true;
}

std::optional<Choice> FrontEnds::inForce(std::string& error) {
  // A replay overrides every other choice: the recording is the input.
  const char* replay = std::getenv("FIELDBOX_REPLAY");
  if (replay != nullptr && *replay != '\0') return Choice{Kind::replay, replay};
  const char* variable = std::getenv(std::string(kVariable).c_str());
  if (variable == nullptr || *variable == '\0') return chosen_;
  if (const std::optional<Choice> choice = parseChoice(variable)) return *choice;
  error = kit::said(std::string(kVariable) + "=" + variable + " names no front end; the names are " +
                    std::string(kFrontEndNames));
  return std::nullopt;
}

bool FrontEnds::attach(std::string& error) {
  if (hasHost_ && pc_.host() != nullptr) return true;
  attaching_ = true;
  const std::optional<Choice> choice = inForce(error);
  explicitChoice_ = !choice || choice->kind != Kind::automatic;
  Host* host = choice ? start(*choice, error) : nullptr;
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
    // A front end named by the program or the environment that cannot
    // start is a mistake to stop at (a script's path mistyped in a CI job
    // would otherwise pass, every wait answered with Esc); the automatic
    // choice runs on with none.
    if (explicitChoice_) {
      tell(error + (stopped ? " " : ". ") + "The program ends: the front end it was given cannot start.");
      std::exit(kFrontEndStatus);
    }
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

// The terminal, the window and the page have one way up: made once, then
// started (again after a detach), then the exit step and the sound set; and
// one way down, stop(), at a detach and at exit.
Host* FrontEnds::startFrontEnd(FrontEnd& frontEnd, Kind kind, FirstSoundSink::Open sound, std::string& error) {
  if (!frontEnd.start(pc_, error)) return nullptr;
  attached_ = kind;
  holdExit();
  attachSound(std::move(sound));
  return &frontEnd;
}

Host* FrontEnds::startTerminal(std::string& error) {
  if (!terminal_) terminal_ = std::make_unique<console::TerminalHost>();
  return startFrontEnd(
      *terminal_, Kind::terminal,
      []() -> std::unique_ptr<AudioSink> {
        auto sink = std::make_unique<console::PlaybackSink>();
        if (!sink->playing()) return nullptr;
        return sink;
      },
      error);
}

Host* FrontEnds::startScript(const std::string& path, std::string& error) {
  std::string text;
  std::string reason;
  if (!detail::readNamedFile(path, kLargestScript, text, reason)) {
    error = kit::said("the script " + path + " " + reason);
    return nullptr;
  }
  std::istringstream file(text);
  script_ = std::make_unique<testing::ScriptedHost>(
      [path](const std::string& fault) { tell("the script " + path + " has run out: " + fault); });
  std::string fault;
  if (!readScript(file, *script_, fault)) {
    error = kit::said("the script " + path + ", " + fault);
    script_.reset();
    return nullptr;
  }
  attached_ = Kind::script;
  return script_.get();
}

// Closing the window ends the program (see window_host.hpp); at exit the
// window is closed while SDL and the font are still there.
Host* FrontEnds::startWindow(std::string& error) {
  if (!window_) window_ = makeWindow(error);
  if (!window_) return nullptr;
  return startFrontEnd(*window_, Kind::window, openWindowSound, error);
}

// At exit the pages are told the program has ended and their connections
// closed, while the font and the server are still there. The pages play
// the speaker. Another address than the last one's makes another page.
Host* FrontEnds::startWeb(const std::string& where, std::string& error) {
  if (!web_ || webWhere_ != where) {
    web_ = makeWeb(where, error);
    webWhere_ = where;
  }
  if (!web_) return nullptr;
  return startFrontEnd(
      *web_, Kind::web, [this] { return webSound(*web_); }, error);
}

Host* FrontEnds::none() {
  if (!none_) none_ = std::make_unique<NoInputHost>();
  attached_ = Kind::none;
  return none_.get();
}

void FrontEnds::holdExit() {
  if (exitHookSet_ || this != &frontEnds()) return;
  exitHookSet_ = true;
  kit::atExit(kit::ExitStep::frontEnds, [](int) { frontEnds().detach(); });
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
  for (FrontEnd* frontEnd : {terminal_.get(), window_.get(), web_.get()}) {
    if (frontEnd != nullptr && frontEnd->running()) frontEnd->stop();
  }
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
