// The outside device library's own calibration, run beside the tracker's engine when the
// library is loaded: it lays out the targets (in percent of the screen), collects the same
// target for the same time while the screen shows it, and at the end is scored, finalised,
// applied to the device and saved for the user.
//
// Threads: user-interface thread only.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "CalibrationBias.h"

namespace vistrel {

class DeviceCalibration {
 public:
  virtual ~DeviceCalibration() = default;
  // Creates the library's calibration once, initialises it for the style (kind 0 for style 0,
  // 1 for 1, else 2) and gives its targets (at most 16) in screen pixels, truncated; false when
  // any call fails.
  virtual bool SetUp(CalibrationStyle style, std::int32_t screenWidthPix,
                     std::int32_t screenHeightPix, std::vector<LPoint>& targets) = 0;
  // Collects target `index` for `durationMs` (not blocking).
  virtual void CalibrateTarget(std::uint32_t index, double durationMs) = 0;
  // Reads the scores of targets 0..lastIndex for both eyes, finalises the calibration and
  // applies it to the device.
  virtual void Finish(std::uint32_t lastIndex) = 0;
  // Saves the finalised calibration; false when there is none or it cannot be written.
  virtual bool Save(const std::filesystem::path& file) = 0;
  // Adds each eye's bias to the library's calibration and applies it to the device; nothing
  // (false) when the library has no calibration or no bias is given.
  virtual bool AddBias(std::span<const DeviceEyeBias> biases) = 0;
};

// The device library bound in this process (Sondrel2Binding); Available() is false while it is
// not loaded or offers no device.
class Sondrel2DeviceCalibration final : public DeviceCalibration {
 public:
  static bool Available();

  bool SetUp(CalibrationStyle style, std::int32_t screenWidthPix, std::int32_t screenHeightPix,
             std::vector<LPoint>& targets) override;
  void CalibrateTarget(std::uint32_t index, double durationMs) override;
  void Finish(std::uint32_t lastIndex) override;
  bool Save(const std::filesystem::path& file) override;
  bool AddBias(std::span<const DeviceEyeBias> biases) override;
};

}  // namespace vistrel
