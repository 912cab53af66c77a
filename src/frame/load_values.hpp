// Each subsystem that keeps state between calls puts it back to its value
// at load through one of these; reloadLibrary() runs them all from the
// table of subsystems that keep state.
#ifndef FIELDBOX_SRC_FRAME_LOAD_VALUES_HPP
#define FIELDBOX_SRC_FRAME_LOAD_VALUES_HPP

#include <array>

#include "fieldbox/frame.hpp"

namespace fieldbox {

void reloadPublicData();      // frame: CFUNCTIONS ... ZSEG
void reloadEditorSettings();  // editor: FieldEditorSettings
void reloadIndicators();      // keyboard: IndicatorBlock
void reloadMouseState();      // mouse: mouseState

struct StateReload {
  Subsystem owner;
  void (*reload)();
};

// Every subsystem whose state lasts between calls, with what puts it back.
inline constexpr std::array<StateReload, 4> kStateReloads = {{
    {Subsystem::frame, reloadPublicData},
    {Subsystem::editor, reloadEditorSettings},
    {Subsystem::keyboard, reloadIndicators},
    {Subsystem::mouse, reloadMouseState},
}};

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_FRAME_LOAD_VALUES_HPP
