// The Sumix camera (device kind 7) behind the camera layer: opening it with its window centred
// on the sensor, its start (clock, bit depth, window, exposure, gain, streaming, output lines),
// the grab with the two frames dropped after the window changes, its rectangular tracking
// window with the sensor clock of each mode, gain, stop, and the camera's own frame numbers
// and time stamps.
//
// Threads: as CVideoCap.
#pragma once

#include <cstdint>
#include <memory>

#include "CameraBackend.h"
#include "SumixLibrary.h"

namespace vistrel {

// The Sumix camera's units. Its sensor clock runs at most at 96 MHz, and the bandwidth settings
// are percentages of that; its gain value 128 is the full 24 dB that a gain of 100 percent
// means on every camera. The start, the rate, the manual gain and the automatic gain all
// convert through these two functions.
inline constexpr double kSumixTopClockMHz = 96.0;
inline constexpr double kSumixGainAtFullScale = 128.0;
// The sensor clock in MHz for a bandwidth percentage (the integer part).
std::int32_t SumixSensorClockMHz(std::int32_t bandwidthPercent);
// The SDK's gain value for a gain percentage (the integer part).
std::int32_t SumixGain(double gainPercent);

class SumixCamera final : public CameraBackend {
 public:
  explicit SumixCamera(CameraLayerState& state) : CameraBackend(state) {}
  ~SumixCamera() override;

  // Opens camera 0, selects its row and centres its window on the sensor; false when there is
  // no camera or its information cannot be read.
  bool Open();

  bool Connect(int index) override;
  bool Stop(int index) override;
  GrabOutcome Grab() override;
  bool Place() override;
  std::uint32_t SerialNumber() const override { return serial_; }
  bool BinnedImage() const override { return true; }
  bool ApplyGainMethod(int index) override;
  void ApplyAutoGain(double gainPercent) override;
  void WriteOutputLineExpander(std::uint8_t value) override;
  // The frame number since the first frame (see FrameIndex).
  bool CameraFrameIndex(std::int64_t& index) override;
  // The camera's frame index since the first frame and the time it was taken; false before the
  // first frame.
  bool FrameIndex(std::int32_t& frameIndex, double& cameraTimeMs);
  bool WindowHasColumns() const override { return true; }

 protected:
  std::int32_t WindowBinning() const override { return state_.Binning(); }
  void SizeBand(const DeviceTypeRow& row) override;
  void UseFullFrame(const DeviceTypeRow& row) override;
  bool ApplyWindow(int index) override;
  bool ApplyWindowPosition() override;

 private:
  bool Start(int index);
  bool ApplyScreenParams();
  bool Opened() const { return handle_ >= 0 && sumix_.isLoaded(); }

  SumixLibrary sumix_;
  int handle_ = -1;
  std::uint32_t serial_ = 0;
  std::unique_ptr<std::uint8_t[]> buffer_;  // CX_FRAME_BUFFER_BYTES, the header first
  std::uint8_t* pixels_ = nullptr;          // the latest frame's pixels in buffer_
  bool previousTracking_ = false;
  int dropCountdown_ = 0;
  bool indexBased_ = false;
  std::uint64_t baseStamp_ = 0;
  double baseTimeMs_ = 0.0;
  std::int32_t baseFrame_ = 0;
};

}  // namespace vistrel
