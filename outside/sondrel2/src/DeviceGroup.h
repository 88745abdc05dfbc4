// A device group of the device library: an ordered set of device ids whose frames are read
// together. Thread-safe.
#pragma once

#include <algorithm>
#include <mutex>
#include <vector>

namespace sondrel2 {

class DeviceGroup {
 public:
  // false when the device is in the group already.
  bool add(int device) {
    std::lock_guard lock(mutex_);
    if (std::find(devices_.begin(), devices_.end(), device) != devices_.end()) return false;
    devices_.push_back(device);
    return true;
  }
  // false when the device is not in the group.
  bool remove(int device) {
    std::lock_guard lock(mutex_);
    return std::erase(devices_, device) > 0;
  }
  std::vector<int> devices() const {
    std::lock_guard lock(mutex_);
    return devices_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<int> devices_;
};

}  // namespace sondrel2
