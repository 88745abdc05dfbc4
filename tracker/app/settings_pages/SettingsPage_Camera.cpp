// The FlyCapture camera page: bandwidth, image height, gain and the camera geometry.
#include "SettingsPage_Camera.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "StepSpinValue.h"
#include "UpDownControl.h"

namespace vistrel {

// The Speed group, extraGrid_ and gainMethodList_ used below come from the CameraSettingsPage base
// and its BuildCommonControls call.
SettingsPage_Camera::SettingsPage_Camera(Settings& sheet, SettingsPageServices& services)
    : CameraSettingsPage(1249, "IDD_SettingsPage_Camera", sheet, services, 0.1) {
  controlNames = {{1655, "IDC_btnReconfigure"},         {1651, "IDC_grpSpeed"},
                  {1659, "IDC_grpFieldOfView"},         {1564, "IDC_grpGain"},
                  {1517, "IDC_grpPixelDensity"},        {1714, "IDC_grpConfiguration"},
                  {1681, "IDC_txtBandwidthLabel"},      {1660, "IDC_txtFieldOfViewXLabel"},
                  {1662, "IDC_txtFieldOfViewYLabel"},   {1664, "IDC_txtPixelDensityXLabel"},
                  {1666, "IDC_txtPixelDensityYLabel"},  {1680, "IDC_txtROIHeightLabel"},
                  {1658, "IDC_txtStatusDistanceLabel"}, {1686, "IDC_txtStatusFPSLabel"},
                  {1657, "IDC_txtStatusLensLabel"},     {1656, "IDC_txtStatusVersionLabel"}};
  auto* speed = Register(1651, "IDC_grpSpeed", new QGroupBox("Speed", this));
  BuildCommonControls(speed, 1655, "IDC_btnReconfigure", "Distance:");
  // The Configuration group is registered, so it has an id for modes and translation, but it is
  // never shown.
  Register(1714, "IDC_grpConfiguration", new QGroupBox("Configuration", this))->hide();

  // Adds one row to extraGrid_: a label, a read-only right-aligned text and horizontal arrows
  // whose deltaPos reaches the given handler. It returns the text so the page can fill it.
  auto addRow = [this, speed](int row, int labelId, const char* labelName, const char* label,
                              int textId, const char* textName, int arrowsId,
                              const char* arrowsName, void (SettingsPage_Camera::*handler)(int)) {
    extraGrid_->addWidget(Register(labelId, labelName, new QLabel(label, speed)), row, 0);
    auto* text = Register(textId, textName, new QLineEdit(speed));
    text->setReadOnly(true);
    text->setAlignment(Qt::AlignRight);
    extraGrid_->addWidget(text, row, 1);
    auto* arrows = Register(arrowsId, arrowsName, new UpDownControl(Qt::Horizontal, speed));
    connect(arrows, &UpDownControl::deltaPos, this, handler);
    extraGrid_->addWidget(arrows, row, 2);
    return text;
  };
  bandwidthText_ =
      addRow(0, 1681, "IDC_txtBandwidthLabel", "Bandwidth (%)", 1674, "IDC_txtBandwidth", 1616,
             "IDC_spnBandwidth", &SettingsPage_Camera::OnBandwidthArrow);
  imageHeightText_ =
      addRow(1, 1680, "IDC_txtROIHeightLabel", "Image Height (%)", 1673, "IDC_txtROIHeight", 1617,
             "IDC_spnROIHeight", &SettingsPage_Camera::OnImageHeightArrow);
  connect(gainMethodList_, &QComboBox::activated, this, &SettingsPage_Camera::OnGainMethodSelected);
}

// The base init runs first, then Translate, then the shared controls, then OptionsToControls,
// which needs the gain list filled before it selects.
void SettingsPage_Camera::OnInitDialog() {
  SettingsPageTemplate::OnInitDialog();
  Translate();
  InitCommonControls(1);
  OptionsToControls();
}

void SettingsPage_Camera::OptionsToControls() {
  if (!hasWindow()) return;
  CameraOptions& camera = Options().camera;
  bandwidthPercent_ = static_cast<std::uint32_t>(camera.Camera_BusBandwidthPercentage);
  roiHeightPercent_ = static_cast<std::uint32_t>(camera.Camera_ImageROIPercentage);
  gainValue_ = camera.Camera_GainValue;
  const std::int32_t method = camera.Camera_GainMethod;
  // Only methods 0 and 1 are selectable; any other value leaves no selection. Writing the index
  // back means the copy then holds -1 for such a value, and IsModified compares that -1 against
  // the live block.
  gainMethodList_->setCurrentIndex(method == 0 || method == 1 ? method : -1);
  camera.Camera_GainMethod = gainMethodList_->currentIndex();
  EnableGainArrows();
  ExchangeData();
}

void SettingsPage_Camera::ExchangeData() {
  // The texts always show the page's members, never the options directly. Every handler updates
  // the members and the copy, then calls this to redraw.
  bandwidthText_->setText(QString::number(bandwidthPercent_));
  imageHeightText_->setText(QString::number(roiHeightPercent_));
  ShowGain();
}

void SettingsPage_Camera::EnableGainArrows() {
  const int method = gainMethodList_->currentIndex();
  // Method 1 enables the gain arrows and method 0 disables them. With no selection the arrows keep
  // whatever state they had.
  if (method == 0 || method == 1) gainArrows_->setEnabled(method == 1);
}

void SettingsPage_Camera::OnGainMethodSelected() {
  Options().camera.Camera_GainMethod = gainMethodList_->currentIndex();
  EnableGainArrows();
  ExchangeData();
}

void SettingsPage_Camera::OnBandwidthArrow(int delta) {
  bandwidthPercent_ =
      static_cast<std::uint32_t>(StepSpinValue(bandwidthPercent_, 10, 100, 2, 1, delta));
  Options().camera.Camera_BusBandwidthPercentage = static_cast<std::int32_t>(bandwidthPercent_);
  ExchangeData();
}

void SettingsPage_Camera::OnImageHeightArrow(int delta) {
  roiHeightPercent_ =
      static_cast<std::uint32_t>(StepSpinValue(roiHeightPercent_, 10, 100, 2, 1, delta));
  Options().camera.Camera_ImageROIPercentage = static_cast<std::int32_t>(roiHeightPercent_);
  ExchangeData();
}

bool SettingsPage_Camera::IsModified() const {
  const CameraOptions& copy = Options().camera;
  const CameraOptions& live = LiveBlock().camera;
  // The gain value counts only when the live method is 1. Under method 0, a different gain value
  // in the copy does not make the page modified.
  return copy.Camera_BusBandwidthPercentage != live.Camera_BusBandwidthPercentage ||
         copy.Camera_GainMethod != live.Camera_GainMethod ||
         copy.Camera_ImageROIPercentage != live.Camera_ImageROIPercentage ||
         (live.Camera_GainMethod == 1 && copy.Camera_GainValue != live.Camera_GainValue);
}

void SettingsPage_Camera::ApplyControlModes() {
  const std::int32_t gain = Mode(kCamera_Gain);
  const std::int32_t gainType = Mode(kCamera_GainType);
  SetModes(Mode(kCamera_Reconfigure), {1655});
  SetModes(gain, {1653, 1740});
  SetModes(gainType, {1157});
  // The gain group takes a mode only when the gain and gain-type modes agree; otherwise it keeps
  // its previous mode.
  if (gain == gainType) SetModes(gain, {1564});
  // The gain mode alone would enable the arrows in automatic mode; the method has the last word.
  if (hasWindow()) EnableGainArrows();
}

}  // namespace vistrel
