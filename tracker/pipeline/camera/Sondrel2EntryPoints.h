// The names of the device library's entry points that the tracker binds, as one list
// (VISTREL_SONDREL2_ENTRY_POINTS(X) applies X to each name). A library that lacks any of them
// is refused. No includes: test libraries that stand in for the device library use the list
// too.
#pragma once

// Every name the tracker binds. A library lacking any one of them is refused.
// clang-format off
#define VISTREL_SONDREL2_ENTRY_POINTS(X)                                                        \
  X(SondrelAPI_GetVersion) X(SondrelAPI_ExportSettings) X(SondrelAPI_ImportSettings)            \
  X(SondrelDevice_Enumerate) X(SondrelDevice_GetInfo) X(SondrelDevice_GetStatus)                \
  X(SondrelDevice_ExportSettings) X(SondrelDevice_ImportSettings)                               \
  X(SondrelDevice_IsSettingSupported) X(SondrelDevice_Start) X(SondrelDevice_Stop)              \
  X(SondrelDevice_Stop_All) X(SondrelDevice_SetIndicator) X(SondrelDevice_GetIndicator)         \
  X(SondrelDevice_GetFrame) X(SondrelDevice_ApplyCalibration)                                   \
  X(SondrelDevice_CalibrateEyeRadius)                                                           \
  X(SondrelDeviceGroup_Create) X(SondrelDeviceGroup_AddDevice)                                  \
  X(SondrelDeviceGroup_RemoveDevice) X(SondrelDeviceGroup_Enumerate)                            \
  X(SondrelDeviceGroup_GetFrame)                                                                \
  X(SondrelSettings_Load) X(SondrelSettings_Save) X(SondrelSettings_Create)                     \
  X(SondrelSettings_AddSetting) X(SondrelSettings_RemoveSetting) X(SondrelSettings_SetValue)    \
  X(SondrelSettings_GetValue)                                                                   \
  X(SondrelSettings_SetValueInt) X(SondrelSettings_SetValueInt8)                                \
  X(SondrelSettings_SetValueInt16) X(SondrelSettings_SetValueInt32)                             \
  X(SondrelSettings_SetValueInt64) X(SondrelSettings_SetValueUInt)                              \
  X(SondrelSettings_SetValueUInt8) X(SondrelSettings_SetValueUInt16)                            \
  X(SondrelSettings_SetValueUInt32) X(SondrelSettings_SetValueUInt64)                           \
  X(SondrelSettings_SetValueFloat) X(SondrelSettings_SetValueDouble)                            \
  X(SondrelSettings_SetValueBool) X(SondrelSettings_SetValueString)                             \
  X(SondrelSettings_GetValueInt) X(SondrelSettings_GetValueInt8)                                \
  X(SondrelSettings_GetValueInt16) X(SondrelSettings_GetValueInt32)                             \
  X(SondrelSettings_GetValueInt64) X(SondrelSettings_GetValueUInt)                              \
  X(SondrelSettings_GetValueUInt8) X(SondrelSettings_GetValueUInt16)                            \
  X(SondrelSettings_GetValueUInt32) X(SondrelSettings_GetValueUInt64)                           \
  X(SondrelSettings_GetValueFloat) X(SondrelSettings_GetValueDouble)                            \
  X(SondrelSettings_GetValueBool) X(SondrelSettings_GetValueString)                             \
  X(SondrelSettings_GetValueStringSize)                                                         \
  X(SondrelCalibration_Load) X(SondrelCalibration_Save) X(SondrelCalibration_Create)            \
  X(SondrelCalibration_Initialize) X(SondrelCalibration_GetTargets)                             \
  X(SondrelCalibration_Calibrate) X(SondrelCalibration_GetScoring)                              \
  X(SondrelCalibration_GetStatus) X(SondrelCalibration_Finalize) X(SondrelCalibration_Cancel)   \
  X(SondrelCalibration_AddBias)
// clang-format on
