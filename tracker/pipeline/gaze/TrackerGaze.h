// Everything from gaze to click that the tracker's frame thread owns, put together on the
// exchange library: the frame results (hooked into the image processor), the click engine with
// the display's millimetre conversions, and the frame thread's click step; and the mapping of
// the live options and feature flags onto them.
//
// Threads: construct on the user-interface thread before the frame thread starts; afterwards the
// frame thread uses it, and the user interface only while the frame thread is parked.
#pragma once

#include <filesystem>

#include "app/FeatureFlags.h"
#include "app/LiveOptions.h"
#include "pipeline/gaze/ClickEngine.h"
#include "pipeline/gaze/FrameClickStep.h"
#include "pipeline/gaze/FrameResults.h"
#include "pipeline/gaze/SondrelGazeLinks.h"

namespace vistrel {

class TrackerGaze {
 public:
  // calibrationFolder: where the calibration-data files go.
  explicit TrackerGaze(std::filesystem::path calibrationFolder);
  TrackerGaze(const TrackerGaze&) = delete;
  TrackerGaze& operator=(const TrackerGaze&) = delete;

  // The options of the next frames. portExpander: the camera is a Sumix camera (kind 7).
  void Configure(const LiveOptions& options, const FeatureFlags& flags, bool portExpander);

  FrameResults& results() { return results_; }
  ClickEngine& engine() { return engine_; }
  FrameClickStep& step() { return step_; }
  SondrelOutputLinePort& outputLines() { return outputPort_; }

 private:
  SondrelGazeCalibration calibration_;
  SondrelOutputLinePort outputPort_;
  FrameResults results_;
  ClickEngine engine_;
  FrameClickStep step_;
};

}  // namespace vistrel
