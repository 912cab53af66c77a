// The terminal front end's state, shared by its sources: taking and giving
// back the terminal, its modes and queries (terminal_host.cpp), and its
// input and its side of the kit's pump (terminal_input.cpp).
#ifndef FIELDBOX_SRC_CONSOLE_TERMINAL_STATE_HPP
#define FIELDBOX_SRC_CONSOLE_TERMINAL_STATE_HPP

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "console/display_lights.hpp"
#include "console/input_translator.hpp"
#include "console/key_decoder.hpp"
#include "console/screen_writer.hpp"
#include "console/terminal_abilities.hpp"
#include "fieldbox/console/terminal_host.hpp"
#include "kit/file_descriptor.hpp"
#include "kit/pasted_keys.hpp"
#include "kit/pump.hpp"

namespace fieldbox::console {

// Bytes read from the terminal and not yet decoded, past which the rest is
// left unread: the kernel and the terminal hold it until there is room.
inline constexpr std::size_t kMostUnread = std::size_t{64} << 10;

// The terminal's size in cells, or 80 x 25 where it does not say.
void terminalSize(int fd, std::uint16_t& width, std::uint16_t& height);

struct FIELDBOX_INTERNAL TerminalHost::State final : kit::FrontEndDevice {
  using Clock = kit::Clock;

  State(TerminalHost& host, kit::PumpClock& clock) : owner(host), pump(*this, clock) {}

  // --- the pump's side (terminal_input.cpp) ---
  void takeInput() override;
  void waitForInput(Clock::duration timeout) override;
  void show() override { owner.present(); }
  void due() override;
  Clock::time_point nextLook() const override;
  bool open() const override { return pc != nullptr; }
  Clock::time_point now() const { return pump.now(); }

  // --- input (terminal_input.cpp) ---
  void readInput(int timeoutMilliseconds);
  void processInput();
  std::size_t takePaste(std::span<const std::uint8_t> bytes);
  void handleEvent(const InputEvent& event);
  void handleReply(const InputEvent& event);
  std::uint8_t consoleShiftState() const;
  void followLockLights();
  void checkSignals();

  // --- the terminal (terminal_host.cpp) ---
  bool openTerminal(const TerminalOptions& options, std::string& error);
  void closeTerminal();
  void writeOut(const std::string& bytes);
  void queryTerminal();
  void chooseKeyModes();
  void updateSession();
  std::string setupBytes() const;
  std::string restoreBytes() const;

  TerminalHost& owner;
  kit::Pump pump;
  EmulatedPc* pc = nullptr;
  std::optional<InputTranslator> translator;
  std::unique_ptr<TerminalAbilities> abilities;
  std::unique_ptr<DisplayLights> lights;
  int fd = -1;                 // the terminal in use: /dev/tty, or one the caller lent
  kit::FileDescriptor opened;  // /dev/tty, when the front end opened it
  ScreenWriter writer{TerminalTraits{}};
  ScreenFrame frame;
  std::string output;
  std::vector<std::uint8_t> input;
  Clock::time_point pendingSince{};
  // Inside a bracketed paste: the bytes up to its end mark are text.
  bool pasting = false;
  kit::PasteReader paste;
  std::vector<KeySequence> extraKeys;
  DecoderOptions options;
  // What the terminal has answered, and the key modes chosen from it.
  bool answered = false;
  bool kitty = false;
  bool keyModesSent = false;  // past the wait at start: a late answer switches now
  bool otherKeys = false;
  bool metaEscape = false;
  bool linuxConsole = false;
  Clock::time_point lightsPolled{};
  std::uint64_t bytesWritten = 0;
  std::uint64_t framesWritten = 0;
};

}  // namespace fieldbox::console

#endif  // FIELDBOX_SRC_CONSOLE_TERMINAL_STATE_HPP
