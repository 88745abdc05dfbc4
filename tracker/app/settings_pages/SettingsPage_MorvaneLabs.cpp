// The Labs page: tracking statistics every frame and the device camera's algorithm choice.
#include "SettingsPage_MorvaneLabs.h"

#include <sondrel2/SondrelFrameData.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

#include "ClassicLocale.h"
#include "Settings.h"
#include "Sondrel2Binding.h"

namespace vistrel {
namespace {

// Five characters wide, no decimals, then " %". For example, 87.6 shows as "   88 %".
std::string Percent(double value) { return FormatClassic("%5.0lf %%", value); }

}  // namespace

// The case is chosen in this order. Unbound: full-frame shows the configured bus bandwidth. Bound
// with a non-zero binning query: full-frame shows the frame's bandwidth. In both cases tracking is
// 0.
void UpdateLabsFrequencies(LabsFrequencies& frequencies, bool deviceLibraryBound,
                           int binningQueryResult, const SondrelFrameData& frame,
                           std::int32_t busBandwidthPercent) {
  if (!deviceLibraryBound) {
    frequencies.fullFramePercent = static_cast<std::uint32_t>(busBandwidthPercent);
    frequencies.trackingPercent = 0;
    return;
  }
  if (binningQueryResult != 0) {
    frequencies.fullFramePercent = frame.bandwidthPercent;
    frequencies.trackingPercent = 0;
    return;
  }
  // A frame counts as full when its ROI equals its size, and only the matching field is written.
  // The other field keeps its earlier value, which is why the frequencies live in PagesMemory.
  // Example: a 640x480 frame with a 640x480 ROI at 30 sets fullFramePercent to 30 and leaves
  // trackingPercent as it was.
  const bool fullFrame =
      frame.widthPix == frame.roiWidthPix && frame.heightPix == frame.roiHeightPix;
  (fullFrame ? frequencies.fullFramePercent : frequencies.trackingPercent) = frame.bandwidthPercent;
}

LabsTexts ComputeLabsTexts(const FrameStatistics& statistics, const LabsFrequencies& frequencies) {
  LabsTexts texts;
  texts.cameraFps = FormatClassic("%5.0lf fps", statistics.cameraFramesPerSecond);
  // With a camera rate of 0 the division gives infinity or NaN, and the text shows "-". Example:
  // 90 tracker fps over 120 camera fps gives 75, shown as "   75 %".
  const double share = statistics.trackerFramesPerSecond * 100.0 / statistics.cameraFramesPerSecond;
  texts.trackerPercent = statistics.cameraFramesPerSecond != 0.0 && std::isfinite(share)
                             ? Percent(share)
                             : std::string("-");
  texts.leftFound = Percent(statistics.leftFoundPercent);
  texts.rightFound = Percent(statistics.rightFoundPercent);
  texts.fullFrame = FormatClassic("%5u %%", frequencies.fullFramePercent);
  texts.tracking = FormatClassic("%5u %%", frequencies.trackingPercent);
  return texts;
}

// Built once, on the first call. OnInitDialog lists only 0, 2 and 3, so 1 and 4 are known here but
// cannot be chosen. The doubled backslash in the source is a single backslash in the name.
const std::map<std::int32_t, std::string>& LabsAlgorithmNames() {
  static const std::map<std::int32_t, std::string> names = {{0, "Legacy"},
                                                            {1, "Legacy with FPGA PCS"},
                                                            {2, "FPGA PCS"},
                                                            {3, "FPGA\\Legacy Hybrid"},
                                                            {4, "FPGA PCS with Legacy CRS"}};
  return names;
}

SettingsPage_MorvaneLabs::SettingsPage_MorvaneLabs(Settings& sheet, SettingsPageServices& services)
    : SettingsPageTemplate(1252, "IDD_SettingsPage_MorvaneLabs", sheet), services_(services) {
  controlNames = {{1711, "IDC_grpDebugInfo"},       {1720, "IDC_cameraFPSTitle"},
                  {1721, "IDC_VistrelFPSTitle"},    {1722, "IDC_eyeFoundTitle"},
                  {1729, "IDC_FullFrameFreqTitle"}, {1731, "IDC_TrackingFreqTitle"}};

  auto* statistics = Register(1711, "IDC_grpDebugInfo", new QGroupBox(this));
  auto* grid = new QGridLayout(statistics);
  struct Row {
    int labelId;
    const char* labelName;
    const char* text;
    int valueIds[2];
    const char* valueNames[2];
  };
  // A value id of 0 ends a row's values. Only the eye row has two, left then right.
  const Row rows[] = {
      {1720, "IDC_cameraFPSTitle", "Camera FPS:", {1716, 0}, {"IDC_cameraFPS", nullptr}},
      {1721, "IDC_VistrelFPSTitle", "Software FPS %:", {1717, 0}, {"IDC_VistrelFPS", nullptr}},
      {1722,
       "IDC_eyeFoundTitle",
       "Eye Detection %:",
       {1718, 1719},
       {"IDC_leftEyeFound", "IDC_rightEyeFound"}},
      {1729,
       "IDC_FullFrameFreqTitle",
       "Full Frame Frequency:",
       {1732, 0},
       {"IDC_FullFrameFreq", nullptr}},
      {1731,
       "IDC_TrackingFreqTitle",
       "Tracking Frequency:",
       {1733, 0},
       {"IDC_TrackingFreq", nullptr}},
  };
  // value runs across all rows and fills values_ in the order cameraFps, tracker %, left, right,
  // full frame, tracking. OnTrackerUpdate writes its six texts in that same order.
  int value = 0;
  int row = 0;
  for (const Row& r : rows) {
    grid->addWidget(Register(r.labelId, r.labelName, new QLabel(r.text, statistics)), row, 0);
    for (int column = 0; column < 2 && r.valueIds[column] != 0; ++column) {
      values_[value] =
          Register(r.valueIds[column], r.valueNames[column], new QLabel("0", statistics));
      values_[value]->setAlignment(Qt::AlignRight);
      grid->addWidget(values_[value++], row, column + 1);
    }
    ++row;
  }

  auto* processing =
      Register(1710, "IDC_grpImageProcessing", new QGroupBox("Image Processing", this));
  auto* processingRow = new QHBoxLayout(processing);
  processingRow->addWidget(
      Register(1743, "IDC_txtAlgorithmTypeLabel", new QLabel("Algorithm Type:", processing)));
  algorithmList_ = Register(1157, "IDC_cmbAlgorithmType", new QComboBox(processing));
  processingRow->addWidget(algorithmList_, 1);
  connect(algorithmList_, &QComboBox::activated, this,
          &SettingsPage_MorvaneLabs::OnAlgorithmSelected);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(statistics);
  layout->addWidget(processing);
  layout->addStretch(1);
}

void SettingsPage_MorvaneLabs::OnInitDialog() {
  SettingsPageTemplate::OnInitDialog();
  // The names are added untranslated, before Translate runs. OnAlgorithmSelected maps the chosen
  // text back to a value through those names.
  for (const std::int32_t listed : {0, 2, 3}) {
    algorithmList_->addItem(QString::fromStdString(LabsAlgorithmNames().at(listed)));
  }
  for (QLabel* shown : values_) shown->setText("0");
  Translate();
  OptionsToControls();
  ApplyControlModes();
}

// The processing group is always given the shown mode.
void SettingsPage_MorvaneLabs::ApplyControlModes() { SetModes(kControlShown, {1710}); }

void SettingsPage_MorvaneLabs::OptionsToControls() {
  if (!hasWindow()) return;
  const LiveOptions& copy = Options();
  const auto name = LabsAlgorithmNames().find(copy.CustomParams_ImageProcAlgorithm);
  // An algorithm value missing from the map, or not listed (1 or 4), leaves no selection.
  algorithmList_->setCurrentIndex(
      name == LabsAlgorithmNames().end()
          ? -1
          : algorithmList_->findText(QString::fromStdString(name->second), Qt::MatchExactly));
  // No control on this page shows these four options; the page only copies them into members.
  // IsModified still compares them.
  doAdditionalProcessing_ = copy.CustomParams_DoAdditionalProcessing;
  useMedianFilter_ = copy.CustomParams_UseMedianFilter;
  numStdDevSamples_ = copy.CustomParams_NumStdDevSamples;
  imageSource_ = copy.CustomParams_ImageSource;
}

void SettingsPage_MorvaneLabs::OnAlgorithmSelected() {
  const std::string text = algorithmList_->currentText().toStdString();
  std::int32_t algorithm = 0;
  // The whole map is searched by name. When no name matches, the copy is set to 0.
  for (const auto& [value, name] : LabsAlgorithmNames()) {
    if (name == text) algorithm = value;
  }
  Options().CustomParams_ImageProcAlgorithm = algorithm;
}

bool SettingsPage_MorvaneLabs::IsModified() const {
  const LiveOptions& copy = Options();
  const LiveOptions& live = LiveBlock();
  return copy.CustomParams_DoAdditionalProcessing != live.CustomParams_DoAdditionalProcessing ||
         copy.CustomParams_UseMedianFilter != live.CustomParams_UseMedianFilter ||
         copy.CustomParams_NumStdDevSamples != live.CustomParams_NumStdDevSamples ||
         copy.CustomParams_ImageProcAlgorithm != live.CustomParams_ImageProcAlgorithm ||
         copy.CustomParams_ImageSource != live.CustomParams_ImageSource;
}

int SettingsPage_MorvaneLabs::OnTrackerUpdate(FrameState& frame) {
  Sondrel2Binding& library = services_.DeviceLibrary();
  const bool bound = library.isBound();
  const auto isSupported = library.entries().SondrelDevice_IsSettingSupported;
  // The query runs only when the library is bound and has the entry. Otherwise kDeviceLibMissing
  // is passed in its place.
  const int binningQuery = bound && isSupported != nullptr
                               ? isSupported(library.device(), "DeviceBinning")
                               : kDeviceLibMissing;
  // The percentages keep their values between frames and between openings of the sheet.
  LabsFrequencies& frequencies = services_.PagesMemory().labs;
  // The bus bandwidth comes from the live block, not the copy, so unapplied edits on the camera
  // page do not show here.
  UpdateLabsFrequencies(frequencies, bound, binningQuery, library.frame(),
                        LiveBlock().camera.Camera_BusBandwidthPercentage);
  const LabsTexts texts = ComputeLabsTexts(services_.Statistics(), frequencies);
  const std::string* shown[] = {&texts.cameraFps,  &texts.trackerPercent, &texts.leftFound,
                                &texts.rightFound, &texts.fullFrame,      &texts.tracking};
  // The six texts go to values_ in the order the constructor filled it.
  for (int index = 0; index < 6; ++index) {
    values_[index]->setText(QString::fromStdString(*shown[index]));
  }
  return SettingsPageTemplate::OnTrackerUpdate(frame);
}

}  // namespace vistrel
