// The device library's calibration files: a text file that starts with the version header
// "SondrelCalibration 1", holds the layout kind, every target with each eye's sample count and
// resting eye vector, each eye's fit coefficients and bias, and ends with a CRC-32 line over
// everything before it, so a damaged or truncated file is refused rather than half used.
#pragma once

#include <filesystem>
#include <string>

#include "CalibrationData.h"

namespace sondrel2 {

inline constexpr int kCalibrationFileVersion = 1;

struct CalibrationFileResult {
  int result = 0;  // a SondrelResult: 0, 6 (cannot read or write) or 16 (damaged, unknown version)
  std::string error;
};

std::string formatCalibrationText(const CalibrationData& data);
CalibrationFileResult parseCalibrationText(const std::string& text, CalibrationData& data);
CalibrationFileResult readCalibrationFile(const std::filesystem::path& path, CalibrationData& data);
CalibrationFileResult writeCalibrationFile(const std::filesystem::path& path,
                                           const CalibrationData& data);

}  // namespace sondrel2
