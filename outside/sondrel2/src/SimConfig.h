// The test-control settings of the simulated devices: how many there are, their model names,
// frame rate, how their start, stop and frame calls behave, preset register values, runs of
// calibration errors, the measurement noise and a log file. Taken from the SONDREL2_SIM_*
// environment variables, changed at run time through SondrelSim_Configure. A plain value; the
// library keeps one under its lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sondrel2 {

struct SimConfig {
  int deviceCount = 1;
  std::vector<std::string> models{"Orrin Sim"};
  double framesPerSecond = 60;
  int startDelayMs = 50;
  int startResult = 0;
  // How long SondrelDevice_Stop holds its caller before the device stops (a device slow to let
  // go), ms.
  int stopDelayMs = 0;
  // How long SondrelDevice_GetFrame holds its caller before it looks for a frame (a device whose
  // frames come late), ms.
  int frameDelayMs = 0;
  // How long SondrelDevice_GetFrame holds its caller, after that delay, unless the device stops
  // meanwhile (a device thread that stays in its frame call until the device is stopped), ms.
  int frameHoldMs = 0;
  // The system's name of the one thread whose frame calls are held (at most 15 characters, as
  // the system keeps them); empty: every reader's.
  std::string frameHoldThread;
  std::map<std::uint32_t, std::uint32_t> registers;  // bus 0 presets
  int calibrateErrors = 0;
  double noiseFactor = 1;
  // The file the library logs to from its first use or reset on, until SystemLogFilePath names
  // another; empty: no log.
  std::string logFile;

  // Reads every SONDREL2_SIM_* variable; a variable whose value does not parse is ignored.
  static SimConfig fromEnvironment();
  // Sets one value by its name without the prefix ("DEVICES", "MODEL" ...); false when the name
  // is unknown or the value does not parse (nothing changes then).
  bool set(const std::string& name, const std::string& value);
  // The model name of the device at index i (0-based).
  std::string modelFor(int index) const;
};

}  // namespace sondrel2
