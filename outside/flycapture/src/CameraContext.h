// One FlyCapture context: the connection of a caller to one simulated camera, with its custom
// image window, grab time-out, image buffer and the sensor that films the simulated eye.
//
// Threads: every member is called with the context's mutex held by the API layer.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "CameraHardware.h"
#include "PGRFlyCapture.h"
#include "SensorThread.h"
#include "eyesim/SimulatedSensor.h"

namespace flycapture {

// The custom image mode's units: sizes and positions are multiples of 8 pixels.
inline constexpr unsigned int kPixelUnit = 8;
inline constexpr unsigned int kOffsetUnit = 8;

class CameraContext {
 public:
  std::mutex mutex;  // Serialises the calls on this context.

  FlyCaptureError initialize(unsigned int busIndex);
  FlyCaptureError info(FlyCaptureInfoEx* out) const;
  FlyCaptureError memoryChannel(unsigned int* current, unsigned int* count) const;
  FlyCaptureError saveChannel(unsigned int channel);
  FlyCaptureError restoreChannel(unsigned int channel);
  FlyCaptureError readRegister(unsigned long address, unsigned long* value) const;
  FlyCaptureError writeRegister(unsigned long address, unsigned long value);
  FlyCaptureError getProperty(FlyCaptureProperty property, PropertyState* state) const;
  FlyCaptureError setProperty(FlyCaptureProperty property, const PropertyState& state);
  FlyCaptureError getAbsolute(FlyCaptureProperty property, float* value) const;
  FlyCaptureError setAbsolute(FlyCaptureProperty property, float value);
  FlyCaptureError setTimeout(unsigned long timeoutMs);
  FlyCaptureError query(unsigned int mode, bool* available, unsigned int* maxWidth,
                        unsigned int* maxHeight, unsigned int* pixelUnitHorz,
                        unsigned int* pixelUnitVert, unsigned int* offsetUnitHorz,
                        unsigned int* offsetUnitVert, unsigned int* pixelFormats) const;
  FlyCaptureError start(unsigned int mode, unsigned int left, unsigned int top, unsigned int width,
                        unsigned int height, float bandwidthPercent, FlyCapturePixelFormat format);
  FlyCaptureError stop();
  FlyCaptureError grab(FlyCaptureImage* image);

 private:
  struct Window {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
  };
  bool fitsSensor(const Window& w) const;
  void updateFramePeriod();
  void embedInformation(std::uint8_t* pixels, const eyesim::SimulatedSensor::Frame& frame) const;

  std::shared_ptr<CameraHardware> hardware_;
  std::unique_ptr<eyesim::SimulatedSensor> sensor_;
  std::unique_ptr<SensorThread> sensorThread_;  // made at the first grab
  unsigned long timeoutMs_ = 5000;
  bool started_ = false;
  Window window_;
  float bandwidthPercent_ = 100.0f;
  // A window position written while grabbing: used from the second frame after the write.
  bool positionPending_ = false;
  int pendingLeft_ = 0;
  int pendingTop_ = 0;
  int pendingFrames_ = 0;
  std::vector<std::uint8_t> buffer_;
  FlyCaptureImage lastImage_{};
  bool haveLastImage_ = false;
  std::uint64_t grabCount_ = 0;
};

}  // namespace flycapture
