// The coded values of the live options: which eyes are processed, how the eyes click and what
// drives each of the camera's output lines. The options block, the settings files and the
// exchange library's records store them as 32-bit integers, so each code keeps its number.
#pragma once

#include <cstdint>

namespace vistrel {

// Processing_EyesToProcess.
enum EyesToProcess : std::int32_t {
  kLeftEyeOnly = 0,
  kRightEyeOnly = 1,
  kEitherEye = 2,
  kBothEyes = 3,
};

constexpr bool IsOneEyeOnly(std::int32_t eyesToProcess) {
  return eyesToProcess == kLeftEyeOnly || eyesToProcess == kRightEyeOnly;
}

// Click_Method: how the user clicks with the eyes.
enum ClickMethod : std::int32_t {
  kClickMethodNone = 0,
  kClickMethodBlink = 1,
  kClickMethodDwell = 2,
};

// Camera_GPIO_1..3: what sets an output line. Any other value leaves the line to the client
// programs' switch (or off, on a port expander).
enum OutputLineSource : std::int32_t {
  kLineFromClient = 0,
  kLineFromLeftEyeFound = 1,
  kLineFromRightEyeFound = 2,
};

}  // namespace vistrel
