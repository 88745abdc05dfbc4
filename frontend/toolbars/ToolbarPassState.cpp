// The toolbar buttons' process-wide state for one pass of the restart loop.
#include "ToolbarPassState.h"

namespace ravix {

ToolbarPassState& toolbarPassState() {
  static ToolbarPassState state;
  return state;
}

void resetToolbarPassState() { toolbarPassState() = ToolbarPassState{}; }

}  // namespace ravix
