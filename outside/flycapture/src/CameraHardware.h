// The settings that live in one simulated FlyCapture camera while the process runs: its
// registers, its properties (shutter, gain, automatic exposure) and its memory channels. Every
// context connected to the camera shares them, as contexts share a real camera.
//
// Threads: all members lock the camera's own mutex; any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "PGRFlyCapture.h"
#include "eyesim/CameraCatalog.h"

namespace flycapture {

// Register addresses with a meaning.
inline constexpr std::uint32_t kFirmwareRegister = 0x1F60;
inline constexpr std::uint32_t kEmbeddedInfoRegister = 0x12F8;
inline constexpr std::uint32_t kImagePositionRegister = 0x0A08;
inline constexpr std::uint32_t kRegisterSpaceEnd = 0x2000;
inline constexpr std::uint32_t kFirmwareVersion = 0x02013017;  // 2.1, type 3, number 23.
// Embedded information bits of register 0x12F8.
inline constexpr std::uint32_t kEmbedPresent = 0x80000000u;
inline constexpr std::uint32_t kEmbedTimeStamp = 0x1u;
inline constexpr std::uint32_t kEmbedFrameCounter = 0x40u;
inline constexpr std::uint32_t kEmbedWindowPosition = 0x200u;

struct PropertyState {
  bool onePush = false;
  bool onOff = true;
  bool autoMode = true;
  int valueA = 0;
  int valueB = 0;
  float absValue = 0.0f;
};

class CameraHardware {
 public:
  explicit CameraHardware(const eyesim::SimulatedCamera& camera);

  // The camera for an enumerated camera: the same object while any context holds it, a camera
  // with factory settings once none does (a camera nobody has open is powered down).
  static std::shared_ptr<CameraHardware> forCamera(const eyesim::SimulatedCamera& camera);

  const eyesim::SimulatedCamera& camera() const { return camera_; }

  // Register access (addresses already checked by the caller's context).
  FlyCaptureError readRegister(std::uint32_t address, std::uint32_t* value) const;
  // 0xA08 is handled by the context (it moves the running window); not here.
  FlyCaptureError writeRegister(std::uint32_t address, std::uint32_t value);

  FlyCaptureError getProperty(FlyCaptureProperty property, PropertyState* state) const;
  FlyCaptureError setProperty(FlyCaptureProperty property, const PropertyState& state);
  FlyCaptureError setAbsolute(FlyCaptureProperty property, float value);

  FlyCaptureError saveChannel(unsigned int channel);
  FlyCaptureError restoreChannel(unsigned int channel);
  unsigned int currentChannel() const;

  // What the sensor does now: enabled embedded items, gain multiplier (1 at 14.4 dB) and the
  // exposure factor (1 at a 6 ms shutter).
  std::uint32_t embeddedItems() const;
  double brightness() const;

 private:
  struct Settings {
    std::map<std::uint32_t, std::uint32_t> registers;
    PropertyState autoExposure;
    PropertyState shutter;
    PropertyState gain;
  };
  static Settings factorySettings();
  PropertyState* find(FlyCaptureProperty property, Settings& s) const;

  eyesim::SimulatedCamera camera_;
  mutable std::mutex mutex_;
  Settings settings_;
  Settings saved_;
  bool haveSaved_ = false;
  unsigned int channel_ = 0;
};

}  // namespace flycapture
