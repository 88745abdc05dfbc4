// The Labs page of the settings sheet (an advanced page): the tracking statistics, refreshed
// every frame (camera frame rate, the tracker's share of it, how often each eye was found, how
// often full frames and tracking windows were grabbed), and the one setting it edits, the
// device-library camera's image-processing algorithm. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "SettingsPageServices.h"
#include "SettingsPageTemplate.h"

struct SondrelFrameData;
class QComboBox;
class QLabel;

namespace vistrel {

// One frame's update of the frequencies. With the device library bound and its "DeviceBinning"
// query answered 0 (supported), the frame record's bus bandwidth becomes the full-frame value
// when the frame has the size of its region of interest, else the tracking value, and the other
// keeps its value; bound but the query failed: full frame := the record's bandwidth, tracking
// := 0; not bound: full frame := the bus bandwidth option, tracking := 0.
void UpdateLabsFrequencies(LabsFrequencies& frequencies, bool deviceLibraryBound,
                           int binningQueryResult, const SondrelFrameData& frame,
                           std::int32_t busBandwidthPercent);

// The statistics texts of one frame. The tracker's share of the camera rate is a dash while the
// camera rate is 0 (not measured) or not a finite number, never NaN or infinity.
struct LabsTexts {
  std::string cameraFps;
  std::string trackerPercent;
  std::string leftFound;
  std::string rightFound;
  std::string fullFrame;
  std::string tracking;
};
LabsTexts ComputeLabsTexts(const FrameStatistics& statistics, const LabsFrequencies& frequencies);

// The algorithm names by value; 0, 2 and 3 are listed, 1 and 4 are known but never offered.
const std::map<std::int32_t, std::string>& LabsAlgorithmNames();

class SettingsPage_MorvaneLabs : public SettingsPageTemplate {
  Q_OBJECT

 public:
  SettingsPage_MorvaneLabs(Settings& sheet, SettingsPageServices& services);

  void ApplyControlModes() override;
  bool IsModified() const override;
  void OptionsToControls() override;
  int OnTrackerUpdate(FrameState& frame) override;

  // The algorithm list's selection changed: stores the value whose name the entry shows (0 when
  // none matches).
  void OnAlgorithmSelected();

 protected:
  void OnInitDialog() override;

 private:
  SettingsPageServices& services_;
  QComboBox* algorithmList_ = nullptr;
  QLabel* values_[6] = {};  // camera fps, tracker %, left %, right %, full frame, tracking
  // Loaded with the options but shown nowhere.
  bool doAdditionalProcessing_ = false;
  bool useMedianFilter_ = false;
  std::int32_t numStdDevSamples_ = 0;
  std::int32_t imageSource_ = 0;
};

}  // namespace vistrel
