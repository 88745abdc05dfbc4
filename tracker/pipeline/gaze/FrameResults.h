// The tracker's frame results: after the image processor has found the eyes of a frame, this
// smooths the gaze point into the gaze ring, fills the frame result record, drives the camera's
// output lines and feeds the calibration-data recorder. The image processor calls it through
// its FrameOutputs hooks.
//
// Ownership: owns the record, the gaze history, the output lines and the recorder; uses the
// calibration and the output-line port given to it, which must outlive it.
// Threads: frame thread only; the receiving window reads the results during the frame thread's
// synchronous hand-off.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "CalibrationDataLog.h"
#include "FrameOutputs.h"
#include "FrameResult.h"
#include "GazeCalibration.h"
#include "GazeHistory.h"
#include "OptionCodes.h"
#include "OutputLines.h"

namespace vistrel {

// The options the frame results read; the frame thread fills them from the live options block
// and the feature flags.
struct FrameResultOptions {
  std::int32_t smoothingFactor = 1;                 // Processing_SmoothingFactor
  std::int32_t eyesToProcess = kEitherEye;          // Processing_EyesToProcess (EyesToProcess)
  std::array<std::int32_t, 3> outputLineSources{};  // Camera_GPIO_1..3
  bool portExpander = false;                        // the camera is a Sumix camera (device kind 7)
  bool recordCalibrationData = false;               // feature flag AC109
};

// The calibration target window's state as the recorder sees it.
struct CalibrationRecording {
  bool recording = false;        // a calibration runs
  std::optional<LPoint> target;  // the target on screen, if any
};

class FrameResults final : public FrameOutputs {
 public:
  using RecordingSource = std::function<CalibrationRecording()>;

  FrameResults(GazeCalibration& calibration, OutputLinePort& outputPort,
               std::filesystem::path calibrationFolder);

  void SetOptions(const FrameResultOptions& options) { options_ = options; }
  // Where the recorder learns whether a calibration runs (none: never recording).
  void SetRecordingSource(RecordingSource source) { recordingSource_ = std::move(source); }

  // FrameOutputs.
  void UpdateGazeHistory(const CImageProc& processor) override;
  void BuildFrameResult(const CImageProc& processor) override;
  void UpdateEyeOutputs(const CImageProc& processor) override;
  void RecordCalibrationData(const CImageProc& processor) override;
  void DeviceGaze(const CImageProc& processor, int xPix, int yPix, bool toRing) override;

  const FrameResultRecord& record() const { return record_; }
  GazeHistory& gaze() { return gaze_; }
  const GazeHistory& gaze() const { return gaze_; }
  CalibrationDataLog& calibrationData() { return calibrationLog_; }

 private:
  FrameResultOptions options_;
  GazeCalibration& calibration_;
  OutputLinePort& outputPort_;
  FrameResultRecord record_{};
  GazeHistory gaze_;
  OutputLines outputLines_;
  CalibrationDataLog calibrationLog_;
  RecordingSource recordingSource_;
};

}  // namespace vistrel
