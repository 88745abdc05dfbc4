// The device library's process-wide state.
#include "Library.h"

#include "CameraSource.h"

namespace sondrel2 {
namespace {

constexpr int kFirstCameraSerial = 5100001;
constexpr int kFirstPlaybackSerial = 5190001;
constexpr const char* kPlaybackModel = "Sondrel2 Playback";

}  // namespace

// A function-local static is built on first use with thread-safe initialization and destroyed at
// exit. Its destructor stops every device.
Library& Library::instance() {
  static Library library;
  return library;
}

// The calibrate-error counter starts from the configuration. It is refilled by CALIBRATE_ERRORS in
// configure() and by reset().
Library::Library() : config_(SimConfig::fromEnvironment()) {
  calibrateErrorsLeft_ = config_.calibrateErrors;
  log_.setPath(config_.logFile);
}

Library::~Library() { stopAll(); }

SimConfig Library::simConfig() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can read it without holding the lock.
  return config_;
}

bool Library::configure(const std::string& name, const std::string& value) {
  std::lock_guard lock(mutex_);
  if (!config_.set(name, value)) return false;
  // Setting CALIBRATE_ERRORS refills the counter. Other names leave whatever is left of it.
  if (name == "CALIBRATE_ERRORS") calibrateErrorsLeft_ = config_.calibrateErrors;
  return true;
}

// Also clears camerasCreated_, so the next enumerate() builds cameras afresh.
std::vector<std::shared_ptr<Device>> Library::takeAllDevices() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Device>> all = cameras_;
  all.insert(all.end(), playbacks_.begin(), playbacks_.end());
  cameras_.clear();
  playbacks_.clear();
  camerasCreated_ = false;
  return all;
}

void Library::reset() {
  // Devices are stopped after they leave the lists and outside the lock. The lock is taken again
  // only for the rest of the reset.
  for (auto& device : takeAllDevices()) device->stop();
  std::lock_guard lock(mutex_);
  config_ = SimConfig::fromEnvironment();
  calibrateErrorsLeft_ = config_.calibrateErrors;
  settings_.clear();
  calibrations_.clear();
  groups_.clear();
  // Ids restart from their first values, so ids handed out before reset can be handed out again.
  nextSettingsId_ = kFirstSettingsId;
  nextCalibrationId_ = kFirstCalibrationId;
  nextGroupId_ = kFirstGroupId;
  log_.setPath(config_.logFile);
  // The library settings go back to no playback devices and an empty log path.
  librarySettings_.importValues(
      {{"SystemPseudoDeviceCount", SettingValue::fromInteger(Sondrel_TYPE_INT32, 0)},
       {"SystemLogFilePath", SettingValue::fromText("")}});
}

std::vector<std::shared_ptr<Device>> Library::enumerate() {
  // This count is read before mutex_ is taken.
  int playbackCount = static_cast<int>(librarySettings_.number("SystemPseudoDeviceCount"));
  std::vector<std::shared_ptr<Device>> removed;
  std::vector<std::shared_ptr<Device>> all;
  {
    std::lock_guard lock(mutex_);
    if (!camerasCreated_) {
      // Cameras get ids 1 to deviceCount and serials counting up from 5100001, so the first camera
      // is id 1 with serial "5100001".
      for (int i = 0; i < config_.deviceCount; ++i) {
        DeviceIdentity identity{i + 1, config_.modelFor(i), std::to_string(kFirstCameraSerial + i),
                                false};
        cameras_.push_back(std::make_shared<Device>(identity, makeCameraSource(i), config_, log_));
      }
      camerasCreated_ = true;
    }
    // Shrinking drops playback devices from the end. They are stopped only after the lock is
    // released.
    while (static_cast<int>(playbacks_.size()) > playbackCount) {
      removed.push_back(playbacks_.back());
      playbacks_.pop_back();
    }
    while (static_cast<int>(playbacks_.size()) < playbackCount) {
      int index = static_cast<int>(playbacks_.size());
      // Playback ids follow the cameras: with 2 cameras, the first playback device is id 3 with
      // serial "5190001".
      DeviceIdentity identity{static_cast<int>(cameras_.size()) + index + 1, kPlaybackModel,
                              std::to_string(kFirstPlaybackSerial + index), true};
      playbacks_.push_back(std::make_shared<Device>(identity, nullptr, config_, log_));
    }
    all = cameras_;
    all.insert(all.end(), playbacks_.begin(), playbacks_.end());
  }
  for (auto& device : removed) device->stop();
  return all;
}

std::shared_ptr<Device> Library::device(int id) const {
  std::lock_guard lock(mutex_);
  // Cameras are searched before playback devices. An unknown id gives nullptr.
  for (const auto* list : {&cameras_, &playbacks_}) {
    for (const auto& device : *list) {
      if (device->identity().id == id) return device;
    }
  }
  return nullptr;
}

void Library::stopAll() {
  std::vector<std::shared_ptr<Device>> all;
  {
    std::lock_guard lock(mutex_);
    all = cameras_;
    all.insert(all.end(), playbacks_.begin(), playbacks_.end());
  }
  for (auto& device : all) device->stop();
}

int Library::createSettings(const std::shared_ptr<SettingsContainer>& source) {
  // The copy of the source is taken before mutex_ is locked. A null source gives an empty
  // container.
  auto container = source ? std::make_shared<SettingsContainer>(source->snapshot())
                          : std::make_shared<SettingsContainer>();
  std::lock_guard lock(mutex_);
  int id = nextSettingsId_++;
  settings_[id] = std::move(container);
  return id;
}

std::shared_ptr<SettingsContainer> Library::settings(int id) const {
  std::lock_guard lock(mutex_);
  auto found = settings_.find(id);
  return found == settings_.end() ? nullptr : found->second;
}

int Library::addCalibration(std::shared_ptr<Calibration> calibration) {
  std::lock_guard lock(mutex_);
  // Each call takes the next id, so ids only grow until reset().
  int id = nextCalibrationId_++;
  calibrations_[id] = std::move(calibration);
  return id;
}

std::shared_ptr<Calibration> Library::calibration(int id) const {
  std::lock_guard lock(mutex_);
  auto found = calibrations_.find(id);
  return found == calibrations_.end() ? nullptr : found->second;
}

int Library::createGroup() {
  std::lock_guard lock(mutex_);
  int id = nextGroupId_++;
  groups_[id] = std::make_shared<DeviceGroup>();
  return id;
}

std::shared_ptr<DeviceGroup> Library::group(int id) const {
  std::lock_guard lock(mutex_);
  auto found = groups_.find(id);
  return found == groups_.end() ? nullptr : found->second;
}

int Library::importLibrarySettings(const SettingsContainer::Values& values) {
  int result = librarySettings_.importValues(values);
  if (result != Sondrel_ERROR_OK) return result;
  if (values.count("SystemLogFilePath")) {
    // An empty path names no file of its own: the test control's, if any, stays.
    const std::string path = librarySettings_.text("SystemLogFilePath");
    // simConfig() takes mutex_ itself, and this method does not hold it at this point.
    log_.setPath(path.empty() ? simConfig().logFile : path);
  }
  return Sondrel_ERROR_OK;
}

bool Library::takeCalibrateError() {
  std::lock_guard lock(mutex_);
  // With calibrateErrors at 2, the first two calls return true and later ones return false until
  // the counter is refilled.
  if (calibrateErrorsLeft_ <= 0) return false;
  --calibrateErrorsLeft_;
  return true;
}

}  // namespace sondrel2
