// The window's events into the machine: keys and their text through the
// key tables into the kit's type-ahead, the modifiers and locks into the
// shift flags, the pointer into the kit's mouse feed, the clipboard as
// keys.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "console/pc_keys.hpp"
#include "fieldbox/kit/cp437.hpp"
#include "kit/pasted_keys.hpp"
#include "kit/utf8.hpp"
#include "window/key_map.hpp"
#include "window/window_state.hpp"
#include "window/x11_clipboard.hpp"

namespace fieldbox::window {
namespace {

// The largest clipboard typed as keys; a larger one is refused, and the
// title says so.
constexpr std::size_t kLargestPaste = std::size_t{16} << 20;

// SDL numbers the buttons left, middle, right; the driver left, right,
// middle. Other buttons the driver does not know.
std::optional<std::uint16_t> driverButton(std::uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return kMouseButtonLeft;
    case SDL_BUTTON_RIGHT: return kMouseButtonRight;
    case SDL_BUTTON_MIDDLE: return kMouseButtonMiddle;
    default: return std::nullopt;
  }
}

}  // namespace

void WindowHost::State::processEvents() {
  SDL_Event event;
  while (pc != nullptr && sdl->pollEvent(&event) != 0) handleEvent(event);
  if (closing && pc != nullptr) closeRequested();
}

void WindowHost::State::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: closing = true; break;
    case SDL_WINDOWEVENT: handleWindowEvent(event.window); break;
    case SDL_KEYDOWN: handleKeyDown(event); break;
    case SDL_KEYUP: handleKeyUp(event); break;
    case SDL_TEXTINPUT: handleText(event.text.text); break;
    case SDL_MOUSEMOTION:
      pointerX = event.motion.x;
      pointerY = event.motion.y;
      queueMouse({MouseEvent::Kind::move, 0, event.motion.x, event.motion.y});
      showHostPointer();
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (const std::optional<std::uint16_t> button = driverButton(event.button.button)) {
        const auto kind = event.type == SDL_MOUSEBUTTONDOWN ? MouseEvent::Kind::press : MouseEvent::Kind::release;
        queueMouse({kind, *button, event.button.x, event.button.y});
      }
      break;
    }
    default: break;
  }
}

void WindowHost::State::handleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: closing = true; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_EXPOSED:
      needLayout = true;
      pump.markDirty();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: followModifiers(static_cast<std::uint16_t>(sdl->getModState())); break;
    case SDL_WINDOWEVENT_LEAVE:
      pointerX = -1;
      pointerY = -1;
      showHostPointer();
      break;
    default: break;
  }
}

void WindowHost::State::followModifiers(std::uint16_t modifiers) {
  Keyboard& keyboard = pc->keyboard();
  const auto flags = static_cast<std::uint8_t>((keyboard.flags() & kKeyFlagInsert) | shiftFlagsOf(modifiers));
  if (flags != keyboard.flags()) keyboard.setFlags(flags);
}

void WindowHost::State::handleKeyDown(const SDL_Event& event) {
  const auto modifiers = static_cast<std::uint16_t>(event.key.keysym.mod);
  followModifiers(modifiers);
  pendingKey.settle(*this);
  const SDL_Scancode scancode = event.key.keysym.scancode;
  const KeyAction action = keyAction(scancode, modifiers);
  const auto deadline = now() + kTextDelay;
  const PendingKey typed{PendingKey::Mode::typed, deadline, 0, {}, 0};
  switch (action.role) {
    case KeyRole::none: break;
    case KeyRole::bios:
      // The right Alt of a layout with AltGr types characters: the text
      // event that follows says which it was.
      if ((modifiers & KMOD_RALT) != 0 && (modifiers & (KMOD_LALT | KMOD_CTRL)) == 0) {
        const KeyAction asText = keyAction(scancode, static_cast<std::uint16_t>(modifiers & ~KMOD_RALT));
        if (asText.role == KeyRole::character) {
          pendingKey = {PendingKey::Mode::altOrText, deadline, asText.key.scanCode, action.key,
                        sdl->getKeyFromScancode(scancode)};
          break;
        }
      }
      typeKey(action.key);
      pendingKey = typed;
      break;
    case KeyRole::character: pendingKey = {PendingKey::Mode::scan, deadline, action.key.scanCode, {}, 0}; break;
    case KeyRole::altDigit:
      pump.input().altDigit(action.digit);
      pendingKey = typed;
      break;
    case KeyRole::screenshot:
      if (event.key.repeat == 0) takeScreenshot();
      break;
    case KeyRole::fullScreen:
      if (event.key.repeat == 0) owner.toggleFullScreen();
      pendingKey = typed;
      break;
    case KeyRole::paste:
      if (event.key.repeat == 0) paste();
      pendingKey = typed;
      break;
  }
}

void WindowHost::State::handleKeyUp(const SDL_Event& event) {
  const auto modifiers = static_cast<std::uint16_t>(event.key.keysym.mod);
  followModifiers(modifiers);
  const SDL_Scancode scancode = event.key.keysym.scancode;
  const bool altKey = scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT;
  if (altKey && (modifiers & KMOD_ALT) == 0) pump.input().altReleased(*pc, now());
}

void WindowHost::State::handleText(const char* utf8) {
  PendingKey pending = pendingKey;
  pendingKey = {};
  // A key whose moment for its text has passed had none.
  if (pending.mode != PendingKey::Mode::none && now() > pending.deadline) pending.settle(*this);
  const bool fresh = pending.mode != PendingKey::Mode::none;
  if (fresh && pending.mode == PendingKey::Mode::typed) return;
  bool first = true;
  for (const char32_t codePoint : kit::codePoints(utf8)) {
    if (fresh && first && pending.mode == PendingKey::Mode::altOrText) {
      const auto own = static_cast<char32_t>(pending.ownKey);
      const bool ownCharacter = codePoint == own || (own >= 'a' && own <= 'z' && codePoint == own - 'a' + 'A');
      if (ownCharacter) {
        typeKey(pending.alt);
        return;
      }
    }
    const std::optional<std::uint8_t> character = kit::unicodeToCp437(codePoint);
    if (!character || *character < 0x20) {
      first = false;
      continue;
    }
    const bool keyed = fresh && first && pending.mode != PendingKey::Mode::none;
    const std::uint8_t scan = keyed ? pending.scan : console::biosCharacter(*character, 0).scanCode;
    typeKey({*character, scan});
    first = false;
  }
}

// A key whose text event never came: the right Alt was Alt after all.
void WindowHost::State::PendingKey::settle(State& state) {
  if (mode == Mode::altOrText) state.typeKey(alt);
  *this = {};
}

// The clipboard typed behind the keys that wait, however long; one past
// what any data entry needs is refused whole rather than typed in part.
// On X it is read whole by the library itself, since SDL gives nothing for
// a clipboard its owner sends in pieces.
void WindowHost::State::paste() {
  std::optional<std::string> text;
  if (x11) text = x11Clipboard(kLargestPaste);
  if (!text) {
    char* clip = sdl->getClipboardText();
    if (clip == nullptr) return;
    text = std::string(clip);
    sdl->free(clip);
  }
  if (text->size() > kLargestPaste) {
    setTitle(title + " - the clipboard is too large to paste (more than " + std::to_string(kLargestPaste >> 20) +
             " MiB)");
    return;
  }
  pump.input().add(kit::pastedKeys(*text));
  pump.input().feed(*pc, now());
}

// The pointer at a window pixel is the driver's position of the cell (or
// dot) of the image under it.
void WindowHost::State::queueMouse(const MouseEvent& event) {
  if (target.width <= 0 || target.height <= 0) return;
  const kit::ScreenGeometry geometry = kit::geometryOf(snapshot, *font);
  const int x = (event.x - target.x) * image.width / target.width;
  const int y = (event.y - target.y) * image.height / target.height;
  kit::MouseStep step;
  step.at = kit::mousePositionAt(snapshot, geometry, event.x < target.x ? -1 : x, event.y < target.y ? -1 : y);
  step.button = event.button;
  step.kind = event.kind == MouseEvent::Kind::press     ? kit::MouseStep::Kind::press
              : event.kind == MouseEvent::Kind::release ? kit::MouseStep::Kind::release
                                                        : kit::MouseStep::Kind::move;
  pump.input().mouse(*pc, step, now());
  if (pump.input().takeCursorMoved()) pump.markDirty();
}

}  // namespace fieldbox::window
