// One opened Sumix camera: its sensor settings (clock, screen window, decimation, exposure,
// gain, stream mode), sensor registers, port expander and the sensor that films the simulated
// eye. The API layer holds `mutex` around every call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "SMX11MX.h"
#include "eyesim/SimulatedSensor.h"

namespace sumix {

class SumixDevice {
 public:
  SumixDevice(int deviceIndex, std::unique_ptr<eyesim::SimulatedSensor> sensor);

  std::mutex mutex;

  int deviceIndex() const { return deviceIndex_; }
  void info(CxCameraInfo* out) const;
  bool setFrequency(int mhz);
  int frequency() const { return frequencyMHz_; }
  bool setBitDepth(int bits);
  bool setScreen(const CxScreenParams& p);
  CxScreenParams screen() const { return pending_; }
  bool activateScreen();
  bool setExposure(double ms);
  double exposure() const { return exposureMs_; }
  bool setGain(int gain);
  int gain() const { return gain_; }
  bool setStreamMode(int mode);
  int streamMode() const { return streaming_ ? 1 : 0; }
  bool writeSensorRegister(int address, int value);
  bool readSensorRegister(int address, int* value) const;
  bool writeExpander(int reg, int value);
  bool readExpander(int reg, int* value) const;
  unsigned char* grab(void* buffer, std::size_t bytes);

 private:
  void updateFramePeriod();
  double brightness() const;

  int deviceIndex_;
  std::unique_ptr<eyesim::SimulatedSensor> sensor_;
  int frequencyMHz_ = 20;
  double exposureMs_ = 10.0;
  int gain_ = 77;
  bool streaming_ = false;
  bool screenSet_ = false;
  CxScreenParams active_;   // What the sensor reads.
  CxScreenParams pending_;  // Set, used from the next frame.
  std::map<int, int> sensorRegisters_;
  std::uint8_t expander_[4] = {0, 0, 0, 0xFF};  // Input, output, polarity, configuration.
  std::uint64_t timeBaseTicks_;
};

}  // namespace sumix
