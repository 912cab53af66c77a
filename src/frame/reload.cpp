/*
 * Restores load-time state by calling each kStateReloads entry in table order.
 */
#include "fieldbox/frame.hpp"
#include "frame/load_values.hpp"

namespace fieldbox {

void reloadLibrary() {
  for (const StateReload& state : kStateReloads) state.reload();
}

}  // namespace fieldbox
