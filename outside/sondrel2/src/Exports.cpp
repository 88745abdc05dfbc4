// The exported entry points of the device library: argument checks, then the library's state.
// No exception leaves an entry point (an unexpected one becomes 10); a thread cancellation's
// unwinding passes through untouched, as it must.
#include <cxxabi.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "Calibration.h"
#include "CalibrationFile.h"
#include "Library.h"
#include "SettingsFile.h"
#include "platform/Clock.h"
#include "sondrel2/Sondrel2.h"

using sondrel2::Library;
using sondrel2::SettingValue;

namespace {

// These are the values SondrelAPI_GetVersion reports.
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 4;
constexpr int kVersionPatch = 0;
// How much longer than its duration a blocking calibrate waits for the last frames.
constexpr int kBlockingSlackMs = 2000;

// Each entry point runs its body through this wrapper, so every exception becomes a result code.
template <class Body>
int guarded(Body body) {
  try {
    return body();
  } catch (abi::__forced_unwind&) {
    throw;
  } catch (...) {
    return Sondrel_ERROR_INTERNAL_ERROR;
  }
}

Library& library() { return Library::instance(); }

// The name the system keeps for the calling thread (empty when it cannot be read).
std::string currentThreadName() {
  // The buffer is 16 bytes because pthread thread names are limited to 16 bytes, including the
  // terminator.
  char name[16] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return {};
  return name;
}

// The device id is checked before the output pointer, so a bad id together with a null pointer
// reports INVALID_DEVICE_ID; the bus and address are checked later, by DeviceRegisters.
int getDeviceRegister(int device, int bus, std::uint32_t address, std::uint32_t* value) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    if (!value) return int(Sondrel_ERROR_INVALID_POINTER);
    return found->registers().read(bus, address, value);
  });
}

int setDeviceRegister(int device, int bus, std::uint32_t address, std::uint32_t value) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    return found->registers().write(bus, address, value);
  });
}

// These function pointers are the register accessors that SondrelAPI_ExportSettings publishes as
// addresses.
SondrelDevice_GetDeviceRegister_t checkedGetRegister = &getDeviceRegister;
SondrelDevice_SetDeviceRegister_t checkedSetRegister = &setDeviceRegister;

// Copies a list of ids into a caller's array of capacity *count.
int fillIds(const std::vector<int>& ids, int* count, int* out) {
  // out may be null only when the capacity is not positive; with a negative capacity nothing is
  // copied.
  if (!count || (!out && *count > 0)) return Sondrel_ERROR_INVALID_POINTER;
  int capacity = *count;
  int n = static_cast<int>(ids.size());
  // Ids that fit are copied even when the list is too long, and *count always receives the full
  // total; for example, 5 ids and capacity 3 copy 3 ids, set *count to 5 and return
  // BUFFER_TOO_SMALL.
  for (int i = 0; i < n && i < capacity; ++i) out[i] = ids[i];
  *count = n;
  return capacity < n ? Sondrel_ERROR_BUFFER_TOO_SMALL : Sondrel_ERROR_OK;
}

int setValue(int settings, const char* name, int type, const void* value) {
  return guarded([&] {
    auto container = library().settings(settings);
    if (!container) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    if (!name) return int(Sondrel_ERROR_INVALID_POINTER);
    // The type code is checked before it is cast to SondrelValueType, so the cast only ever sees a
    // known type.
    if (!sondrel2::isValueType(type) || !sondrel2::isValidSettingName(name)) {
      return int(Sondrel_ERROR_INVALID_ARGUMENT);
    }
    auto valueType = static_cast<SondrelValueType>(type);
    // A null value declares the setting with its type but no value; this is the path
    // SondrelSettings_AddSetting takes.
    if (!value) {
      container->declare(name, valueType);
    } else {
      container->set(name, SettingValue::fromMemory(valueType, value));
    }
    return int(Sondrel_ERROR_OK);
  });
}

int getValue(int settings, const char* name, int type, int valueBytes, void* value) {
  return guarded([&] {
    auto container = library().settings(settings);
    if (!container) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    if (!name || !value) return int(Sondrel_ERROR_INVALID_POINTER);
    if (!sondrel2::isValueType(type)) return int(Sondrel_ERROR_INVALID_ARGUMENT);
    // A string read with no room for even a terminator is refused before the container is
    // searched.
    if (type == Sondrel_TYPE_STRING && valueBytes <= 0) {
      return int(Sondrel_ERROR_BUFFER_TOO_SMALL);
    }
    auto stored = container->get(name);
    // A setting that was declared but never given a value reports NOT_FOUND, the same as a missing
    // name; a type conversion and its result are left to writeTo.
    if (!stored || !stored->hasValue()) return int(Sondrel_ERROR_NOT_FOUND);
    return stored->writeTo(static_cast<SondrelValueType>(type), valueBytes, value);
  });
}

std::shared_ptr<sondrel2::Device> startedDeviceOf(const sondrel2::Calibration& calibration,
                                                  int& result) {
  // A calibration whose device is no longer known reports CALIBRATION_NOT_INITIALIZED rather than
  // INVALID_DEVICE_ID; result is set on every path, including success.
  auto device = library().device(calibration.deviceId());
  if (!device) {
    result = Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED;
    return nullptr;
  }
  if (!device->isRunning()) {
    result = Sondrel_ERROR_DEVICE_NOT_STARTED;
    return nullptr;
  }
  result = Sondrel_ERROR_OK;
  return device;
}

}  // namespace

extern "C" {

// ---- Library ----

int SondrelAPI_GetVersion(int* major, int* minor, int* patch) {
  // It reads no library state and cannot throw, so it runs without guarded.
  if (!major || !minor || !patch) return Sondrel_ERROR_INVALID_POINTER;
  *major = kVersionMajor;
  *minor = kVersionMinor;
  *patch = kVersionPatch;
  return Sondrel_ERROR_OK;
}

int SondrelAPI_ExportSettings(int settings) {
  return guarded([&] {
    auto container = library().settings(settings);
    if (!container) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    // The register accessors are added after the library's own values, so they replace any stored
    // values of the same name; the caller's container receives them through merge.
    auto values = library().librarySettings().exportValues();
    values["SondrelDevice_GetDeviceRegister"] =
        SettingValue::fromAddress(reinterpret_cast<std::uint64_t>(checkedGetRegister));
    values["SondrelDevice_SetDeviceRegister"] =
        SettingValue::fromAddress(reinterpret_cast<std::uint64_t>(checkedSetRegister));
    container->merge(values);
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelAPI_ImportSettings(int settings) {
  return guarded([&] {
    auto container = library().settings(settings);
    if (!container) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    return library().importLibrarySettings(container->snapshot());
  });
}

// ---- Devices ----

int SondrelDevice_Enumerate(int* count, int* ids) {
  return guarded([&] {
    // count is checked here, before the library is enumerated; fillIds checks it again together
    // with ids.
    if (!count) return int(Sondrel_ERROR_INVALID_POINTER);
    std::vector<int> list;
    // Each device's identity id is collected in the order enumerate returns the devices.
    for (const auto& device : library().enumerate()) list.push_back(device->identity().id);
    return fillIds(list, count, ids);
  });
}

int SondrelDevice_GetInfo(int device, SondrelDeviceInfo* info) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    if (!info) return int(Sondrel_ERROR_INVALID_POINTER);
    found->info(info);
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelDevice_GetStatus(int device, int* status) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    if (!status) return int(Sondrel_ERROR_INVALID_POINTER);
    *status = found->status();
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelDevice_ExportSettings(int device, int settings) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    auto container = library().settings(settings);
    if (!container) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    container->merge(found->exportSettings());
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelDevice_ImportSettings(int device, int settings) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    auto container = library().settings(settings);
    if (!container) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    return found->importSettings(container->snapshot());
  });
}

int SondrelDevice_IsSettingSupported(int device, const char* name) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    if (!name) return int(Sondrel_ERROR_INVALID_POINTER);
    return found->settingSupport(name);
  });
}

int SondrelDevice_Start(int device) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    return found->start(library().simConfig());
  });
}

int SondrelDevice_Stop(int device) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    // The configured delay runs before stop for any known device, whether it is running or not.
    const int delayMs = library().simConfig().stopDelayMs;
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    return found->stop();
  });
}

int SondrelDevice_Stop_All() {
  return guarded([&] {
    library().stopAll();
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelDevice_SetIndicator(int device, int indicator, int mode) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    return found->setIndicator(indicator, mode);
  });
}

int SondrelDevice_GetIndicator(int device, int indicator, int* mode) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    if (!mode) return int(Sondrel_ERROR_INVALID_POINTER);
    return found->getIndicator(indicator, mode);
  });
}

int SondrelDevice_GetFrame(int device, int timeoutMs, SondrelFrameData* frame) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    if (!frame) return int(Sondrel_ERROR_INVALID_POINTER);
    // The configuration is copied once, so the delay and the hold come from the same snapshot even
    // if it is reconfigured during the sleep.
    const sondrel2::SimConfig config = library().simConfig();
    // This delay comes before getFrame and is not taken from timeoutMs, so a call can take longer
    // than the timeout.
    if (config.frameDelayMs > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(config.frameDelayMs));
    }
    // An empty frameHoldThread applies the hold to every thread; otherwise only a thread whose
    // system name matches gets it, and every other thread gets a hold of 0.
    const bool held = config.frameHoldMs > 0 && (config.frameHoldThread.empty() ||
                                                 currentThreadName() == config.frameHoldThread);
    return found->getFrame(timeoutMs, frame, held ? config.frameHoldMs : 0);
  });
}

int SondrelDevice_ApplyCalibration(int device, int calibration) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    auto calib = library().calibration(calibration);
    if (!calib) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
    auto mapping = calib->mapping();
    // Only a calibration that has a mapping can be applied; the device receives the calibration id
    // as well as the mapping.
    if (!mapping) return int(Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED);
    found->applyCalibration(*mapping, calibration);
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelDevice_CalibrateEyeRadius(int device, float distanceCm, float* leftCm, float* rightCm) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    if (!leftCm || !rightCm) return int(Sondrel_ERROR_INVALID_POINTER);
    return found->calibrateEyeRadius(distanceCm, leftCm, rightCm);
  });
}

// ---- Device groups ----

int SondrelDeviceGroup_Create(int* group) {
  return guarded([&] {
    if (!group) return int(Sondrel_ERROR_INVALID_POINTER);
    *group = library().createGroup();
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelDeviceGroup_AddDevice(int group, int device) {
  return guarded([&] {
    auto found = library().group(group);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_GROUP_ID);
    // The device must exist when it is added; add returns false for a device already in the group,
    // but that is ignored, so adding it again still returns OK and leaves one entry.
    if (!library().device(device)) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    found->add(device);
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelDeviceGroup_RemoveDevice(int group, int device) {
  return guarded([&] {
    auto found = library().group(group);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_GROUP_ID);
    // The device id is not looked up in the library, so an id can be removed after its device is
    // gone; an id not in the group returns NOT_FOUND.
    return found->remove(device) ? int(Sondrel_ERROR_OK) : int(Sondrel_ERROR_NOT_FOUND);
  });
}

int SondrelDeviceGroup_Enumerate(int group, int* count, int* ids) {
  return guarded([&] {
    auto found = library().group(group);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_GROUP_ID);
    return fillIds(found->devices(), count, ids);
  });
}

int SondrelDeviceGroup_GetFrame(int group, int timeoutMs, int* count, SondrelFrameData* frames) {
  return guarded([&] {
    auto found = library().group(group);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_GROUP_ID);
    if (!count || (!frames && *count > 0)) return int(Sondrel_ERROR_INVALID_POINTER);
    // The group's ids are copied once, so adding or removing devices during the call does not
    // change which devices are read.
    std::vector<int> devices = found->devices();
    int capacity = *count;
    // Capacity is checked before any frame is read, so a short buffer gets nothing written to it,
    // only the count it needs.
    if (capacity < static_cast<int>(devices.size())) {
      *count = static_cast<int>(devices.size());
      return int(Sondrel_ERROR_BUFFER_TOO_SMALL);
    }
    *count = 0;
    for (int id : devices) {
      auto device = library().device(id);
      if (!device) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
      int result = device->getFrame(timeoutMs, &frames[*count]);
      if (result != Sondrel_ERROR_OK) return result;
      ++*count;
    }
    return int(Sondrel_ERROR_OK);
  });
}

// ---- Settings containers ----

int SondrelSettings_Create(int source, int* settings) {
  return guarded([&] {
    if (!settings) return int(Sondrel_ERROR_INVALID_POINTER);
    std::shared_ptr<sondrel2::SettingsContainer> from;
    // Source 0 means no source; any other id must name an existing container.
    if (source != 0) {
      from = library().settings(source);
      if (!from) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    }
    *settings = library().createSettings(from);
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelSettings_Load(const char* path, int settings) {
  return guarded([&] {
    auto container = library().settings(settings);
    if (!container) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    if (!path) return int(Sondrel_ERROR_INVALID_POINTER);
    sondrel2::SettingsContainer::Values values;
    auto read = sondrel2::readSettingsFile(path, values);
    // A refused file is logged with its path and the reader's reason, and the container stays
    // untouched, because merge only runs on success.
    if (read.result != Sondrel_ERROR_OK) {
      library().log().write("settings file " + std::string(path) + " refused: " + read.error);
      return read.result;
    }
    // Values are merged into the container, not swapped in, so settings that are not in the file
    // stay.
    container->merge(values);
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelSettings_Save(const char* path, int settings) {
  return guarded([&] {
    auto container = library().settings(settings);
    if (!container) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    if (!path) return int(Sondrel_ERROR_INVALID_POINTER);
    // The writer's result is returned as it is.
    return sondrel2::writeSettingsFile(path, container->snapshot()).result;
  });
}

int SondrelSettings_AddSetting(int settings, const char* name, int type) {
  // A null value makes setValue only declare the setting.
  return setValue(settings, name, type, nullptr);
}

int SondrelSettings_RemoveSetting(int settings, const char* name) {
  return guarded([&] {
    auto container = library().settings(settings);
    if (!container) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    if (!name) return int(Sondrel_ERROR_INVALID_POINTER);
    return container->remove(name) ? int(Sondrel_ERROR_OK) : int(Sondrel_ERROR_NOT_FOUND);
  });
}

int SondrelSettings_SetValue(int settings, const char* name, int type, const void* value) {
  return setValue(settings, name, type, value);
}

int SondrelSettings_GetValue(int settings, const char* name, int type, int valueBytes,
                             void* value) {
  return getValue(settings, name, type, valueBytes, value);
}

// Each expansion defines a setter that passes the address of its by-value parameter and a getter
// that gives sizeof(CType) as the byte count; Int and Int32 both map to INT32, and UInt and UInt32
// both map to UINT32.
#define SONDREL2_TYPED_VALUE(Suffix, CType, TypeCode)                                  \
  int SondrelSettings_SetValue##Suffix(int settings, const char* name, CType value) {  \
    return setValue(settings, name, TypeCode, &value);                                 \
  }                                                                                    \
  int SondrelSettings_GetValue##Suffix(int settings, const char* name, CType* value) { \
    return getValue(settings, name, TypeCode, sizeof(CType), value);                   \
  }

SONDREL2_TYPED_VALUE(Int, int, Sondrel_TYPE_INT32)
SONDREL2_TYPED_VALUE(Int8, std::int8_t, Sondrel_TYPE_INT8)
SONDREL2_TYPED_VALUE(Int16, std::int16_t, Sondrel_TYPE_INT16)
SONDREL2_TYPED_VALUE(Int32, std::int32_t, Sondrel_TYPE_INT32)
SONDREL2_TYPED_VALUE(Int64, std::int64_t, Sondrel_TYPE_INT64)
SONDREL2_TYPED_VALUE(UInt, unsigned, Sondrel_TYPE_UINT32)
SONDREL2_TYPED_VALUE(UInt8, std::uint8_t, Sondrel_TYPE_UINT8)
SONDREL2_TYPED_VALUE(UInt16, std::uint16_t, Sondrel_TYPE_UINT16)
SONDREL2_TYPED_VALUE(UInt32, std::uint32_t, Sondrel_TYPE_UINT32)
SONDREL2_TYPED_VALUE(UInt64, std::uint64_t, Sondrel_TYPE_UINT64)
SONDREL2_TYPED_VALUE(Float, float, Sondrel_TYPE_FLOAT32)
SONDREL2_TYPED_VALUE(Double, double, Sondrel_TYPE_FLOAT64)
#undef SONDREL2_TYPED_VALUE

int SondrelSettings_SetValueBool(int settings, const char* name, bool value) {
  // The flag is stored as one byte, 0 or 1, so the stored size does not depend on sizeof(bool).
  std::uint8_t byte = value ? 1 : 0;
  return setValue(settings, name, Sondrel_TYPE_BOOL, &byte);
}

int SondrelSettings_GetValueBool(int settings, const char* name, bool* value) {
  if (!value) return Sondrel_ERROR_INVALID_POINTER;
  std::uint8_t byte = 0;
  // The caller's bool is written only on success; on failure it keeps what it held.
  int result = getValue(settings, name, Sondrel_TYPE_BOOL, 1, &byte);
  if (result == Sondrel_ERROR_OK) *value = byte != 0;
  return result;
}

int SondrelSettings_SetValueString(int settings, const char* name, const char* value) {
  // This check is needed because setValue treats a null value as a declaration, so a null string
  // would otherwise declare the setting instead of being refused.
  if (!value) return Sondrel_ERROR_INVALID_POINTER;
  return setValue(settings, name, Sondrel_TYPE_STRING, value);
}

int SondrelSettings_GetValueString(int settings, const char* name, char* buffer, int capacity) {
  if (!buffer) return Sondrel_ERROR_INVALID_POINTER;
  // The capacity goes through as valueBytes, so a capacity of zero or less returns
  // BUFFER_TOO_SMALL.
  return getValue(settings, name, Sondrel_TYPE_STRING, capacity, buffer);
}

int SondrelSettings_GetValueStringSize(int settings, const char* name, int* size) {
  return guarded([&] {
    auto container = library().settings(settings);
    if (!container) return int(Sondrel_ERROR_INVALID_SETTINGS_ID);
    if (!name || !size) return int(Sondrel_ERROR_INVALID_POINTER);
    auto stored = container->get(name);
    if (!stored || !stored->hasValue()) return int(Sondrel_ERROR_NOT_FOUND);
    auto text = stored->toText();
    // A value with no text form is refused with INVALID_ARGUMENT.
    if (!text) return int(Sondrel_ERROR_INVALID_ARGUMENT);
    *size = static_cast<int>(text->size() + 1);
    return int(Sondrel_ERROR_OK);
  });
}

// ---- Calibrations ----

int SondrelCalibration_Create(int source, int* calibration) {
  return guarded([&] {
    if (!calibration) return int(Sondrel_ERROR_INVALID_POINTER);
    std::shared_ptr<sondrel2::Calibration> created;
    // Source 0 creates an empty calibration; any other id must exist and is cloned.
    if (source != 0) {
      auto from = library().calibration(source);
      if (!from) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
      created = from->clone();
    } else {
      created = std::make_shared<sondrel2::Calibration>();
    }
    *calibration = library().addCalibration(std::move(created));
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelCalibration_Load(const char* path, int* calibration) {
  return guarded([&] {
    if (!path || !calibration) return int(Sondrel_ERROR_INVALID_POINTER);
    sondrel2::CalibrationData data;
    auto read = sondrel2::readCalibrationFile(path, data);
    // A refused file is logged and no calibration is created, so *calibration is left unchanged.
    if (read.result != Sondrel_ERROR_OK) {
      library().log().write("calibration file " + std::string(path) + " refused: " + read.error);
      return read.result;
    }
    *calibration =
        library().addCalibration(std::make_shared<sondrel2::Calibration>(std::move(data)));
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelCalibration_Save(const char* path, int calibration) {
  return guarded([&] {
    auto calib = library().calibration(calibration);
    if (!calib) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
    if (!path) return int(Sondrel_ERROR_INVALID_POINTER);
    auto data = calib->fittedData();
    // With no fitted data there is nothing to write, and no file is created.
    if (!data) return int(Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED);
    return sondrel2::writeCalibrationFile(path, *data).result;
  });
}

int SondrelCalibration_Initialize(int device, int calibration, int kind) {
  return guarded([&] {
    // The calibration id is checked before the device id.
    auto calib = library().calibration(calibration);
    if (!calib) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
    if (!library().device(device)) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    return calib->initialize(device, kind);
  });
}

int SondrelCalibration_GetTargets(int calibration, int* count, SondrelCalibrationTarget* targets) {
  return guarded([&] {
    auto calib = library().calibration(calibration);
    if (!calib) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
    if (!count || (!targets && *count > 0)) return int(Sondrel_ERROR_INVALID_POINTER);
    if (!calib->isInitialized()) return int(Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED);
    auto list = calib->targets();
    // A negative count is treated as a capacity of 0; for example, 9 targets and a capacity of 5
    // copy 5, set *count to 9 and return BUFFER_TOO_SMALL.
    int capacity = std::max(*count, 0);
    int n = static_cast<int>(list.size());
    std::memcpy(targets, list.data(), std::min(capacity, n) * sizeof(SondrelCalibrationTarget));
    *count = n;
    return capacity < n ? int(Sondrel_ERROR_BUFFER_TOO_SMALL) : int(Sondrel_ERROR_OK);
  });
}

int SondrelCalibration_Calibrate(int calibration, int target, int durationMs, bool blocking) {
  return guarded([&] {
    auto calib = library().calibration(calibration);
    if (!calib) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
    // Checks run in this order: calibration initialized, device known and running, target valid,
    // duration in range, calibration enabled on the device; the first failure decides the result.
    if (!calib->isInitialized()) return int(Sondrel_ERROR_CALIBRATION_NOT_INITIALIZED);
    int result = Sondrel_ERROR_OK;
    auto device = startedDeviceOf(*calib, result);
    if (!device) return result;
    int status = 0;
    // Here status only validates the target; the status value itself is not used.
    if (int check = calib->status(target, &status); check != Sondrel_ERROR_OK) return check;
    if (durationMs < 1 || durationMs > 60000) return int(Sondrel_ERROR_INVALID_DURATION);
    if (!device->calibrationEnabled()) {
      return int(Sondrel_ERROR_NOT_SUPPORTED);
    }
    // When the library reports a calibrate error to produce, it is logged and returned before any
    // collection starts.
    if (library().takeCalibrateError()) {
      library().log().write("calibrate: simulated internal error");
      return int(Sondrel_ERROR_INTERNAL_ERROR);
    }
    result = calib->beginCollection(target, platform::nowMs(), durationMs);
    if (result != Sondrel_ERROR_OK) return result;
    result = device->addCollector(calib);
    // If the device refuses the collector, endCollection undoes the collection that was just
    // begun, so the calibration is not left collecting.
    if (result != Sondrel_ERROR_OK) {
      calib->endCollection();
      return result;
    }
    if (blocking) {
      // The wait allows the duration plus the rest time plus the slack; a 1500 ms collection waits
      // up to 1500 + kRestWaitMs + 2000 ms, and OK is returned whether or not collection has
      // finished by then.
      calib->waitUntilCollected(durationMs + static_cast<int>(sondrel2::Calibration::kRestWaitMs) +
                                kBlockingSlackMs);
    }
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelCalibration_GetStatus(int calibration, int target, int* status) {
  return guarded([&] {
    auto calib = library().calibration(calibration);
    if (!calib) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
    if (!status) return int(Sondrel_ERROR_INVALID_POINTER);
    // Target validity and the status value both come from the calibration.
    return calib->status(target, status);
  });
}

int SondrelCalibration_GetScoring(int calibration, int target, int eye,
                                  SondrelCalibrationScore* score) {
  return guarded([&] {
    auto calib = library().calibration(calibration);
    if (!calib) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
    if (!score) return int(Sondrel_ERROR_INVALID_POINTER);
    return calib->score(target, eye, score);
  });
}

int SondrelCalibration_Finalize(int calibration) {
  return guarded([&] {
    auto calib = library().calibration(calibration);
    if (!calib) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
    // Finalize, Cancel and AddBias only check the calibration id here; everything else is the
    // calibration's own result.
    return calib->finalize();
  });
}

int SondrelCalibration_Cancel(int calibration) {
  return guarded([&] {
    auto calib = library().calibration(calibration);
    if (!calib) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
    return calib->cancel();
  });
}

int SondrelCalibration_AddBias(int calibration, int eye, float dxPercent, float dyPercent) {
  return guarded([&] {
    auto calib = library().calibration(calibration);
    if (!calib) return int(Sondrel_ERROR_INVALID_CALIBRATION_ID);
    return calib->addBias(eye, dxPercent, dyPercent);
  });
}

// ---- Test control ----

int SondrelSim_Configure(const char* name, const char* value) {
  return guarded([&] {
    if (!name || !value) return int(Sondrel_ERROR_INVALID_POINTER);
    // A false from configure, whatever the reason, is reported as INVALID_ARGUMENT.
    return library().configure(name, value) ? int(Sondrel_ERROR_OK)
                                            : int(Sondrel_ERROR_INVALID_ARGUMENT);
  });
}

int SondrelSim_Reset() {
  return guarded([&] {
    library().reset();
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelSim_AppliedCalibration(int device, int* calibration) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    if (!calibration) return int(Sondrel_ERROR_INVALID_POINTER);
    *calibration = found->appliedCalibration();
    return int(Sondrel_ERROR_OK);
  });
}

int SondrelSim_GazeFilter(int device, int* mode, int* value) {
  return guarded([&] {
    auto found = library().device(device);
    if (!found) return int(Sondrel_ERROR_INVALID_DEVICE_ID);
    if (!mode || !value) return int(Sondrel_ERROR_INVALID_POINTER);
    // The filter is read once, so mode and value come from the same state.
    const sondrel2::Device::GazeFilterInForce filter = found->gazeFilterInForce();
    *mode = filter.mode;
    *value = filter.value;
    return int(Sondrel_ERROR_OK);
  });
}

}  // extern "C"
