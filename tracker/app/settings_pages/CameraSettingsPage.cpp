// The camera pages' common controls: geometry texts, frame rate, gain and Reconfigure.
#include "CameraSettingsPage.h"

#include <sondrel2/SondrelFrameData.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdlib>

#include "CVideoCap.h"
#include "ClassicLocale.h"
#include "ImageResolution.h"
#include "Settings.h"
#include "Sondrel2Binding.h"
#include "StepSpinValue.h"
#include "UpDownControl.h"

namespace vistrel {
namespace {

// Gives pixels per cm; the field of view is in mm, so it is divided by 10 first. 1360 pixels over
// 340 mm gives 1360 / 34 = "40.0". A field of view of 0, or an infinite or NaN quotient, returns
// "-" instead.
std::string DensityText(std::int32_t pixels, double fieldOfViewMm) {
  const double density = pixels / (fieldOfViewMm / 10.0);
  if (fieldOfViewMm == 0.0 || !std::isfinite(density)) return "-";
  return FormatClassic("%2.1lf", density);
}

// Keeps up to 15 significant digits, so a gain of 0.1 shows as "0.1" rather than a long binary
// expansion.
QString RealText(double value) { return QString::fromStdString(FormatClassic("%.15g", value)); }

}  // namespace

CameraStatusTexts ComputeCameraStatusTexts(const DeviceTypeRow& row, const VideoCapSettings& video,
                                           std::int32_t binning) {
  // The image size is divided by this divisor before the density is computed, so a larger binning
  // gives fewer pixels per cm.
  const std::int32_t divisor = BinningDivisor(binning);
  // Truncates rather than rounds: 55.9 becomes 55 and the range reads "45 - 65 cm". For a distance
  // under 10 the lower end is held at 0, so 6 gives " 0 - 16 cm".
  const int distance = static_cast<int>(std::trunc(video.Distance));
  CameraStatusTexts texts;
  texts.model = row.model;
  // The lens is held in cm, so 1.6 shows as "16.0 mm".
  texts.lens = FormatClassic("%2.1lf mm", video.Lens * 10.0);
  texts.distance =
      FormatClassic("%2d - %2d cm", distance - 10 < 0 ? 0 : distance - 10, distance + 10);
  // The field of view is held in mm and shown in cm, so 340 gives "34.0".
  texts.fieldOfViewX = FormatClassic("%2.1lf", video.FOVXMM / 10.0);
  texts.fieldOfViewY = FormatClassic("%2.1lf", video.FOVYMM / 10.0);
  texts.densityX = DensityText(row.widthPix / divisor, video.FOVXMM);
  texts.densityY = DensityText(row.heightPix / divisor, video.FOVYMM);
  return texts;
}

std::string FrameRateText(double framesPerSecond) {
  // A rate of 0 means none has been measured yet; 29.6 fps shows as "30".
  if (framesPerSecond == 0.0 || !std::isfinite(framesPerSecond)) return "-";
  return FormatClassic("%1.0lf", framesPerSecond);
}

CameraSettingsPage::CameraSettingsPage(int dialogId, std::string sectionName, Settings& sheet,
                                       SettingsPageServices& services, double gainResolution)
    : SettingsPageTemplate(dialogId, std::move(sectionName), sheet),
      services_(services),
      gainResolution_(gainResolution) {}

void CameraSettingsPage::BuildCommonControls(QGroupBox* extra, int reconfigureId,
                                             const char* reconfigureName,
                                             const char* distanceLabel) {
  // Each control is registered with its dialog id and name and then returned, so it can be kept in
  // a member or placed in a grid at once.
  auto* gainGroup = Register(1564, "IDC_grpGain", new QGroupBox("Gain", this));
  auto* gainGrid = new QGridLayout(gainGroup);
  gainMethodList_ = Register(1157, "IDC_cmbGainMethod", new QComboBox(gainGroup));
  gainText_ = Register(1740, "IDC_txtGainValue", new QLineEdit(gainGroup));
  // The gain text is read-only; it changes only through the arrows and through the automatic gain
  // shown on tracker updates.
  gainText_->setReadOnly(true);
  gainText_->setAlignment(Qt::AlignRight);
  auto* arrows = Register(1653, "IDC_spnGainValue", new UpDownControl(Qt::Horizontal, gainGroup));
  gainArrows_ = arrows;
  // Each arrow click passes its delta to OnGainArrow, which steps, stores and shows the gain.
  connect(arrows, &UpDownControl::deltaPos, this, &CameraSettingsPage::OnGainArrow);
  gainGrid->addWidget(gainMethodList_, 0, 0, 1, 2);
  gainGrid->addWidget(gainText_, 1, 0);
  gainGrid->addWidget(arrows, 1, 1);

  auto* status = new QGroupBox(this);
  auto* statusGrid = new QGridLayout(status);
  struct Row {
    int labelId;
    const char* labelName;
    const char* label;
    int valueId;
    const char* valueName;
  };
  const Row rows[] = {
      {1656, "IDC_txtStatusVersionLabel", "Version:", 1690, "IDC_txtStatusVersion"},
      {1657, "IDC_txtStatusLensLabel", "Lens:", 1689, "IDC_txtStatusLens"},
      {1658, "IDC_txtStatusDistanceLabel", distanceLabel, 1688, "IDC_txtStatusDistance"},
      {1686, "IDC_txtStatusFPSLabel", "Frame Rate:", 1687, "IDC_txtStatusFPS"},
  };
  // The first three value labels go to statusTexts_[0..2], with the model under "Version:", then
  // lens, then distance; row has already been incremented when row - 1 is used as the index. The
  // frame-rate label is kept apart in rateText_ because each tracker update refreshes it.
  int row = 0;
  for (const Row& r : rows) {
    statusGrid->addWidget(Register(r.labelId, r.labelName, new QLabel(r.label, status)), row, 0);
    auto* value = Register(r.valueId, r.valueName, new QLabel(status));
    statusGrid->addWidget(value, row++, 1);
    if (r.valueId == 1687) {
      rateText_ = value;
    } else {
      statusTexts_[row - 1] = value;
    }
  }

  // Builds a titled two-row group and writes its two value labels through texts, which points into
  // statusTexts_. Field of view fills slots 3 and 4 and density fills 5 and 6, the order
  // InitCommonControls relies on.
  auto pairGroup = [this](int groupId, const char* groupName, const char* title,
                          const Row(&pair)[2], QLabel** texts) {
    auto* group = Register(groupId, groupName, new QGroupBox(title, this));
    auto* grid = new QGridLayout(group);
    for (int index = 0; index < 2; ++index) {
      grid->addWidget(Register(pair[index].labelId, pair[index].labelName,
                               new QLabel(pair[index].label, group)),
                      index, 0);
      texts[index] = Register(pair[index].valueId, pair[index].valueName, new QLabel(group));
      grid->addWidget(texts[index], index, 1);
    }
    return group;
  };
  const Row fieldOfView[2] = {
      {1660, "IDC_txtFieldOfViewXLabel", "X:", 1661, "IDC_txtFieldOfViewX"},
      {1662, "IDC_txtFieldOfViewYLabel", "Y:", 1663, "IDC_txtFieldOfViewY"}};
  const Row density[2] = {{1664, "IDC_txtPixelDensityXLabel", "X:", 1665, "IDC_txtPixelDensityX"},
                          {1666, "IDC_txtPixelDensityYLabel", "Y:", 1667, "IDC_txtPixelDensityY"}};
  auto* fieldOfViewGroup =
      pairGroup(1659, "IDC_grpFieldOfView", "Field of View (cm)", fieldOfView, &statusTexts_[3]);
  auto* densityGroup =
      pairGroup(1517, "IDC_grpPixelDensity", "Pixel Density (pix/cm)", density, &statusTexts_[5]);

  auto* reconfigure =
      Register(reconfigureId, reconfigureName, new QPushButton("Reconfigure", this));
  connect(reconfigure, &QPushButton::clicked, this, &CameraSettingsPage::OnReconfigure);
  // The page's own rows go into this grid on the extra group; constructing the layout with the
  // group installs it there.
  extraGrid_ = new QGridLayout(extra);

  // The page grid puts extras and gain across the top, status and field of view in the middle, and
  // Reconfigure and density at the bottom. The stretch on the empty fourth row keeps the three
  // rows packed at the top.
  auto* layout = new QGridLayout(this);
  layout->addWidget(extra, 0, 0);
  layout->addWidget(gainGroup, 0, 1);
  layout->addWidget(status, 1, 0);
  layout->addWidget(fieldOfViewGroup, 1, 1);
  layout->addWidget(densityGroup, 2, 1);
  layout->addWidget(reconfigure, 2, 0);
  layout->setRowStretch(3, 1);
}

void CameraSettingsPage::InitCommonControls(std::int32_t binning) {
  const std::string methods = "IDD_SettingsPage_Camera";
  // Automatic is added first so that its index 0 matches a Camera_GainMethod of 0, which
  // OnTrackerUpdate treats as automatic gain.
  gainMethodList_->addItem(
      QString::fromStdString(sheet().languages().GetLanguageText(methods, "CAM_GAIN_METHOD_AUTO")));
  gainMethodList_->addItem(QString::fromStdString(
      sheet().languages().GetLanguageText(methods, "CAM_GAIN_METHOD_MANUAL")));

  CVideoCap& camera = services_.Camera();
  const CameraStatusTexts texts =
      ComputeCameraStatusTexts(camera.currentRow(), *camera.storedChoice(), binning);
  // The same order as statusTexts_, so each text lands in the label built for it.
  const std::string* shown[] = {&texts.model,        &texts.lens,         &texts.distance,
                                &texts.fieldOfViewX, &texts.fieldOfViewY, &texts.densityX,
                                &texts.densityY};
  for (int index = 0; index < 7; ++index) {
    statusTexts_[index]->setText(QString::fromStdString(*shown[index]));
  }
  // Shown until the first tracker update writes the measured rate.
  rateText_->setText("0");
}

void CameraSettingsPage::ShowGain() { gainText_->setText(RealText(gainValue_)); }

void CameraSettingsPage::OnGainArrow(int delta) {
  // Steps from the current value with limits 0 and 100, a step of 2 and the resolution grid given
  // at construction. The result is then written into the options copy so the change is saved with
  // the rest.
  gainValue_ = StepSpinValue(gainValue_, 0.0, 100.0, 2.0, gainResolution_, delta);
  Options().camera.Camera_GainValue = gainValue_;
  ShowGain();
}

void CameraSettingsPage::OnReconfigure() {
  // Asks the sheet for a camera restart, naming this page's section and its message key.
  sheet().RequestRestart(sectionName(), "ConfigVidMessage", Settings::Restart::kCamera);
}

int CameraSettingsPage::OnTrackerUpdate(FrameState& frame) {
  rateText_->setText(
      QString::fromStdString(FrameRateText(services_.Statistics().cameraFramesPerSecond)));
  // Only in automatic mode is the shown gain replaced by the camera's own; in manual mode the
  // user's value stays.
  if (Options().camera.Camera_GainMethod == 0) {
    CVideoCap& camera = services_.Camera();
    // Device-library cameras report gain with each frame as an integer; other cameras give a
    // percentage, shown without decimals.
    if (camera.currentRow().kind == kDeviceLibrary) {
      const std::int32_t gain = services_.DeviceLibrary().frame().gain;
      gainValue_ = gain;
      gainText_->setText(QString::number(gain));
    } else {
      gainValue_ = camera.autoGainPercent();
      gainText_->setText(QString::fromStdString(FormatClassic("%1.0lf", gainValue_)));
    }
    // Keeping the copy's gain equal to what the camera uses means that a save after automatic gain
    // stores the value actually in effect.
    Options().camera.Camera_GainValue = gainValue_;
  }
  // The base class update runs last, and its result is returned.
  return SettingsPageTemplate::OnTrackerUpdate(frame);
}

}  // namespace vistrel
