// The five option records that the tracker publishes in the shared block and that client
// programs read or overwrite; the same records, in this order and layout, head the tracker's
// live options block. Their layout is fixed because unrelated processes read it.
#pragma once

#include <cstddef>
#include <cstdint>

static_assert(sizeof(bool) == 1, "option records store their switches as one-byte booleans");

// Click feedback, method and the blink and dwell timings (times in tenths of a second).
struct ClickingOptions {
  bool Click_AudibleFeedback;
  std::uint8_t padding1[3];
  std::int32_t Click_Delay;
  std::int32_t Click_ZoomFactor;
  std::int32_t Click_Method;
  std::int32_t Blink_PrimaryTime;
  std::int32_t Blink_SecondaryTime;
  std::int32_t Blink_CancelTime;
  bool Blink_EnableSecondaryClick;
  bool Blink_BothEyesRequired;
  bool Blink_VisualFeedback;
  std::uint8_t padding31;
  std::int32_t Dwell_BoxSize;
  std::int32_t Dwell_Time;
};
static_assert(sizeof(ClickingOptions) == 40);
static_assert(offsetof(ClickingOptions, Click_AudibleFeedback) == 0);
static_assert(offsetof(ClickingOptions, Click_Delay) == 4);
static_assert(offsetof(ClickingOptions, Click_ZoomFactor) == 8);
static_assert(offsetof(ClickingOptions, Click_Method) == 12);
static_assert(offsetof(ClickingOptions, Blink_PrimaryTime) == 16);
static_assert(offsetof(ClickingOptions, Blink_SecondaryTime) == 20);
static_assert(offsetof(ClickingOptions, Blink_CancelTime) == 24);
static_assert(offsetof(ClickingOptions, Blink_EnableSecondaryClick) == 28);
static_assert(offsetof(ClickingOptions, Blink_BothEyesRequired) == 29);
static_assert(offsetof(ClickingOptions, Blink_VisualFeedback) == 30);
static_assert(offsetof(ClickingOptions, Dwell_BoxSize) == 32);
static_assert(offsetof(ClickingOptions, Dwell_Time) == 36);

// How the calibration runs; the library reads both fields for client calibrations.
struct CalibrationOptions {
  std::int32_t Calibration_TargetTime;  // time on each target, tenths of a second
  std::int32_t Calibration_Style;       // 0 five targets, 1 nine, any other value sixteen
};
static_assert(sizeof(CalibrationOptions) == 8);
static_assert(offsetof(CalibrationOptions, Calibration_TargetTime) == 0);
static_assert(offsetof(CalibrationOptions, Calibration_Style) == 4);

// What the tracker's frame thread does with each frame.
struct ProcessingOptions {
  std::int32_t Processing_SmoothingFactor;
  std::int32_t Processing_EyesToProcess;  // 0 left eye only, 1 right eye only, 2 both
  bool Processing_EnableCapture;
  bool Processing_EnableProcessing;
  bool Processing_EnableDisplay;
  bool Processing_EnableCursorMovement;
  bool Processing_EnableClicking;
  std::uint8_t padding13[3];
  std::int32_t Processing_MaxProcessTime;
  std::int32_t Processing_ProcessPriority;
};
static_assert(sizeof(ProcessingOptions) == 24);
static_assert(offsetof(ProcessingOptions, Processing_SmoothingFactor) == 0);
static_assert(offsetof(ProcessingOptions, Processing_EyesToProcess) == 4);
static_assert(offsetof(ProcessingOptions, Processing_EnableCapture) == 8);
static_assert(offsetof(ProcessingOptions, Processing_EnableProcessing) == 9);
static_assert(offsetof(ProcessingOptions, Processing_EnableDisplay) == 10);
static_assert(offsetof(ProcessingOptions, Processing_EnableCursorMovement) == 11);
static_assert(offsetof(ProcessingOptions, Processing_EnableClicking) == 12);
static_assert(offsetof(ProcessingOptions, Processing_MaxProcessTime) == 16);
static_assert(offsetof(ProcessingOptions, Processing_ProcessPriority) == 20);

// Camera bandwidth, region of interest, gain and the three output lines. The two reserved
// words are carried unchanged and never interpreted.
struct CameraOptions {
  std::int32_t Camera_BusBandwidthPercentage;
  std::int32_t Camera_ImageROIPercentage;
  std::int32_t Camera_GainMethod;
  std::int32_t reserved12;
  double Camera_GainValue;
  std::int32_t Camera_GPIO_1;
  std::int32_t Camera_GPIO_2;
  std::int32_t Camera_GPIO_3;
  std::int32_t reserved36;
};
static_assert(sizeof(CameraOptions) == 40);
static_assert(offsetof(CameraOptions, Camera_BusBandwidthPercentage) == 0);
static_assert(offsetof(CameraOptions, Camera_ImageROIPercentage) == 4);
static_assert(offsetof(CameraOptions, Camera_GainMethod) == 8);
static_assert(offsetof(CameraOptions, reserved12) == 12);
static_assert(offsetof(CameraOptions, Camera_GainValue) == 16);
static_assert(offsetof(CameraOptions, Camera_GPIO_1) == 24);
static_assert(offsetof(CameraOptions, Camera_GPIO_2) == 28);
static_assert(offsetof(CameraOptions, Camera_GPIO_3) == 32);
static_assert(offsetof(CameraOptions, reserved36) == 36);

// Size of the tracker's tool buttons and how it shows the camera image.
struct ToolbarOptions {
  std::int32_t Toolbar_ButtonSizeX;
  std::int32_t Toolbar_ButtonSizeY;
  std::int32_t Toolbar_ImageDisplayType;
};
static_assert(sizeof(ToolbarOptions) == 12);
static_assert(offsetof(ToolbarOptions, Toolbar_ButtonSizeX) == 0);
static_assert(offsetof(ToolbarOptions, Toolbar_ButtonSizeY) == 4);
static_assert(offsetof(ToolbarOptions, Toolbar_ImageDisplayType) == 8);
