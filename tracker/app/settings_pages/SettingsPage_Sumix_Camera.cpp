// The Sumix camera page: presets, gain and the camera geometry.
#include "SettingsPage_Sumix_Camera.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>

namespace vistrel {

// The fields are, in the order they are copied in OnPresetSelected, width, height, exposure in ms,
// binning and move threshold. Configuration 1 gives 1304×304 with threshold 2.5, and any other
// value gives 1360×512 with 4.0.
CameraPreset StandardCameraPreset(int configuration) {
  return configuration == 1 ? CameraPreset{1304, 304, 10.0, 1, 2.5}
                            : CameraPreset{1360, 512, 10.0, 1, 4.0};
}

SettingsPage_Sumix_Camera::SettingsPage_Sumix_Camera(Settings& sheet,
                                                     SettingsPageServices& services)
    : CameraSettingsPage(1259, "IDD_SettingsPage_Sumix_Camera", sheet, services, 1.0) {
  controlNames = {{1709, "IDC_grpPerformance"},         {1564, "IDC_grpGain"},
                  {1686, "IDC_txtStatusFPSLabel"},      {1752, "IDC_btnReconfigureSumix"},
                  {1659, "IDC_grpFieldOfView"},         {1517, "IDC_grpPixelDensity"},
                  {1751, "IDC_grpPresetConfiguration"}, {1660, "IDC_txtFieldOfViewXLabel"},
                  {1662, "IDC_txtFieldOfViewYLabel"},   {1664, "IDC_txtPixelDensityXLabel"},
                  {1666, "IDC_txtPixelDensityYLabel"},  {1658, "IDC_txtStatusDistanceLabel"},
                  {1657, "IDC_txtStatusLensLabel"},     {1656, "IDC_txtStatusVersionLabel"}};
  // The configuration group holds the controls built by BuildCommonControls, with the preset list
  // placed in their extra grid.
  auto* configuration =
      Register(1751, "IDC_grpPresetConfiguration", new QGroupBox("Configuration", this));
  BuildCommonControls(configuration, 1752, "IDC_btnReconfigureSumix", "Operating Range:");
  // The Performance and Geometry Settings groups are registered but always hidden.
  Register(1709, "IDC_grpPerformance", new QGroupBox("Performance", this))->hide();
  Register(1716, "IDC_grpGeometrySettings", new QGroupBox("Geometry Settings", this))->hide();
  presetList_ = Register(1159, "IDC_cmbPresetConfiguration", new QComboBox(configuration));
  extraGrid_->addWidget(presetList_, 0, 0);
  // gainMethodList_ comes from BuildCommonControls, so it can only be connected after that call.
  connect(gainMethodList_, &QComboBox::activated, this,
          &SettingsPage_Sumix_Camera::OnGainMethodSelected);
  connect(presetList_, &QComboBox::activated, this, &SettingsPage_Sumix_Camera::OnPresetSelected);
}

void SettingsPage_Sumix_Camera::OnInitDialog() {
  SettingsPageTemplate::OnInitDialog();
  Translate();
  InitCommonControls(LiveBlock().CustomParams_Binning);
  for (const char* key : {"CONFIG_MOUSE_INPUT", "CONFIG_RESEARCH"}) {
    presetList_->addItem(QString::fromStdString(Text(key)));
  }
  // The third entry exists only while a remembered geometry is available. Without it, a stored
  // configuration of 2 selects nothing.
  if (services_.RememberedGeometry().available) {
    presetList_->addItem(QString::fromStdString(Text("CONFIG_OTHER")));
  }
  OptionsToControls();
}

void SettingsPage_Sumix_Camera::OptionsToControls() {
  if (!hasWindow()) return;
  const LiveOptions& copy = Options();
  // The gain value is loaded first so that ShowGain, run by the handler below, shows it.
  gainValue_ = copy.camera.Camera_GainValue;
  const std::int32_t method = copy.camera.Camera_GainMethod;
  // A method other than 0 or 1 selects nothing, and OnGainMethodSelected then stores -1 in the
  // copy.
  gainMethodList_->setCurrentIndex(method == 0 || method == 1 ? method : -1);
  const std::int32_t preset = copy.CustomParams_Configuration;
  presetList_->setCurrentIndex(preset >= 0 && preset < presetList_->count() ? preset : -1);
  OnGainMethodSelected();
  // Running the handler writes the preset's geometry into the copy again. For example,
  // configuration 1 resets the custom width and height to 1304 and 304.
  OnPresetSelected();
}

void SettingsPage_Sumix_Camera::OnGainMethodSelected() {
  const int method = gainMethodList_->currentIndex();
  Options().camera.Camera_GainMethod = method;
  // Method 0 disables the arrows. Method 1 enables them only while the gain mode is shown, and no
  // selection leaves them as they were.
  if (method == 0) {
    gainArrows_->setEnabled(false);
  } else if (method == 1 && Mode(kCamera_Gain) == kControlShown) {
    gainArrows_->setEnabled(true);
  }
  ShowGain();
}

void SettingsPage_Sumix_Camera::OnPresetSelected() {
  LiveOptions& copy = Options();
  const int selected = presetList_->currentIndex();
  copy.CustomParams_Configuration = selected;
  // With no selection (-1), the -1 is stored and the geometry fields keep their values. Entry 2
  // takes the remembered geometry in place of a standard preset.
  if (selected == 0 || selected == 1 || selected == 2) {
    CameraPreset preset = StandardCameraPreset(selected);
    if (selected == 2) {
      const CustomGeometry remembered = services_.RememberedGeometry();
      preset = {remembered.widthPix, remembered.heightPix, remembered.exposureMs,
                remembered.binning, remembered.moveThresholdPer};
    }
    copy.CustomParams_CustomWidth = preset.widthPix;
    copy.CustomParams_CustomHeight = preset.heightPix;
    copy.CustomParams_ExposureMs = preset.exposureMs;
    copy.CustomParams_Binning = preset.binning;
    copy.CustomParams_TrackingMoveThresholdPer = preset.moveThresholdPer;
  }
  ApplyControlModes();
  ShowGain();
}

bool SettingsPage_Sumix_Camera::IsModified() const {
  const LiveOptions& copy = Options();
  const LiveOptions& live = LiveBlock();
  // The gain value counts as a change only when the live method is 1. The preset's geometry is not
  // compared, only the configuration index.
  return copy.camera.Camera_GainMethod != live.camera.Camera_GainMethod ||
         copy.CustomParams_Configuration != live.CustomParams_Configuration ||
         (live.camera.Camera_GainMethod == 1 &&
          copy.camera.Camera_GainValue != live.camera.Camera_GainValue);
}

void SettingsPage_Sumix_Camera::ApplyControlModes() {
  const std::int32_t gain = Mode(kCamera_Gain);
  const std::int32_t gainType = Mode(kCamera_GainType);
  SetModes(gain, {1653, 1740});
  SetModes(gainType, {1157});
  // The Gain group takes the shared mode when both gain modes agree, and otherwise stays shown.
  SetModes(gain == gainType ? gain : kControlShown, {1564});
  SetModes(Mode(kCamera_Configuration), {1159, 1751});
  // SetModes may have enabled the arrows, so they are disabled again while method 0 is selected.
  if (hasWindow() && gainMethodList_->currentIndex() == 0) gainArrows_->setEnabled(false);
}

}  // namespace vistrel
