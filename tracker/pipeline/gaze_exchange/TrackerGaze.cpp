// Everything from gaze to click that the frame thread owns (see TrackerGaze.h).
#include "TrackerGaze.h"

#include <SondrelAPI.h>

namespace vistrel {

// Members are built in declaration order: calibration_ and outputPort_ before results_, results_
// before engine_, which takes results_' gaze ring, and engine_ and processing_ before clicks_.
TrackerGaze::TrackerGaze(std::filesystem::path calibrationFolder, CImageProc& processor,
                         const FeatureFlags& flags, bool portExpander, FrameClicks::Clock nowMs,
                         FrameClicks::Switch eyeControl)
    : processor_(processor),
      results_(calibration_, outputPort_, std::move(calibrationFolder)),
      engine_(
          results_.gaze().ring(), [](double mm) { return Display_ToPixX(mm); },
          [](double mm) { return Display_ToPixY(mm); }),
      processing_(processor, results_, flags, portExpander),
      clicks_(engine_, results_.gaze(), processing_, flags, std::move(nowMs),
              std::move(eyeControl)) {
  // The processor is hooked to the results only once every member is built.
  processor_.SetFrameOutputs(&results_);
}

// The processor is unhooked before any member is destroyed, so it never writes to destroyed
// results.
TrackerGaze::~TrackerGaze() { processor_.SetFrameOutputs(nullptr); }

}  // namespace vistrel
