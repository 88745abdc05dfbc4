// Ravix as a gaze journey finds it: the program of build/bin running on the simulated device in a
// data folder of the journey's own (a person's profile "Journey" that clicks by dwell, with the
// layout file the journey names and a calibration the simulated user made), its shared objects
// under a prefix of the journey's own (MORVANE_IPC_PREFIX, so eyesim's control channel is the
// journey's too), ended by SIGTERM as a person's session ends it.
//
// The calibration: the simulated user calibrates Ravix once through its calibration screen, as a
// person does with the calibration hot key (`calibrateForJourneys`, run by the CTest fixture
// ravix_journey_calibration before the journeys); every journey starts with a copy of it, so no
// journey spends a calibration's time. A journey run by hand without it calibrates first.
//
// The environment of this process is the journey's: the constructor sets MORVANE_IPC_PREFIX,
// MORVANE_DATA_DIR and EYESIM_SCENARIO ("still": between the person's looks the simulated eye
// rests at the screen's middle), so Ravix, the recording client and the simulated person all
// share them; the destructor ends Ravix and takes them away. One thread.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ToolbarButtonFinder.h"

// Xlib's display, declared as Xlib does (SimulatedPerson.h does the same), without Xlib's macros.
typedef struct _XDisplay Display;

namespace ravix::journeys {

// Whether the display ($DISPLAY) has a system tray (an owner of its tray selection).
bool displayHasTray();

// The shared calibration of the journeys, and where the programs are.
QString journeyCalibrationFile();
// The log of the Ravix that made it (written without -v: only warnings and errors), from its start
// through the calibration to its end by SIGTERM; kept beside the calibration.
QString journeyCalibrationLog();
QString binFolder();

// What a journey gives Ravix.
struct RavixSetup {
  // The layout file of Ravix's xml folder the profile names ("Basic.xml", which Ravix writes when
  // it is missing, unless `layoutText` is given).
  QString layoutName = QStringLiteral("Basic.xml");
  // When not empty: the layout the journey writes into Ravix's xml folder before Ravix starts (and
  // removes afterwards), as `layoutName` behind the journey's own data folder's name, so that no
  // two runs share one.
  QByteArray layoutText;
  // More keys of the person's profile ("Toolbar/autoHideTime" -> 2.0), over the journeys' own.
  QMap<QString, QVariant> profile;
  // Whether the profile gets the journeys' calibration (a calibration run starts without one).
  bool calibrated = true;
  // Whether Ravix logs verbosely (-v). Without it the log holds only Ravix's warnings and errors,
  // as a person's log does.
  bool verbose = true;
  // More of Ravix's command-line options ("-html").
  QStringList arguments;
  // More of Ravix's environment (a locale, a PATH with a program of the journey's own).
  QMap<QString, QString> environment;
  // Whether Ravix runs from a program folder of the journey's own (in its data folder): a copy of
  // the program beside links to the build's files, and a copy of the help folder's files, so
  // what Ravix writes there ("-html" writes its help pages) is the journey's alone.
  bool ownProgramFolder = false;
};

class JourneyRavix {
 public:
  // `name` names the journey in the prefix and the data folder.
  explicit JourneyRavix(const std::string& name);
  ~JourneyRavix();
  JourneyRavix(const JourneyRavix&) = delete;
  JourneyRavix& operator=(const JourneyRavix&) = delete;

  // Writes the profile (and layout) and starts Ravix, then waits until its Hub is shown and its
  // toolbars are built; false, with `whyNot` said, when it did not come up within 120 s.
  bool start(const RavixSetup& setup, std::string* whyNot);
  // The two halves of start(): the profile and layout written (layoutPath() names the layout from
  // then on), then Ravix started on them.
  bool prepare(const RavixSetup& setup, std::string* whyNot);
  bool launch(const RavixSetup& setup, std::string* whyNot);
  // Ends Ravix by SIGTERM and waits up to 60 s; its exit code, or -1 when it did not end.
  int end();
  bool isRunning() const;
  // Whether Ravix has ended (by itself, or crashed): asks the process now, where isRunning() only
  // knows what an event loop or a wait has seen.
  bool hasEnded();
  // Waits up to `limit` for Ravix to end by itself; its exit code, or -1 when it did not end
  // (or crashed).
  int waitForExit(std::chrono::milliseconds limit);
  // Whether a window titled "Ravix" is on the screen: the settings window (a box of Ravix's
  // carries the same title).
  bool settingsWindowShown() const { return windowShown("Ravix"); }
  // Whether a window of this title is on the screen (viewable).
  bool windowShown(const std::string& title) const;
  // Where the viewable window of this title is on the screen (without its frame), or nothing.
  std::optional<eyesim::driver::PixelRect> windowRect(const std::string& title) const;
  // Where a box of Ravix's without a title of its own (the About box) is on the screen, or
  // nothing.
  std::optional<eyesim::driver::PixelRect> untitledBoxRect() const;
  // Where Ravix's viewable windows other than its hot spots are (a toolbar, sliding or standing,
  // among them), wherever they stand, beyond the screen's edge too: asked on `display` (an open
  // connection of the caller's thread, quicker when asked often), or on one of its own.
  std::vector<eyesim::driver::PixelRect> windowsBesideTheHotSpots(Display* display = nullptr) const;
  // Where a menu of Ravix's is on the screen (the largest untitled pop-up of Ravix's), or nothing.
  std::optional<eyesim::driver::PixelRect> menuRect() const;
  // Where every menu of Ravix's on the screen is (a menu and the menu of one of its entries).
  std::vector<eyesim::driver::PixelRect> menuRects() const;

  // Presses the person's calibration hot key until Ravix's calibration screen covers the screen;
  // false, with `whyNot` said, when it never came (six presses, each waited for 10 s).
  bool openCalibrationScreenByHotKey(std::string* whyNot);
  // Whether a window of Ravix's covers the whole screen: its calibration screen.
  bool coversTheScreen() const;
  // Whether Ravix shows its hot spots and nothing else: how it rests when nobody looks at it.
  bool showsOnlyItsHotSpots() const;

  // The full path of the layout file Ravix reads (for the simulated person).
  QString layoutPath() const;
  QString dataFolder() const { return data_.path(); }
  QString logPath() const;
  QString logText() const;
  // The profile's folder ("Morvane/Ravix/Journey/Morvane" below the data folder).
  QString profileFolder() const;
  // The folder of the program that runs: the build's (binFolder()) or the journey's own.
  QString programFolder() const;
  // Keeps the data folder (Ravix's log, its output) after a failure, and says where.
  std::string keepForReading();

 private:
  bool makeProgramFolder(std::string* whyNot);

  QTemporaryDir data_;
  QProcess process_;
  QString layoutName_ = QStringLiteral("Basic.xml");
  QString writtenLayout_;
  bool ownProgramFolder_ = false;
};

// The simulated user calibrates Ravix through its calibration screen (opened by the person's
// calibration hot key); the cursor must then follow the gaze within `maxErrorDeg` between the
// targets, and so again after Ravix was ended by SIGTERM and started anew on the same data
// folder (a calibration that strays, or that Ravix offers to make again as its scores show it
// unusable, is made again, in all at most five times, as a person whose busy machine made their
// looks come late would). The calibration is then copied to
// `journeyCalibrationFile()`, and the log of the session that made it (without the restart) to
// `journeyCalibrationLog()`. False, with `whyNot` said, when a step failed; `report` gets the
// accuracy measured.
bool calibrateForJourneys(double maxErrorDeg, std::string* whyNot, std::string* report);

// The calibration driver's measure of how the cursor follows the gaze between the nine targets
// (--measure-between): the worst distance in degrees, or nothing, with `whyNot` said, when it
// measured nothing. `report` gets what it printed, headed by `when`.
std::optional<double> worstBetweenTargetsDeg(const char* when, std::string* whyNot,
                                             std::string* report);

}  // namespace ravix::journeys
