// The calibration gate through the exchange library's exports.
#include "ExchangeCalibrationGate.h"

#include <SondrelAPI.h>

namespace vistrel {

bool ExchangeCalibrationGate::CalibrationActive() { return Calibrate_CalibrationActive(); }
bool ExchangeCalibrationGate::LeftValid() { return Calibrate_CurrentLeftValid(); }
bool ExchangeCalibrationGate::RightValid() { return Calibrate_CurrentRightValid(); }

}  // namespace vistrel
