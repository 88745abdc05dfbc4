// Grabbing one frame: the grab of each device kind, the bookkeeping of bad frames, and the
// placement of the grabbed pixels (whole frame or tracking window, mirrored where the camera's
// image is turned) into the image the processor works on.
#include <algorithm>
#include <cstring>
#include <string>

#include "CVideoCap.h"
#include "ClassicLocale.h"
#include "Clock.h"
#include "FatalExit.h"
#include "FrameWindow.h"
#include "Log.h"
#include "Sondrel2Binding.h"

namespace vistrel {
namespace {

// Capture times above this are logged. Auto gain runs at most once per 50 ms, and each throttled
// log line at most once per second.
constexpr double kSlowCaptureMs = 250.0;
constexpr double kAutoGainIntervalMs = 50.0;
constexpr double kLogIntervalMs = 1000.0;

double Now() { return GetTimeMs(false); }

// All four window fields and the sequence must match, which means the same frame was delivered
// again.
bool SameWindow(const FlyCaptureImageWindow& a, const FlyCaptureImageWindow& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height &&
         a.sequence == b.sequence;
}

}  // namespace

// Each caller passes its own timestamp, so grab failures and bad frames are throttled separately.
// Lines within a second of the last one logged are dropped.
void CVideoCap::LogAtMostOncePerSecond(double& lastLogMs, const std::string& line) {
  const double now = Now();
  if (now - lastLogMs < kLogIntervalMs) return;
  lastLogMs = now;
  LogMessage(line);
}

// For the library device, when the processing image is the device's own frame, that frame's size
// is returned instead of the image size.
PackedPixels CVideoCap::CurrentImage() const {
  if (currentRow().kind == kDeviceLibrary) {
    const SondrelFrameData& frame = ProcessSondrel2().frame();
    if (frame.pixels != nullptr && image_.processing == frame.pixels) {
      return {frame.pixels, frame.widthPix, frame.heightPix};
    }
  }
  return {image_.processing, image_.widthPix, image_.heightPix};
}

void CVideoCap::GetNewImage() {
  // t0 is taken before the grab, so the capture time checked in GoodFrame includes it.
  const double t0 = Now();
  bool grabbed = false;
  switch (currentRow().kind) {
    case kDeviceFlyCapture:
      grabbed = GrabPGR();
      break;
    case kDeviceSumix:
      grabbed = GrabSumix();
      // After a tracking switch, the next two successful Sumix grabs are dropped without counting
      // as bad frames.
      if (grabbed && sumixDropCountdown_ > 0) {
        --sumixDropCountdown_;
        imageReady_ = false;
        return;
      }
      break;
    case kDeviceTestImage:
      GrabTestImage();
      grabbed = true;
      break;
    case kDeviceLibrary:
      if (!ProcessSondrel2().isBound()) {
        FatalError({9, "*** GetNewImage()  not supported ***", "ERROR", false});
      }
      grabbed = GrabSondrel2();
      break;
    case kDeviceMightex:
      grabbed = true;  // nothing to grab: the previous image is used again
      break;
    default:
      FatalError({9, "*** GetNewImage()  not supported ***", "ERROR", false});
  }
  if (!grabbed) {
    BadFrame();
    return;
  }
  GoodFrame(t0);
}

bool CVideoCap::GrabPGR() {
  // The frame counter advances even when the grab fails, so the frame numbers checked below count
  // attempts.
  frameCounter_.fetch_add(1, std::memory_order_relaxed);
  if (!contextCreated_) return false;
  FlyCaptureImage image{};
  const FlyCaptureError result = fly_.flycaptureGrabImage2(context_, &image);
  frameTimeMs_ = Now();
  if (result != FLYCAPTURE_OK) {
    ++grabFailures_;
    LogAtMostOncePerSecond(
        lastGrabFailureLogMs_,
        FormatClassic("**** GetNewImage: flycaptureGrabImage2() failed - Return value = %d",
                      static_cast<int>(result)));
    return false;
  }
  if (image.pData == nullptr) return false;
  // The header is kept because PlaceFrame reads the pixels, stride and size from it.
  lastImage_ = image;
  image_.grabbed = image.pData;

  const std::int32_t frame = frameCounter();
  // During the first two frames, bytes 6–7 hold the window top in big-endian order, so 0x01 0x2C
  // would read as 300. Any nonzero top clears embeddedTopsZero_. At frame 2, embeddedConfirmed_
  // takes its value, and PlaceWindow reads tops from these bytes only when it is set.
  if (embeddedPosition_ && frame <= 2 && image.rows > 0 && image.cols >= 8) {
    const int top = (image.pData[6] << 8) | image.pData[7];
    if (top != 0) embeddedTopsZero_ = false;
    if (frame == 2) embeddedConfirmed_ = embeddedTopsZero_;
  }
  // The stored window is updated even for a repeat. A repeated frame counts as matching and
  // becomes a bad frame.
  const bool repeated = hasPreviousImageWindow_ && SameWindow(image.window, previousImageWindow_);
  previousImageWindow_ = image.window;
  hasPreviousImageWindow_ = true;
  if (repeated) {
    ++matchingFrames_;
    return false;
  }
  return true;
}

bool CVideoCap::GrabSumix() {
  frameCounter_.fetch_add(1, std::memory_order_relaxed);
  if (sumixHandle_ < 0 || sumixBuffer_ == nullptr) return false;
  std::uint8_t* pixels =
      sumix_.CxGetFramePtr(sumixHandle_, sumixBuffer_.get(), CX_FRAME_BUFFER_BYTES);
  frameTimeMs_ = Now();
  if (pixels == nullptr) {
    ++grabFailures_;
    LogAtMostOncePerSecond(lastGrabFailureLogMs_, "**** GetNewImage: CxGetFramePtr() failed");
    return false;
  }
  sumixPixels_ = pixels;
  image_.grabbed = pixels;
  if (trackingWindow_ != sumixPreviousTracking_) {
    sumixPreviousTracking_ = trackingWindow_;
    if (image_.processing != nullptr) {
      std::memset(image_.processing, 0,
                  static_cast<std::size_t>(image_.widthPix) * image_.heightPix);
    }
    sumixDropCountdown_ = 2;
  }
  return true;
}

bool CVideoCap::GrabSondrel2() {
  Sondrel2Binding& binding = ProcessSondrel2();
  frameCounter_.fetch_add(1, std::memory_order_relaxed);
  if (DeviceLib_GetFrame(binding.device()) != 0) return false;
  const SondrelFrameData& frame = binding.frame();
  frameTimeMs_ = frame.timestampMs;
  // A frame without pixels still counts as grabbed; PlaceFrame then uses the own buffer.
  if (frame.pixels == nullptr) return true;  // results without a picture
  // Sizes that are non-positive or exceed kMaxFrameBytes are rejected.
  if (frame.widthPix <= 0 || frame.heightPix <= 0 ||
      static_cast<std::size_t>(frame.widthPix) * frame.heightPix > kMaxFrameBytes) {
    return false;
  }
  image_.grabbed = frame.pixels;
  return true;
}

void CVideoCap::GrabTestImage() {
  frameCounter_.fetch_add(1, std::memory_order_relaxed);
  frameTimeMs_ = Now();
  // The test image is loaded only once into the own buffer; later calls only count the frame and
  // stamp its time.
  if (testImageLoaded_ || ownBuffer_ == nullptr) return;
  testImageLoaded_ = true;
  const DeviceTypeRow& row = currentRow();
  if (environment_.loadTestImage) {
    environment_.loadTestImage(ownBuffer_.get(), row.widthPix, row.heightPix);
  }
}

void CVideoCap::BadFrame() {
  ++badFrames_;
  ++grabFailures_;
  LogAtMostOncePerSecond(
      lastBadFrameLogMs_,
      FormatClassic(
          "**** Bad Frame Count = %d  GrabImage2 Failure Count = %d Matching Frames Count = %d",
          badFrames_, grabFailures_, matchingFrames_));
  imageReady_ = false;
}

void CVideoCap::GoodFrame(double t0Ms) {
  // A frame that cannot be placed counts as bad.
  if (!PlaceFrame()) {
    BadFrame();
    return;
  }
  // The three counters are reset only by a placed frame.
  badFrames_ = grabFailures_ = matchingFrames_ = 0;
  const double captureMs = Now() - t0Ms;
  if (captureMs > kSlowCaptureMs) {
    LogMessage(FormatClassic("**** Video Capture Time too long %5.1lf", captureMs));
  }
  // Auto gain runs only for gain method 0 and at most once per interval.
  if (options().camera.Camera_GainMethod == 0 && Now() - lastAutoGainMs_ > kAutoGainIntervalMs) {
    lastAutoGainMs_ = Now();
    AutoGainStep(CurrentImage());
  }
  // The image carries its own size in its first bytes: the size it was delivered at.
  const PackedPixels current = CurrentImage();
  // The first 8 bytes of the processing image are overwritten with the width and then the height
  // as int32 values, in host byte order.
  if (current.bytes() >= 2 * sizeof(std::int32_t)) {
    std::memcpy(image_.processing, &current.widthPix, sizeof(std::int32_t));
    std::memcpy(image_.processing + sizeof(std::int32_t), &current.heightPix, sizeof(std::int32_t));
  }
  previousFrameTimeMs_ = frameTimeMs_;
  imageReady_ = true;
}

bool CVideoCap::PlaceFrame() {
  const DeviceTypeRow& row = currentRow();
  switch (row.kind) {
    case kDeviceFlyCapture: {
      // Rows that cannot window always place a full frame, even while tracking.
      const bool window = row.windowCapable && trackingWindow_;
      return window ? PlaceWindow(lastImage_.pData, lastImage_.rowInc, lastImage_.cols,
                                  lastImage_.rows)
                    : PlaceFullFrame(lastImage_.pData, lastImage_.rowInc, lastImage_.cols,
                                     lastImage_.rows);
    }
    case kDeviceSumix: {
      CxFrameHeader header;
      // The frame header sits at the start of the SDK buffer. Its width serves as both the stride
      // and the width.
      std::memcpy(&header, sumixBuffer_.get(), sizeof(header));
      const bool window = row.windowCapable && trackingWindow_;
      return window ? PlaceWindow(sumixPixels_, header.width, header.width, header.height)
                    : PlaceFullFrame(sumixPixels_, header.width, header.width, header.height);
    }
    case kDeviceLibrary: {
      const SondrelFrameData& frame = ProcessSondrel2().frame();
      if (frame.pixels == nullptr) {
        image_.processing = image_.display = ownBuffer_.get();
        return image_.processing != nullptr;
      }
      // The image processor adopts the device's frame size, so it is taken as it comes.
      image_.processing = image_.display = frame.pixels;
      // Clearing previousTracking_ makes the next window placement zero the whole work image.
      previousTracking_ = false;
      return true;
    }
    default:  // test image and Mightex: the own buffer, processed in place
      image_.processing = image_.display = ownBuffer_.get();
      previousTracking_ = false;
      return image_.processing != nullptr;
  }
}

bool CVideoCap::PlaceFullFrame(const std::uint8_t* source, std::ptrdiff_t sourceStride,
                               std::int32_t widthPix, std::int32_t heightPix) {
  // Only a frame of exactly the image size is used.
  if (source == nullptr || widthPix != image_.widthPix || heightPix != image_.heightPix) {
    return false;  // a frame of another size (a window still under way) is not used
  }
  previousTracking_ = false;
  placedTop_ = 0;
  placedLeft_ = 0;
  const bool mirrorX = image_.mirrorX();
  const bool mirrorY = image_.mirrorY();
  // When there is no mirroring and the rows are packed, the processing image points straight at
  // the grab buffer with no copy. It stays valid only until that buffer is refilled.
  if (!mirrorX && !mirrorY && sourceStride == widthPix) {
    image_.processing = image_.display = const_cast<std::uint8_t*>(source);
    return true;
  }
  if (image_.work == nullptr) return false;
  CopyWindowIntoFrame(image_.work, widthPix, PixelRect{0, 0, widthPix, heightPix}, source,
                      sourceStride, mirrorX, mirrorY);
  image_.processing = image_.display = image_.work;
  return true;
}

// The window top comes from the embedded bytes for confirmed FlyCapture frames, limited to the
// highest valid top and logged once. Otherwise the delivered position is used, which adopts the
// requested one when the countdown reaches 0. The window is then clipped to the image and mirrored
// back from sensor coordinates: with image height 480, height 120 and sensor top 260, the top
// becomes 100. After the clamp, the window always lies inside the image.
bool CVideoCap::PlaceWindow(const std::uint8_t* source, std::ptrdiff_t sourceStride,
                            std::int32_t widthPix, std::int32_t heightPix) {
  if (source == nullptr || image_.work == nullptr) return false;
  const bool sumix = currentRow().kind == kDeviceSumix;
  std::int32_t top = 0;
  std::int32_t left = 0;
  if (!sumix && embeddedConfirmed_ && widthPix >= 8) {
    top = (source[6] << 8) | source[7];
    const std::int32_t highest = std::max(image_.heightPix - grabHeight_, 0);
    if (top > highest) {
      if (!clampLogged_) {
        clampLogged_ = true;
        LogMessage(
            FormatClassic("**** GetNewImage: embedded window top %d moved up to %d", top, highest));
      }
      top = highest;
    }
  } else {
    if (countdown_ > 0) --countdown_;
    if (countdown_ == 0) {
      deliveredTop_ = requestedTop_;
      deliveredLeft_ = requestedLeft_;
    }
    top = deliveredTop_;
    left = sumix ? deliveredLeft_ : 0;
  }
  const std::int32_t height = std::min(heightPix, image_.heightPix);
  const std::int32_t width = std::min(widthPix, image_.widthPix);
  if (image_.mirrorY()) top = image_.heightPix - top - height;
  if (sumix && image_.mirrorX()) left = image_.widthPix - left - width;
  top = std::clamp(top, 0, image_.heightPix - height);
  left = std::clamp(left, 0, image_.widthPix - width);
  const PixelRect window{left, top, width, height};

  // After a windowed frame, only the part of the old window outside the new one is cleared.
  // Otherwise the whole work image is zeroed.
  if (previousTracking_) {
    ClearOutsideWindow(image_.work, image_.widthPix, previousWindow_, window, sumix);
  } else {
    std::memset(image_.work, 0, static_cast<std::size_t>(image_.widthPix) * image_.heightPix);
  }
  CopyWindowIntoFrame(image_.work, image_.widthPix, window, source, sourceStride, image_.mirrorX(),
                      image_.mirrorY());
  previousWindow_ = window;
  previousTracking_ = true;
  // AutoGainStep samples from this placed position.
  placedTop_ = top;
  placedLeft_ = left;
  image_.processing = image_.display = image_.work;
  return true;
}

}  // namespace vistrel
