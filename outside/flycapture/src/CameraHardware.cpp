// Register and property behaviour of the simulated FlyCapture cameras.
#include "CameraHardware.h"

#include <cmath>
#include <string>
#include <utility>

namespace flycapture {

namespace {

// Upper ends of the ranges that setAbsolute accepts, both inclusive; the lower end is 0 for both
// properties.
constexpr float kShutterMaxMs = 100.0f;
constexpr float kGainMaxDb = 24.0f;
// brightness() is exactly 1 at these two values, so the factory settings leave the renderer's grey
// levels unchanged.
constexpr double kNominalGainDb = 14.4;  // The renderer's designed grey levels.
constexpr double kNominalShutterMs = 6.0;

}  // namespace

CameraHardware::CameraHardware(const eyesim::SimulatedCamera& camera)
    : camera_(camera), settings_(factorySettings()) {}

// Cameras are matched by a text key, not by object identity, so each enumeration, which builds
// fresh SimulatedCamera values, still finds a camera that is already open. The map holds weak
// pointers. While any context keeps its shared_ptr, the same CameraHardware comes back with the
// same registers. Once the last one drops, lock() yields null and a new object with factory
// settings is made.
std::shared_ptr<CameraHardware> CameraHardware::forCamera(const eyesim::SimulatedCamera& camera) {
  static std::mutex mutex;
  static std::map<std::string, std::weak_ptr<CameraHardware>> live;
  // The same camera: the same model, serial number and simulated behaviour.
  const eyesim::CameraModel& m = camera.model;
  const std::string key =
      m.name + "|" + std::to_string(camera.serialNumber) + "|" + std::to_string(m.widthPix) + "x" +
      std::to_string(m.heightPix) + "|" + std::to_string(m.focalLengthMm) + "|" +
      std::to_string(m.workingDistanceMm) + "|" + std::to_string(m.pixelPitchMm) + "|" +
      std::to_string(camera.fullFrameRate) + "|" + std::to_string(static_cast<int>(camera.fault)) +
      "|" + std::to_string(camera.embedsWindowPosition) + "|" + std::to_string(camera.repeatEvery);
  const std::lock_guard lock(mutex);
  // operator[] adds an empty weak_ptr for a key seen for the first time, and lock() turns that
  // into null.
  std::shared_ptr<CameraHardware> hw = live[key].lock();
  if (hw == nullptr) {
    hw = std::make_shared<CameraHardware>(camera);
    live[key] = hw;
  }
  return hw;
}

// The fields are in PropertyState order: onePush, onOff, autoMode, valueA, valueB, absValue. The
// embedded-information register starts with only the presence bit, so embeddedItems() returns 0
// until a caller enables items.
CameraHardware::Settings CameraHardware::factorySettings() {
  Settings s;
  s.autoExposure = {false, true, true, 300, 0, 0.0f};
  s.shutter = {false, true, true, 480, 0, static_cast<float>(kNominalShutterMs)};
  s.gain = {false, true, true, 576, 0, static_cast<float>(kNominalGainDb)};
  s.registers[kEmbeddedInfoRegister] = kEmbedPresent;
  return s;
}

FlyCaptureError CameraHardware::readRegister(std::uint32_t address, std::uint32_t* value) const {
  const std::lock_guard lock(mutex_);
  if (address == kFirmwareRegister) {
    *value = kFirmwareVersion;
    return FLYCAPTURE_OK;
  }
  const auto it = settings_.registers.find(address);
  *value = it == settings_.registers.end() ? 0u : it->second;
  return FLYCAPTURE_OK;
}

FlyCaptureError CameraHardware::writeRegister(std::uint32_t address, std::uint32_t value) {
  const std::lock_guard lock(mutex_);
  if (address == kFirmwareRegister) return FLYCAPTURE_FAILED;  // Read only.
  // Only the supported items are kept, and the presence bit is always set. For example, 0x201 on a
  // camera without embedded window position keeps 0x1 and is stored as 0x80000001.
  if (address == kEmbeddedInfoRegister) {
    std::uint32_t supported = kEmbedTimeStamp | kEmbedFrameCounter;
    if (camera_.embedsWindowPosition) supported |= kEmbedWindowPosition;
    value = kEmbedPresent | (value & supported);
  }
  settings_.registers[address] = value;
  return FLYCAPTURE_OK;
}

PropertyState* CameraHardware::find(FlyCaptureProperty property, Settings& s) const {
  switch (property) {
    case FLYCAPTURE_AUTO_EXPOSURE:
      return &s.autoExposure;
    case FLYCAPTURE_SHUTTER:
      return &s.shutter;
    case FLYCAPTURE_GAIN:
      return &s.gain;
    default:
      return nullptr;
  }
}

FlyCaptureError CameraHardware::getProperty(FlyCaptureProperty property,
                                            PropertyState* state) const {
  const std::lock_guard lock(mutex_);
  const PropertyState* p = find(property, const_cast<Settings&>(settings_));
  if (p == nullptr) return FLYCAPTURE_INVALID_ARGUMENT;
  *state = *p;
  return FLYCAPTURE_OK;
}

FlyCaptureError CameraHardware::setProperty(FlyCaptureProperty property,
                                            const PropertyState& state) {
  const std::lock_guard lock(mutex_);
  PropertyState* p = find(property, settings_);
  if (p == nullptr || state.valueA < 0 || state.valueA > 4095 || state.valueB < 0 ||
      state.valueB > 4095) {
    return FLYCAPTURE_INVALID_ARGUMENT;
  }
  // The absolute value is changed only through setAbsolute; copying the whole state would
  // otherwise replace it with the caller's default.
  const float absValue = p->absValue;
  *p = state;
  p->absValue = absValue;
  return FLYCAPTURE_OK;
}

FlyCaptureError CameraHardware::setAbsolute(FlyCaptureProperty property, float value) {
  const std::lock_guard lock(mutex_);
  float limit = 0.0f;
  if (property == FLYCAPTURE_SHUTTER) limit = kShutterMaxMs;
  if (property == FLYCAPTURE_GAIN) limit = kGainMaxDb;
  // limit stays 0 for every property but shutter and gain, so automatic exposure and unknown
  // properties are refused. Passing this check also means find() below returns a non-null pointer.
  if (limit == 0.0f || !std::isfinite(value) || value < 0.0f || value > limit) {
    return FLYCAPTURE_INVALID_ARGUMENT;
  }
  find(property, settings_)->absValue = value;
  return FLYCAPTURE_OK;
}

FlyCaptureError CameraHardware::saveChannel(unsigned int channel) {
  const std::lock_guard lock(mutex_);
  if (channel != 1) return FLYCAPTURE_INVALID_ARGUMENT;  // Channel 0 is the factory's.
  saved_ = settings_;
  haveSaved_ = true;
  channel_ = 1;
  return FLYCAPTURE_OK;
}

FlyCaptureError CameraHardware::restoreChannel(unsigned int channel) {
  const std::lock_guard lock(mutex_);
  if (channel > 1) return FLYCAPTURE_INVALID_ARGUMENT;
  // Restoring channel 1 before any save falls back to the factory settings.
  settings_ = channel == 1 && haveSaved_ ? saved_ : factorySettings();
  channel_ = channel;
  return FLYCAPTURE_OK;
}

unsigned int CameraHardware::currentChannel() const {
  const std::lock_guard lock(mutex_);
  return channel_;
}

std::uint32_t CameraHardware::embeddedItems() const {
  const std::lock_guard lock(mutex_);
  const auto it = settings_.registers.find(kEmbeddedInfoRegister);
  return it == settings_.registers.end() ? 0u : (it->second & ~kEmbedPresent);
}

double CameraHardware::brightness() const {
  const std::lock_guard lock(mutex_);
  // The dB difference becomes an amplitude factor. Example: gain 8.4 dB gives 10^(-6/20) ≈ 0.50,
  // so a 6 ms shutter yields 0.50. A 0 ms shutter yields 0 whatever the gain.
  const double gain = std::pow(10.0, (settings_.gain.absValue - kNominalGainDb) / 20.0);
  return gain * settings_.shutter.absValue / kNominalShutterMs;
}

}  // namespace flycapture
