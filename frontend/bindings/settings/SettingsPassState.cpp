// Resetting the settings library's per-pass state.
#include "SettingsPassState.h"

#include "RavixDataFolder.h"
#include "SettingsReader.h"

namespace ravix {

void resetSettingsPassState() {
  resetSettingsReaderPassState();
  resetRavixDataFolderPassState();
}

}  // namespace ravix
