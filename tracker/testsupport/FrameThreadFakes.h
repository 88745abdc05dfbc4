// Test stand-ins for what the frame thread works with: a camera that delivers a small image on
// demand, an image processor, a scripted blink engine, a calibration gate, the shared option
// records of the exchange library and a default options block. Values the test thread reads
// while a frame thread runs are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "FrameThreadLinks.h"
#include "LiveOptions.h"
#include "OptionExchange.h"

namespace vistrel::test {

class FakeCamera : public FrameCamera {
 public:
  // Pixel i holds i cast to a byte, so the default 8 × 4 image runs from 0 to 31 and larger images
  // wrap after 255.
  FakeCamera(std::int32_t widthPix = 8, std::int32_t heightPix = 4)
      : widthPix_(widthPix), heightPix_(heightPix), pixels_(widthPix * heightPix) {
    for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = static_cast<std::uint8_t>(i);
  }
  // Counts every grab, delivered or not; the test can clear deliver while the frame thread runs to
  // starve it of images.
  bool GrabNewImage() override {
    ++grabs;
    return deliver.load();
  }
  void UseFullFrame() override { ++fullFrames; }
  // frameIndex is written into index even when hasIndex is false; the call then answers false.
  bool CameraFrameIndex(std::int64_t& index) override {
    index = frameIndex;
    return hasIndex;
  }
  // The returned pointer is into pixels_, so changes made through pixels() show in the next Image.
  const std::uint8_t* Image(std::int32_t& widthPix, std::int32_t& heightPix) const override {
    widthPix = widthPix_;
    heightPix = heightPix_;
    return pixels_.data();
  }
  double NominalFrameRate() const override { return rate; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }

  // Atomic because the test thread reads them while a frame thread counts.
  std::atomic<bool> deliver{true};
  std::atomic<int> grabs{0};
  std::atomic<int> fullFrames{0};
  bool hasIndex = false;
  std::int64_t frameIndex = 0;
  double rate = 500.0;

 private:
  std::int32_t widthPix_;
  std::int32_t heightPix_;
  std::vector<std::uint8_t> pixels_;
};

class FakeProcessor : public FrameProcessor {
 public:
  // Gaze moves one step per frame: with gazeXPix 10 and nextGazeXPix 20, a frame leaves 20 with 10
  // as previous, and a following HoldPreviousGazePoint puts 10 back.
  void ProcessFrame() override {
    ++processed;
    previousGazeXPix = gazeXPix;
    gazeXPix = nextGazeXPix;
  }
  void MarkEyesNotFound() override { ++markedNotFound; }
  void HoldPreviousGazePoint() override {
    ++holds;
    gazeXPix = previousGazeXPix;
  }
  // Hands over the counts and zeroes them, so a second call without new counts gives 0 and 0.
  void TakeFoundCounters(std::int32_t& left, std::int32_t& right) override {
    left = leftFound;
    right = rightFound;
    leftFound = 0;
    rightFound = 0;
  }
  // Only the gaze's x and the tracking state are filled; the rest of the report is left as it was.
  void FillResults(FrameReport& report) const override {
    report.frame.gaze.x = gazeXPix;
    report.frame.trackingState = trackingState;
  }

  std::atomic<int> processed{0};
  std::atomic<int> markedNotFound{0};
  std::atomic<int> holds{0};
  std::int32_t nextGazeXPix = 0;
  std::int32_t gazeXPix = 0;
  std::int32_t previousGazeXPix = 0;
  std::int32_t trackingState = 0;  // 2: eyes found
  std::int32_t leftFound = 0;
  std::int32_t rightFound = 0;
};

// Returns the scripted blink states one a pass (the last one repeats; eyes open when empty).
class ScriptedClicks : public FrameClickEngine {
 public:
  // Every blink state handed in is kept in seen; the front of the script is popped only while more
  // than one remains, so {1, 2} yields 1, 2, 2, 2 and so on.
  std::int32_t UpdateBlinkState(std::int32_t blinkState) override {
    std::lock_guard lock(mutex_);
    seen.push_back(blinkState);
    if (script.empty()) return 0;
    const std::int32_t next = script.front();
    if (script.size() > 1) script.pop_front();
    return next;
  }
  bool UpdateDwellClick() override { return dwell; }
  void FillResults(FrameReport&) const override {}
  // Replaces the script under the same lock the frame thread takes.
  void Script(std::initializer_list<std::int32_t> states) {
    std::lock_guard lock(mutex_);
    script.assign(states);
  }

  std::deque<std::int32_t> script;
  std::vector<std::int32_t> seen;  // blink state handed in, each pass
  bool dwell = false;

 private:
  std::mutex mutex_;
};

class FakeCalibration : public CalibrationGate {
 public:
  // Defaults: no calibration running and both eyes valid.
  bool CalibrationActive() override { return active; }
  bool LeftValid() override { return left; }
  bool RightValid() override { return right; }
  bool active = false;
  bool left = true;
  bool right = true;
};

// The shared records of the exchange library, in this process. Get of a record listed in
// failing fails.
class FakeRecords : public SharedOptionRecords {
 public:
  // Reading clears the flag, so of two readers after one change only the first sees true.
  bool TakeChangedFlag() override {
    std::lock_guard lock(mutex_);
    ++flagReads;
    const bool was = flag;
    flag = false;
    return was;
  }
  bool SetChangedFlag() override {
    std::lock_guard lock(mutex_);
    flag = true;
    return true;
  }
  // Indices 0 to 4 pick the failing entry for clicking, calibration, processing, camera and
  // toolbar; a failing Get leaves the caller's record untouched.
  bool Get(ClickingOptions& r) override { return Read(r, clicking, 0); }
  bool Get(CalibrationOptions& r) override { return Read(r, calibration, 1); }
  bool Get(ProcessingOptions& r) override { return Read(r, processing, 2); }
  bool Get(CameraOptions& r) override { return Read(r, camera, 3); }
  bool Get(ToolbarOptions& r) override { return Read(r, toolbar, 4); }
  // Sets never fail, even for a record marked failing; each one stores the record, raises the flag
  // and counts a write.
  bool Set(const ClickingOptions& r) override { return Write(clicking, r); }
  bool Set(const CalibrationOptions& r) override { return Write(calibration, r); }
  bool Set(const ProcessingOptions& r) override { return Write(processing, r); }
  bool Set(const CameraOptions& r) override { return Write(camera, r); }
  bool Set(const ToolbarOptions& r) override { return Write(toolbar, r); }

  // How often the flag was read, by any thread.
  int FlagReads() {
    std::lock_guard lock(mutex_);
    return flagReads;
  }

  // A client's change: the record and the flag.
  void ClientSets(const ClickingOptions& r) { Write(clicking, r); }
  // Goes through the same Write as Set, so it raises the flag and counts toward writes.
  void ClientSets(const ToolbarOptions& r) { Write(toolbar, r); }

  ClickingOptions clicking{};
  CalibrationOptions calibration{};
  ProcessingOptions processing{};
  CameraOptions camera{};
  ToolbarOptions toolbar{};
  bool flag = false;
  // Indexed as in the Get overloads above.
  bool failing[5] = {};
  int flagReads = 0;
  int writes = 0;

 private:
  template <typename R>
  bool Read(R& out, const R& stored, int index) {
    std::lock_guard lock(mutex_);
    if (failing[index]) return false;
    out = stored;
    return true;
  }
  template <typename R>
  bool Write(R& stored, const R& in) {
    // Every write raises the flag, even one that stores an unchanged record.
    std::lock_guard lock(mutex_);
    stored = in;
    flag = true;
    ++writes;
    return true;
  }
  std::mutex mutex_;
};

// A block with what the frame thread reads set as the program's defaults would set it.
inline LiveOptions DefaultOptions() {
  // Starts from LiveOptions{}, so anything not set here keeps that value.
  LiveOptions options{};
  options.clicking.Click_Method = 0;
  options.calibration.Calibration_TargetTime = 13;
  options.calibration.Calibration_Style = 2;
  options.processing.Processing_SmoothingFactor = 65;
  options.processing.Processing_EyesToProcess = 2;
  options.processing.Processing_EnableCapture = true;
  options.processing.Processing_EnableProcessing = true;
  options.processing.Processing_EnableDisplay = true;
  options.processing.Processing_EnableCursorMovement = true;
  options.processing.Processing_EnableClicking = true;
  options.processing.Processing_MaxProcessTime = 50;
  options.camera.Camera_BusBandwidthPercentage = 80;
  options.camera.Camera_ImageROIPercentage = 26;
  options.toolbar.Toolbar_ButtonSizeX = 17;
  options.toolbar.Toolbar_ButtonSizeY = 14;
  options.clicking.Click_Delay = 100;
  options.clicking.Click_ZoomFactor = 4;
  options.clicking.Blink_PrimaryTime = 3;
  options.clicking.Blink_SecondaryTime = 9;
  options.clicking.Blink_CancelTime = 8;
  options.clicking.Dwell_BoxSize = 18;
  options.clicking.Dwell_Time = 15;
  options.CustomParams_CustomWidth = 1360;
  options.CustomParams_CustomHeight = 512;
  options.CustomParams_ExposureMs = 10.0;
  options.CustomParams_Binning = 1;
  // The bandwidths here are 20 and 30, not the 96 of CameraTestOptions.
  options.CustomParams_FullFrameBandwidth = 20;
  options.CustomParams_TrackingFrameBandwidth = 30;
  options.CustomParams_TrackingMoveThresholdPer = 4.0;
  options.CustomParams_NumStdDevSamples = 15;
  options.CustomParams_ImageProcAlgorithm = 3;
  options.CustomParams_FilterMode = 5;
  options.CustomParams_EyeRadiusLeft = 0.75;
  options.CustomParams_EyeRadiusRight = 0.75;
  options.CustomParams_UserDistance = 55.0;
  return options;
}

}  // namespace vistrel::test
