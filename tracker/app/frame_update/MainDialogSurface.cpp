// What the per-frame update asks of the main dialog's windows (see MainDialogSurface.h).
#include "MainDialogSurface.h"

namespace vistrel {

bool IsEyeToolsButton(std::int32_t window) {
  switch (window) {
    case kZoomButton:
    case kLeftDoubleClickButton:
    case kLeftDragButton:
    case kCalibrationUpdateButton:
    case kRightClickButton:
    case kBlinkClickButton:
    case kRightDragClickButton:
    case kMoveUpDownButton:
    case kLeftDragClickButton:
    case kHelpButton:
    case kMoveLeftRightButton:
    case kHomeButton:
    case kPlayPauseTools:
    case kDwellClickButton:
    case kZoomLockButton:
    case kMinimizeButton:
    case kSettingsButton:
      return true;
    default:
      return false;
  }
}

}  // namespace vistrel
