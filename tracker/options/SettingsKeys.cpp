// The settings key table of the tracker with its defaults, ranges and files.
#include "SettingsKeys.h"

#include "LiveOptions.h"

namespace vistrel {
namespace {

// Byte offsets of the five shared records inside LiveOptions. Each key's offset is the record's
// offset plus the field's offset within its record, so it points at the value from the start of
// the whole block; for example, a calibration field lies at 40 plus its place in
// CalibrationOptions.
constexpr std::size_t kClicking = offsetof(LiveOptions, clicking);
constexpr std::size_t kCalibration = offsetof(LiveOptions, calibration);
constexpr std::size_t kProcessing = offsetof(LiveOptions, processing);
constexpr std::size_t kCamera = offsetof(LiveOptions, camera);
constexpr std::size_t kToolbar = offsetof(LiveOptions, toolbar);

using T = SettingType;
using F = SettingFile;

// Builds a key whose range flag is off and whose two bounds are set to 0. The braces fill
// SettingKey's members in their declared order (name, type, offset, default, range flag, low,
// high, file), so that order must match the struct.
SettingKey Unranged(const char* name, SettingType type, std::size_t offset, double defaultValue,
                    SettingFile file) {
  return {name, type, offset, defaultValue, false, 0, 0, file};
}

// The same as Unranged, but with the range flag on and the given low and high bounds.
SettingKey Ranged(const char* name, SettingType type, std::size_t offset, double defaultValue,
                  double low, double high, SettingFile file) {
  return {name, type, offset, defaultValue, true, low, high, file};
}

// Each macro yields a field's byte offset within the whole LiveOptions, not within its own record.
#define CLICK(field) kClicking + offsetof(ClickingOptions, field)
#define CALIB(field) kCalibration + offsetof(CalibrationOptions, field)
#define PROC(field) kProcessing + offsetof(ProcessingOptions, field)
#define CAM(field) kCamera + offsetof(CameraOptions, field)
#define TOOL(field) kToolbar + offsetof(ToolbarOptions, field)
// The CustomParams fields and DisableControls sit directly in LiveOptions, so their offset is
// taken from it straight, with no record offset added.
#define CUSTOM(field) offsetof(LiveOptions, field)

// Lists 51 named keys first, then one key for each of the 64 control-disable entries, 115 keys in
// all. Every default and bound is held as a double whatever the key's type; for example,
// Dwell_Time has default 15 and range 2 to 50.
std::vector<SettingKey> BuildTable() {
  // clang-format off
  std::vector<SettingKey> keys = {
      Unranged("Click_AudibleFeedback", T::kBool, CLICK(Click_AudibleFeedback), 0, F::kUser),
      Ranged("Click_Delay", T::kUInt32, CLICK(Click_Delay), 100, 0, 1000, F::kSystem),
      Ranged("Click_ZoomFactor", T::kUInt32, CLICK(Click_ZoomFactor), 4, 2, 10, F::kUser),
      Ranged("Click_Method", T::kInt32, CLICK(Click_Method), 0, 0, 2, F::kUser),
      Ranged("Blink_PrimaryTime", T::kUInt32, CLICK(Blink_PrimaryTime), 3, 1, 20, F::kUser),
      Ranged("Blink_SecondaryTime", T::kUInt32, CLICK(Blink_SecondaryTime), 9, 0, 20, F::kUser),
      Ranged("Blink_CancelTime", T::kUInt32, CLICK(Blink_CancelTime), 8, 1, 20, F::kUser),
      Unranged("Blink_EnableSecondaryClick", T::kBool, CLICK(Blink_EnableSecondaryClick), 0, F::kUser),
      Unranged("Blink_BothEyesRequired", T::kBool, CLICK(Blink_BothEyesRequired), 1, F::kUser),
      Unranged("Blink_VisualFeedback", T::kBool, CLICK(Blink_VisualFeedback), 1, F::kUser),
      Ranged("Dwell_BoxSize", T::kUInt32, CLICK(Dwell_BoxSize), 18, 5, 50, F::kUser),
      Ranged("Dwell_Time", T::kUInt32, CLICK(Dwell_Time), 15, 2, 50, F::kUser),
      Ranged("Calibration_TargetTime", T::kInt32, CALIB(Calibration_TargetTime), 13, 2, 100, F::kUser),
      Ranged("Calibration_Style", T::kInt32, CALIB(Calibration_Style), 2, 0, 2, F::kUser),
      Ranged("Processing_SmoothingFactor", T::kUInt32, PROC(Processing_SmoothingFactor), 65, 1, 200, F::kUser),
      Ranged("Processing_EyesToProcess", T::kInt32, PROC(Processing_EyesToProcess), 2, 0, 3, F::kUser),
      Unranged("Processing_EnableCapture", T::kBool, PROC(Processing_EnableCapture), 1, F::kSystem),
      Unranged("Processing_EnableProcessing", T::kBool, PROC(Processing_EnableProcessing), 1, F::kSystem),
      Unranged("Processing_EnableDisplay", T::kBool, PROC(Processing_EnableDisplay), 1, F::kSystem),
      Unranged("Processing_EnableCursorMovement", T::kBool, PROC(Processing_EnableCursorMovement), 1, F::kSystem),
      Unranged("Processing_EnableClicking", T::kBool, PROC(Processing_EnableClicking), 1, F::kSystem),
      Ranged("Processing_MaxProcessTime", T::kUInt32, PROC(Processing_MaxProcessTime), 50, 5, 500, F::kSystem),
      Ranged("Processing_ProcessPriority", T::kInt32, PROC(Processing_ProcessPriority), 3, 0, 3, F::kSystem),
      Ranged("Camera_BusBandwidthPercentage", T::kUInt32, CAM(Camera_BusBandwidthPercentage), 80, 10, 100, F::kSystem),
      Ranged("Camera_ImageROIPercentage", T::kUInt32, CAM(Camera_ImageROIPercentage), 26, 10, 100, F::kSystem),
      Ranged("Camera_GainMethod", T::kInt32, CAM(Camera_GainMethod), 0, 0, 1, F::kSystem),
      Ranged("Camera_GainValue", T::kDouble, CAM(Camera_GainValue), 30, 0, 100, F::kSystem),
      Ranged("Camera_GPIO_1", T::kInt32, CAM(Camera_GPIO_1), 1, 0, 2, F::kSystem),
      Ranged("Camera_GPIO_2", T::kInt32, CAM(Camera_GPIO_2), 2, 0, 2, F::kSystem),
      Ranged("Camera_GPIO_3", T::kInt32, CAM(Camera_GPIO_3), 0, 0, 2, F::kSystem),
      Ranged("Toolbar_ButtonSizeX", T::kUInt32, TOOL(Toolbar_ButtonSizeX), 17, 5, 50, F::kUser),
      Ranged("Toolbar_ButtonSizeY", T::kUInt32, TOOL(Toolbar_ButtonSizeY), 14, 5, 50, F::kUser),
      Ranged("Toolbar_ImageDisplayType", T::kInt32, TOOL(Toolbar_ImageDisplayType), 0, 0, 1, F::kUser),
      Unranged("CustomParams_CustomWidth", T::kInt32, CUSTOM(CustomParams_CustomWidth), 1360, F::kSystem),
      Unranged("CustomParams_CustomHeight", T::kInt32, CUSTOM(CustomParams_CustomHeight), 512, F::kSystem),
      Ranged("CustomParams_ExposureMs", T::kDouble, CUSTOM(CustomParams_ExposureMs), 10.0, 0, 50, F::kSystem),
      Unranged("CustomParams_Binning", T::kInt32, CUSTOM(CustomParams_Binning), 1, F::kSystem),
      Ranged("CustomParams_FullFrameBandwidth", T::kInt32, CUSTOM(CustomParams_FullFrameBandwidth), 20, 0, 100, F::kSystem),
      Ranged("CustomParams_TrackingFrameBandwidth", T::kInt32, CUSTOM(CustomParams_TrackingFrameBandwidth), 30, 0, 100, F::kSystem),
      Ranged("CustomParams_TrackingMoveThresholdPer", T::kDouble, CUSTOM(CustomParams_TrackingMoveThresholdPer), 4.0, 0, 50, F::kSystem),
      Unranged("CustomParams_DoAdditionalProcessing", T::kBool, CUSTOM(CustomParams_DoAdditionalProcessing), 0, F::kSystem),
      // No default of its own in the files' history; false, like every other switch that is off.
      Unranged("CustomParams_UseMedianFilter", T::kBool, CUSTOM(CustomParams_UseMedianFilter), 0, F::kSystem),
      Ranged("CustomParams_Configuration", T::kInt32, CUSTOM(CustomParams_Configuration), 0, 0, 1, F::kSystem),
      Ranged("CustomParams_NumStdDevSamples", T::kInt32, CUSTOM(CustomParams_NumStdDevSamples), 15, 1, 100, F::kSystem),
      Ranged("CustomParams_ImageProcAlgorithm", T::kInt32, CUSTOM(CustomParams_ImageProcAlgorithm), 3, 0, 4, F::kSystem),
      Ranged("CustomParams_ImageSource", T::kInt32, CUSTOM(CustomParams_ImageSource), 0, 0, 15, F::kNotSaved),
      Ranged("CustomParams_FilterMode", T::kInt32, CUSTOM(CustomParams_FilterMode), 5, 0, 5, F::kUser),
      Ranged("CustomParams_EyeRadiusLeft", T::kDouble, CUSTOM(CustomParams_EyeRadiusLeft), 0.75, 0, 10, F::kUserWithDevice),
      Ranged("CustomParams_EyeRadiusRight", T::kDouble, CUSTOM(CustomParams_EyeRadiusRight), 0.75, 0, 10, F::kUserWithDevice),
      Unranged("CustomParams_UserDistance", T::kDouble, CUSTOM(CustomParams_UserDistance), 55.0, F::kSystem),
      Ranged("CustomParams_BandwidthMode", T::kInt32, CUSTOM(CustomParams_BandwidthMode), 0, 0, 1, F::kSystem),
  };
  // clang-format on
  for (int i = 0; i < kDisableControlCount; ++i) {
    // Entry i is the i-th int32 of DisableControls. For example, kMain_Exit (6) lies at 220 + 6 ×
    // 4 = 244. Its range 0 to 2 covers the ControlMode values kControlShown to kControlHidden, and
    // its default 0 shows the control enabled.
    keys.push_back(Ranged("", T::kInt32, CUSTOM(DisableControls) + i * sizeof(std::int32_t), 0, 0,
                          2, F::kSystem));
    // The name is set after the key is built, from the entry's place in kDisableControlNames; for
    // example, entry 6 becomes "DisableControls_Main_Exit". The enum and the name array must
    // therefore stay in the same order.
    keys.back().name = std::string("DisableControls_") + kDisableControlNames[i];
  }
  // The 64 control keys follow the named keys, in table order.
  return keys;
}

#undef CLICK
#undef CALIB
#undef PROC
#undef CAM
#undef TOOL
#undef CUSTOM

}  // namespace

// The table is built once, on the first call; a function-local static is initialised only once
// even when several threads call at the same time. The reference, and any pointer into the table,
// stays valid for the rest of the program.
const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> keys = BuildTable();
  return keys;
}

// Searches every key in table order for an exact, case-sensitive match of the name. It returns the
// first match, or nullptr when no key has that name, including when the name is empty.
const SettingKey* FindSettingKey(const std::string& name) {
  for (const SettingKey& key : SettingKeys()) {
    // The pointer points into the static table, so the caller must not free it.
    if (key.name == name) return &key;
  }
  return nullptr;
}

}  // namespace vistrel
