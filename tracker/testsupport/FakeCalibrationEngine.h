// A scripted calibration engine for the calibration screens' tests: every target is sampled for
// one timer pass and then done, failed targets and scores follow the test's script, and every
// call that matters is recorded; and device calibration files that record what was loaded and
// saved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "CalibrationEngine.h"
#include "UserCalibrations.h"

namespace vistrel::test {

// The device library's calibration files, recorded.
class RecordingDeviceFiles : public DeviceCalibrationFiles {
 public:
  std::vector<std::filesystem::path> loaded;
  std::vector<std::filesystem::path> saved;
  void Load(const std::filesystem::path& file) override { loaded.push_back(file); }
  void Save(const std::filesystem::path& file) override { saved.push_back(file); }
};

class FakeCalibrationEngine : public CalibrationEngine {
 public:
  struct Sampled {
    std::uint32_t index;
    double durationMs;
  };

  explicit FakeCalibrationEngine(std::uint32_t targetCount = 9) : targetCount_(targetCount) {}

  // Scores returned by successive Score() calls; the last one repeats.
  std::vector<std::pair<double, double>> scores =
      std::vector<std::pair<double, double>>(1, {5.0, 5.0});
  // Sampling attempts (counted over all targets from 0) that end without eye data.
  std::set<int> failingAttempts;
  bool refuseInitialize = false;
  bool writeSucceeds = true;  // what WriteData answers

  std::vector<Sampled> sampled;
  std::vector<std::pair<std::int32_t, std::int32_t>> biases;
  std::vector<std::filesystem::path> written;
  std::vector<std::int32_t> writtenTags;
  std::vector<std::filesystem::path> read;
  std::vector<std::int32_t> readTags;
  std::vector<LPoint> explicitTargets;
  bool finished = false;
  bool initialized = false;

  bool Initialize(bool, bool, CalibrationStyle, std::uint32_t) override {
    initialized = !refuseInitialize;
    return initialized;
  }
  bool InitializeWithTargets(bool, bool, const std::vector<LPoint>& targets) override {
    explicitTargets = targets;
    targetCount_ = static_cast<std::uint32_t>(targets.size());
    initialized = !refuseInitialize;
    return initialized;
  }
  void Uninitialize() override { initialized = false; }
  bool TargetPosition(std::uint32_t index, LPoint& position) override {
    if (!initialized || index >= targetCount_) return false;
    position = explicitTargets.empty() ? LPoint{static_cast<std::int32_t>(100 + 10 * index), 200}
                                       : explicitTargets[index];
    return true;
  }
  CalibrationStatus Status() override {
    if (!initialized) return CalStatus_None;
    if (sampling_) {
      if (!reportedCalibrating_) {
        reportedCalibrating_ = true;
        return CalStatus_Calibrating;
      }
      sampling_ = false;
      failed_ = failingAttempts.count(static_cast<int>(sampled.size()) - 1) != 0;
      if (!failed_) done_.insert(sampled.back().index);
    }
    return failed_ ? CalStatus_TargetFailed : CalStatus_Ready;
  }
  void CalibrateTarget(std::uint32_t index, double durationMs) override {
    sampled.push_back({index, durationMs});
    sampling_ = true;
    reportedCalibrating_ = false;
    failed_ = false;
  }
  bool NextUncalibratedTarget(std::uint32_t& index) override {
    for (std::uint32_t i = 0; i < targetCount_; ++i) {
      if (done_.count(i) == 0) {
        index = i;
        return true;
      }
    }
    return false;
  }
  bool Score(double& leftMm, double& rightMm) override {
    const auto& score = scores[std::min(scoreCalls_, scores.size() - 1)];
    ++scoreCalls_;
    leftMm = score.first;
    rightMm = score.second;
    return true;
  }
  // The worst target is 2, or 5 when 2 is the one to pass over.
  bool WorstTarget(std::uint32_t& index) override {
    index = index == 2 ? 5 : 2;
    return true;
  }
  void Finish() override { finished = true; }
  void UpdateBias(std::int32_t dxPix, std::int32_t dyPix) override {
    biases.emplace_back(dxPix, dyPix);
  }
  bool WriteData(const std::filesystem::path& file, std::int32_t tag) override {
    written.push_back(file);
    writtenTags.push_back(tag);
    return writeSucceeds;
  }
  void ReadData(const std::filesystem::path& file, std::int32_t tag) override {
    read.push_back(file);
    readTags.push_back(tag);
  }

 private:
  std::uint32_t targetCount_;
  std::set<std::uint32_t> done_;
  std::size_t scoreCalls_ = 0;
  bool sampling_ = false;
  bool reportedCalibrating_ = false;
  bool failed_ = false;
};

}  // namespace vistrel::test
