// Puts FieldEditorSettings back to its value at load.
#include "frame/load_values.hpp"

#include "fieldbox/editor.hpp"

namespace fieldbox {

void reloadEditorSettings() { fieldEditorSettings = kFieldEditorSettingsAtLoad; }

}  // namespace fieldbox
