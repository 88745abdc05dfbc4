// The camera layer's Sumix camera (device kind 7): opening it with its window centred on the
// sensor, its start (clock, bit depth, window, exposure, gain, streaming, output lines), its
// stop, and the camera's own frame numbers and time stamps.
#include <chrono>
#include <cstring>
#include <thread>

#include "CVideoCap.h"
#include "Clock.h"
#include "Log.h"

namespace vistrel {
namespace {

// Full sensor size, used to centre the window.
constexpr std::int32_t kSensorWidthPix = 2592;
constexpr std::int32_t kSensorHeightPix = 1944;
// Camera time stamps count 20,000 ticks per millisecond.
constexpr double kTicksPerMs = 20'000.0;

}  // namespace

// An open handle is reused. If the camera info cannot be read, the handle is closed and reset to
// -1 so that the next call opens the device again.
bool CVideoCap::OpenSumixCamera() {
  if (!sumix_.Load()) return false;
  if (sumixHandle_ < 0) sumixHandle_ = sumix_.CxOpenDevice(0);
  if (sumixHandle_ < 0) return false;
  CxCameraInfo info{};
  if (!sumix_.CxGetCameraInfo(sumixHandle_, &info)) {
    sumix_.CxCloseDevice(sumixHandle_);
    sumixHandle_ = -1;
    return false;
  }
  sumixSerial_ = info.serialNumber;
  selectedRow_ = kRowSumix;
  DeviceTypeRow& row = table_[kRowSumix];
  row.detected = true;
  image_.wantedOrientationX = -1;
  image_.wantedOrientationY = -1;

  const std::int32_t b = Binning();
  // The offset unit is 8 divided by the binning, never below 1. Binning 2 gives 4, and binning 16
  // gives 0, which becomes 1.
  offsetUnitX_ = offsetUnitY_ = 8 / b > 0 ? 8 / b : 1;
  pixelUnitX_ = pixelUnitY_ = 1;
  grabWidth_ = row.widthPix / b;
  // Centres the window on the binned sensor. With binning 2 and a row width of 1280, grabWidth is
  // 640 and left is 1296 / 2 - 320 = 328.
  requestedLeft_ = (kSensorWidthPix / b) / 2 - grabWidth_ / 2;
  grabHeight_ = row.heightPix / b;
  requestedTop_ = (kSensorHeightPix / b) / 2 - grabHeight_ / 2;
  return true;
}

bool CVideoCap::StartSumixCamera(int index) {
  const DeviceTypeRow& row = table_[index];
  const LiveOptions& o = options();
  const std::int32_t b = Binning();
  const CxScreenParams screen{0, 0, row.widthPix, row.heightPix, b};
  int streamMode = 0;
  // The && chain stops at the first call that fails, so later settings are not sent after a
  // failure.
  bool started =
      sumixHandle_ >= 0 && sumix_.isLoaded() &&
      sumix_.CxSetFrequency(sumixHandle_, SumixSensorClockMHz(o.CustomParams_FullFrameBandwidth)) &&
      sumix_.CxSetBitDepth(sumixHandle_, 8) && sumix_.CxSetScreenParams(sumixHandle_, &screen) &&
      sumix_.CxActivateScreenParams(sumixHandle_) &&
      sumix_.CxSetExposureMs(sumixHandle_, o.CustomParams_ExposureMs) &&
      sumix_.CxSetAllGain(sumixHandle_, SumixGain(o.camera.Camera_GainValue));
  if (started) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // Streaming counts as started only when the mode read back is 1.
    started = sumix_.CxSetStreamMode(sumixHandle_, 1) &&
              sumix_.CxGetStreamMode(sumixHandle_, &streamMode) && streamMode == 1;
  }
  if (started) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::uint8_t* pixels = nullptr;
    started =
        sumix_.CxWriteSensorReg(sumixHandle_, 30, 48) &&
        sumix_.CxWritePCA9536(sumixHandle_, 3, 0) && sumix_.CxWritePCA9536(sumixHandle_, 1, 12) &&
        (pixels = sumix_.CxGetFramePtr(sumixHandle_, sumixBuffer_.get(), CX_FRAME_BUFFER_BYTES)) !=
            nullptr;
    // Stored even when the frame pointer is null, so a failed start leaves sumixPixels_ null.
    sumixPixels_ = pixels;
  }
  if (!started) {
    // Any failure in the sequence is handed to StopCamera for this row.
    StopCamera(index);
    return false;
  }
  image_.grabbed = sumixPixels_;
  // Makes the next SumixFrameIndex call take a new base frame and time stamp.
  sumixIndexBased_ = false;
  return true;
}

// Streaming is switched off before the register writes and the close. The handle becomes -1 so
// that OpenSumixCamera opens the device again.
void CVideoCap::StopSumixCamera() {
  if (sumixHandle_ < 0 || !sumix_.isLoaded()) return;
  sumix_.CxSetStreamMode(sumixHandle_, 0);
  sumix_.CxWriteSensorReg(sumixHandle_, 30, 0);
  sumix_.CxWritePCA9536(sumixHandle_, 1, 0);
  sumix_.CxCloseDevice(sumixHandle_);
  sumixHandle_ = -1;
  sumixPixels_ = nullptr;
}

bool CVideoCap::SumixFrameIndex(std::int32_t& frameIndex, double& cameraTimeMs) {
  if (currentRow().kind != kDeviceSumix || sumixBuffer_ == nullptr || sumixPixels_ == nullptr) {
    return false;
  }
  CxFrameHeader header;
  // The header is copied out of the start of the frame buffer rather than read in place.
  std::memcpy(&header, sumixBuffer_.get(), sizeof(header));
  const std::uint64_t stamp = header.timeBaseTicks + header.timeOffsetTicks;
  // A new base is taken on the first frame after a start, and whenever the stamp runs backwards.
  if (!sumixIndexBased_ || stamp < sumixBaseStamp_) {
    sumixIndexBased_ = true;
    sumixBaseStamp_ = stamp;
    sumixBaseTimeMs_ = GetTimeMs(false);
    sumixBaseFrame_ = header.frameNumber;
  }
  // Lowering the base keeps the frame index from going negative.
  if (header.frameNumber < sumixBaseFrame_) sumixBaseFrame_ = header.frameNumber;
  frameIndex = header.frameNumber - sumixBaseFrame_;
  // Example: with a base stamp of 1,000,000 and a stamp of 1,040,000, 40,000 / 20,000 gives the
  // base time plus 2 ms.
  cameraTimeMs = sumixBaseTimeMs_ + static_cast<double>(stamp - sumixBaseStamp_) / kTicksPerMs;
  return true;
}

}  // namespace vistrel
