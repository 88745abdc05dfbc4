// The camera settings the camera layer applies to a FlyCapture or Sumix camera: the grabbed
// frame window (the whole frame, or while tracking a band around the eyes that follows them),
// shutter and strobe outputs, the gain method and the tracker's automatic gain. For the other
// device kinds they do nothing and succeed.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "AutoGain.h"
#include "CVideoCap.h"
#include "ClassicLocale.h"
#include "Log.h"

namespace vistrel {
namespace {

// These register constants are used only by SetCameraStrobe and MoveTrackingWindow below.
constexpr unsigned long kGpioStrobeRegister = 0x1110;
constexpr unsigned long kGpioStrobeValue = 0x80030000;
constexpr unsigned long kStrobeDelayRegister = 0x1104;
constexpr unsigned long kStrobeDurationRegister = 0x1114;
constexpr unsigned long kStrobeDurationShortRows = 0xC000;
constexpr unsigned long kWindowPositionRegister = 0xA08;
constexpr double kStrobeTicksPerSecond = 1'024'000.0;
constexpr double kMaxGainDb = 24.0;

// Truncation runs toward zero, so 3.9 gives 3 and -2.7 gives -2; callers clamp negative results at
// 0 afterwards.
std::int32_t Truncate(double value) { return static_cast<std::int32_t>(std::trunc(value)); }

// value rounded down to a multiple of unit (a unit below 1 counts as 1).
std::int32_t MultipleOf(std::int32_t unit, double value) {
  unit = std::max(unit, 1);
  // Because the quotient is truncated toward zero, a negative value rounds up rather than down.
  // With unit 4, a value of 237.5 gives 4 × 59 = 236, while -6 gives 4 × trunc(-1.5) = -4.
  return unit * Truncate(value / unit);
}

}  // namespace

// Takes a percentage of kSumixTopClockMHz and drops the fraction. 100 gives the top clock, 50
// gives half of it rounded down, and 0 gives 0.
std::int32_t SumixSensorClockMHz(std::int32_t bandwidthPercent) {
  return Truncate(bandwidthPercent / 100.0 * kSumixTopClockMHz);
}

// Scales a 0–100 gain percent to the SDK range, where 100 gives kSumixGainAtFullScale. The result
// is truncated, so small percents can fall to 0.
std::int32_t SumixGain(double gainPercent) {
  return Truncate(gainPercent * kSumixGainAtFullScale / 100.0);
}

// Gives pixels per unit of field of view. An environment hook, when set, overrides the
// calculation. Otherwise the image size is divided by the stored FOV: 640 px over 80 gives 8. A
// FOV of zero or less counts as 1, so the density becomes the pixel count.
void CVideoCap::ImageDensity(double& densityX, double& densityY) const {
  if (environment_.imageDensity) {
    environment_.imageDensity(densityX, densityY);
    return;
  }
  const VideoCapSettings& stored = *environment_.stored;
  densityX = image_.widthPix / (stored.FOVXMM > 0.0 ? stored.FOVXMM : 1.0);
  densityY = image_.heightPix / (stored.FOVYMM > 0.0 ? stored.FOVYMM : 1.0);
}

// Centres the tracking band on the eye centre, snaps it down to the camera's offset unit, and
// keeps it inside the image. For example, eye Y 300, band 120 and unit 4 give 300 - 60 = 240. With
// image height 480 and eye Y 460, 400 + 119 reaches 480, so the top becomes 480 - 120 = 360. Only
// Sumix also moves horizontally; FlyCapture keeps the full width and left 0 set by ChoosePGRRow.
void CVideoCap::TrackingPosition() {
  const bool sumix = currentRow().kind == kDeviceSumix;
  // bandHeight_ must already be set by SetCameraRate, because the grab height is taken from it
  // here.
  grabHeight_ = bandHeight_;
  requestedTop_ = std::max(MultipleOf(offsetUnitY_, eyeCentreYPix_ - bandHeight_ / 2.0), 0);
  if (requestedTop_ + bandHeight_ - 1 >= image_.heightPix) {
    requestedTop_ = std::max(image_.heightPix - bandHeight_, 0);
  }
  if (!sumix) return;
  grabWidth_ = bandWidth_;
  requestedLeft_ = std::max(MultipleOf(offsetUnitX_, eyeCentreXPix_ - bandWidth_ / 2.0), 0);
  if (requestedLeft_ + bandWidth_ - 1 >= image_.widthPix) {
    requestedLeft_ = std::max(image_.widthPix - bandWidth_ - 2, 0);
  }
}

// Turns the requested top (and, for Sumix, left) into a position counted from the opposite sensor
// edge when the image is mirrored. With row height 480, grab height 120 and top 100, the result is
// 480 - 120 - 100 = 260. Applying it twice restores the original value, so each newly computed
// position must pass through it exactly once. PlaceWindow later mirrors it back.
void CVideoCap::MirrorRequestedPosition(int index) {
  const DeviceTypeRow& row = table_[index];
  const bool sumix = row.kind == kDeviceSumix;
  // Only Sumix positions are in binned pixels; FlyCapture rows use the sensor size as it is.
  const std::int32_t b = sumix ? Binning() : 1;
  if (image_.mirrorY()) requestedTop_ = row.heightPix / b - grabHeight_ - requestedTop_;
  if (sumix && image_.mirrorX()) requestedLeft_ = row.widthPix / b - requestedLeft_ - grabWidth_;
}

// Sizes the band, then picks either the whole frame or the tracking band, mirrors the position,
// and finally writes it to the device kind of the row at index. Unknown device kinds succeed
// without doing anything.
bool CVideoCap::SetCameraRate(int index) {
  if (index < 0 || index >= kDeviceTypeCount) return false;
  const DeviceTypeRow& row = table_[index];
  const bool sumix = currentRow().kind == kDeviceSumix;
  const LiveOptions& o = options();
  const std::int32_t b = Binning();
  // With the countdown at zero, the next PlaceWindow adopts the new requested position on its
  // first frame.
  countdown_ = 0;

  if (sumix) {
    // The band size comes from the custom size in binned pixels, so 640 × 480 with binning 2 gives
    // 320 × 240.
    const std::int32_t width = o.CustomParams_CustomWidth / b;
    const std::int32_t height = o.CustomParams_CustomHeight / b;
    if (width != bandWidth_ || height != bandHeight_) {
      // The processing image is zeroed when the band size changes, so that no pixels from the old,
      // differently sized band remain.
      if (image_.processing != nullptr && image_.widthPix > 0 && image_.heightPix > 0) {
        std::memset(image_.processing, 0,
                    static_cast<std::size_t>(image_.widthPix) * image_.heightPix);
      }
      bandWidth_ = width;
      bandHeight_ = height;
    }
  } else {
    // The ROI percent is kept between 10 and 100. The band height is that fraction of the row
    // height, rounded down to the pixel unit: 50% of 480 with unit 8 gives 240, and 33% gives
    // 158.4, which becomes 152.
    const std::int32_t percent = std::clamp(o.camera.Camera_ImageROIPercentage, 10, 100);
    windowFraction_ = percent / 100.0;
    bandHeight_ = MultipleOf(pixelUnitY_, row.heightPix * windowFraction_);
  }

  // The clock stays 0 for FlyCapture and is only passed to the Sumix SDK.
  std::int32_t clockMHz = 0;
  if (!trackingWindow_) {
    // For a full frame, Sumix grabs the whole binned sensor. FlyCapture resets only the height,
    // because its width is always the row width.
    if (sumix) {
      grabWidth_ = row.widthPix / b;
      requestedLeft_ = 0;
      grabHeight_ = row.heightPix / b;
      clockMHz = SumixSensorClockMHz(o.CustomParams_FullFrameBandwidth);
    } else {
      grabHeight_ = row.heightPix;
    }
    requestedTop_ = 0;
  } else {
    TrackingPosition();
    if (sumix) clockMHz = SumixSensorClockMHz(o.CustomParams_TrackingFrameBandwidth);
  }
  MirrorRequestedPosition(index);

  // For Sumix, the && chain sets the window, then the clock, then the exposure, and stops at the
  // first failure.
  switch (row.kind) {
    case kDeviceFlyCapture:
      return ApplyPGRRate(index);
    case kDeviceSumix:
      return ApplySumixWindow() && sumix_.CxSetFrequency(sumixHandle_, clockMHz) &&
             sumix_.CxSetExposureMs(sumixHandle_, o.CustomParams_ExposureMs);
    default:
      return true;
  }
}

// Stops capture and restarts custom image mode 0 at left 0 and top requestedTop_, with the full
// row width, grabHeight_ rows, MONO8 pixels and the bus bandwidth percent. Without a context, ok
// stays false and nothing is sent.
bool CVideoCap::ApplyPGRRate(int index) {
  const DeviceTypeRow& row = table_[index];
  const float bandwidth = static_cast<float>(options().camera.Camera_BusBandwidthPercentage);
  bool ok = false;
  if (contextCreated_) {
    fly_.flycaptureStop(context_);
    ok = fly_.flycaptureStartCustomImage(context_, 0, 0, static_cast<unsigned>(requestedTop_),
                                         static_cast<unsigned>(row.widthPix),
                                         static_cast<unsigned>(grabHeight_), bandwidth,
                                         FLYCAPTURE_MONO8) == FLYCAPTURE_OK;
  }
  // The first call is logged whether it succeeds or fails; later calls are logged only when they
  // fail.
  const bool first = firstRateCall_;
  firstRateCall_ = false;
  if (first || !ok) {
    const char* format =
        first ? (ok ? "SetCameraRate success - FirstTime: Mode = %d  Left = %d  Top = %d  "
                      "Width = %d  Height = %d  bw = %f"
                    : "**** SetCameraRate failure - FirstTime: Mode = %d  Left = %d  Top = %d  "
                      "Width = %d  Height = %d  bw = %f")
              : "**** SetCameraRate failure: Mode = %d  Left = %d  Top = %d  Width = %d  "
                "Height = %d  bw = %f";
    LogMessage(FormatClassic(format, 0, 0, requestedTop_, row.widthPix, grabHeight_,
                             static_cast<double>(bandwidth)));
  }
  return ok;
}

bool CVideoCap::ApplySumixWindow() {
  // Fails without an open handle or a loaded library.
  if (sumixHandle_ < 0 || !sumix_.isLoaded()) return false;
  const std::int32_t b = Binning();
  // A binning option of 0 is passed as a decimation of 1.
  const std::int32_t decimation =
      options().CustomParams_Binning == 0 ? 1 : options().CustomParams_Binning;
  // Positions are held in binned pixels but written in sensor pixels: with b = 2, left 100 and
  // width 320 become 200 and 640.
  const CxScreenParams screen{requestedLeft_ * b, requestedTop_ * b, grabWidth_ * b,
                              grabHeight_ * b, decimation};
  return sumix_.CxSetScreenParams(sumixHandle_, &screen);
}

// Moves the band while tracking without restarting capture. It recomputes and mirrors the
// position, then writes only the FlyCapture top register or the Sumix window. A countdown of 2
// makes PlaceWindow keep the old delivered position for one more frame and adopt the new one on
// the second. Sumix sets the countdown to 1, so the next frame adopts it at once. The countdown
// matters only when embedded positions are not confirmed.
bool CVideoCap::MoveTrackingWindow() {
  const int index = currentIndex();
  const DeviceKind kind = currentRow().kind;
  TrackingPosition();
  MirrorRequestedPosition(index);
  countdown_ = 2;
  if (kind == kDeviceFlyCapture) {
    return contextCreated_ && fly_.flycaptureSetCameraRegister(
                                  context_, kWindowPositionRegister,
                                  static_cast<unsigned long>(requestedTop_)) == FLYCAPTURE_OK;
  }
  if (kind == kDeviceSumix) {
    countdown_ = 1;
    return ApplySumixWindow();
  }
  return true;
}

bool CVideoCap::SetCameraStrobe(int index) {
  // Only FlyCapture rows have a shutter and strobe set here; every other index succeeds without
  // change.
  if (index < 0 || index >= kDeviceTypeCount || table_[index].kind != kDeviceFlyCapture) {
    return true;
  }
  // The shutter is 6 ms with strobe and 30 ms without, and 0 when capture is disabled. The plain
  // Dragonfly VGA row always gets 30 ms.
  double shutterMs = strobe_ ? 6.0 : 30.0;
  if (!options().processing.Processing_EnableCapture) shutterMs = 0.0;
  if (index == kRowDragonflyVgaPlain) shutterMs = 30.0;
  if (!contextCreated_) return false;

  bool ok = true;
  if (fly_.flycaptureSetCameraAbsProperty(context_, FLYCAPTURE_SHUTTER,
                                          static_cast<float>(shutterMs)) != FLYCAPTURE_OK) {
    LogMessage("**** SetCameraStrobe: setting FLYCAPTURE_SHUTTER failed");
    ok = false;
  }
  // Strobe registers are written only when strobe is on, and never for the plain Dragonfly VGA
  // row.
  if (index == kRowDragonflyVgaPlain || !strobe_) return ok;

  auto setRegister = [this](unsigned long address, unsigned long value) {
    return fly_.flycaptureSetCameraRegister(context_, address, value) == FLYCAPTURE_OK;
  };
  // Setup steps 1 and 2 record a failure and carry on. Step 3, the duration register, returns
  // false at once.
  if (index == kRowDragonflyVga || index == kRowDragonflyXga) {
    if (!setRegister(kGpioStrobeRegister, kGpioStrobeValue)) {
      LogMessage("**** SetCameraStrobe: strobe setup 1 failed");
      ok = false;
    }
    // The delay register takes the shutter in ms minus 1 and must be between 0 and 255. 6 ms gives
    // 5; a 0 ms shutter gives -1 and counts as a failure without any write.
    const long delay = std::lround(shutterMs) - 1;
    if (delay < 0 || delay > 255 ||
        !setRegister(kStrobeDelayRegister, static_cast<unsigned long>(delay))) {
      LogMessage("**** SetCameraStrobe: strobe setup 2 failed");
      ok = false;
    }
    if (!setRegister(kStrobeDurationRegister, kStrobeDurationShortRows)) {
      LogMessage("**** SetCameraStrobe: strobe setup 3 failed");
      return false;
    }
    return ok;
  }
  if (!setRegister(kGpioStrobeRegister, kGpioStrobeValue)) {
    LogMessage("**** SetCameraStrobe: strobe setup 4 failed");
    ok = false;
  }
  // The other strobe rows take their duration in ticks: 6 ms gives 6144.
  const long ticks = std::lround(shutterMs / 1000.0 * kStrobeTicksPerSecond);
  if (!setRegister(kStrobeDurationRegister, static_cast<unsigned long>(ticks))) {
    LogMessage("**** SetCameraStrobe: strobe setup 5 failed");
    return false;
  }
  return ok;
}

// For auto exposure and then gain, reads each property and writes it back switched on with auto
// off, keeping its one-push flag and values. It then sets the absolute gain in dB. The first
// failure returns false and skips the remaining steps. Manual calls add " 2" to the property names
// in the log.
bool CVideoCap::SetPGRGain(double gainDb, bool automatic) {
  const std::string suffix = automatic ? "" : " 2";
  for (const auto& [property, name] :
       {std::pair{FLYCAPTURE_AUTO_EXPOSURE, "FLYCAPTURE_AUTO_EXPOSURE"},
        std::pair{FLYCAPTURE_GAIN, "FLYCAPTURE_GAIN"}}) {
    bool onePush = false, onOff = false, autoMode = false;
    int valueA = 0, valueB = 0;
    if (fly_.flycaptureGetCameraPropertyEx(context_, property, &onePush, &onOff, &autoMode, &valueA,
                                           &valueB) != FLYCAPTURE_OK) {
      LogMessage(std::string("**** SetCameraGainMethod: getting ") + name + suffix + " failed");
      return false;
    }
    if (fly_.flycaptureSetCameraPropertyEx(context_, property, onePush, true, false, valueA,
                                           valueB) != FLYCAPTURE_OK) {
      LogMessage(std::string("**** SetCameraGainMethod: setting ") + name + suffix + " failed");
      return false;
    }
  }
  if (fly_.flycaptureSetCameraAbsProperty(context_, FLYCAPTURE_GAIN, static_cast<float>(gainDb)) !=
      FLYCAPTURE_OK) {
    LogMessage("**** SetCameraGainMethod: setting FLYCAPTURE_GAIN" + suffix + " Abs failed");
    return false;
  }
  return true;
}

bool CVideoCap::SetCameraGainMethod(int index) {
  if (index < 0 || index >= kDeviceTypeCount) return true;
  const CameraOptions& camera = options().camera;
  // Method 1 is manual. Any other value uses the tracker's own gain percent, which AutoGainStep
  // maintains.
  const bool manual = camera.Camera_GainMethod == 1;
  switch (table_[index].kind) {
    case kDeviceFlyCapture: {
      if (!contextCreated_) return false;
      const double percent = manual ? camera.Camera_GainValue : autoGainPercent_;
      // For example, a gain value of 50 gives 12 dB.
      return SetPGRGain(percent * kMaxGainDb / 100.0, !manual);
    }
    case kDeviceSumix:
      // A Sumix gain is written only in manual mode. A failed or impossible write is logged, and
      // the result is still true.
      if (manual && !(sumixHandle_ >= 0 && sumix_.isLoaded() &&
                      sumix_.CxSetAllGain(sumixHandle_, SumixGain(camera.Camera_GainValue)))) {
        LogMessage("**** SetCameraGainMethod: setting CxSetAllGain failed");
      }
      return true;
    default:
      return true;
  }
}

void CVideoCap::AutoGainStep(const PackedPixels& image) {
  // An empty image leaves the gain unchanged.
  if (image.bytes() == 0) return;
  double densityX = 1.0;
  double densityY = 1.0;
  ImageDensity(densityX, densityY);
  const DeviceKind kind = currentRow().kind;
  GainSampleArea area;
  // Brightness is sampled every 10 × density pixels in each direction, and at least every pixel.
  // For example, a density of 8 gives a step of 80 px.
  area.stepXPix = std::max(Truncate(10.0 * densityX), 1);
  area.stepYPix = std::max(Truncate(10.0 * densityY), 1);
  const bool band = kind == kDeviceSumix && trackingWindow_;
  // The area follows the placed window, clipped to the image. Sumix bands also limit the columns.
  // For example, placedLeft_ 600 with an image width of 640 and grabWidth_ 100 gives a width of
  // min(100, 40) = 40.
  area.leftPix = band ? std::clamp(placedLeft_, 0, image.widthPix) : 0;
  area.widthPix = band ? std::min(grabWidth_, image.widthPix - area.leftPix) : image.widthPix;
  area.topPix = std::clamp(placedTop_, 0, image.heightPix);
  area.heightPix = std::min(grabHeight_, image.heightPix - area.topPix);

  const int level = BrightLevel(image.pixels, image.widthPix, area);
  // The new percent is stored first, so SetCameraGainMethod uses it too.
  autoGainPercent_ = NextAutoGain(autoGainPercent_, level);
  // Device writes here are not checked; the next step corrects the gain again from the next image.
  if (kind == kDeviceFlyCapture && contextCreated_) {
    const double gainDb = autoGainPercent_ * kMaxGainDb / 100.0;
    fly_.flycaptureSetCameraAbsProperty(context_, FLYCAPTURE_GAIN, static_cast<float>(gainDb));
  } else if (kind == kDeviceSumix && sumixHandle_ >= 0) {
    // In the SDK's gain units, as the start and the manual gain write it.
    sumix_.CxSetAllGain(sumixHandle_, SumixGain(autoGainPercent_));
  }
}

}  // namespace vistrel
