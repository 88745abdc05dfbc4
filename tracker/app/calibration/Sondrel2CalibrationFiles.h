// The device library's calibration files as the user's calibrations keep them: loaded into the
// library and applied to the device, and saved from it, while the library bound in this process
// offers a device; nothing otherwise. A save the library cannot make is logged (the library
// writes beside the file and renames, so the old file stays whole).
//
// Threads: user-interface thread, with the frame thread parked.
#pragma once

#include "UserCalibrations.h"

namespace vistrel {

class Sondrel2Binding;

class Sondrel2CalibrationFiles final : public DeviceCalibrationFiles {
 public:
  // `binding` outlives this object.
  explicit Sondrel2CalibrationFiles(Sondrel2Binding& binding) : binding_(binding) {}

  void Load(const std::filesystem::path& file) override;
  void Save(const std::filesystem::path& file) override;

 private:
  Sondrel2Binding& binding_;
};

}  // namespace vistrel
