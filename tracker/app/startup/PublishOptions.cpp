// Writing the live options block's records to the shared block.
#include "PublishOptions.h"

#include <SondrelAPI.h>

#include <chrono>
#include <mutex>

#include "OptionsMutex.h"

namespace vistrel {

bool PublishOptions(const LiveOptions& block) {
  std::unique_lock lock(OptionsMutex(), std::chrono::milliseconds(1000));
  if (!lock.owns_lock()) return false;
  SetClickingOptions(block.clicking);
  SetCalibrationOptions(block.calibration.Calibration_TargetTime,
                        block.calibration.Calibration_Style);
  SetProcessingOptions(block.processing);
  SetCameraOptions(block.camera);
  SetToolbarOptions(block.toolbar.Toolbar_ButtonSizeX, block.toolbar.Toolbar_ButtonSizeY,
                    block.toolbar.Toolbar_ImageDisplayType);
  // The device library's settings join this publication with the option exchange.
  return true;
}

}  // namespace vistrel
