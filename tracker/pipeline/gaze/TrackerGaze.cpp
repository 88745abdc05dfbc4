// Everything from gaze to click that the frame thread owns (see TrackerGaze.h).
#include "pipeline/gaze/TrackerGaze.h"

#include <SondrelAPI.h>

namespace vistrel {

// Members are built in declaration order: results_ keeps references to calibration_ and
// outputPort_, the engine walks the ring inside results_' gaze history, and step_ uses both.
// Reordering the members would hand out references to objects not yet built. The lambdas convert
// display millimetres to pixels.
TrackerGaze::TrackerGaze(std::filesystem::path calibrationFolder)
    : results_(calibration_, outputPort_, std::move(calibrationFolder)),
      engine_(
          results_.gaze().ring(), [](double mm) { return Display_ToPixX(mm); },
          [](double mm) { return Display_ToPixY(mm); }),
      step_(results_.gaze(), engine_) {}

// Copies the live options into two option structs and hands them over, so only later frames see
// them. Processing_EyesToProcess goes to both the frame results and the click engine, keeping the
// two in agreement.
void TrackerGaze::Configure(const LiveOptions& options, const FeatureFlags& flags,
                            bool portExpander) {
  const ClickingOptions& c = options.clicking;
  const ProcessingOptions& p = options.processing;
  FrameResultOptions r;
  r.smoothingFactor = p.Processing_SmoothingFactor;
  r.eyesToProcess = p.Processing_EyesToProcess;
  r.outputLineSources = {options.camera.Camera_GPIO_1, options.camera.Camera_GPIO_2,
                         options.camera.Camera_GPIO_3};
  r.portExpander = portExpander;
  // Calibration-data recording is driven by the AC109 feature flag, not by a live option.
  r.recordCalibrationData = flags.AC109;
  results_.SetOptions(r);

  ClickEngineOptions e;
  e.clickMethod = c.Click_Method;
  e.audibleFeedback = c.Click_AudibleFeedback;
  e.blinkPrimaryTime = c.Blink_PrimaryTime;
  e.blinkSecondaryTime = c.Blink_SecondaryTime;
  e.blinkCancelTime = c.Blink_CancelTime;
  e.enableSecondaryClick = c.Blink_EnableSecondaryClick;
  e.bothEyesRequired = c.Blink_BothEyesRequired;
  e.dwellBoxSizeMm = c.Dwell_BoxSize;
  e.dwellTime = c.Dwell_Time;
  e.eyesToProcess = p.Processing_EyesToProcess;
  e.AC301 = flags.AC301;
  e.AC303 = flags.AC303;
  e.AC304 = flags.AC304;
  engine_.SetOptions(e);
}

}  // namespace vistrel
