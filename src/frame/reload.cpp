#include "fieldbox/frame.hpp"
#include "frame/load_values.hpp"

namespace fieldbox {

void reloadLibrary() {
  reloadPublicData();
  reloadEditorSettings();
  reloadIndicators();
  reloadMouseState();
}

}  // namespace fieldbox
