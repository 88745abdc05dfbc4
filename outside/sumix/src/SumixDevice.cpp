// The simulated Sumix camera's settings and grabbing.
#include "SumixDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace sumix {

namespace {

// Time stamps in the frame header count ticks of 1/20,000 ms, so 1.5 ms becomes 30,000 ticks.
constexpr double kTicksPerMs = 20000.0;
// brightness() returns 1 at this gain in dB and the exposure below; the default gain 77 gives 77 *
// 24 / 128 = 14.4375 dB, almost exactly this.
constexpr double kNominalGainDb = 14.4;      // The renderer's designed grey levels...
constexpr double kNominalExposureMs = 10.0;  // ...at this exposure.
constexpr int kMinClockMHz = 1;
// The pixel rate in updateFramePeriod() scales linearly with the clock, so at 48 MHz a frame takes
// twice as long as at 96 MHz.
constexpr int kTopClockMHz = 96;  // The sensor's full frame rate is reached here.

// Only the magnitude (1, 2 or 4) sets the geometry; the sign is kept as given and returned in the
// frame header.
bool decimationValid(int d) { return d == 1 || d == -1 || d == 2 || d == -2 || d == 4 || d == -4; }

}  // namespace

SumixDevice::SumixDevice(int deviceIndex, std::unique_ptr<eyesim::SimulatedSensor> sensor)
    : deviceIndex_(deviceIndex), sensor_(std::move(sensor)) {
  const eyesim::CameraModel& m = sensor_->camera().model;
  // Both windows start as the whole sensor undecimated, but screenSet_ stays false, so
  // activateScreen() fails until setScreen() has succeeded once.
  active_ = pending_ = {0, 0, m.widthPix, m.heightPix, 1};
  // The camera's clock started long before it was opened.
  timeBaseTicks_ = static_cast<std::uint64_t>(sensor_->openedAtMs() * kTicksPerMs);
  // Sets the period for the default 20 MHz clock and the full window.
  updateFramePeriod();
}

void SumixDevice::info(CxCameraInfo* out) const {
  const eyesim::SimulatedCamera& c = sensor_->camera();
  *out = {};
  std::snprintf(out->modelName, sizeof out->modelName, "%s", c.model.name.c_str());
  std::snprintf(out->sensorName, sizeof out->sensorName, "%s", c.sensorText.c_str());
  out->serialNumber = c.serialNumber;
  out->sensorWidth = c.model.widthPix;
  out->sensorHeight = c.model.heightPix;
}

bool SumixDevice::setFrequency(int mhz) {
  // Refused values leave the clock and frame period unchanged; 97 and 100 fail and 96 passes.
  if (mhz < kMinClockMHz || mhz > kTopClockMHz) return false;
  frequencyMHz_ = mhz;
  updateFramePeriod();
  return true;
}

// Nothing is stored: grab() always writes one byte per pixel, so any other depth is refused.
bool SumixDevice::setBitDepth(int bits) { return bits == 8; }

bool SumixDevice::setScreen(const CxScreenParams& p) {
  const eyesim::CameraModel& m = sensor_->camera().model;
  if (!decimationValid(p.decimation)) return false;
  const int d = std::abs(p.decimation);
  // Every edge must lie on the decimation grid and the window must lie on the sensor, e.g. {2, 0,
  // 64, 64, 4} fails because 2 % 4 is 2, and {8, 0, 2592, 1944, 1} fails because 8 > 2592 - 2592.
  if (p.startX < 0 || p.startY < 0 || p.width <= 0 || p.height <= 0 || p.startX % d != 0 ||
      p.startY % d != 0 || p.width % d != 0 || p.height % d != 0 ||
      p.startX > m.widthPix - p.width || p.startY > m.heightPix - p.height) {
    return false;
  }
  pending_ = p;
  screenSet_ = true;
  // While streaming, active_ is left alone; grab() copies pending_ into it at the start of the
  // next frame.
  if (!streaming_) active_ = p;
  // The period follows pending_, so a smaller window shortens it at once, even mid-stream.
  updateFramePeriod();
  return true;
}

bool SumixDevice::activateScreen() {
  if (!screenSet_) return false;
  if (!streaming_) active_ = pending_;
  return true;
}

bool SumixDevice::setExposure(double ms) {
  // NaN and infinities fail the isfinite test; 0 ms is accepted and makes brightness() 0, a black
  // frame.
  if (!std::isfinite(ms) || ms < 0.0 || ms > 1000.0) return false;
  exposureMs_ = ms;
  return true;
}

bool SumixDevice::setGain(int gain) {
  if (gain < 0 || gain > 255) return false;
  gain_ = gain;
  return true;
}

bool SumixDevice::setStreamMode(int mode) {
  if (mode != 0 && mode != 1) return false;
  // Only a change from 0 to 1 restarts the sensor; writing 1 again while streaming changes
  // nothing, and 0 simply stops grab() from delivering.
  const bool start = mode == 1 && !streaming_;
  streaming_ = mode == 1;
  if (start) {
    active_ = pending_;
    sensor_->restart();
  }
  return true;
}

bool SumixDevice::writeSensorRegister(int address, int value) {
  if (address < 0 || address > 255 || value < 0 || value > 0xFFFF) return false;
  // Register values are only stored for reading back; they do not affect the picture.
  sensorRegisters_[address] = value;
  return true;
}

bool SumixDevice::readSensorRegister(int address, int* value) const {
  if (address < 0 || address > 255) return false;
  const auto it = sensorRegisters_.find(address);
  *value = it == sensorRegisters_.end() ? 0 : it->second;
  return true;
}

bool SumixDevice::writeExpander(int reg, int value) {
  // The indexes follow the header's order: 0 input, 1 output, 2 polarity, 3 configuration, where a
  // set configuration bit makes that pin an input.
  if (reg < 1 || reg > 3 || value < 0 || value > 255) return false;  // Register 0 is read only.
  expander_[reg] = static_cast<std::uint8_t>(value);
  return true;
}

bool SumixDevice::readExpander(int reg, int* value) const {
  if (reg < 0 || reg > 3) return false;
  if (reg == 0) {
    // Pins configured as outputs read back their output level; inputs float low.
    *value = expander_[1] & ~expander_[3] & 0x0F;
    return true;
  }
  *value = expander_[reg];
  return true;
}

double SumixDevice::brightness() const {
  // 128 gain steps make 24 dB, so 0..255 spans 0 to about 47.8 dB; gain 77 at 5 ms gives
  // 10^(0.0375/20) * 0.5, about 0.502.
  const double db = gain_ * 24.0 / 128.0;
  return std::pow(10.0, (db - kNominalGainDb) / 20.0) * exposureMs_ / kNominalExposureMs;
}

void SumixDevice::updateFramePeriod() {
  const eyesim::SimulatedCamera& c = sensor_->camera();
  const int d = std::abs(pending_.decimation);
  // The count is after decimation, e.g. a 1360 x 512 window at -2 gives 680 * 256 = 174,080
  // pixels.
  const double pixels = static_cast<double>(pending_.width / d) * (pending_.height / d);
  // The full-sensor pixel rate at the top clock, scaled down linearly by the set clock.
  const double pixelsPerSecond = static_cast<double>(c.model.widthPix) * c.model.heightPix *
                                 c.fullFrameRate * frequencyMHz_ / kTopClockMHz;
  const double periodMs = 1000.0 * pixels / pixelsPerSecond;
  // The period is never shorter than one frame at the camera's maximum frame rate, however small
  // the window.
  sensor_->setFramePeriodMs(std::max(periodMs, 1000.0 / c.maxFrameRate));
}

unsigned char* SumixDevice::grab(void* buffer, std::size_t bytes) {
  if (!streaming_ || buffer == nullptr) return nullptr;
  if (sensor_->camera().fault == eyesim::CameraFault::Grab) return nullptr;
  // This is where a window set while streaming reaches the sensor, so the frame, the buffer size
  // check and the header all use one set of settings.
  active_ = pending_;  // Settings made since the last frame apply to this one.
  const int d = std::abs(active_.decimation);
  // The window in decimated pixels: {1000, 800, 1360, 512, -2} becomes {500, 400, 680, 256}.
  const eyesim::PixelRect window{active_.startX / d, active_.startY / d, active_.width / d,
                                 active_.height / d};
  const std::size_t needed =
      CX_FRAME_HEADER_BYTES + static_cast<std::size_t>(window.width) * window.height;
  if (bytes < needed) return nullptr;
  auto* base = static_cast<unsigned char*>(buffer);
  unsigned char* pixels = base + CX_FRAME_HEADER_BYTES;
  eyesim::SimulatedSensor::Frame frame;
  // The wait is at least 2 s, or two frame periods when those are longer.
  const double timeoutMs = std::max(2000.0, 2.0 * sensor_->framePeriodMs());
  // The sensor writes straight into the caller's buffer after the header, with a row stride of the
  // window width.
  if (!sensor_->grab(timeoutMs, d, window, brightness(), pixels, window.width, &frame)) {
    return nullptr;
  }
  CxFrameHeader header{};
  header.headerBytes = CX_FRAME_HEADER_BYTES;
  header.width = window.width;
  header.height = window.height;
  header.startX = active_.startX;
  header.startY = active_.startY;
  header.decimation = active_.decimation;
  header.bitsPerPixel = 8;
  header.gain = gain_;
  // The mask keeps the frame number non-negative in the signed field as it wraps.
  header.frameNumber = static_cast<std::int32_t>(frame.number & 0x7FFFFFFF);
  header.clockMHz = frequencyMHz_;
  header.timeBaseTicks = timeBaseTicks_;
  header.timeOffsetTicks = static_cast<std::uint64_t>(frame.sinceOpenMs * kTicksPerMs);
  // memcpy makes no assumption about the alignment of the caller's buffer.
  std::memcpy(base, &header, sizeof header);
  // The caller gets the pixel start, not the buffer start; the header lies just before it.
  return pixels;
}

}  // namespace sumix
