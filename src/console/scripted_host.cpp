// The scripted front end for tests.
#include "fieldbox/console/scripted_host.hpp"

#include <cstdio>
#include <cstdlib>

#include "fieldbox/console/key_decoder.hpp"

namespace fieldbox::console {
namespace {

// A program that keeps polling long after the script ended is stuck in a
// loop that ignores Esc: it is stopped rather than left to hang the run.
constexpr std::uint64_t kDryPollLimit = 1000000;

}  // namespace

ScriptedHost::ScriptedHost(Failure onDry) : onDry_(std::move(onDry)) {
  if (!onDry_) {
    onDry_ = [](const std::string& message) {
      std::fprintf(stderr, "%s\n", message.c_str());
      std::abort();
    };
  }
}

ScriptedHost& ScriptedHost::key(std::uint8_t character, std::uint8_t scanCode) {
  steps_.push_back({StepKind::key, character, scanCode});
  return *this;
}

ScriptedHost& ScriptedHost::type(std::string_view text) {
  for (char c : text) {
    const Keystroke k = biosCharacter(static_cast<std::uint8_t>(c), 0);
    key(k.character, k.scanCode);
  }
  return *this;
}

ScriptedHost& ScriptedHost::flags(std::uint8_t flags) {
  steps_.push_back({StepKind::flags, flags, 0});
  return *this;
}

ScriptedHost& ScriptedHost::moveMouse(std::uint16_t x, std::uint16_t y) {
  steps_.push_back({StepKind::move, x, y});
  return *this;
}

ScriptedHost& ScriptedHost::press(std::uint16_t button) {
  steps_.push_back({StepKind::press, button, 0});
  return *this;
}

ScriptedHost& ScriptedHost::release(std::uint16_t button) {
  steps_.push_back({StepKind::release, button, 0});
  return *this;
}

ScriptedHost& ScriptedHost::click(std::uint16_t x, std::uint16_t y, std::uint16_t button) {
  return moveMouse(x, y).press(button).release(button);
}

ScriptedHost& ScriptedHost::idle(unsigned count) {
  if (count != 0) steps_.push_back({StepKind::idle, static_cast<std::uint16_t>(count > 0xFFFF ? 0xFFFF : count), 0});
  return *this;
}

void ScriptedHost::pumpInput(EmulatedPc& pc, InputPoll poll) {
  const bool keyboardPoll = poll == InputPoll::keyboardCheck || poll == InputPoll::keyboardRead;
  if (pc.keyboard().pending() != 0) return;
  // Mouse steps are taken by every poll; a key only by a keyboard poll, so
  // that a click queued before a key is seen first.
  while (!steps_.empty()) {
    Step& step = steps_.front();
    if (step.kind == StepKind::idle) {
      if (!keyboardPoll) return;
      if (--step.first == 0) steps_.pop_front();
      return;
    }
    if (step.kind == StepKind::key && !keyboardPoll) return;
    const Step taken = step;
    steps_.pop_front();
    switch (taken.kind) {
      case StepKind::key:
        pc.keyboard().pushKey(static_cast<std::uint8_t>(taken.first), static_cast<std::uint8_t>(taken.second));
        return;
      case StepKind::flags: pc.keyboard().setFlags(static_cast<std::uint8_t>(taken.first)); break;
      case StepKind::move: pc.mouseDriver().moveTo(taken.first, taken.second); break;
      case StepKind::press: pc.mouseDriver().press(taken.first); return;
      case StepKind::release: pc.mouseDriver().release(taken.first); return;
      case StepKind::idle: break;
    }
  }
  if (!keyboardPoll) return;
  if (dryPolls_++ == 0) onDry_("ScriptedHost: the program waits for input, but the script has run out");
  if (dryPolls_ > kDryPollLimit) {
    std::fprintf(stderr, "ScriptedHost: the program ignores Esc and keeps waiting; stopped\n");
    std::abort();
  }
  pc.keyboard().pushKey(kCharEscape, kScanEscape);
}

void ScriptedHost::screenChanged(EmulatedPc&) { ++screenChanges_; }

}  // namespace fieldbox::console
