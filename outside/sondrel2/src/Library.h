// The device library's process-wide state behind its entry points: the devices (camera devices
// from the test control, playback devices from SystemPseudoDeviceCount), the settings
// containers, calibrations and device groups by id, the library-wide settings, the log and the
// test control. One instance, created on first use. Thread-safe: the registries are guarded by
// one mutex that is never held while a device, container or calibration works.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Calibration.h"
#include "Device.h"
#include "DeviceGroup.h"
#include "LibraryLog.h"
#include "SettingStore.h"
#include "SettingsContainer.h"
#include "SimConfig.h"

namespace sondrel2 {

class Library {
 public:
  static Library& instance();
  ~Library();

  SimConfig simConfig() const;
  // false when the name is unknown or the value does not parse.
  bool configure(const std::string& name, const std::string& value);
  // Stops and forgets everything, reads the environment again.
  void reset();

  // Every device, camera devices first; creates the camera devices on first use and brings the
  // playback devices to SystemPseudoDeviceCount.
  std::vector<std::shared_ptr<Device>> enumerate();
  // null for an unknown id (devices exist once enumerated).
  std::shared_ptr<Device> device(int id) const;
  void stopAll();

  int createSettings(const std::shared_ptr<SettingsContainer>& source);
  std::shared_ptr<SettingsContainer> settings(int id) const;

  int addCalibration(std::shared_ptr<Calibration> calibration);
  std::shared_ptr<Calibration> calibration(int id) const;

  int createGroup();
  std::shared_ptr<DeviceGroup> group(int id) const;

  SettingStore& librarySettings() { return librarySettings_; }
  // Applies the container's library-wide values (the log path at once).
  int importLibrarySettings(const SettingsContainer::Values& values);
  LibraryLog& log() { return log_; }
  // true when this calibrate call is one of the test control's run of errors.
  bool takeCalibrateError();

  static constexpr int kFirstSettingsId = 0x01000001;
  static constexpr int kFirstCalibrationId = 0x02000001;
  static constexpr int kFirstGroupId = 0x03000001;

 private:
  Library();
  std::vector<std::shared_ptr<Device>> takeAllDevices();

  mutable std::mutex mutex_;
  SimConfig config_;
  int calibrateErrorsLeft_ = 0;
  std::vector<std::shared_ptr<Device>> cameras_;
  std::vector<std::shared_ptr<Device>> playbacks_;
  bool camerasCreated_ = false;
  std::map<int, std::shared_ptr<SettingsContainer>> settings_;
  std::map<int, std::shared_ptr<Calibration>> calibrations_;
  std::map<int, std::shared_ptr<DeviceGroup>> groups_;
  int nextSettingsId_ = kFirstSettingsId;
  int nextCalibrationId_ = kFirstCalibrationId;
  int nextGroupId_ = kFirstGroupId;
  LibraryLog log_;
  SettingStore librarySettings_{SettingScope::kLibrary, false};
};

}  // namespace sondrel2
