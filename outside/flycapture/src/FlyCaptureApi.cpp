// The exported FlyCapture entry points: handle checks, the context registry and the guard that
// keeps every failure inside the library as an error result.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "CameraContext.h"
#include "PGRFlyCapture.h"
#include "eyesim/CameraCatalog.h"

namespace flycapture {
namespace {

// Live contexts by handle. Handles are never reused, so a destroyed one stays invalid.
class Registry {
 public:
  static Registry& instance() {
    static Registry registry;
    return registry;
  }
  // Ids count up from 0x1000, so the first handle is 0x1001. The id is only cast to the handle
  // type and never dereferenced; every lookup compares it as a number.
  FlyCaptureContext add() {
    const std::lock_guard lock(mutex_);
    const std::uintptr_t id = ++lastId_;
    contexts_[id] = std::make_shared<CameraContext>();
    return reinterpret_cast<FlyCaptureContext>(id);
  }
  // Returns a shared_ptr, so the context stays alive for the whole call even if another thread
  // destroys the handle meanwhile.
  std::shared_ptr<CameraContext> find(FlyCaptureContext handle) {
    const std::lock_guard lock(mutex_);
    const auto it = contexts_.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == contexts_.end() ? nullptr : it->second;
  }
  // Hands the context back to the caller, which then waits on its mutex before its reference can
  // be the last to go.
  std::shared_ptr<CameraContext> remove(FlyCaptureContext handle) {
    const std::lock_guard lock(mutex_);
    const auto it = contexts_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == contexts_.end()) return nullptr;
    std::shared_ptr<CameraContext> c = it->second;
    contexts_.erase(it);
    return c;
  }

 private:
  std::mutex mutex_;
  // Only ever increased, in add(), which is why a handle value is not handed out twice.
  std::uintptr_t lastId_ = 0x1000;
  std::map<std::uintptr_t, std::shared_ptr<CameraContext>> contexts_;
};

// Runs `call` on the context with its lock held; no exception leaves.
template <typename Call>
FlyCaptureError onContext(FlyCaptureContext handle, Call call) {
  // The registry's lock is released inside find() before the context's lock is taken, so a long
  // call on one context does not hold up lookups for others. Any exception, including a failed
  // allocation, becomes FLYCAPTURE_FAILED.
  try {
    const std::shared_ptr<CameraContext> c = Registry::instance().find(handle);
    if (c == nullptr) return FLYCAPTURE_INVALID_CONTEXT;
    const std::lock_guard lock(c->mutex);
    return call(*c);
  } catch (...) {
    return FLYCAPTURE_FAILED;
  }
}

// Reads the camera list from the environment on every call, so a change of EYESIM_CAMERAS shows at
// the next enumeration. Cameras of other SDKs are dropped here, so a bus index is a position in
// the filtered list. A list that cannot be read is reported on stderr and gives FLYCAPTURE_FAILED.
FlyCaptureError busCameras(std::vector<eyesim::SimulatedCamera>* out) {
  const eyesim::CameraListResult list = eyesim::camerasFromEnvironment();
  if (!list.ok()) {
    std::fprintf(stderr, "PGRFlyCapture: %s\n", list.error.c_str());
    return FLYCAPTURE_FAILED;
  }
  *out = eyesim::camerasOf(list.cameras, eyesim::CameraSdk::FlyCapture);
  return FLYCAPTURE_OK;
}

}  // namespace
}  // namespace flycapture

using flycapture::CameraContext;
using flycapture::onContext;

extern "C" {

FlyCaptureError flycaptureBusCameraCount(unsigned int* count) {
  if (count == nullptr) return FLYCAPTURE_INVALID_ARGUMENT;
  try {
    std::vector<eyesim::SimulatedCamera> cameras;
    const FlyCaptureError e = flycapture::busCameras(&cameras);
    // count is left untouched when the list cannot be read.
    if (e == FLYCAPTURE_OK) *count = static_cast<unsigned int>(cameras.size());
    return e;
  } catch (...) {
    return FLYCAPTURE_FAILED;
  }
}

FlyCaptureError flycaptureBusEnumerateCamerasEx(FlyCaptureInfoEx* cameras, unsigned int* size) {
  // *size is both in and out: on entry it is the room in cameras, on return the number of cameras
  // found. cameras may be null only with a room of 0, which turns the call into a count.
  if (size == nullptr || (cameras == nullptr && *size > 0)) return FLYCAPTURE_INVALID_ARGUMENT;
  try {
    std::vector<eyesim::SimulatedCamera> found;
    const FlyCaptureError e = flycapture::busCameras(&found);
    if (e != FLYCAPTURE_OK) return e;
    const unsigned int room = *size;
    // Fills at most the room given. For example, a room of 1 with two cameras fills the first,
    // sets *size to 2 and returns FLYCAPTURE_BUFFER_SIZE_TOO_SMALL.
    for (unsigned int i = 0; i < room && i < found.size(); ++i) {
      FlyCaptureInfoEx& info = cameras[i];
      // Zeroing first means fields not set below hold no earlier content. snprintf cuts names
      // longer than their field and always terminates them.
      info = {};
      info.serialNumber = found[i].serialNumber;
      std::snprintf(info.modelName, sizeof info.modelName, "%s", found[i].model.name.c_str());
      std::snprintf(info.vendorName, sizeof info.vendorName, "%s", "Point Grey Research");
      std::snprintf(info.sensorInfo, sizeof info.sensorInfo, "%s", found[i].sensorText.c_str());
      info.busIndex = i;
    }
    *size = static_cast<unsigned int>(found.size());
    return found.size() > room ? FLYCAPTURE_BUFFER_SIZE_TOO_SMALL : FLYCAPTURE_OK;
  } catch (...) {
    return FLYCAPTURE_FAILED;
  }
}

FlyCaptureError flycaptureCreateContext(FlyCaptureContext* context) {
  if (context == nullptr) return FLYCAPTURE_INVALID_ARGUMENT;
  try {
    *context = flycapture::Registry::instance().add();
    return FLYCAPTURE_OK;
  } catch (...) {
    return FLYCAPTURE_FAILED;
  }
}

// Removing first makes any later call with this handle fail as invalid context. Taking the lock
// then waits for a call already running. The context is freed when the last shared_ptr goes,
// whether that is this one or one held by a call still inside onContext.
FlyCaptureError flycaptureDestroyContext(FlyCaptureContext context) {
  try {
    const std::shared_ptr<CameraContext> c = flycapture::Registry::instance().remove(context);
    if (c == nullptr) return FLYCAPTURE_INVALID_CONTEXT;
    const std::lock_guard lock(c->mutex);  // Waits for a call under way on another thread.
    return FLYCAPTURE_OK;
  } catch (...) {
    return FLYCAPTURE_FAILED;
  }
}

FlyCaptureError flycaptureInitialize(FlyCaptureContext context, unsigned int busIndex) {
  return onContext(context, [&](CameraContext& c) { return c.initialize(busIndex); });
}

FlyCaptureError flycaptureGetCameraInfo(FlyCaptureContext context, FlyCaptureInfoEx* info) {
  // Pointer arguments are checked before the handle, so a null output gives
  // FLYCAPTURE_INVALID_ARGUMENT even for an unknown context.
  if (info == nullptr) return FLYCAPTURE_INVALID_ARGUMENT;
  return onContext(context, [&](CameraContext& c) { return c.info(info); });
}

FlyCaptureError flycaptureGetMemoryChannel(FlyCaptureContext context, unsigned int* current,
                                           unsigned int* count) {
  if (current == nullptr || count == nullptr) return FLYCAPTURE_INVALID_ARGUMENT;
  return onContext(context, [&](CameraContext& c) { return c.memoryChannel(current, count); });
}

FlyCaptureError flycaptureSaveToMemoryChannel(FlyCaptureContext context, unsigned int channel) {
  return onContext(context, [&](CameraContext& c) { return c.saveChannel(channel); });
}

FlyCaptureError flycaptureRestoreFromMemoryChannel(FlyCaptureContext context,
                                                   unsigned int channel) {
  return onContext(context, [&](CameraContext& c) { return c.restoreChannel(channel); });
}

FlyCaptureError flycaptureGetCameraRegister(FlyCaptureContext context, unsigned long address,
                                            unsigned long* value) {
  if (value == nullptr) return FLYCAPTURE_INVALID_ARGUMENT;
  return onContext(context, [&](CameraContext& c) { return c.readRegister(address, value); });
}

FlyCaptureError flycaptureSetCameraRegister(FlyCaptureContext context, unsigned long address,
                                            unsigned long value) {
  return onContext(context, [&](CameraContext& c) { return c.writeRegister(address, value); });
}

FlyCaptureError flycaptureGetCameraPropertyEx(FlyCaptureContext context,
                                              FlyCaptureProperty property, bool* onePush,
                                              bool* onOff, bool* autoMode, int* valueA,
                                              int* valueB) {
  if (onePush == nullptr || onOff == nullptr || autoMode == nullptr || valueA == nullptr ||
      valueB == nullptr) {
    return FLYCAPTURE_INVALID_ARGUMENT;
  }
  return onContext(context, [&](CameraContext& c) {
    flycapture::PropertyState s;
    const FlyCaptureError e = c.getProperty(property, &s);
    // The outputs are written only on success; after an error the caller's variables keep their
    // values.
    if (e == FLYCAPTURE_OK) {
      *onePush = s.onePush;
      *onOff = s.onOff;
      *autoMode = s.autoMode;
      *valueA = s.valueA;
      *valueB = s.valueB;
    }
    return e;
  });
}

FlyCaptureError flycaptureSetCameraPropertyEx(FlyCaptureContext context,
                                              FlyCaptureProperty property, bool onePush, bool onOff,
                                              bool autoMode, int valueA, int valueB) {
  return onContext(context, [&](CameraContext& c) {
    // Only the five fields of the call are set and absValue keeps its default; absolute values go
    // through flycaptureSetCameraAbsProperty.
    flycapture::PropertyState s;
    s.onePush = onePush;
    s.onOff = onOff;
    s.autoMode = autoMode;
    s.valueA = valueA;
    s.valueB = valueB;
    return c.setProperty(property, s);
  });
}

FlyCaptureError flycaptureGetCameraAbsProperty(FlyCaptureContext context,
                                               FlyCaptureProperty property, float* value) {
  if (value == nullptr) return FLYCAPTURE_INVALID_ARGUMENT;
  return onContext(context, [&](CameraContext& c) { return c.getAbsolute(property, value); });
}

FlyCaptureError flycaptureSetCameraAbsProperty(FlyCaptureContext context,
                                               FlyCaptureProperty property, float value) {
  return onContext(context, [&](CameraContext& c) { return c.setAbsolute(property, value); });
}

FlyCaptureError flycaptureSetGrabTimeoutEx(FlyCaptureContext context, unsigned long timeoutMs) {
  return onContext(context, [&](CameraContext& c) { return c.setTimeout(timeoutMs); });
}

FlyCaptureError flycaptureQueryCustomImageEx(
    FlyCaptureContext context, unsigned int mode, bool* available, unsigned int* maxWidth,
    unsigned int* maxHeight, unsigned int* pixelUnitHorz, unsigned int* pixelUnitVert,
    unsigned int* offsetUnitHorz, unsigned int* offsetUnitVert, unsigned int* pixelFormats) {
  if (available == nullptr || maxWidth == nullptr || maxHeight == nullptr ||
      pixelUnitHorz == nullptr || pixelUnitVert == nullptr || offsetUnitHorz == nullptr ||
      offsetUnitVert == nullptr || pixelFormats == nullptr) {
    return FLYCAPTURE_INVALID_ARGUMENT;
  }
  return onContext(context, [&](CameraContext& c) {
    return c.query(mode, available, maxWidth, maxHeight, pixelUnitHorz, pixelUnitVert,
                   offsetUnitHorz, offsetUnitVert, pixelFormats);
  });
}

FlyCaptureError flycaptureStartCustomImage(FlyCaptureContext context, unsigned int mode,
                                           unsigned int left, unsigned int top, unsigned int width,
                                           unsigned int height, float bandwidthPercent,
                                           FlyCapturePixelFormat format) {
  return onContext(context, [&](CameraContext& c) {
    return c.start(mode, left, top, width, height, bandwidthPercent, format);
  });
}

FlyCaptureError flycaptureStop(FlyCaptureContext context) {
  return onContext(context, [](CameraContext& c) { return c.stop(); });
}

FlyCaptureError flycaptureGrabImage2(FlyCaptureContext context, FlyCaptureImage* image) {
  if (image == nullptr) return FLYCAPTURE_INVALID_ARGUMENT;
  return onContext(context, [&](CameraContext& c) { return c.grab(image); });
}

// Every code, known or not, gets a non-null static string, so the result can be printed directly.
const char* flycaptureErrorToString(FlyCaptureError error) {
  switch (error) {
    case FLYCAPTURE_OK:
      return "ok";
    case FLYCAPTURE_FAILED:
      return "the camera failed";
    case FLYCAPTURE_INVALID_ARGUMENT:
      return "invalid argument";
    case FLYCAPTURE_INVALID_CONTEXT:
      return "invalid context";
    case FLYCAPTURE_NOT_INITIALIZED:
      return "context not initialized";
    case FLYCAPTURE_ALREADY_INITIALIZED:
      return "context already initialized";
    case FLYCAPTURE_NOT_STARTED:
      return "grabbing not started";
    case FLYCAPTURE_ALREADY_STARTED:
      return "grabbing already started";
    case FLYCAPTURE_TIMEOUT:
      return "time-out";
    case FLYCAPTURE_BUFFER_SIZE_TOO_SMALL:
      return "buffer too small";
    case FLYCAPTURE_INVALID_MODE:
      return "invalid image mode";
    case FLYCAPTURE_INVALID_CUSTOM_SIZE:
      return "invalid custom image size or position";
    default:
      return "unknown error";
  }
}

}  // extern "C"
