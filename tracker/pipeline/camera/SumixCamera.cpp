// The Sumix camera behind the camera layer (see SumixCamera.h).
#include "SumixCamera.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <thread>

#include "Clock.h"
#include "FramePlacement.h"
#include "Log.h"

namespace vistrel {
namespace {

// Full sensor size, used by Open to centre the first window.
constexpr std::int32_t kSensorWidthPix = 2592;
constexpr std::int32_t kSensorHeightPix = 1944;
// Camera clock ticks per millisecond: 40,000 ticks are 2 ms.
constexpr double kTicksPerMs = 20'000.0;
// Expander register written by WriteOutputLineExpander; Start and Stop also write it.
constexpr int kExpanderOutputRegister = 1;

// Rounds toward zero, so 31.9 becomes 31 and -0.5 becomes 0.
std::int32_t Truncate(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

}  // namespace

// Scales the percentage of the top clock and drops the fraction; 100 gives kSumixTopClockMHz
// itself.
std::int32_t SumixSensorClockMHz(std::int32_t bandwidthPercent) {
  return Truncate(bandwidthPercent / 100.0 * kSumixTopClockMHz);
}

std::int32_t SumixGain(double gainPercent) {
  return Truncate(gainPercent * kSumixGainAtFullScale / 100.0);
}

SumixCamera::~SumixCamera() {
  if (Opened()) sumix_.CxCloseDevice(handle_);
}

bool SumixCamera::Open() {
  if (!sumix_.Load()) return false;
  // An already open handle is reused. A negative handle means the device could not be opened.
  if (handle_ < 0) handle_ = sumix_.CxOpenDevice(0);
  if (handle_ < 0) return false;
  CxCameraInfo info{};
  if (!sumix_.CxGetCameraInfo(handle_, &info)) {
    // No camera info: the device is closed and the handle reset to -1, so the next Open opens it
    // afresh.
    sumix_.CxCloseDevice(handle_);
    handle_ = -1;
    return false;
  }
  serial_ = info.serialNumber;
  state_.selectedRow = kRowSumix;
  DeviceTypeRow& row = state_.table[kRowSumix];
  row.detected = true;
  state_.image.wantedOrientationX = -1;
  state_.image.wantedOrientationY = -1;

  FrameWindowGeometry& w = state_.window;
  const std::int32_t b = state_.Binning();
  // The offset step is 8 divided by the binning: binning 2 gives 4. From binning 9 up the division
  // gives 0, which is replaced by 1.
  w.offsetUnitX = w.offsetUnitY = 8 / b > 0 ? 8 / b : 1;
  w.pixelUnitX = w.pixelUnitY = 1;
  w.grabWidth = row.widthPix / b;
  // Centres the window on the binned sensor. With binning 2 and a row 1280 wide: grabWidth is 640
  // and left is 2592/2/2 - 320 = 328.
  w.requestedLeft = (kSensorWidthPix / b) / 2 - w.grabWidth / 2;
  w.grabHeight = row.heightPix / b;
  w.requestedTop = (kSensorHeightPix / b) / 2 - w.grabHeight / 2;
  return true;
}

bool SumixCamera::Connect(int index) {
  // A fresh zeroed buffer on every Connect replaces the earlier one. nothrow turns an allocation
  // failure into a null pointer, and Connect then returns false.
  buffer_.reset(new (std::nothrow) std::uint8_t[CX_FRAME_BUFFER_BYTES]());
  if (buffer_ == nullptr || !Start(index)) return false;
  // Starts in step with the current window mode, so the first Grab sees no switch and drops
  // nothing.
  previousTracking_ = state_.window.trackingWindow;
  dropCountdown_ = 0;
  return true;
}

bool SumixCamera::Start(int index) {
  const DeviceTypeRow& row = state_.table[index];
  const LiveOptions& o = Options();
  const std::int32_t b = state_.Binning();
  const CxScreenParams screen{0, 0, row.widthPix, row.heightPix, b};
  int streamMode = 0;
  // Each SDK call runs only if the one before it succeeded. The first failure ends the chain with
  // started false.
  bool started =
      Opened() &&
      sumix_.CxSetFrequency(handle_, SumixSensorClockMHz(o.CustomParams_FullFrameBandwidth)) &&
      sumix_.CxSetBitDepth(handle_, 8) && sumix_.CxSetScreenParams(handle_, &screen) &&
      sumix_.CxActivateScreenParams(handle_) &&
      sumix_.CxSetExposureMs(handle_, o.CustomParams_ExposureMs) &&
      sumix_.CxSetAllGain(handle_, SumixGain(o.camera.Camera_GainValue));
  if (started) {
    // Waits one second after the sensor setup before streaming is switched on, and 100 ms after
    // streaming before the register writes.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    started = sumix_.CxSetStreamMode(handle_, 1) && sumix_.CxGetStreamMode(handle_, &streamMode) &&
              streamMode == 1;
  }
  if (started) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::uint8_t* pixels = nullptr;
    // pixels is assigned inside the chain, so it stays null when any earlier write fails, and
    // pixels_ is null in that case.
    started =
        sumix_.CxWriteSensorReg(handle_, 30, 48) && sumix_.CxWritePCA9536(handle_, 3, 0) &&
        sumix_.CxWritePCA9536(handle_, 1, 12) &&
        (pixels = sumix_.CxGetFramePtr(handle_, buffer_.get(), CX_FRAME_BUFFER_BYTES)) != nullptr;
    pixels_ = pixels;
  }
  if (!started) {
    // Stop closes the device and sets the handle to -1, so a failed start needs Open again before
    // another Connect.
    Stop(index);
    return false;
  }
  state_.image.grabbed = pixels_;
  // Makes FrameIndex take a new base from the next frame it reads.
  indexBased_ = false;
  return true;
}

// Reports success whatever the SDK calls return; with no open device there is nothing to do.
bool SumixCamera::Stop(int /*index*/) {
  if (!Opened()) return true;
  sumix_.CxSetStreamMode(handle_, 0);
  sumix_.CxWriteSensorReg(handle_, 30, 0);
  sumix_.CxWritePCA9536(handle_, 1, 0);
  sumix_.CxCloseDevice(handle_);
  handle_ = -1;
  pixels_ = nullptr;
  return true;
}

GrabOutcome SumixCamera::Grab() {
  state_.CountGrab();
  // The grab has already been counted when a missing handle or buffer makes it bad.
  if (handle_ < 0 || buffer_ == nullptr) return GrabOutcome::kBad;
  std::uint8_t* pixels = sumix_.CxGetFramePtr(handle_, buffer_.get(), CX_FRAME_BUFFER_BYTES);
  // Host time is taken right after the frame request, even when the request failed.
  state_.frameTimeMs = GetTimeMs(false);
  if (pixels == nullptr) {
    state_.GrabFailed("**** GetNewImage: CxGetFramePtr() failed");
    return GrabOutcome::kBad;
  }
  pixels_ = pixels;
  state_.image.grabbed = pixels;
  CameraImage& image = state_.image;
  // On a switch between window and full frame, the processing image is zeroed so old pixels do not
  // linger. The countdown of 2 drops this grab and the next one; the third grab is good.
  if (state_.window.trackingWindow != previousTracking_) {
    previousTracking_ = state_.window.trackingWindow;
    if (image.processing != nullptr) {
      std::memset(image.processing, 0, static_cast<std::size_t>(image.widthPix) * image.heightPix);
    }
    dropCountdown_ = 2;
  }
  if (dropCountdown_ > 0) {
    --dropCountdown_;
    return GrabOutcome::kDropped;
  }
  return GrabOutcome::kGood;
}

bool SumixCamera::Place() {
  CxFrameHeader header;
  // memcpy reads the header from the start of the buffer without needing the buffer to be aligned
  // for the header type.
  std::memcpy(&header, buffer_.get(), sizeof(header));
  // Rows are taken as packed, so the stride equals the header's width.
  const GrabbedPixels frame{pixels_, header.width, header.width, header.height};
  if (CurrentRow().windowCapable && state_.window.trackingWindow) {
    return PlaceWindow(state_, frame, true, std::nullopt);
  }
  return PlaceFullFrame(state_, frame);
}

void SumixCamera::SizeBand(const DeviceTypeRow& /*row*/) {
  FrameWindowGeometry& w = state_.window;
  CameraImage& image = state_.image;
  const LiveOptions& o = Options();
  const std::int32_t b = state_.Binning();
  // The custom band is kept in binned pixels. Only an actual change zeroes the processing image
  // and stores the new size.
  const std::int32_t width = o.CustomParams_CustomWidth / b;
  const std::int32_t height = o.CustomParams_CustomHeight / b;
  if (width == w.bandWidth && height == w.bandHeight) return;
  if (image.processing != nullptr && image.widthPix > 0 && image.heightPix > 0) {
    std::memset(image.processing, 0, static_cast<std::size_t>(image.widthPix) * image.heightPix);
  }
  w.bandWidth = width;
  w.bandHeight = height;
}

void SumixCamera::UseFullFrame(const DeviceTypeRow& row) {
  FrameWindowGeometry& w = state_.window;
  const std::int32_t b = state_.Binning();
  w.grabWidth = row.widthPix / b;
  w.requestedLeft = 0;
  w.grabHeight = row.heightPix / b;
  w.requestedTop = 0;
}

bool SumixCamera::ApplyScreenParams() {
  if (!Opened()) return false;
  const FrameWindowGeometry& w = state_.window;
  const std::int32_t b = state_.Binning();
  // A decimation of 0 is sent as 1.
  const std::int32_t decimation =
      Options().CustomParams_Binning == 0 ? 1 : Options().CustomParams_Binning;
  // The window is kept in binned units, and the SDK gets sensor pixels: with binning 2, a left of
  // 328 is sent as 656.
  const CxScreenParams screen{w.requestedLeft * b, w.requestedTop * b, w.grabWidth * b,
                              w.grabHeight * b, decimation};
  return sumix_.CxSetScreenParams(handle_, &screen);
}

bool SumixCamera::ApplyWindow(int /*index*/) {
  const LiveOptions& o = Options();
  // Clock chosen by mode: the tracking-frame bandwidth while a tracking window is on, the
  // full-frame bandwidth otherwise.
  const std::int32_t clockMHz =
      SumixSensorClockMHz(state_.window.trackingWindow ? o.CustomParams_TrackingFrameBandwidth
                                                       : o.CustomParams_FullFrameBandwidth);
  return ApplyScreenParams() && sumix_.CxSetFrequency(handle_, clockMHz) &&
         sumix_.CxSetExposureMs(handle_, o.CustomParams_ExposureMs);
}

bool SumixCamera::ApplyWindowPosition() {
  state_.window.countdown = 1;
  return ApplyScreenParams();
}

bool SumixCamera::ApplyGainMethod(int /*index*/) {
  const CameraOptions& camera = Options().camera;
  // Only gain method 1 writes the gain. A failed write is logged, and the result stays true.
  if (camera.Camera_GainMethod == 1 &&
      !(Opened() && sumix_.CxSetAllGain(handle_, SumixGain(camera.Camera_GainValue)))) {
    LogMessage("**** SetCameraGainMethod: setting CxSetAllGain failed");
  }
  return true;
}

void SumixCamera::ApplyAutoGain(double gainPercent) {
  // In the SDK's gain units, as the start and the manual gain write it.
  if (handle_ >= 0) sumix_.CxSetAllGain(handle_, SumixGain(gainPercent));
}

void SumixCamera::WriteOutputLineExpander(std::uint8_t value) {
  if (!Opened()) return;
  sumix_.CxWritePCA9536(handle_, kExpanderOutputRegister, value);
}

bool SumixCamera::CameraFrameIndex(std::int64_t& index) {
  std::int32_t frameIndex = 0;
  double cameraTimeMs = 0.0;
  // The camera time computed by FrameIndex is not used here.
  if (!FrameIndex(frameIndex, cameraTimeMs)) return false;
  index = frameIndex;
  return true;
}

bool SumixCamera::FrameIndex(std::int32_t& frameIndex, double& cameraTimeMs) {
  if (buffer_ == nullptr || pixels_ == nullptr) return false;
  CxFrameHeader header;
  std::memcpy(&header, buffer_.get(), sizeof(header));
  // The stamp is the sum of the two header tick fields, and it is compared with the base taken at
  // the first frame after Start.
  const std::uint64_t stamp = header.timeBaseTicks + header.timeOffsetTicks;
  // A new base is taken after each Start, or when the stamp runs backward. The first frame after a
  // new base gets index 0 and camera time baseTimeMs_.
  if (!indexBased_ || stamp < baseStamp_) {
    indexBased_ = true;
    baseStamp_ = stamp;
    baseTimeMs_ = GetTimeMs(false);
    baseFrame_ = header.frameNumber;
  }
  // A frame number below the base lowers the base, so the index never goes negative and is 0 for
  // that frame.
  if (header.frameNumber < baseFrame_) baseFrame_ = header.frameNumber;
  frameIndex = header.frameNumber - baseFrame_;
  // Example: base stamp 1,000,000 and stamp 1,400,000 give 400,000 / 20,000 = 20 ms after
  // baseTimeMs_.
  cameraTimeMs = baseTimeMs_ + static_cast<double>(stamp - baseStamp_) / kTicksPerMs;
  return true;
}

}  // namespace vistrel
