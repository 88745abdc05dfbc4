// File names of the camera images saved at the end of each calibration target (feature flag
// AC105): the target count as two digits, one local-time stamp per calibration screen taken at
// its first image, and a running number from 000, with ".tif" when the TIFF library is there
// and ".mvi" otherwise; e.g. "09_120628211937_004.tif" for the fifth image of a nine-target
// calibration started at 21:19:37 on 28 June 2012.
//
// Threads: one object per calibration screen, used on the user-interface thread.
#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace vistrel {

// The target count of a calibration style as the files name it: "05", "09", else "16".
std::string TargetCountText(int calibrationStyle);

class CalibrationImageNames {
 public:
  // `now` gives the local time (tests pass a fixed one).
  explicit CalibrationImageNames(std::function<std::tm()> now = LocalTimeNow);

  // The next name; the first call of this object takes the time stamp.
  std::string Next(int calibrationStyle, bool tiff);

  static std::tm LocalTimeNow();

 private:
  std::function<std::tm()> now_;
  std::string stamp_;
  int number_ = 0;
};

}  // namespace vistrel
