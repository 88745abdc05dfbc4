// One simulated eye-tracker device: a camera device filming the simulated user, or a playback
// device showing a stored image. While started, its frame thread produces frames at a steady
// rate: it measures the eyes, keeps the tracking window, maps gaze through the applied
// calibration and its filter, feeds collecting calibrations, and publishes the frame. Readers
// on any thread wait for frames they have not read yet; each gets its own copy of the image,
// valid until that thread's next read of this device.
//
// Threads: every member may be called from any thread; the frame thread is the device's own.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Calibration.h"
#include "DeviceConfig.h"
#include "DeviceFrame.h"
#include "DeviceRegisters.h"
#include "EyeMeasurement.h"
#include "EyeMeasurer.h"
#include "GazeFilter.h"
#include "GazeMapping.h"
#include "LibraryLog.h"
#include "SceneSource.h"
#include "SettingStore.h"
#include "SimConfig.h"
#include "TrackingWindow.h"
#include "sondrel2/SondrelTypes.h"

namespace sondrel2 {

struct DeviceIdentity {
  int id = 0;
  std::string model;
  std::string serialNumber;
  bool playback = false;
};

class Device {
 public:
  // A camera device filming `source`; a playback device gets its source from
  // DevicePseudoFilePath (source null).
  Device(DeviceIdentity identity, std::shared_ptr<SceneSource> source, const SimConfig& config,
         LibraryLog& log);
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  const DeviceIdentity& identity() const { return identity_; }
  void info(SondrelDeviceInfo* info) const;
  int status() const;

  // Blocks for the simulated start-up time, then until the first frame is out. `config` gives
  // the start's delay and result.
  int start(const SimConfig& config);
  int stop();
  // Waits up to `timeoutMs` for a frame this thread has not read; `holdMs` first holds the caller
  // that long unless the device stops meanwhile (then it returns at once, not started).
  int getFrame(int timeoutMs, SondrelFrameData* frame, int holdMs = 0);

  int importSettings(const SettingsContainer::Values& values);
  SettingsContainer::Values exportSettings() const;
  int settingSupport(const std::string& name) const;

  int setIndicator(int indicator, int mode);
  int getIndicator(int indicator, int* mode) const;

  // `calibration` names the calibration the mapping came from (SondrelSim_AppliedCalibration).
  void applyCalibration(const GazeMapping& mapping, int calibration);
  // The calibration last applied, or 0 when none was.
  int appliedCalibration() const;
  // The gaze filter the frame thread filters with from its next frame on: the mode and value
  // (DeviceGazePointFilterMode, DeviceGazePointFilterValue) of the device's last import.
  struct GazeFilterInForce {
    int mode = 0;
    int value = 0;
  };
  GazeFilterInForce gazeFilterInForce() const;
  // Adds a calibration whose collection runs; it gets every frame until it is done.
  int addCollector(std::shared_ptr<Calibration> calibration);
  int calibrateEyeRadius(double distanceCm, float* leftCm, float* rightCm) const;
  bool isRunning() const;
  // DeviceCalibrateEnabled.
  bool calibrationEnabled() const { return currentConfig().calibrate; }

  DeviceRegisters& registers() { return registers_; }

  static constexpr int kMaxIndicatorMode = 5;
  static constexpr int kFirstFrameTimeoutMs = 5000;

 private:
  enum class State { kStopped, kStarting, kRunning, kStopping };
  struct FrameThreadState;

  void run(double framesPerSecond, double noiseFactor);
  std::shared_ptr<const DeviceFrame> produceFrame(double timeMs, FrameThreadState& state);
  void feedCollectors(double timeMs, const EyeMeasurement& left, const EyeMeasurement& right);
  std::shared_ptr<SceneSource> currentSource() const;
  DeviceConfig currentConfig() const;

  const DeviceIdentity identity_;
  const std::uint64_t serial_;  // tells this device apart in the readers' thread-local slots
  LibraryLog& log_;
  DeviceRegisters registers_;
  SettingStore settings_;

  mutable std::mutex
      configMutex_;  // guards config_, source_, mapping_, appliedCalibration_, indicators_
  DeviceConfig config_;
  std::shared_ptr<SceneSource> source_;
  std::optional<GazeMapping> mapping_;
  int appliedCalibration_ = 0;
  int indicators_[2] = {4, 5};

  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable changed_;
  State state_ = State::kStopped;
  bool stopRequested_ = false;
  int lastStartResult_ = Sondrel_ERROR_DEVICE_NOT_STARTED;
  std::thread thread_;
  std::shared_ptr<const DeviceFrame> latest_;
  std::vector<std::shared_ptr<Calibration>> collectors_;
  // Glint distances of the latest frames, per eye, for the eye radius.
  std::deque<double> glintDistancesPix_[2];
  int frameNumber_ = 0;  // the frame thread's, handed from one run to the next by join

  std::mutex startMutex_;  // one start or stop at a time
};

}  // namespace sondrel2
