// The front end's table of the device library's entry points, resolved by name when the device
// thread loads the library. Three of them are optional (a library without them still serves);
// a library that lacks any other one is refused.
#pragma once

#include "sondrel2/Sondrel2.h"

// X(name, required) for every entry the device thread binds, in the order it looks them up.
// clang-format off
#define RAVIX_SONDREL2_ENTRIES(X)                                                              \
  X(SondrelAPI_GetVersion, true) X(SondrelSettings_Load, true) X(SondrelSettings_Save, true)   \
  X(SondrelSettings_Create, true) X(SondrelSettings_SetValue, true)                           \
  X(SondrelSettings_GetValue, true) X(SondrelSettings_SetValueString, false)                  \
  X(SondrelSettings_GetValueString, false) X(SondrelCalibration_Load, true)                   \
  X(SondrelCalibration_Save, true) X(SondrelCalibration_Create, true)                         \
  X(SondrelDevice_ApplyCalibration, true) X(SondrelCalibration_Initialize, true)              \
  X(SondrelCalibration_GetTargets, true) X(SondrelCalibration_Calibrate, true)                \
  X(SondrelCalibration_GetScoring, true) X(SondrelCalibration_GetStatus, true)                \
  X(SondrelCalibration_Finalize, true) X(SondrelCalibration_Cancel, true)                     \
  X(SondrelCalibration_AddBias, true) X(SondrelAPI_ImportSettings, true)                      \
  X(SondrelAPI_ExportSettings, true) X(SondrelDevice_Enumerate, true)                         \
  X(SondrelDevice_GetInfo, true) X(SondrelDevice_GetStatus, true)                             \
  X(SondrelDevice_ExportSettings, true) X(SondrelDevice_ImportSettings, true)                 \
  X(SondrelDevice_IsSettingSupported, true) X(SondrelDevice_Start, true)                      \
  X(SondrelDevice_Stop, true) X(SondrelDevice_SetIndicator, true)                             \
  X(SondrelDevice_GetFrame, true) X(SondrelDevice_CalibrateEyeRadius, false)
// clang-format on

namespace ravix {

// One pointer per entry; null while unbound or, for an optional entry, when the library lacks it.
struct Sondrel2Entries {
#define RAVIX_SONDREL2_ENTRY_FIELD(name, required) name##_t name = nullptr;
  RAVIX_SONDREL2_ENTRIES(RAVIX_SONDREL2_ENTRY_FIELD)
#undef RAVIX_SONDREL2_ENTRY_FIELD
};

}  // namespace ravix
