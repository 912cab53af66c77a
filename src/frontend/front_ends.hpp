// The default machine's front ends and the choice among them: a host
// source that attaches the chosen one at the machine's first need.
#ifndef FIELDBOX_SRC_FRONTEND_FRONT_ENDS_HPP
#define FIELDBOX_SRC_FRONTEND_FRONT_ENDS_HPP

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fieldbox/console/terminal_host.hpp"
#include "fieldbox/emulated_pc.hpp"
#include "fieldbox/frontend.hpp"
#include "fieldbox/host.hpp"
#include "fieldbox/testing/scripted_host.hpp"
#include "frontend/first_sound_sink.hpp"
#include "frontend/no_input_host.hpp"
#include "testing/replayer.hpp"

namespace fieldbox::frontend {

enum class Kind : std::uint8_t { automatic, terminal, window, web, script, none, replay };

struct Choice {
  Kind kind = Kind::automatic;
  // The file of a script or of a recording to replay; for the web, where to
  // listen (what follows "web:").
  std::string script;
};

// The choice a name stands for, or none.
std::optional<Choice> parseChoice(std::string_view name);

class FrontEnds final : public HostSource {
 public:
  explicit FrontEnds(EmulatedPc& pc) : pc_(pc) {}
  ~FrontEnds() override;

  bool choose(std::string_view name, std::string& error);
  bool attach(std::string& error);
  void detach();
  std::string_view attached() const;
  Sound sound() const;

  Host* hostFor(EmulatedPc& pc) override;

  // The replay's end, at exit: the last checkpoint compared, the recording
  // rewritten if asked, and a replay with faults ends the program with
  // status 1.
  void finishReplay();
  // No longer the replay the handler at exit finishes.
  void forgetReplay();

 private:
  // The program's choice, unless the environment overrides it; none, with
  // the reason, for a variable that names no front end.
  std::optional<Choice> inForce(std::string& error);
  Host* start(const Choice& choice, std::string& error);
  Host* startTerminal(std::string& error);
  Host* startScript(const std::string& path, std::string& error);
  Host* startReplay(const std::string& path);
  Host* startFrontEnd(FrontEnd& frontEnd, Kind kind, FirstSoundSink::Open sound, std::string& error);
  Host* startWindow(std::string& error);
  Host* startWeb(const std::string& where, std::string& error);
  Host* none();
  // Registers, once, the exit step that shows the last frame and puts the
  // terminal back, or closes the window, before the machine goes.
  void holdExit();
  // The speaker's sound through the front end just attached, unless the
  // program gave the speaker a sink of its own.
  void attachSound(FirstSoundSink::Open open);
  void detachSound();

  EmulatedPc& pc_;
  Choice chosen_;
  Kind attached_ = Kind::automatic;
  bool hasHost_ = false;
  bool attaching_ = false;
  bool exitHookSet_ = false;
  bool explicitChoice_ = false;  // the last attach was of a front end named, not the automatic one
  std::unique_ptr<FrontEnd> terminal_;
  std::unique_ptr<testing::ScriptedHost> script_;
  std::unique_ptr<NoInputHost> none_;
  std::unique_ptr<testing::Replayer> replay_;
  std::string replayPath_;
  bool updateCheckpoints_ = false;
  std::unique_ptr<FrontEnd> window_;
  std::unique_ptr<FrontEnd> web_;
  std::string webWhere_;  // the address the page was made for
  std::unique_ptr<FirstSoundSink> sound_;
};

// The names a front end is chosen by, as every message that lists them
// gives them.
inline constexpr std::string_view kFrontEndNames =
    "auto, terminal, window, web, web:PORT, web:ADDRESS:PORT, web:unix:/PATH, none and script:FILE";

// The default machine's front ends.
FrontEnds& frontEnds();

}  // namespace fieldbox::frontend

#endif  // FIELDBOX_SRC_FRONTEND_FRONT_ENDS_HPP
