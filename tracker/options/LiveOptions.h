// The live options block: everything the tracker can be configured with, in one value that is
// copied, compared and validated as a whole. The five option records that the tracker shares
// with client programs head it in their shared layout; the camera and processing custom
// parameters and the control-disable table follow. The frame thread reads it and the option
// pull writes it under the options mutex; the settings sheet edits a copy.
#pragma once

#include <SondrelAPI/OptionRecords.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace vistrel {

// Modes of the control-disable table.
enum ControlMode : std::int32_t {
  kControlShown = 0,     // shown and enabled
  kControlDisabled = 1,  // shown but disabled
  kControlHidden = 2,
};

// Entries of the control-disable table, in its order; the settings key of an entry is
// "DisableControls_" + its name in kDisableControlNames.
// clang-format off
enum DisableControl : int {
  kMain_EnableEyeControl, kMain_ViewFullSize, kMain_Settings, kMain_Calibrate, kMain_Pause,
  kMain_EyeTools, kMain_Exit,
  kCalibration_TargetTime, kCalibration_CalibrationType, kCalibration_ViewFullSize,
  kCalibration_Calibrate, kCalibration_Distance_Calibrate,
  kClicking_SingleClick, kClicking_DoubleClick, kClicking_CancelTime, kClicking_BothEyesRequired,
  kClicking_AudibleFeedback, kClicking_DwellArea, kClicking_DwellTime, kClicking_ZoomFactor,
  kClicking_ClickDelay,
  kToolbar_ButtonWidth, kToolbar_ButtonHeight, kToolbar_Language, kToolbar_DisplayStyle,
  kUsers_UserList, kUsers_Add, kUsers_Copy, kUsers_Rename, kUsers_Import, kUsers_Export,
  kUsers_Delete,
  kCamera_Gain, kCamera_GainType, kCamera_Configuration, kCamera_GeometrySettings,
  kCamera_Reconfigure,
  kProcessing_EnableImageCapture, kProcessing_EnableImageProcessing,
  kProcessing_EnableImageDisplay, kProcessing_EnableClickProcessing,
  kProcessing_EnableCursorMovement, kProcessing_Smoothing, kProcessing_EyeMethod,
  kProcessing_SaveImage, kProcessing_OpenImage, kProcessing_Priority,
  kEyeTools_LeftDoubleClick, kEyeTools_LeftDrag, kEyeTools_LeftSelect, kEyeTools_Zoom,
  kEyeTools_CalibrationUpdate, kEyeTools_RightClick, kEyeTools_RightSelect, kEyeTools_Help,
  kEyeTools_Settings, kEyeTools_Home, kEyeTools_BlinkClick, kEyeTools_Pause, kEyeTools_Dwell,
  kEyeTools_ZoomLock, kEyeTools_Minimize, kEyeTools_MoveUpDown, kEyeTools_MoveLeftRight,
  kDisableControlCount
};
// clang-format on
static_assert(kDisableControlCount == 64);

// Group and control of each entry, in table order.
// clang-format off
inline constexpr std::array<const char*, kDisableControlCount> kDisableControlNames = {
    "Main_EnableEyeControl", "Main_ViewFullSize", "Main_Settings", "Main_Calibrate",
    "Main_Pause", "Main_EyeTools", "Main_Exit",
    "Calibration_TargetTime", "Calibration_CalibrationType", "Calibration_ViewFullSize",
    "Calibration_Calibrate", "Calibration_Distance_Calibrate",
    "Clicking_SingleClick", "Clicking_DoubleClick", "Clicking_CancelTime",
    "Clicking_BothEyesRequired", "Clicking_AudibleFeedback", "Clicking_DwellArea",
    "Clicking_DwellTime", "Clicking_ZoomFactor", "Clicking_ClickDelay",
    "Toolbar_ButtonWidth", "Toolbar_ButtonHeight", "Toolbar_Language", "Toolbar_DisplayStyle",
    "Users_UserList", "Users_Add", "Users_Copy", "Users_Rename", "Users_Import", "Users_Export",
    "Users_Delete",
    "Camera_Gain", "Camera_GainType", "Camera_Configuration", "Camera_GeometrySettings",
    "Camera_Reconfigure",
    "Processing_EnableImageCapture", "Processing_EnableImageProcessing",
    "Processing_EnableImageDisplay", "Processing_EnableClickProcessing",
    "Processing_EnableCursorMovement", "Processing_Smoothing", "Processing_EyeMethod",
    "Processing_SaveImage", "Processing_OpenImage", "Processing_Priority",
    "EyeTools_LeftDoubleClick", "EyeTools_LeftDrag", "EyeTools_LeftSelect", "EyeTools_Zoom",
    "EyeTools_CalibrationUpdate", "EyeTools_RightClick", "EyeTools_RightSelect", "EyeTools_Help",
    "EyeTools_Settings", "EyeTools_Home", "EyeTools_BlinkClick", "EyeTools_Pause",
    "EyeTools_Dwell", "EyeTools_ZoomLock", "EyeTools_Minimize", "EyeTools_MoveUpDown",
    "EyeTools_MoveLeftRight"};
// clang-format on

struct LiveOptions {
  ClickingOptions clicking;
  CalibrationOptions calibration;
  ProcessingOptions processing;
  CameraOptions camera;
  ToolbarOptions toolbar;

  std::int32_t CustomParams_CustomWidth;   // camera image width, pixels
  std::int32_t CustomParams_CustomHeight;  // camera image height, pixels
  double CustomParams_ExposureMs;
  std::int32_t CustomParams_Binning;  // -4, -2, -1, 1, 2 or 4 (never 0 after validation)
  std::int32_t CustomParams_FullFrameBandwidth;
  std::int32_t CustomParams_TrackingFrameBandwidth;
  double CustomParams_TrackingMoveThresholdPer;  // percent
  bool CustomParams_DoAdditionalProcessing;
  bool CustomParams_UseMedianFilter;
  std::int32_t CustomParams_Configuration;
  std::int32_t CustomParams_NumStdDevSamples;
  std::int32_t CustomParams_ImageProcAlgorithm;
  std::int32_t CustomParams_ImageSource;
  std::int32_t CustomParams_FilterMode;
  double CustomParams_EyeRadiusLeft;
  double CustomParams_EyeRadiusRight;
  double CustomParams_UserDistance;  // cm
  std::int32_t CustomParams_BandwidthMode;

  std::int32_t DisableControls[kDisableControlCount];  // ControlMode of each DisableControl
};

static_assert(offsetof(LiveOptions, clicking) == 0);
static_assert(offsetof(LiveOptions, calibration) == 40);
static_assert(offsetof(LiveOptions, processing) == 48);
static_assert(offsetof(LiveOptions, camera) == 72);
static_assert(offsetof(LiveOptions, toolbar) == 112);
static_assert(offsetof(LiveOptions, CustomParams_CustomWidth) == 124);
static_assert(offsetof(LiveOptions, CustomParams_CustomHeight) == 128);
static_assert(offsetof(LiveOptions, CustomParams_ExposureMs) == 136);
static_assert(offsetof(LiveOptions, CustomParams_Binning) == 144);
static_assert(offsetof(LiveOptions, CustomParams_FullFrameBandwidth) == 148);
static_assert(offsetof(LiveOptions, CustomParams_TrackingFrameBandwidth) == 152);
static_assert(offsetof(LiveOptions, CustomParams_TrackingMoveThresholdPer) == 160);
static_assert(offsetof(LiveOptions, CustomParams_DoAdditionalProcessing) == 168);
static_assert(offsetof(LiveOptions, CustomParams_UseMedianFilter) == 169);
static_assert(offsetof(LiveOptions, CustomParams_Configuration) == 172);
static_assert(offsetof(LiveOptions, CustomParams_NumStdDevSamples) == 176);
static_assert(offsetof(LiveOptions, CustomParams_ImageProcAlgorithm) == 180);
static_assert(offsetof(LiveOptions, CustomParams_ImageSource) == 184);
static_assert(offsetof(LiveOptions, CustomParams_FilterMode) == 188);
static_assert(offsetof(LiveOptions, CustomParams_EyeRadiusLeft) == 192);
static_assert(offsetof(LiveOptions, CustomParams_EyeRadiusRight) == 200);
static_assert(offsetof(LiveOptions, CustomParams_UserDistance) == 208);
static_assert(offsetof(LiveOptions, CustomParams_BandwidthMode) == 216);
static_assert(offsetof(LiveOptions, DisableControls) == 220);
static_assert(sizeof(LiveOptions) == 480);

}  // namespace vistrel
