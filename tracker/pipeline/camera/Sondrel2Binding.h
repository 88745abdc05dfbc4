// The tracker's run-time binding of the outside device library Sondrel2 ("Sondrel2.dll", found
// as libSondrel2.so beside the program): one table of its entry points for the whole process,
// the device list {camera device, pseudo device}, the settings and calibration containers the
// tracker keeps, the current device frame record, and the DeviceLib_ wrappers through which the
// tracker calls the library. The binding is all or nothing: a library that lacks any of the
// names below is unloaded again and nothing of it is ever called.
//
// Threads: the binding is written at start-up before the frame thread exists and while the
// frame thread is parked (the device search may unload the library); otherwise it is only
// read, from any thread. No lock.
#pragma once

#include <cstdint>
#include <filesystem>

#include "Sondrel2EntryPoints.h"
#include "platform/Library.h"
#include "sondrel2/Sondrel2.h"

namespace vistrel {

// What a wrapper returns when the library did what was asked.
inline constexpr int kDeviceOk = 0;
// What every wrapper returns when the library is not loaded or the entry point is missing.
inline constexpr int kDeviceLibMissing = 10;

// One pointer per entry point, null while unbound.
struct Sondrel2Entries {
#define VISTREL_SONDREL2_ENTRY_FIELD(name) name##_t name = nullptr;
  VISTREL_SONDREL2_ENTRY_POINTS(VISTREL_SONDREL2_ENTRY_FIELD)
#undef VISTREL_SONDREL2_ENTRY_FIELD
};

class Sondrel2Binding {
 public:
  Sondrel2Binding() = default;
  Sondrel2Binding(const Sondrel2Binding&) = delete;
  Sondrel2Binding& operator=(const Sondrel2Binding&) = delete;
  // Stops all devices and unloads the library when it is still bound.
  ~Sondrel2Binding();

  // Unbinds a library bound before, then loads the library file and looks up every entry
  // point. When one is missing: stops all devices (when that entry exists), unloads, false.
  // Otherwise asks the library for the addresses of its register reader and writer (each step
  // skipped when its entry is missing) and returns true.
  bool Bind(const std::filesystem::path& libraryFile);

  // Stops all devices (when present), forgets the device list, containers and register
  // functions, and unloads the library. Every wrapper returns kDeviceLibMissing afterwards.
  void Unbind();

  bool isBound() const { return library_.isLoaded(); }
  // The table; every pointer is null while unbound.
  const Sondrel2Entries& entries() const { return entries_; }

  // The device list: the camera device and the pseudo device (0 when there is none).
  int device() const { return device_; }
  int pseudoDevice() const { return pseudoDevice_; }
  void SetDevices(int device, int pseudoDevice);

  // The binding's settings container, created on first use; 0 when it cannot be created.
  int SettingsContainer();
  // The binding's calibration container (0 until one was created or loaded).
  int& calibrationContainer() { return calibration_; }

  // The device registers, reached through the addresses the library hands out; null when the
  // library did not provide them.
  SondrelDevice_GetDeviceRegister_t registerReader() const { return registerReader_; }
  SondrelDevice_SetDeviceRegister_t registerWriter() const { return registerWriter_; }

  // The device frame record that GetFrame fills.
  SondrelFrameData& frame() { return frame_; }

 private:
  void LookUpEntryPoints();
  bool AllEntryPointsFound() const;
  void ReadRegisterFunctions();
  void StopAllAndUnload();

  platform::Library library_;
  Sondrel2Entries entries_;
  int device_ = 0;
  int pseudoDevice_ = 0;
  int settings_ = 0;
  int calibration_ = 0;
  SondrelDevice_GetDeviceRegister_t registerReader_ = nullptr;
  SondrelDevice_SetDeviceRegister_t registerWriter_ = nullptr;
  SondrelFrameData frame_{};
};

// The tracker's process-wide binding.
Sondrel2Binding& ProcessSondrel2();

// Binds the process-wide binding to libSondrel2.so in the program's own folder, by its
// absolute path (never the library search path); true when every entry point was found.
bool BindSondrel2();

// The file BindSondrel2 loads.
std::filesystem::path Sondrel2LibraryFile();

// Wrappers over the process-wide binding: the library's result, or kDeviceLibMissing when the
// library is not loaded or the entry point is missing.
int DeviceLib_GetInfo(int device, SondrelDeviceInfo* info);
int DeviceLib_ImportDeviceSettings(int device, int settings);
int DeviceLib_IsSettingSupported(int device, const char* name);
int DeviceLib_Start(int device);
// Waits up to 1000 ms for the device's next frame into the binding's frame record.
int DeviceLib_GetFrame(int device);
int DeviceLib_ApplyCalibration(int device, int calibration);
int DeviceLib_CreateSettings(int* settings);
int DeviceLib_SetValue(int settings, const char* name, int type, const void* value);
int DeviceLib_SetValueFloat(const char* name, float value);  // the binding's container
int DeviceLib_SetValueBool(int settings, const char* name, bool value);
int DeviceLib_GetValueFloat(const char* name, float* value);  // the binding's container
// Loads the file into the binding's calibration container.
int DeviceLib_LoadCalibration(const char* path);
// Saves the binding's calibration container to the file.
int DeviceLib_SaveCalibration(const char* path);
int DeviceLib_CreateCalibration(int* calibration);
int DeviceLib_GetCalibrationTargets(int calibration, int* count, SondrelCalibrationTarget* targets);
// Collects for the target on the binding's calibration container, not blocking; the duration
// is the integer part of durationMs.
int DeviceLib_Calibrate(int target, double durationMs);
int DeviceLib_GetCalibrationScoring(int calibration, int target, int eye,
                                    SondrelCalibrationScore* score);
int DeviceLib_FinalizeCalibration(int calibration);
// Adds a bias to the binding's calibration container.
int DeviceLib_AddCalibrationBias(int eye, float xPercent, float yPercent);

}  // namespace vistrel
