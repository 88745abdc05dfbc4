// File names of the calibration target images.
#include "CalibrationImageNames.h"

#include <cstdio>

namespace vistrel {

std::string TargetCountText(int calibrationStyle) {
  // Style 0 gives "05" and style 1 gives "09". Every other value, negative ones included, gives
  // "16".
  if (calibrationStyle == 0) return "05";
  if (calibrationStyle == 1) return "09";
  return "16";
}

CalibrationImageNames::CalibrationImageNames(std::function<std::tm()> now) : now_(std::move(now)) {}

// localtime_r fills a caller-owned struct instead of a shared static one.
std::tm CalibrationImageNames::LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string CalibrationImageNames::Next(int calibrationStyle, bool tiff) {
  // The stamp is taken on the first call only, so every name from this object shares it.
  // "%y%m%d%H%M%S" yields 12 characters, well within 32.
  if (stamp_.empty()) {
    const std::tm local = now_();
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%y%m%d%H%M%S", &local);
    stamp_ = stamp;
  }
  char number[16];
  // `number_` is post-incremented, so the first name gets 000 and the fifth gets 004. Past 999 it
  // widens to four digits.
  std::snprintf(number, sizeof number, "%03d", number_++);
  return TargetCountText(calibrationStyle) + "_" + stamp_ + "_" + number + (tiff ? ".tif" : ".mvi");
}

}  // namespace vistrel
