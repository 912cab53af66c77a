// Each subsystem that keeps state between calls puts it back to its value
// at load through one of these; reloadLibrary() calls them all.
#ifndef FIELDBOX_SRC_FRAME_LOAD_VALUES_HPP
#define FIELDBOX_SRC_FRAME_LOAD_VALUES_HPP

namespace fieldbox {

void reloadPublicData();      // frame: CFUNCTIONS ... ZSEG
void reloadEditorSettings();  // editor: FieldEditorSettings
void reloadIndicators();      // keyboard: IndicatorBlock
void reloadMouseState();      // mouse: mouseState

}  // namespace fieldbox

#endif  // FIELDBOX_SRC_FRAME_LOAD_VALUES_HPP
