// The camera page of the settings sheet for a Sumix camera, or a device-library camera that
// supports binning (an advanced page): the camera geometry, the frame rate, the gain, the
// camera-parameter preset and Reconfigure. Choosing a preset writes its image size, exposure,
// binning and tracking threshold into the sheet's options copy. User-interface thread only.
#pragma once

#include <cstdint>

#include "CameraSettingsPage.h"

namespace vistrel {

// A camera-parameter preset: what choosing it writes into the options copy.
struct CameraPreset {
  std::int32_t widthPix;
  std::int32_t heightPix;
  double exposureMs;
  std::int32_t binning;
  double moveThresholdPer;
};
// Presets 0 ("CONFIG_MOUSE_INPUT") and 1 ("CONFIG_RESEARCH"); 2 ("CONFIG_OTHER") is the
// geometry the user-settings loader remembered.
CameraPreset StandardCameraPreset(int configuration);

class SettingsPage_Sumix_Camera : public CameraSettingsPage {
  Q_OBJECT

 public:
  SettingsPage_Sumix_Camera(Settings& sheet, SettingsPageServices& services);

  void ApplyControlModes() override;
  bool IsModified() const override;
  void OptionsToControls() override;

  void OnGainMethodSelected();
  // The preset list's selection changed: stores it and writes the preset into the copy.
  void OnPresetSelected();

 protected:
  void OnInitDialog() override;

 private:
  QComboBox* presetList_ = nullptr;
};

}  // namespace vistrel
