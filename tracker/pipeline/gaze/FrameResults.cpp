// The tracker's frame results (see FrameResults.h).
#include "FrameResults.h"

#include "CImageProc.h"

namespace vistrel {
namespace {

// Copies one found channel's pupil, glints and gaze point into an eye record and marks it found.
// The pupil diameter is twice the tracked radius, so a 1.5 mm radius gives 3.0.
void FillEye(const EyeChannel& c, bool calibrated, EyeImageData& eye) {
  eye.Found = true;
  eye.Pupil = {c.track.pupil.xPix, c.track.pupil.yPix};
  eye.Glint1 = {c.result.glint1.xPix, c.result.glint1.yPix};
  eye.Glint2 = {c.result.glint2.xPix, c.result.glint2.yPix};
  eye.Calibrated = calibrated;
  eye.PupilDiameter = 2.0 * c.track.pupil.radiusMm;
  eye.GazePoint = {c.track.gazeXPix, c.track.gazeYPix};
}

}  // namespace

FrameResults::FrameResults(GazeCalibration& calibration, OutputLinePort& outputPort,
                           std::filesystem::path calibrationFolder)
    : calibration_(calibration),
      outputPort_(outputPort),
      calibrationLog_(std::move(calibrationFolder), calibration) {}

void FrameResults::UpdateGazeHistory(const CImageProc& processor) {
  const EyeChannel& first = processor.channel(0);
  const EyeChannel& second = processor.channel(1);
  // When channel 0 is marked as the left eye, it is the left eye and channel 1 is the right.
  // Otherwise the roles swap, and channel 1's own side is not checked.
  const EyeChannel& left = first.track.side == kLeftEye ? first : second;
  const EyeChannel& right = first.track.side == kLeftEye ? second : first;
  GazeInput in;
  in.leftFound = left.track.state == kEyeFound;
  in.rightFound = right.track.state == kEyeFound;
  in.left = {left.track.gazeXPix, left.track.gazeYPix};
  in.right = {right.track.gazeXPix, right.track.gazeYPix};
  in.eyesToProcess = options_.eyesToProcess;
  in.smoothingFactor = options_.smoothingFactor;
  in.frameTimeMs = processor.frameTimeMs();
  gaze_.Update(in);
  // The record carries the combined point from before smoothing, not the smoothed gaze point.
  record_.GazePoint = gaze_.combined();
}

void FrameResults::DeviceGaze(const CImageProc& processor, int xPix, int yPix, bool toRing) {
  // The device's point goes around the per-eye histories and medians. Only the combined point, the
  // current and previous points and, with toRing, the ring change.
  gaze_.UpdateFromDevice({xPix, yPix}, processor.frameTimeMs(), toRing);
  record_.GazePoint = gaze_.combined();
}

void FrameResults::BuildFrameResult(const CImageProc& processor) {
  // Both found flags are cleared first, so an eye that is missing this frame does not keep last
  // frame's flag. Its other fields keep their old values.
  record_.Left.Found = false;
  record_.Right.Found = false;
  for (int i = 0; i < 2; ++i) {
    const EyeChannel& c = processor.channel(i);
    if (c.track.state != kEyeFound) continue;
    // A found channel whose side is neither left nor right fills no eye record.
    if (c.track.side == kLeftEye) FillEye(c, calibration_.LeftValid(), record_.Left);
    if (c.track.side == kRightEye) FillEye(c, calibration_.RightValid(), record_.Right);
  }
  const ImageView& frame = processor.frame();
  // The record points at the processor's frame buffer instead of copying the pixels.
  record_.Pixels = const_cast<std::uint8_t*>(frame.pixels);
  record_.Width = frame.widthPix;
  record_.Height = frame.heightPix;
  record_.Time = processor.frameTimeMs();
  // This flag follows the processor's overall tracking state, separately from the two eyes' flags.
  record_.Found = processor.trackingState() == kTrackingFound;
}

void FrameResults::UpdateEyeOutputs(const CImageProc&) {
  // The found flags come from the record, so this sees the current frame only after
  // BuildFrameResult has run.
  outputLines_.Update(outputPort_, options_.portExpander, options_.outputLineSources,
                      record_.Left.Found, record_.Right.Found);
}

void FrameResults::RecordCalibrationData(const CImageProc&) {
  if (!options_.recordCalibrationData) return;
  // Without a recording source the state is the default: not recording and no target.
  const CalibrationRecording state = recordingSource_ ? recordingSource_() : CalibrationRecording{};
  calibrationLog_.Record(state.recording, state.target, record_);
}

}  // namespace vistrel
