// The front end's per-pass resets, registered with the restart loop.
#include "PassResets.h"

#include <mutex>

#include "AvatarPose.h"
#include "RestartLoop.h"
#include "SettingsPassState.h"
#include "SettingsWidget.h"
#include "ToolbarPassState.h"

namespace ravix {

void registerFrontEndPassResets() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    registerPassReset(resetToolbarPassState);
    registerPassReset(resetSettingsPassState);
    registerPassReset(resetSharedHeadPoseMemory);
    registerPassReset(SettingsWidget::resetSharedState);
  });
}

}  // namespace ravix
