// Runs the image processor over frames that eyesim renders from a scenario, with a clock that
// follows the frames' times, and records what reached the calibration engine: the tests'
// bridge to the simulated eye and its ground truth.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AccuracyTable.h"
#include "CImageProc.h"
#include "FrameTruthRecord.h"
#include "eyesim/Simulator.h"

namespace vistrel::test {

// A calibration engine that keeps every eye sample it is sent and maps every eye to (1, 1).
class RecordingCalibrationLink final : public CalibrationLink {
 public:
  void SendImageData(const CalibrationImageData& data) override { samples.push_back(data); }
  bool CalibrationActive() override { return active; }
  void InterpolateLeft(double, double, std::int32_t& x, std::int32_t& y) override { x = y = 1; }
  void InterpolateRight(double, double, std::int32_t& x, std::int32_t& y) override { x = y = 2; }
  std::int32_t ScreenWidthPix() override { return 1280; }
  std::int32_t ScreenHeightPix() override { return 1024; }

  std::vector<CalibrationImageData> samples;
  bool active = false;
};

FrameTruthRecord ToTruthRecord(const eyesim::FrameTruth& truth);

class EyesimRun {
 public:
  // scenarioText: eyesim's scenario format; the camera is the default model (16 mm lens at
  // 55 cm) with the given sensor size, and the processor is set up with its field of view.
  EyesimRun(const std::string& scenarioText, int widthPix, int heightPix);

  // Renders the frame at scenario time tMs, processes it and (with `record`) adds it to the
  // accuracy table.
  const FrameTruthRecord& Step(double tMs, bool record = true);
  // Frames from startMs every periodMs up to (not including) endMs.
  void Run(double startMs, double endMs, double periodMs, bool record = true);
  // The frames from the next step on come from a camera of another sensor size, binned by
  // `binning` sensor pixels per frame pixel along each axis (the field of view stays, the image
  // shrinks): the processor keeps running and is told the new camera's field of view, as the
  // tracker's configuration would tell it. The person and the scenario go on unchanged.
  void SwitchCamera(int sensorWidthPix, int sensorHeightPix, int binning = 1);
  int frameWidthPix() const { return camera_.widthPix / binning_; }
  int frameHeightPix() const { return camera_.heightPix / binning_; }

  CImageProc& processor() { return *processor_; }
  RecordingCalibrationLink& calibration() { return calibration_; }
  const AccuracyTable& table() const { return table_; }
  const eyesim::CameraModel& camera() const { return camera_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  const FrameTruthRecord& lastTruth() const { return last_; }

  static constexpr double kClockBaseMs = 1'000'000.0;

 private:
  eyesim::Scenario scenario_;
  eyesim::CameraModel camera_;
  int binning_ = 1;
  std::unique_ptr<eyesim::Simulator> simulator_;
  std::vector<std::uint8_t> pixels_;
  ManualProcessClock clock_{kClockBaseMs};
  StillFrameCamera frames_;
  RecordingCalibrationLink calibration_;
  std::unique_ptr<CImageProc> processor_;
  AccuracyTable table_;
  FrameTruthRecord last_;
  std::uint64_t frameIndex_ = 0;
};

}  // namespace vistrel::test
