// The records through the exchange library's exports.
#include "ExchangeOptionRecords.h"

#include <SondrelAPI.h>

namespace vistrel {

bool ExchangeOptionRecords::TakeChangedFlag() { return GetOptionsChangedFlag(); }
// Only ever raises the flag by passing true; no method here lowers it.
bool ExchangeOptionRecords::SetChangedFlag() { return SetOptionsChangedFlag(true); }

// Each Get fills the caller's record in place through the library's export and returns that
// export's result.
bool ExchangeOptionRecords::Get(ClickingOptions& record) { return GetClickingOptions(&record); }
bool ExchangeOptionRecords::Get(CalibrationOptions& record) {
  return GetCalibrationOptions(&record);
}
bool ExchangeOptionRecords::Get(ProcessingOptions& record) { return GetProcessingOptions(&record); }
bool ExchangeOptionRecords::Get(CameraOptions& record) { return GetCameraOptions(&record); }
bool ExchangeOptionRecords::Get(ToolbarOptions& record) { return GetToolbarOptions(&record); }

bool ExchangeOptionRecords::Set(const ClickingOptions& record) {
  return SetClickingOptions(record);
}
// Only the target time and the style reach the library; any other field of the calibration record
// is not written.
bool ExchangeOptionRecords::Set(const CalibrationOptions& record) {
  return SetCalibrationOptions(record.Calibration_TargetTime, record.Calibration_Style);
}
bool ExchangeOptionRecords::Set(const ProcessingOptions& record) {
  return SetProcessingOptions(record);
}
bool ExchangeOptionRecords::Set(const CameraOptions& record) { return SetCameraOptions(record); }
// Only the two button sizes and the image display type are written from the toolbar record.
bool ExchangeOptionRecords::Set(const ToolbarOptions& record) {
  return SetToolbarOptions(record.Toolbar_ButtonSizeX, record.Toolbar_ButtonSizeY,
                           record.Toolbar_ImageDisplayType);
}

}  // namespace vistrel
