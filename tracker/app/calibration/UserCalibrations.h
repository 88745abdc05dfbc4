// The one route between a user and that user's calibrations: the name of the user's calibration
// file and of the device library's file beside it, the tag the tracker's calibration files
// carry, the set-up a calibration runs with from the options, and loading and saving both
// calibrations. Start-up, the main dialog's Calibrate and Calibration Update, the settings
// sheet's Apply and its Calibration page, and the server of the ring's calibration messages all
// go through it, so they name the same files and write the same tag.
//
// Ownership: the program owns one for its data folder; the engine and the device files outlive
// it. Threads: File, DeviceFile and SetupFrom from any thread; Load and Save on the
// user-interface thread with the frame thread parked (the device library's calibration is the
// frame thread's); LoadOwn and SaveOwn from any thread (the exchange library's engine lock covers
// them).
#pragma once

#include <SondrelAPI/OptionRecords.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "CalibrationEngine.h"
#include "CalibrationRun.h"

namespace vistrel {

// The device library's own calibration file beside the tracker's. Both do nothing while the
// library is not loaded or offers no device; failures are not reported (the tracker's own
// calibration is the one the user depends on).
class DeviceCalibrationFiles {
 public:
  virtual ~DeviceCalibrationFiles() = default;
  // Loads the file into the library and applies it to the device.
  virtual void Load(const std::filesystem::path& file) = 0;
  // Saves the library's finished calibration, when it has one.
  virtual void Save(const std::filesystem::path& file) = 0;
};

// The tag of the tracker's calibration files.
inline constexpr std::int32_t kUserCalibrationFileTag = 1017;

class UserCalibrations {
 public:
  UserCalibrations(std::filesystem::path dataFolder, CalibrationEngine& engine,
                   DeviceCalibrationFiles& device);

  // "Calibration_" + user + ".cal" and "SondrelCalibration_" + user + ".cal" in the data folder
  // (the Users page renames and removes them by the same rule, UserRoster.h).
  std::filesystem::path File(const std::string& user) const;
  std::filesystem::path DeviceFile(const std::string& user) const;

  // Makes the user's calibrations the ones in use: the tracker's file into the engine (a user
  // without a file then has no calibration in force) and the device library's into the device.
  void Load(const std::string& user) const;
  // Writes the calibration in force into the user's file and the device library's finished
  // calibration into its file. True when the user's file now holds the calibration in force;
  // false when it could not be written (the old file stays; the exchange library's log line in
  // Log.txt says why), which the caller tells the person.
  bool Save(const std::string& user) const;
  // The tracker's own file only: what a client program applied or asks to open through the
  // exchange library concerns the engine's calibration, never the device library's.
  void LoadOwn(const std::string& user) const;
  bool SaveOwn(const std::string& user) const;  // as Save, for the tracker's own file

  // The set-up the options give a calibration for `mode`: the style, the left eye unless only
  // the right is processed (kRightEyeOnly), the right unless only the left (kLeftEyeOnly), and the
  // target time in tenths of a second as milliseconds.
  static CalibrationSetup SetupFrom(const CalibrationOptions& calibration,
                                    const ProcessingOptions& processing, CalibrationStartMode mode);

 private:
  std::filesystem::path dataFolder_;
  CalibrationEngine& engine_;
  DeviceCalibrationFiles& device_;
};

}  // namespace vistrel
