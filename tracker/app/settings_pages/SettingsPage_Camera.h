// The camera page of the settings sheet for FlyCapture and other cameras (an advanced page): the
// camera geometry, the frame rate, the gain, the bus bandwidth and the image height (the region
// of interest) in percent, and Reconfigure. Edits go into the sheet's options copy; the camera
// layer applies them after Apply, when the options are published. User-interface thread only.
#pragma once

#include <cstdint>

#include "CameraSettingsPage.h"

namespace vistrel {

class SettingsPage_Camera : public CameraSettingsPage {
  Q_OBJECT

 public:
  SettingsPage_Camera(Settings& sheet, SettingsPageServices& services);

  void ApplyControlModes() override;
  bool IsModified() const override;
  void OptionsToControls() override;

  void OnBandwidthArrow(int delta);
  void OnImageHeightArrow(int delta);
  // The gain method list's selection changed.
  void OnGainMethodSelected();

 protected:
  void OnInitDialog() override;

 private:
  void ExchangeData();
  void EnableGainArrows();

  std::uint32_t bandwidthPercent_ = 100;
  std::uint32_t roiHeightPercent_ = 23;
  QLineEdit* bandwidthText_ = nullptr;
  QLineEdit* imageHeightText_ = nullptr;
};

}  // namespace vistrel
