// The FlyCapture context: connecting to a simulated camera, the custom image mode and grabbing.
#include "CameraContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "eyesim/CameraCatalog.h"

namespace flycapture {

namespace {

// snprintf writes at most 127 characters and always ends the field with a terminator, so a longer
// model or sensor text is cut rather than overrunning the 128-byte field.
void copyText(char (&dst)[128], const std::string& text) {
  std::snprintf(dst, sizeof dst, "%s", text.c_str());
}

// Writes the most significant byte first, so 0x01020304 becomes the bytes 01 02 03 04; p must have
// room for four bytes.
void putBigEndian(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

// The camera list is read from the environment on every call, and busIndex counts only the
// FlyCapture cameras in it. hardware_ is set last because every other method treats a null
// hardware_ as "not initialized", so a failure on any earlier step leaves the context
// uninitialized and initialize can be called again.
FlyCaptureError CameraContext::initialize(unsigned int busIndex) {
  if (hardware_ != nullptr) return FLYCAPTURE_ALREADY_INITIALIZED;
  const eyesim::CameraListResult list = eyesim::camerasFromEnvironment();
  if (!list.ok()) {
    std::fprintf(stderr, "PGRFlyCapture: %s\n", list.error.c_str());
    return FLYCAPTURE_FAILED;
  }
  const std::vector<eyesim::SimulatedCamera> cameras =
      eyesim::camerasOf(list.cameras, eyesim::CameraSdk::FlyCapture);
  if (busIndex >= cameras.size()) return FLYCAPTURE_INVALID_ARGUMENT;
  const eyesim::SimulatedCamera& camera = cameras[busIndex];
  // A camera whose scenario sets the Open fault fails here, before any sensor is opened.
  if (camera.fault == eyesim::CameraFault::Open) return FLYCAPTURE_FAILED;
  std::string error;
  sensor_ = eyesim::SimulatedSensor::open(camera, &error);
  if (sensor_ == nullptr) {
    std::fprintf(stderr, "PGRFlyCapture: %s\n", error.c_str());
    return FLYCAPTURE_FAILED;
  }
  hardware_ = CameraHardware::forCamera(camera);
  // Until a custom image is started, the window is the whole sensor, so a position write made
  // before start is checked against the full size.
  window_ = {0, 0, camera.model.widthPix, camera.model.heightPix};
  return FLYCAPTURE_OK;
}

// The record is zeroed first, so busIndex and the unused bytes of each text field read as zero.
FlyCaptureError CameraContext::info(FlyCaptureInfoEx* out) const {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  *out = {};
  out->serialNumber = hardware_->camera().serialNumber;
  copyText(out->modelName, hardware_->camera().model.name);
  copyText(out->vendorName, "Point Grey Research");
  copyText(out->sensorInfo, hardware_->camera().sensorText);
  return FLYCAPTURE_OK;
}

FlyCaptureError CameraContext::memoryChannel(unsigned int* current, unsigned int* count) const {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  *current = hardware_->currentChannel();
  *count = 2;
  return FLYCAPTURE_OK;
}

FlyCaptureError CameraContext::saveChannel(unsigned int channel) {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  return hardware_->saveChannel(channel);
}

FlyCaptureError CameraContext::restoreChannel(unsigned int channel) {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  return hardware_->restoreChannel(channel);
}

// The position register is answered from the context rather than the hardware. A pending move is
// reported as soon as it is written, even though frames still use the old position; left 64, top
// 32 reads 0x00400020.
FlyCaptureError CameraContext::readRegister(unsigned long address, unsigned long* value) const {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  if (address >= kRegisterSpaceEnd || address % 4 != 0) return FLYCAPTURE_INVALID_ARGUMENT;
  if (address == kImagePositionRegister) {
    const int left = positionPending_ ? pendingLeft_ : window_.left;
    const int top = positionPending_ ? pendingTop_ : window_.top;
    *value = static_cast<unsigned long>(left) << 16 | static_cast<unsigned long>(top);
    return FLYCAPTURE_OK;
  }
  // Starts at zero so that *value is defined even when the hardware read fails.
  std::uint32_t v = 0;
  const FlyCaptureError e = hardware_->readRegister(static_cast<std::uint32_t>(address), &v);
  *value = v;
  return e;
}

FlyCaptureError CameraContext::writeRegister(unsigned long address, unsigned long value) {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  // Registers hold 32 bits, but unsigned long may be wider, so larger values are refused.
  if (address >= kRegisterSpaceEnd || address % 4 != 0 || value > 0xFFFFFFFFul) {
    return FLYCAPTURE_INVALID_ARGUMENT;
  }
  if (address == kImagePositionRegister) {
    // The copy keeps the running width and height, so the fit check tests the new position with
    // the current size.
    Window moved = window_;
    moved.left = static_cast<int>(value >> 16);
    moved.top = static_cast<int>(value & 0xFFFF);
    if (moved.left % kOffsetUnit != 0 || moved.top % kOffsetUnit != 0 || !fitsSensor(moved)) {
      return FLYCAPTURE_INVALID_CUSTOM_SIZE;
    }
    if (!started_) {
      window_ = moved;
      return FLYCAPTURE_OK;
    }
    // While grabbing, pendingFrames_ = 1 lets the next grab still use the old position; that grab
    // counts it down to 0, and the grab after it applies the move. A second write made in between
    // restarts the count.
    positionPending_ = true;
    pendingLeft_ = moved.left;
    pendingTop_ = moved.top;
    pendingFrames_ = 1;
    return FLYCAPTURE_OK;
  }
  return hardware_->writeRegister(static_cast<std::uint32_t>(address),
                                  static_cast<std::uint32_t>(value));
}

FlyCaptureError CameraContext::getProperty(FlyCaptureProperty property,
                                           PropertyState* state) const {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  return hardware_->getProperty(property, state);
}

FlyCaptureError CameraContext::setProperty(FlyCaptureProperty property,
                                           const PropertyState& state) {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  return hardware_->setProperty(property, state);
}

// Only shutter and gain have absolute values. *value is written even when the hardware reports an
// error.
FlyCaptureError CameraContext::getAbsolute(FlyCaptureProperty property, float* value) const {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  if (property != FLYCAPTURE_SHUTTER && property != FLYCAPTURE_GAIN) {
    return FLYCAPTURE_INVALID_ARGUMENT;
  }
  PropertyState s;
  const FlyCaptureError e = hardware_->getProperty(property, &s);
  *value = s.absValue;
  return e;
}

FlyCaptureError CameraContext::setAbsolute(FlyCaptureProperty property, float value) {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  return hardware_->setAbsolute(property, value);
}

// Needs no camera, and any value, including 0, is accepted.
FlyCaptureError CameraContext::setTimeout(unsigned long timeoutMs) {
  timeoutMs_ = timeoutMs;
  return FLYCAPTURE_OK;
}

// Any mode other than 0 still returns FLYCAPTURE_OK, with available false and every size, unit and
// format zero.
FlyCaptureError CameraContext::query(unsigned int mode, bool* available, unsigned int* maxWidth,
                                     unsigned int* maxHeight, unsigned int* pixelUnitHorz,
                                     unsigned int* pixelUnitVert, unsigned int* offsetUnitHorz,
                                     unsigned int* offsetUnitVert,
                                     unsigned int* pixelFormats) const {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  const bool exists = mode == 0;
  const eyesim::CameraModel& m = hardware_->camera().model;
  *available = exists;
  *maxWidth = exists ? static_cast<unsigned int>(m.widthPix) : 0;
  *maxHeight = exists ? static_cast<unsigned int>(m.heightPix) : 0;
  *pixelUnitHorz = *pixelUnitVert = exists ? kPixelUnit : 0;
  *offsetUnitHorz = *offsetUnitVert = exists ? kOffsetUnit : 0;
  *pixelFormats = exists ? FLYCAPTURE_MONO8 : 0;
  return FLYCAPTURE_OK;
}

// Needs an initialized hardware_. On a 1280-pixel-wide sensor, left 8 with width 1280 fails
// because 8 + 1280 > 1280.
bool CameraContext::fitsSensor(const Window& w) const {
  const eyesim::CameraModel& m = hardware_->camera().model;
  return w.left >= 0 && w.top >= 0 && w.width > 0 && w.height > 0 &&
         w.left + w.width <= m.widthPix && w.top + w.height <= m.heightPix;
}

// Throughput is the full sensor's pixels times its full frame rate, scaled by the bandwidth share;
// the period is the time to send the window's pixels, but never shorter than the max frame rate
// allows. For example, 1280x960 at 15 fps and 100% gives 18,432,000 px/s; a 640x480 window then
// takes 16.7 ms, which becomes 33.3 ms if maxFrameRate is 30.
void CameraContext::updateFramePeriod() {
  const eyesim::SimulatedCamera& c = hardware_->camera();
  const double pixelsPerSecond = static_cast<double>(c.model.widthPix) * c.model.heightPix *
                                 c.fullFrameRate * bandwidthPercent_ / 100.0;
  const double periodMs = 1000.0 * window_.width * window_.height / pixelsPerSecond;
  sensor_->setFramePeriodMs(std::max(periodMs, 1000.0 / c.maxFrameRate));
}

FlyCaptureError CameraContext::start(unsigned int mode, unsigned int left, unsigned int top,
                                     unsigned int width, unsigned int height,
                                     float bandwidthPercent, FlyCapturePixelFormat format) {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  if (started_) return FLYCAPTURE_ALREADY_STARTED;
  if (mode != 0 || format != FLYCAPTURE_MONO8) return FLYCAPTURE_INVALID_MODE;
  // NaN would pass both range comparisons, so it is rejected explicitly.
  if (!std::isfinite(bandwidthPercent) || bandwidthPercent < 1.0f || bandwidthPercent > 100.0f) {
    return FLYCAPTURE_INVALID_ARGUMENT;
  }
  // Bounds each value before the casts to int and keeps positions within the 16-bit halves of the
  // position register.
  if (left > 0xFFFF || top > 0xFFFF || width > 0xFFFF || height > 0xFFFF) {
    return FLYCAPTURE_INVALID_CUSTOM_SIZE;
  }
  const Window w{static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height)};
  if (left % kOffsetUnit != 0 || top % kOffsetUnit != 0 || width % kPixelUnit != 0 ||
      height % kPixelUnit != 0 || !fitsSensor(w)) {
    return FLYCAPTURE_INVALID_CUSTOM_SIZE;
  }
  window_ = w;
  bandwidthPercent_ = bandwidthPercent;
  // A move waiting from an earlier run would otherwise be applied to the new window.
  positionPending_ = false;
  // One byte per Mono8 pixel with no row padding, which is why rowInc equals the width.
  buffer_.assign(static_cast<std::size_t>(w.width) * w.height, 0);
  updateFramePeriod();
  sensor_->restart();
  started_ = true;
  return FLYCAPTURE_OK;
}

// Does not check started_, so repeated stops succeed. Clearing haveLastImage_ keeps a repeat from
// returning a frame grabbed before the stop.
FlyCaptureError CameraContext::stop() {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  started_ = false;
  haveLastImage_ = false;
  positionPending_ = false;
  return FLYCAPTURE_OK;
}

// Enabled items are packed from the first pixel with no gaps: with only the frame counter and
// window position on, the counter takes bytes 0..3 and the position bytes 4..7.
void CameraContext::embedInformation(std::uint8_t* pixels,
                                     const eyesim::SimulatedSensor::Frame& frame) const {
  const std::uint32_t items = hardware_->embeddedItems();
  std::uint8_t* at = pixels;
  // The frame clock in milliseconds times 8 gives cycles; 1000.0625 ms becomes 8000.5, which
  // llround rounds to 8001 before it is cut to 32 bits.
  if (items & kEmbedTimeStamp) {
    // The bus's cycle time: 8000 cycles a second.
    putBigEndian(at, static_cast<std::uint32_t>(std::llround(frame.clockMs * 8.0)));
    at += 4;
  }
  if (items & kEmbedFrameCounter) {
    putBigEndian(at, static_cast<std::uint32_t>(frame.number));
    at += 4;
  }
  if (items & kEmbedWindowPosition) {
    // Uses window_ after any pending move has been applied, so it matches the position the frame
    // was drawn at.
    putBigEndian(at, static_cast<std::uint32_t>(window_.left) << 16 |
                         static_cast<std::uint32_t>(window_.top));
  }
}

// grabCount_ counts every grab, repeats included. With repeatEvery 3, grabs 3, 6 and 9 return the
// previous record unchanged, with the same pData and sequence. Because the repeat returns before
// the pending countdown, repeated frames do not advance a position move.
FlyCaptureError CameraContext::grab(FlyCaptureImage* image) {
  if (hardware_ == nullptr) return FLYCAPTURE_NOT_INITIALIZED;
  if (!started_) return FLYCAPTURE_NOT_STARTED;
  const eyesim::SimulatedCamera& camera = hardware_->camera();
  if (camera.fault == eyesim::CameraFault::Grab) return FLYCAPTURE_FAILED;
  ++grabCount_;
  if (camera.repeatEvery > 0 && haveLastImage_ && grabCount_ % camera.repeatEvery == 0) {
    *image = lastImage_;  // The same frame again.
    return FLYCAPTURE_OK;
  }
  if (positionPending_) {
    if (pendingFrames_ > 0) {
      --pendingFrames_;
    } else {
      window_.left = pendingLeft_;
      window_.top = pendingTop_;
      positionPending_ = false;
    }
  }
  eyesim::SimulatedSensor::Frame frame;
  const eyesim::PixelRect rect{window_.left, window_.top, window_.width, window_.height};
  // The thread is created on the first grab, and the sensor's grab runs on it. The lambda captures
  // locals by reference and run returns its result.
  if (sensorThread_ == nullptr) sensorThread_ = std::make_unique<SensorThread>();
  const bool grabbed = sensorThread_->run([&] {
    return sensor_->grab(static_cast<double>(timeoutMs_), 1, rect, hardware_->brightness(),
                         buffer_.data(), window_.width, &frame);
  });
  // A timeout has already advanced grabCount_ and may have used up or applied a pending move.
  if (!grabbed) {
    return FLYCAPTURE_TIMEOUT;
  }
  // Embedded items overwrite the first pixels of the image the sensor has just drawn.
  embedInformation(buffer_.data(), frame);
  FlyCaptureImage out{};
  out.rows = window_.height;
  out.cols = window_.width;
  out.rowInc = window_.width;
  out.pixelFormat = FLYCAPTURE_MONO8;
  out.pData = buffer_.data();
  out.window = {window_.left, window_.top, window_.width, window_.height,
                static_cast<unsigned int>(frame.number)};
  out.timeStampMs = frame.clockMs;
  // Kept so that a scheduled repeat can return this frame again.
  lastImage_ = out;
  haveLastImage_ = true;
  *image = out;
  return FLYCAPTURE_OK;
}

}  // namespace flycapture
