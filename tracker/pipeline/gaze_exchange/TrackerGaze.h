// Everything from gaze to click that the tracker's frame thread owns, put together on the
// exchange library: the frame results (hooked into the image processor), the click engine with
// the display's millimetre conversions, and the frame thread's links to the image processing
// and the clicks, which adopt the live options each pass.
//
// Threads: construct on the user-interface thread before the frame thread starts; afterwards the
// frame thread uses it, and the user interface only while the frame thread is parked.
#pragma once

#include <filesystem>

#include "CImageProc.h"
#include "ClickEngine.h"
#include "FeatureFlags.h"
#include "FrameClicks.h"
#include "FrameImageProcessor.h"
#include "FrameResults.h"
#include "SondrelGazeLinks.h"

namespace vistrel {

class TrackerGaze {
 public:
  // calibrationFolder: where the calibration-data files go. processor: the image processor,
  // whose frame outputs become these frame results (until destruction). portExpander: the
  // camera is a Sumix camera (kind 7). nowMs, eyeControl: as FrameClicks takes them.
  TrackerGaze(std::filesystem::path calibrationFolder, CImageProc& processor,
              const FeatureFlags& flags, bool portExpander, FrameClicks::Clock nowMs,
              FrameClicks::Switch eyeControl);
  ~TrackerGaze();
  TrackerGaze(const TrackerGaze&) = delete;
  TrackerGaze& operator=(const TrackerGaze&) = delete;

  FrameResults& results() { return results_; }
  ClickEngine& engine() { return engine_; }
  FrameImageProcessor& processing() { return processing_; }
  FrameClicks& clicks() { return clicks_; }
  SondrelOutputLinePort& outputLines() { return outputPort_; }

 private:
  SondrelGazeCalibration calibration_;
  SondrelOutputLinePort outputPort_;
  CImageProc& processor_;
  FrameResults results_;
  ClickEngine engine_;
  FrameImageProcessor processing_;
  FrameClicks clicks_;
};

}  // namespace vistrel
