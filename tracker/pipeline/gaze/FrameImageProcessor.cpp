// The frame thread's image processing (see FrameImageProcessor.h).
#include "FrameImageProcessor.h"

#include "EyeChannel.h"

namespace vistrel {

ImageProcOptions MakeImageProcOptions(const LiveOptions& options, const FeatureFlags& flags) {
  ImageProcOptions o;
  o.eyesToProcess = options.processing.Processing_EyesToProcess;
  o.doAdditionalProcessing = options.CustomParams_DoAdditionalProcessing;
  o.trackingMoveThresholdPercent = options.CustomParams_TrackingMoveThresholdPer;
  o.maxProcessTimeMs = options.processing.Processing_MaxProcessTime;
  // Pupil-radius measurement follows feature flag AC110.
  o.measurePupilRadius = flags.AC110;
  return o;
}

void FrameImageProcessor::UseOptions(const LiveOptions& options) {
  processor_.SetOptions(MakeImageProcOptions(options, flags_));
  FrameResultOptions r;
  r.smoothingFactor = options.processing.Processing_SmoothingFactor;
  r.eyesToProcess = options.processing.Processing_EyesToProcess;
  // The three output-line sources are taken in order, from GPIO 1 to GPIO 3.
  r.outputLineSources = {options.camera.Camera_GPIO_1, options.camera.Camera_GPIO_2,
                         options.camera.Camera_GPIO_3};
  r.portExpander = portExpander_;
  // Feature flag AC109 turns on the recording of calibration data.
  r.recordCalibrationData = flags_.AC109;
  results_.SetOptions(r);
}

// Both channels are marked lost whatever side each one tracks.
void FrameImageProcessor::MarkEyesNotFound() {
  processor_.channel(0).track.state = kEyeLost;
  processor_.channel(1).track.state = kEyeLost;
}

void FrameImageProcessor::TakeFoundCounters(std::int32_t& left, std::int32_t& right) {
  FoundRateRings& rings = processor_.foundRings();
  left = rings.leftFoundCount();
  right = rings.rightFoundCount();
  // The counts are read before the counters are cleared, so each statistics interval counts from
  // zero.
  rings.ClearCounters();
}

// The side comes from each channel's track, not from the channel index, so either channel may hold
// either eye. Only state kEyeFound counts as found.
bool FrameImageProcessor::EyeFound(std::int32_t side) const {
  for (int i = 0; i < 2; ++i) {
    const EyeChannel& c = processor_.channel(i);
    if (c.track.side == side && c.track.state == kEyeFound) return true;
  }
  return false;
}

void FrameImageProcessor::FillResults(FrameReport& report) const {
  report.frame.gaze = results_.gaze().gazePoint();
  report.frame.trackingState = processor_.trackingState();
  report.frame.focus = processor_.focusValue();
  report.frame.distanceCm = processor_.distanceValue();
  // report.channels[i] mirrors processor channel i. The glints come from the channel's result,
  // while the pupil and gaze come from its track.
  for (int i = 0; i < 2; ++i) {
    const EyeChannel& c = processor_.channel(i);
    EyeMark& mark = report.channels[i];
    mark.state = c.track.state;
    mark.side = c.track.side;
    mark.pupilXPix = c.track.pupil.xPix;
    mark.pupilYPix = c.track.pupil.yPix;
    mark.glint1XPix = c.result.glint1.xPix;
    mark.glint1YPix = c.result.glint1.yPix;
    mark.glint2XPix = c.result.glint2.xPix;
    mark.glint2YPix = c.result.glint2.yPix;
    mark.pupilRadiusMm = c.track.pupil.radiusMm;
    mark.gazeXPix = c.track.gazeXPix;
    mark.gazeYPix = c.track.gazeYPix;
  }
  report.densityXPixPerMm = processor_.scales().densityXPixPerMm;
}

}  // namespace vistrel
