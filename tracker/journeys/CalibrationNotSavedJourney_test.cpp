// A calibration the disk cannot take, end to end under Xvfb with openbox: Vistrel runs for a new
// user with no calibration, and the place where the calibration file is written before it takes
// the file's name is a folder, so the write fails as on a full disk (no file-size limit or
// permissions are needed, and a test running as root meets it alike). A helper presses Calibrate
// with the mouse and the calibration driver plays the person on the tracker's calibration screen.
// The calibration is accepted and in force, and the person is told, in a window of Vistrel's over
// the Eye Tools panel and in Log.txt, that it could not be saved and where; meanwhile the cursor
// follows the simulated gaze between the targets, no calibration file appeared, and once the
// person has read the notice and closed it, Vistrel keeps running and ends in order.
// About 60 s: a calibration and a measurement in real time, so the machine to itself (RUN_SERIAL).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "DriverMeasurement.h"
#include "JourneyVistrel.h"
#include "TrackerJourney.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::pollUntil;

// The cursor must follow the gaze between the targets as after any calibration (the fixture's
// limit).
constexpr double kAccuracyLimitDeg = 1.5;
// The key the helper closes the notice with (the virtual key of Return).
constexpr std::uint32_t kReturnKey = 0x0D;

bool samePlace(const PixelRect& a, const PixelRect& b) {
  return a.xPix == b.xPix && a.yPix == b.yPix && a.widthPix == b.widthPix &&
         a.heightPix == b.heightPix;
}

// A message box's size at most: smaller than the calibration screen (the whole screen) and the
// main window, which Vistrel's other windows titled as the notice is are.
constexpr int kNoticeMaxWidthPix = 800;
constexpr int kNoticeMaxHeightPix = 400;

// A viewable window of the notice's title and a message box's size, other than the main window
// (`main`); its place, or nothing.
std::optional<PixelRect> noticeWindow(const std::optional<PixelRect>& main) {
  platform::X11Display display;
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    if (platform::windowTitle(display, window) != "Vistrel") continue;
    const auto placement = platform::windowPlacement(display, window);
    if (!placement || !placement->viewable) continue;
    const PixelRect place{placement->topLeft.xPix, placement->topLeft.yPix,
                          placement->size.widthPix, placement->size.heightPix};
    if (place.widthPix > kNoticeMaxWidthPix || place.heightPix > kNoticeMaxHeightPix) continue;
    if (!main || !samePlace(place, *main)) return place;
  }
  return std::nullopt;
}

// The notice as the person sees it: in one place for a second (the main window, on its way to the
// lower right corner as the Eye Tools panel, is no such window for that long).
std::optional<PixelRect> steadyNotice(JourneyVistrel& vistrel) {
  std::optional<PixelRect> first = noticeWindow(vistrel.mainWindowRect());
  if (!first) return std::nullopt;
  for (int look = 0; look < 5; ++look) {
    std::this_thread::sleep_for(200ms);
    const std::optional<PixelRect> again = noticeWindow(vistrel.mainWindowRect());
    if (!again || !samePlace(*again, *first)) return std::nullopt;
  }
  return first;
}

class TrackerJourneyCalibrationNotSaved : public TrackerJourney {};

TEST_F(TrackerJourneyCalibrationNotSaved,
       ACalibrationTheDiskCannotTakeStaysInUseAndThePersonIsToldOnTheScreenAndInTheLog) {
  // No click method: the notice's button is not clicked by a look either.
  ASSERT_NO_FATAL_FAILURE(begin("calibration-not-saved", newUserCalibrationSetup()));
  const auto buttons = mainView();
  ASSERT_TRUE(buttons);

  const QString calibration = vistrel().calibrationPath();
  const QString inTheWay = calibration + QStringLiteral(".tmp");
  ASSERT_TRUE(QDir().mkpath(inTheWay)) << "cannot make the folder " << inTheWay.toStdString();
  ASSERT_FALSE(QFile::exists(calibration));

  const std::unique_ptr<QProcess> driver = startCalibrationByAHelper(*buttons);
  ASSERT_TRUE(driver);

  // The notice: a window of Vistrel's beside its main window (by then the Eye Tools panel), and
  // its line in the log naming the file.
  const std::string logLine =
      "The calibration is in use but could not be saved in " + calibration.toStdString();
  std::optional<PixelRect> notice;
  const bool told = pollUntil(
      [&] {
        if (vistrel().hasEnded()) return true;
        notice = steadyNotice(vistrel());
        return notice && vistrel().logText().toStdString().find(logLine) != std::string::npos;
      },
      150s, 200ms);
  driver->kill();
  driver->waitForFinished(5000);
  ASSERT_TRUE(told && notice) << "waited 150 s for the notice on the screen and \"" << logLine
                              << "\" in Log.txt; Vistrel " << vistrel().howItRuns()
                              << (vistrel().windowRect("Calibration Scoring")
                                      ? " (the scores needed the person's decision)"
                                      : "")
                              << situation();
  person().note("the notice is on the screen", rectText(*notice));
  EXPECT_FALSE(QFile::exists(calibration)) << "a calibration file appeared all the same";
  EXPECT_TRUE(QFileInfo(inTheWay).isDir()) << "the folder in the way was taken away";

  // The calibration is in force: the cursor follows the gaze between the targets.
  std::string report;
  const auto accuracy = measureBetweenTargets(&report);
  std::printf("%s", report.c_str());
  ASSERT_TRUE(accuracy) << "the driver gave no accuracy:\n" << report << situation();
  EXPECT_LT(*accuracy, kAccuracyLimitDeg) << report;

  // The notice stayed until the person closed it; then Vistrel goes on.
  EXPECT_TRUE(steadyNotice(vistrel())) << "the notice went away unread" << situation();
  person().note("a helper presses Return", "to close the notice");
  platform::X11Display display;
  platform::SyntheticInput input(display);
  ASSERT_TRUE(input.isAvailable()) << "needs the XTest extension";
  ASSERT_EQ(input.pressKey(kReturnKey), platform::X11Result::Ok);
  ASSERT_EQ(input.releaseKey(kReturnKey), platform::X11Result::Ok);
  EXPECT_TRUE(pollUntil([&] { return !noticeWindow(vistrel().mainWindowRect()); }, 15s, 100ms))
      << "waited 15 s for the notice to close on Return" << situation();
  person().keepLooking(3s);
  EXPECT_FALSE(vistrel().hasEnded()) << "Vistrel " << vistrel().howItRuns() << situation();
  EXPECT_EQ(vistrel().end(), 0) << "Vistrel did not end in order" << situation();
}

}  // namespace
}  // namespace vistrel::journeys
