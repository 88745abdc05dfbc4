// What the two camera pages of the settings sheet share (SettingsPage_Camera for FlyCapture and
// other cameras, SettingsPage_Sumix_Camera for Sumix and binning device cameras): the read-only
// camera geometry (model, lens, operating distance, field of view, pixel density), the measured
// frame rate, the gain method and manual gain, and Reconfigure, a restart request that clears
// the current camera so that the next start configures it again. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "DeviceTypeTable.h"
#include "SettingsPageServices.h"
#include "SettingsPageTemplate.h"
#include "VideoCapSettings.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vistrel {

// The geometry texts of a camera page. The pixel density divides the image size by the field
// of view in cm; the image size is first divided by the binning, a binning of 0 counting as 1.
// A field of view of 0 (or anything that leaves no finite density) shows a dash.
struct CameraStatusTexts {
  std::string model;
  std::string lens;      // the lens (cm) x 10, "%2.1lf mm"
  std::string distance;  // "%2d - %2d cm" around the distance truncated, the lower end at least 0
  std::string fieldOfViewX;  // cm, "%2.1lf"
  std::string fieldOfViewY;
  std::string densityX;  // pixels per cm, "%2.1lf"
  std::string densityY;
};
CameraStatusTexts ComputeCameraStatusTexts(const DeviceTypeRow& row, const VideoCapSettings& video,
                                           std::int32_t binning);
// The measured frame rate, "%1.0lf"; a dash while the rate is 0 (not measured) or not finite.
std::string FrameRateText(double framesPerSecond);

class CameraSettingsPage : public SettingsPageTemplate {
  Q_OBJECT

 public:
  // Gain limits: 0..100 in steps of 2 on the grid of gainResolution.
  CameraSettingsPage(int dialogId, std::string sectionName, Settings& sheet,
                     SettingsPageServices& services, double gainResolution);

  // Writes the measured frame rate; while the copy's gain method is automatic, shows the gain
  // the camera uses and keeps it as the copy's gain value; then the base update.
  int OnTrackerUpdate(FrameState& frame) override;

  void OnGainArrow(int delta);
  // Reconfigure: the camera restart request with the page's "ConfigVidMessage".
  void OnReconfigure();

  double gainValue() const { return gainValue_; }

 protected:
  // Lays out the common controls; the page adds its own rows to `extra` and names its
  // Reconfigure button.
  void BuildCommonControls(QGroupBox* extra, int reconfigureId, const char* reconfigureName,
                           const char* distanceLabel);
  // Fills the gain method list and writes the status texts (binning: the divisor of the image
  // size for the density, 1 on the FlyCapture page).
  void InitCommonControls(std::int32_t binning);
  // Member to the gain value text.
  void ShowGain();
  void ApplyGainModes();

  SettingsPageServices& services_;
  QComboBox* gainMethodList_ = nullptr;
  QLineEdit* gainText_ = nullptr;
  QWidget* gainArrows_ = nullptr;
  QGridLayout* extraGrid_ = nullptr;
  double gainValue_ = 60.0;
  const double gainResolution_;

 private:
  QLabel* rateText_ = nullptr;
  QLabel* statusTexts_[7] = {};  // model, lens, distance, fov x, fov y, density x, density y
};

}  // namespace vistrel
