// Start values of the front end's process-wide flags.
#include "ShellGlobals.h"

namespace ravix {

void resetShellGlobals() {
  wasRestarted = false;
  verboseLogging = false;
  partialIntegration = true;
  scrollingEnabled = false;
  theHub = nullptr;
}

}  // namespace ravix
