// The cameras that the simulated machine has attached, read from EYESIM_CAMERAS, and the
// catalogue of models the camera SDK stand-ins know. Every model that the tracker's camera table
// can select is here, so tests can present any of them, none, or a failing one.
//
// EYESIM_CAMERAS: cameras separated by ',' ("none" for none; unset or empty: one
// "Dragonfly2 DR2-13S2M" with a 16 mm lens at 55 cm). Each camera is a model name, optionally
// followed by ';key=value' settings:
//   sdk=flycapture|sumix   which SDK presents it (known models: their own)
//   size=WxH               sensor size in pixels (required for unknown models)
//   sensor=TEXT            the sensor description the SDK reports
//   serial=N               serial number (default: numbered per SDK from 13100001 / 11010001)
//   lens=MM  distance=MM   focal length (1..200) and working distance (100..3000; default 16 and
//                          550)
//   pitch=UM               pixel pitch in micrometres (0.5..50)
//   fps=N                  frame rate of the full frame at full bandwidth (FlyCapture: 100 %
//                          of the bus; Sumix: a 96 MHz sensor clock); smaller windows run faster
//   fail=open|grab         opening the camera fails, or every grab fails
//   roi=0|1                FlyCapture: whether the window position can be embedded (default 1)
//   repeat=N               FlyCapture: every Nth grab delivers the previous frame again
// Example: "Dragonfly2 VGA;serial=42,SMX-11MX;fail=grab".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "eyesim/CameraModel.h"

namespace eyesim {

enum class CameraSdk { FlyCapture, Sumix };
enum class CameraFault { None, Open, Grab };

struct SimulatedCamera {
  CameraSdk sdk = CameraSdk::FlyCapture;
  CameraModel model;       // Name, sensor, lens and working distance.
  std::string sensorText;  // E.g. "Mono CCD 1280x960".
  std::uint32_t serialNumber = 0;
  CameraFault fault = CameraFault::None;
  bool embedsWindowPosition = true;
  double fullFrameRate = 30.0;  // Frames per second of the full frame at full bandwidth.
  double maxFrameRate = 200.0;  // However small the window.
  int repeatEvery = 0;          // 0: never.
};

struct CameraListResult {
  std::vector<SimulatedCamera> cameras;
  std::string error;  // Names the variable and the faulty entry.

  bool ok() const { return error.empty(); }
};

// The known models, with their SDK, sensor and default frame rate.
std::vector<SimulatedCamera> knownCameraModels();

// Parses the EYESIM_CAMERAS syntax; serial numbers default to each SDK's numbering in order.
CameraListResult parseCameraList(std::string_view text);

// The cameras EYESIM_CAMERAS names, read at each call.
CameraListResult camerasFromEnvironment();

// Only the cameras of one SDK, in order.
std::vector<SimulatedCamera> camerasOf(const std::vector<SimulatedCamera>& all, CameraSdk sdk);

inline constexpr const char* kCamerasVariable = "EYESIM_CAMERAS";
inline constexpr const char* kDefaultCamera = "Dragonfly2 DR2-13S2M";

}  // namespace eyesim
