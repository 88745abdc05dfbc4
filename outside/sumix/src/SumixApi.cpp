// The exported Sumix entry points: the device list from EYESIM_CAMERAS, the handle registry
// (handles are never reused; each camera can be open once) and the guard that keeps every
// failure inside the library as a false, -1 or NULL result.
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "SMX11MX.h"
#include "SumixDevice.h"
#include "eyesim/CameraCatalog.h"

namespace sumix {
namespace {

// The camera list is read from the environment on every call. An unreadable list is reported to
// stderr and treated as a failure, and indices refer to positions in the list filtered to Sumix
// cameras.
bool sumixCameras(std::vector<eyesim::SimulatedCamera>* out) {
  const eyesim::CameraListResult list = eyesim::camerasFromEnvironment();
  if (!list.ok()) {
    std::fprintf(stderr, "SMX11MX: %s\n", list.error.c_str());
    return false;
  }
  *out = eyesim::camerasOf(list.cameras, eyesim::CameraSdk::Sumix);
  return true;
}

class Registry {
 public:
  // A function-local static is built on first use, and its initialisation is thread-safe in C++11.
  static Registry& instance() {
    static Registry registry;
    return registry;
  }

  // The index is checked against a freshly read list, and a camera marked with an Open fault is
  // refused before the lock is taken. The lock is then held through the scan and the sensor open,
  // so two opens of the same index cannot both succeed.
  int open(int deviceIndex) {
    std::vector<eyesim::SimulatedCamera> cameras;
    if (!sumixCameras(&cameras) || deviceIndex < 0 ||
        deviceIndex >= static_cast<int>(cameras.size())) {
      return -1;
    }
    const eyesim::SimulatedCamera& camera = cameras[static_cast<std::size_t>(deviceIndex)];
    if (camera.fault == eyesim::CameraFault::Open) return -1;
    const std::lock_guard lock(mutex_);
    for (const auto& [handle, device] : devices_) {
      if (device->deviceIndex() == deviceIndex) return -1;  // Already open.
    }
    std::string error;
    std::unique_ptr<eyesim::SimulatedSensor> sensor = eyesim::SimulatedSensor::open(camera, &error);
    if (sensor == nullptr) {
      std::fprintf(stderr, "SMX11MX: %s\n", error.c_str());
      return -1;
    }
    // lastHandle_ only grows, so the first handle is 1 and a closed handle is never issued again.
    const int handle = ++lastHandle_;
    devices_[handle] = std::make_shared<SumixDevice>(deviceIndex, std::move(sensor));
    return handle;
  }

  // A copy of the shared pointer is returned, so the device stays alive while a caller uses it
  // even if it is closed in the meantime.
  std::shared_ptr<SumixDevice> find(int handle) {
    const std::lock_guard lock(mutex_);
    const auto it = devices_.find(handle);
    return it == devices_.end() ? nullptr : it->second;
  }

  // The entry is removed under the lock, and the device is handed back so the caller can wait for
  // a call that is still running.
  std::shared_ptr<SumixDevice> close(int handle) {
    const std::lock_guard lock(mutex_);
    const auto it = devices_.find(handle);
    if (it == devices_.end()) return nullptr;
    std::shared_ptr<SumixDevice> d = it->second;
    devices_.erase(it);
    return d;
  }

 private:
  // This mutex guards only lastHandle_ and devices_; calls on a device take that device's own
  // mutex.
  std::mutex mutex_;
  int lastHandle_ = 0;
  std::map<int, std::shared_ptr<SumixDevice>> devices_;
};

// Runs `call` on the open device with its lock held; `failed` for an unknown handle or an
// exception.
template <typename Result, typename Call>
Result onDevice(int handle, Result failed, Call call) {
  try {
    // find releases the registry lock before the device lock is taken, so a grab that is waiting
    // on one device does not block lookups for the others.
    const std::shared_ptr<SumixDevice> d = Registry::instance().find(handle);
    if (d == nullptr) return failed;
    const std::lock_guard lock(d->mutex);
    // The call runs while the device's mutex is held, which serialises every call on one handle.
    return call(*d);
  } catch (...) {
    return failed;
  }
}

}  // namespace
}  // namespace sumix

using sumix::onDevice;
using sumix::SumixDevice;

extern "C" {

int CxGetDeviceCount(void) {
  try {
    std::vector<eyesim::SimulatedCamera> cameras;
    // Both an empty list and an unreadable one give 0.
    return sumix::sumixCameras(&cameras) ? static_cast<int>(cameras.size()) : 0;
  } catch (...) {
    return 0;
  }
}

bool CxGetDeviceInfo(int deviceIndex, CxCameraInfo* info) {
  if (info == nullptr) return false;
  try {
    std::vector<eyesim::SimulatedCamera> cameras;
    if (!sumix::sumixCameras(&cameras) || deviceIndex < 0 ||
        deviceIndex >= static_cast<int>(cameras.size())) {
      return false;
    }
    const eyesim::SimulatedCamera& c = cameras[static_cast<std::size_t>(deviceIndex)];
    *info = {};
    std::snprintf(info->modelName, sizeof info->modelName, "%s", c.model.name.c_str());
    std::snprintf(info->sensorName, sizeof info->sensorName, "%s", c.sensorText.c_str());
    info->serialNumber = c.serialNumber;
    info->sensorWidth = c.model.widthPix;
    info->sensorHeight = c.model.heightPix;
    return true;
  } catch (...) {
    return false;
  }
}

int CxOpenDevice(int deviceIndex) {
  try {
    return sumix::Registry::instance().open(deviceIndex);
  } catch (...) {
    return -1;
  }
}

bool CxCloseDevice(int handle) {
  try {
    const std::shared_ptr<SumixDevice> d = sumix::Registry::instance().close(handle);
    if (d == nullptr) return false;
    // The lock is released at once, so close returns only after a running call has finished. After
    // that, no new call can find the handle, and the device is freed when the last pointer to it
    // goes.
    const std::lock_guard lock(d->mutex);  // Waits for a call under way on another thread.
    return true;
  } catch (...) {
    return false;
  }
}

bool CxGetCameraInfo(int handle, CxCameraInfo* info) {
  if (info == nullptr) return false;
  // A null info fails before the lookup, so it returns false even for an unknown handle.
  return onDevice(handle, false, [&](SumixDevice& d) {
    d.info(info);
    return true;
  });
}

bool CxSetFrequency(int handle, int frequencyMHz) {
  return onDevice(handle, false, [&](SumixDevice& d) { return d.setFrequency(frequencyMHz); });
}

bool CxGetFrequency(int handle, int* frequencyMHz) {
  if (frequencyMHz == nullptr) return false;
  return onDevice(handle, false, [&](SumixDevice& d) {
    *frequencyMHz = d.frequency();
    return true;
  });
}

bool CxSetBitDepth(int handle, int bitsPerPixel) {
  return onDevice(handle, false, [&](SumixDevice& d) { return d.setBitDepth(bitsPerPixel); });
}

bool CxSetScreenParams(int handle, const CxScreenParams* params) {
  if (params == nullptr) return false;
  return onDevice(handle, false, [&](SumixDevice& d) { return d.setScreen(*params); });
}

bool CxGetScreenParams(int handle, CxScreenParams* params) {
  if (params == nullptr) return false;
  return onDevice(handle, false, [&](SumixDevice& d) {
    *params = d.screen();
    return true;
  });
}

bool CxActivateScreenParams(int handle) {
  return onDevice(handle, false, [](SumixDevice& d) { return d.activateScreen(); });
}

bool CxSetExposureMs(int handle, double exposureMs) {
  return onDevice(handle, false, [&](SumixDevice& d) { return d.setExposure(exposureMs); });
}

bool CxGetExposureMs(int handle, double* exposureMs) {
  if (exposureMs == nullptr) return false;
  return onDevice(handle, false, [&](SumixDevice& d) {
    *exposureMs = d.exposure();
    return true;
  });
}

bool CxSetAllGain(int handle, int gain) {
  return onDevice(handle, false, [&](SumixDevice& d) { return d.setGain(gain); });
}

bool CxGetAllGain(int handle, int* gain) {
  if (gain == nullptr) return false;
  return onDevice(handle, false, [&](SumixDevice& d) {
    *gain = d.gain();
    return true;
  });
}

bool CxSetStreamMode(int handle, int mode) {
  return onDevice(handle, false, [&](SumixDevice& d) { return d.setStreamMode(mode); });
}

bool CxGetStreamMode(int handle, int* mode) {
  if (mode == nullptr) return false;
  return onDevice(handle, false, [&](SumixDevice& d) {
    *mode = d.streamMode();
    return true;
  });
}

bool CxWriteSensorReg(int handle, int address, int value) {
  return onDevice(handle, false,
                  [&](SumixDevice& d) { return d.writeSensorRegister(address, value); });
}

bool CxReadSensorReg(int handle, int address, int* value) {
  if (value == nullptr) return false;
  return onDevice(handle, false,
                  [&](SumixDevice& d) { return d.readSensorRegister(address, value); });
}

bool CxWritePCA9536(int handle, int reg, int value) {
  return onDevice(handle, false, [&](SumixDevice& d) { return d.writeExpander(reg, value); });
}

bool CxReadPCA9536(int handle, int reg, int* value) {
  if (value == nullptr) return false;
  return onDevice(handle, false, [&](SumixDevice& d) { return d.readExpander(reg, value); });
}

unsigned char* CxGetFramePtr(int handle, void* frameBuffer, size_t frameBufferBytes) {
  // NULL comes back both for an unknown handle and for a failed grab, and the caller cannot tell
  // the two apart.
  return onDevice(handle, static_cast<unsigned char*>(nullptr),
                  [&](SumixDevice& d) { return d.grab(frameBuffer, frameBufferBytes); });
}

}  // extern "C"
