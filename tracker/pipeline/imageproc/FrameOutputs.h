// The per-frame steps that follow the eye search: gaze smoothing and the gaze ring, the frame
// result record, the camera's output lines and the calibration-data recorder. The image
// processor calls them in its frame's order; the tracker's frame result module implements
// them. Every step does nothing by default.
#pragma once

namespace vistrel {

class CImageProc;

class FrameOutputs {
 public:
  virtual ~FrameOutputs() = default;
  // When the overall tracking state is 2 (not on the device path).
  virtual void UpdateGazeHistory(const CImageProc&) {}
  // Every processed frame, the device path included.
  virtual void BuildFrameResult(const CImageProc&) {}
  // Every processed frame except on the device path.
  virtual void UpdateEyeOutputs(const CImageProc&) {}
  virtual void RecordCalibrationData(const CImageProc&) {}
  // Device path: the device's combined gaze point in screen pixels, when it is valid; the
  // point enters the gaze ring when the overall state is 2.
  virtual void DeviceGaze(const CImageProc&, int /*xPix*/, int /*yPix*/, bool /*toRing*/) {}
};

}  // namespace vistrel
