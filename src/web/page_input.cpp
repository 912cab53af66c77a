// The page's input into the machine.
#include "web/page_input.hpp"

#include <array>
#include <optional>

#include "fieldbox/kit/cp437.hpp"
#include "kit/pasted_keys.hpp"
#include "kit/utf8.hpp"
#include "web/key_codes.hpp"

namespace fieldbox::web {
namespace {

using console::ModifierKey;

// The page's flags and the console's masks are separate sets of bits, so each is translated by
// name. The side of a key is not in them; it comes from the key's code through keyAction.
std::uint8_t heldModifiers(std::uint8_t flags) {
  return static_cast<std::uint8_t>(((flags & kKeyShift) != 0 ? console::kModShift : 0) |
                                   ((flags & kKeyCtrl) != 0 ? console::kModCtrl : 0) |
                                   ((flags & kKeyAlt) != 0 ? console::kModAlt : 0));
}

// The screen character of a key's text when it is one character, or none
// (a dead key, a key with a name such as "Unidentified").
std::optional<std::uint8_t> typedCharacter(const std::string& text) {
  const std::vector<char32_t> points = kit::codePoints(text);
  if (points.size() != 1) return std::nullopt;
  const std::optional<std::uint8_t> character = kit::unicodeToCp437(points.front());
  if (!character || *character < 0x20) return std::nullopt;
  return character;
}

// The DOM numbers the buttons left, middle, right; the driver left, right,
// middle.
constexpr std::array<std::uint16_t, 3> kDriverButtons = {kMouseButtonLeft, kMouseButtonMiddle, kMouseButtonRight};
// The mouse message's kinds: 0 move, 1 press, 2 release.
constexpr std::array<kit::MouseStep::Kind, 3> kMouseKinds = {kit::MouseStep::Kind::move, kit::MouseStep::Kind::press,
                                                             kit::MouseStep::Kind::release};

// The locks are left out, since they are states to set and not keys to let go.
constexpr std::array<ModifierKey, 6> kHeldKeys = {ModifierKey::leftShift, ModifierKey::rightShift,
                                                  ModifierKey::leftCtrl,  ModifierKey::rightCtrl,
                                                  ModifierKey::leftAlt,   ModifierKey::rightAlt};

}  // namespace

void PageInput::apply(const PageEvent& event, const kit::ScreenSnapshot& screen, const kit::ScreenGeometry& geometry,
                      kit::Clock::time_point now) {
  switch (event.kind) {
    case PageEvent::Kind::key: key(event, now); break;
    case PageEvent::Kind::locks:
      locks(event.locks);
      if ((event.flags & kKeyHeld) == 0) {
        for (const ModifierKey held : kHeldKeys) shiftKeys_.keyUp(held);
      } else {
        shiftKeys_.hold(heldModifiers(event.flags));
      }
      break;
    case PageEvent::Kind::mouse: {
      if (event.button >= kDriverButtons.size() || event.mouseKind >= kMouseKinds.size()) break;
      kit::MouseStep step;
      step.kind = kMouseKinds[event.mouseKind];
      step.button = kDriverButtons[event.button];
      step.at = kit::mousePositionAt(screen, geometry, event.x, event.y);
      input_.mouse(pc_, step, now);
      break;
    }
    case PageEvent::Kind::paste: input_.add(kit::pastedKeys(event.text)); break;
    case PageEvent::Kind::left: letGo(); break;
    case PageEvent::Kind::screenshot: break;
  }
}

// Each lock is set to the state given, not toggled, so repeating the same event changes nothing.
void PageInput::locks(std::uint8_t lockBits) {
  shiftKeys_.setLock(ModifierKey::capsLock, (lockBits & kLockCaps) != 0);
  shiftKeys_.setLock(ModifierKey::numLock, (lockBits & kLockNum) != 0);
  shiftKeys_.setLock(ModifierKey::scrollLock, (lockBits & kLockScroll) != 0);
}

void PageInput::key(const PageEvent& event, kit::Clock::time_point now) {
  // The locks as the user's keyboard has them, on every key: the page
  // knows them, the program only follows.
  locks(event.locks);
  const bool down = (event.flags & kKeyDown) != 0;
  const std::uint8_t held = heldModifiers(event.flags);
  const KeyAction action = keyAction(event.code, held, (event.locks & kLockNum) != 0);
  if (!down) {
    if (action.role != KeyRole::modifier) return;
    shiftKeys_.keyUp(action.modifier);
    const bool altKey = action.modifier == ModifierKey::leftAlt || action.modifier == ModifierKey::rightAlt;
    if (altKey && (held & console::kModAlt) == 0) input_.altReleased(pc_, now);
    return;
  }
  // AltGr types the character the layout puts on the key.
  if ((event.flags & kKeyAltGraph) != 0 && action.role != KeyRole::modifier && action.role != KeyRole::lock) {
    if (const std::optional<std::uint8_t> character = typedCharacter(event.text)) {
      input_.type(pc_, {*character, action.key.scanCode}, now);
      return;
    }
  }
  switch (action.role) {
    case KeyRole::none:
    case KeyRole::lock: break;
    case KeyRole::modifier: shiftKeys_.keyDown(action.modifier); break;
    case KeyRole::bios: input_.type(pc_, action.key, now); break;
    case KeyRole::character: {
      // The layout's character on the key's place; a dead key types
      // nothing until the key that completes it.
      if (const std::optional<std::uint8_t> character = typedCharacter(event.text)) {
        input_.type(pc_, {*character, action.key.scanCode}, now);
      }
      break;
    }
    case KeyRole::altDigit: input_.altDigit(action.digit); break;
  }
}

void PageInput::letGo() {
  for (const ModifierKey held : kHeldKeys) shiftKeys_.keyUp(held);
  input_.letGo(pc_);
}

}  // namespace fieldbox::web
