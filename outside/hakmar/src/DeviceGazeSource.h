// Gaze from the device library Sondrel2: loads the library (from the folder the front end names,
// else by its usual name), and while the device hook runs reads the device's frames on a thread
// of its own and feeds their gaze, mapped into the output rectangle, to the engine.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "Engine.h"
#include "platform/Library.h"
#include "sondrel2/Sondrel2.h"

namespace hakmar {

// Thread-safe.
class DeviceGazeSource {
 public:
  explicit DeviceGazeSource(Engine& engine);
  ~DeviceGazeSource();
  DeviceGazeSource(const DeviceGazeSource&) = delete;
  DeviceGazeSource& operator=(const DeviceGazeSource&) = delete;

  // A folder holding libSondrel2.so, the library file itself, or "" for the usual search.
  // HakmarResult: OK or NO_DEVICE_LIBRARY (the library or an entry point is missing). A library
  // loaded before stays until the hook stops.
  int load(const std::string& path);

  // Starts reading the device's gaze (loading the library by its usual name when none is
  // loaded); a running hook switches to the device. OK or NO_DEVICE_LIBRARY.
  int start(int device);
  // Stops reading when device is the one read. OK, or INVALID_ARGUMENT for another device.
  int stop(int device);
  // Stops reading whatever device is read.
  void stopAny();
  bool isRunning() const;

  // The device's own eyes-to-use setting (HakmarEyes). OK, or NO_DEVICE_LIBRARY without a
  // started hook or when the device does not tell.
  int deviceEyes(int& eyes);

 private:
  int loadLocked(const std::string& path);
  void stopLocked();
  void run(int device);

  Engine& engine_;
  mutable std::mutex mutex_;
  platform::Library library_;
  SondrelDevice_GetFrame_t getFrame_ = nullptr;
  SondrelSettings_Create_t createSettings_ = nullptr;
  SondrelDevice_ExportSettings_t exportSettings_ = nullptr;
  SondrelSettings_GetValue_t getValue_ = nullptr;
  int settings_ = 0;  // one container, made on first use
  int device_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace hakmar
