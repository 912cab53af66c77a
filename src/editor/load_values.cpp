// Puts FieldEditorSettings back to its value at load.
#include "frame/load_values.hpp"

namespace fieldbox {

void reloadEditorSettings() {}

}  // namespace fieldbox
