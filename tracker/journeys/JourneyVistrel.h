// Vistrel as a tracker journey finds it: the program of build/bin running on the simulated camera
// (the tracker's own image processing) in a data folder of the journey's own, for the user Ann,
// who clicks by dwell, with the calibration the simulated user made with the Calibrate button
// (the CTest fixture vistrel_journey_calibration); ended in order when the journey is over,
// whatever happened, as another program of the machine ends it: by the end message posted to the
// window titled "Vistrel".
//
// The environment of this process is the journey's: the constructor sets MORVANE_DATA_DIR,
// SONDREL2_SIM_DEVICES ("0": no device library, the tracker's own processing) and
// EYESIM_SCENARIO ("still": between the person's looks the simulated eye rests at the screen's
// middle), so Vistrel, the recording client, the drivers and the simulated person share them; the
// shared objects' prefix (MORVANE_IPC_PREFIX) is the test program's own (OwnExchangeBlock.cpp).
// The destructor ends Vistrel and takes the variables away. One thread.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "TargetFinder.h"
#include "ToolbarButtonFinder.h"

namespace vistrel::journeys {

using eyesim::driver::PixelRect;
using eyesim::driver::TargetSpot;

// Where the programs are, and the calibration every journey starts with (kept by the fixture).
QString binFolder();
QString journeyCalibrationFile();
// The log of the Vistrel that made it, kept beside it.
QString journeyCalibrationLog();

// The settings of the journeys' user: the tracker's own calibration screen with nine targets
// (not the animated calibration program, feature flag AC302).
inline constexpr const char* kCalibrationSettings =
    "[Calibration_Style] 1\n"
    "[AC302] false\n";
// And dwell clicking, 1.5 s in a box of 18 mm.
inline constexpr const char* kDwellUserSettings =
    "[Calibration_Style] 1\n"
    "[AC302] false\n"
    "[Click_Method] 2\n"
    "[Dwell_Time] 15\n"
    "[Dwell_BoxSize] 18\n";

struct VistrelSetup {
  // Whether the user starts with the journeys' calibration.
  bool calibrated = true;
  // The shared eye-control flag at start (kept in the start-up file).
  bool eyeControl = true;
  // The user's settings file.
  std::string userSettings = kDwellUserSettings;
};

class JourneyVistrel {
 public:
  explicit JourneyVistrel(const std::string& name);
  ~JourneyVistrel();
  JourneyVistrel(const JourneyVistrel&) = delete;
  JourneyVistrel& operator=(const JourneyVistrel&) = delete;

  // Prepares the data folder and starts Vistrel, then waits until its main window is on the
  // screen; false, with `whyNot` said, when it did not come within 60 s.
  bool start(const VistrelSetup& setup, std::string* whyNot);
  // Ends Vistrel as another program does: the remote end message (WM_APP+9) posted to the
  // window titled "Vistrel", found as such a program finds it. Its exit code when that ended it
  // within 30 s; else -1, with `whyNot` said, and Vistrel ended by SIGTERM (SIGKILL 30 s later).
  int end(std::string* whyNot = nullptr);
  // Whether Vistrel has ended (by itself, or crashed): asks the process now.
  bool hasEnded();
  // Waits up to `limit` for Vistrel to end by itself; its exit code, or -1 when it did not end
  // (or crashed).
  int waitForExit(std::chrono::milliseconds limit);
  // How Vistrel ended, for a report: "runs", "exit code 0", "crashed".
  std::string howItRuns();

  // The main window's place on the screen (its contents, without the window manager's frame)
  // while it is viewable; nothing when it is not.
  std::optional<PixelRect> mainWindowRect();
  // The viewable top-level window at least this large (the topmost), or nothing.
  std::optional<PixelRect> windowAtLeast(int widthPix, int heightPix);
  // The viewable top-level window of this title (the topmost), or nothing.
  std::optional<PixelRect> windowRect(const std::string& title);
  // The largest viewable top-level window of this title, or nothing.
  std::optional<PixelRect> largestWindow(const std::string& title);
  // The viewable top-level windows of this title, topmost first.
  std::vector<PixelRect> windowsTitled(const std::string& title);
  // The viewable top-level windows of the screen, for a report: "\"title\" WxH+X+Y, ...".
  std::string windowsText();

  // The user's folder (<data>/Morvane/Vistrel) and files in it.
  QString userFolder() const;
  QString calibrationPath() const;
  QString logText() const;
  // Keeps the data folder (Vistrel's log and settings) after a failure, and says where.
  std::string keepForReading();

 private:
  QTemporaryDir data_;
  QProcess process_;
  unsigned long window_ = 0;
};

}  // namespace vistrel::journeys
