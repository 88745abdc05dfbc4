// Vistrel for a tracker journey: its data folder, settings, calibration, start and end.
#include "JourneyVistrel.h"

#include <stdlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

#include "JourneyStep.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::pollUntil;

// The one user name for the prepare program's --user and for the names of the settings and
// calibration files, so all of them refer to the same person.
constexpr const char* kUser = "Ann";

// Creates any missing parent folders first. QSaveFile writes to a temporary file and only replaces
// the target on commit(), so a failed or short write leaves any earlier file untouched and returns
// false.
bool writeFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Copies the window's top-left corner and size into a PixelRect of the same numbers.
PixelRect rectOf(const platform::WindowPlacement& placement) {
  return {placement.topLeft.xPix, placement.topLeft.yPix, placement.size.widthPix,
          placement.size.heightPix};
}

}  // namespace

QString binFolder() { return QStringLiteral(BIN_DIR); }
QString journeyCalibrationFile() { return QStringLiteral(JOURNEY_CALIBRATION_FILE); }
// The log sits in the calibration file's folder, e.g. <that folder>/Vistrel_log.txt.
QString journeyCalibrationLog() {
  return QFileInfo(journeyCalibrationFile()).path() + QStringLiteral("/Vistrel_log.txt");
}

// By the time this body runs, data_ has already made its temporary folder. The variables are set
// with overwrite, so every process started after this, Vistrel and its prepare step included,
// inherits them. Vistrel's stdout and stderr are merged into one file in that folder.
JourneyVistrel::JourneyVistrel(const std::string& name) {
  setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
  setenv("SONDREL2_SIM_DEVICES", "0", 1);
  setenv("EYESIM_SCENARIO", "still", 1);
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setStandardOutputFile(data_.filePath(QStringLiteral("vistrel-output.txt")));
  std::printf("journey %s: data folder %s\n", name.c_str(), qPrintable(data_.path()));
}

// Vistrel is ended before the variables go. data_ then removes the folder on destruction unless
// keepForReading() was called.
JourneyVistrel::~JourneyVistrel() {
  if (!hasEnded()) end();
  unsetenv("EYESIM_SCENARIO");
  unsetenv("SONDREL2_SIM_DEVICES");
  unsetenv("MORVANE_DATA_DIR");
}

QString JourneyVistrel::userFolder() const {
  return data_.filePath(QStringLiteral("Morvane/Vistrel"));
}

// With the user shown, this gives <data>/Morvane/Vistrel/Calibration_Ann.cal.
QString JourneyVistrel::calibrationPath() const {
  return userFolder() + QStringLiteral("/Calibration_%1.cal").arg(QLatin1String(kUser));
}

// Gives an empty string when the log does not exist yet. Each call rereads the whole file, so
// callers slice off what they had already seen by its earlier length.
QString JourneyVistrel::logText() const {
  QFile log(userFolder() + QStringLiteral("/Log.txt"));
  if (!log.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(log.readAll());
}

// The order is prepare, settings, calibration, launch, so that each file is in place before
// Vistrel reads it. `whyNot` is dereferenced on every failure, so it must not be null.
bool JourneyVistrel::start(const VistrelSetup& setup, std::string* whyNot) {
  if (!data_.isValid()) {
    *whyNot = "cannot make a data folder";
    return false;
  }
  QProcess prepare;
  prepare.setProcessChannelMode(QProcess::MergedChannels);
  prepare.start(binFolder() + QStringLiteral("/vistrel-prepare-data"),
                {"--user", kUser, "--camera", "Dragonfly2 DR2-13S2M", "--lens-mm", "16",
                 "--distance-cm", "55", "--eye-control", setup.eyeControl ? "1" : "0"});
  // A timeout, a crash and a nonzero exit code all fail. kill() stops a prepare program still
  // running after 60 s, and its merged output goes into the reason.
  if (!prepare.waitForFinished(60'000) || prepare.exitStatus() != QProcess::NormalExit ||
      prepare.exitCode() != 0) {
    prepare.kill();
    *whyNot = "vistrel-prepare-data did not end well: " + prepare.readAll().toStdString();
    return false;
  }
  const QString settings =
      userFolder() + QStringLiteral("/Settings_%1.txt").arg(QLatin1String(kUser));
  // Written after the prepare program has run, so any file of that name it left is replaced by the
  // setup's settings.
  if (!writeFile(settings, QByteArray::fromStdString(setup.userSettings))) {
    *whyNot = "cannot write " + settings.toStdString();
    return false;
  }
  // When `calibrated` is false, no calibration file is copied into the user's folder.
  if (setup.calibrated) {
    QFile calibration(journeyCalibrationFile());
    if (!calibration.open(QIODevice::ReadOnly)) {
      *whyNot = "the journeys' calibration " + journeyCalibrationFile().toStdString() +
                " is missing: the fixture vistrel_journey_calibration makes it";
      return false;
    }
    if (!writeFile(calibrationPath(), calibration.readAll())) {
      *whyNot = "cannot copy the calibration to " + calibrationPath().toStdString();
      return false;
    }
  }

  process_.start(binFolder() + QStringLiteral("/Vistrel"), {});
  if (!process_.waitForStarted(30'000)) {
    *whyNot = "Vistrel did not start: " + process_.errorString().toStdString();
    return false;
  }
  platform::X11Display display;
  // Polls every 100 ms for up to 60 s. The check also stops when Vistrel has ended, so a crash at
  // start-up does not cost the full wait. The window found is kept in window_ for
  // mainWindowRect().
  const bool shown = pollUntil(
      [&] {
        window_ = platform::findTopLevelWindowByTitle(display, "Vistrel");
        if (window_ == platform::kNoWindow) return hasEnded();
        const auto placement = platform::windowPlacement(display, window_);
        return (placement && placement->viewable) || hasEnded();
      },
      60s, 100ms);
  // keepForReading() turns off the folder's removal so its log can be read after the failure.
  if (!shown || hasEnded()) {
    *whyNot =
        "waited 60 s for Vistrel's main window; Vistrel " + howItRuns() + "; " + keepForReading();
    return false;
  }
  return true;
}

bool JourneyVistrel::hasEnded() {
  if (process_.state() == QProcess::NotRunning) return true;
  // With no event loop on this thread, a zero wait lets QProcess notice an exit that has already
  // happened, which updates state().
  process_.waitForFinished(0);
  return process_.state() == QProcess::NotRunning;
}

int JourneyVistrel::waitForExit(std::chrono::milliseconds limit) {
  // Returns -1 both on timeout and on a crash. For example, after a normal exit with code 3,
  // waitForExit(0ms) returns 3.
  if (!hasEnded() && !process_.waitForFinished(static_cast<int>(limit.count()))) return -1;
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

std::string JourneyVistrel::howItRuns() {
  if (!hasEnded()) return "runs";
  if (process_.exitStatus() != QProcess::NormalExit) return "crashed";
  return "ended with exit code " + std::to_string(process_.exitCode());
}

int JourneyVistrel::end(std::string* whyNot) {
  std::string why;
  // A Vistrel that has already ended gets no message; its exit code, or -1 after a crash, is
  // returned as is.
  if (hasEnded()) return waitForExit(0ms);
  {
    platform::X11Display display;
    const platform::WindowId window = platform::findTopLevelWindowByTitle(display, "Vistrel");
    if (window == platform::kNoWindow) {
      why = "no window titled \"Vistrel\" to post the end message to";
    } else if (platform::postWindowMessage(display, window,
                                           {platform::kAppMessageBase + 9, 0, 0}) !=
               platform::X11Result::Ok) {
      why = "the end message could not be posted to window " + std::to_string(window);
    } else if (const int code = waitForExit(30s); hasEnded()) {
      return code;
    } else {
      why = "Vistrel did not end within 30 s of the end message posted to its window " +
            std::to_string(window) + " (windows on the screen: " + windowsText() + ")";
    }
  }
  // Even when SIGTERM ends Vistrel in time, the result is -1 with the first reason. Only a miss of
  // that second 30 s adds to it, and then SIGKILL gets another 5 s.
  process_.terminate();
  if (!process_.waitForFinished(30'000)) {
    process_.kill();
    process_.waitForFinished(5000);
    why += "; nor within 30 s of SIGTERM";
  }
  if (whyNot != nullptr) *whyNot = why;
  return -1;
}

std::optional<PixelRect> JourneyVistrel::mainWindowRect() {
  platform::X11Display display;
  // A change of the window's kind (the Eye Tools panel has no title bar) makes its X window
  // anew: the person sees the same window, found again by its title.
  if (window_ == platform::kNoWindow || !platform::windowPlacement(display, window_)) {
    window_ = platform::findTopLevelWindowByTitle(display, "Vistrel");
  }
  if (window_ == platform::kNoWindow) return std::nullopt;
  const auto placement = platform::windowPlacement(display, window_);
  if (!placement || !placement->viewable) return std::nullopt;
  return rectOf(*placement);
}

std::optional<PixelRect> JourneyVistrel::windowRect(const std::string& title) {
  platform::X11Display display;
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    // A window with no title does not equal `title` and is skipped. The first viewable match in
    // topLevelWindows() order wins.
    if (platform::windowTitle(display, window) != title) continue;
    const auto placement = platform::windowPlacement(display, window);
    if (placement && placement->viewable) return rectOf(*placement);
  }
  return std::nullopt;
}

std::optional<PixelRect> JourneyVistrel::largestWindow(const std::string& title) {
  std::optional<PixelRect> largest;
  for (const PixelRect& r : windowsTitled(title)) {
    // On equal areas the earlier window is kept.
    if (!largest || r.widthPix * r.heightPix > largest->widthPix * largest->heightPix) largest = r;
  }
  return largest;
}

std::vector<PixelRect> JourneyVistrel::windowsTitled(const std::string& title) {
  platform::X11Display display;
  std::vector<PixelRect> found;
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    if (platform::windowTitle(display, window) != title) continue;
    const auto placement = platform::windowPlacement(display, window);
    if (placement && placement->viewable) found.push_back(rectOf(*placement));
  }
  return found;
}

std::optional<PixelRect> JourneyVistrel::windowAtLeast(int widthPix, int heightPix) {
  platform::X11Display display;
  // Any title matches; the first viewable window that is large enough in both dimensions is
  // returned.
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    const auto placement = platform::windowPlacement(display, window);
    if (placement && placement->viewable && placement->size.widthPix >= widthPix &&
        placement->size.heightPix >= heightPix) {
      return rectOf(*placement);
    }
  }
  return std::nullopt;
}

std::string JourneyVistrel::windowsText() {
  platform::X11Display display;
  std::string text;
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    const auto placement = platform::windowPlacement(display, window);
    if (!placement || !placement->viewable) continue;
    const PixelRect r = rectOf(*placement);
    char place[64];
    // For example " 800x600+10+20"; snprintf is bounded by the 64-byte buffer.
    std::snprintf(place, sizeof place, " %dx%d+%d+%d", r.widthPix, r.heightPix, r.xPix, r.yPix);
    // An untitled window is shown as "". Every entry after the first is preceded by ", ".
    text += (text.empty() ? "\"" : ", \"") + platform::windowTitle(display, window).value_or("") +
            "\"" + place;
  }
  return text.empty() ? "no window" : text;
}

std::string JourneyVistrel::keepForReading() {
  // This changes state: the folder now outlives the object, so call it only when a failure is
  // being reported.
  data_.setAutoRemove(false);
  return "kept Vistrel's data folder " + data_.path().toStdString() +
         " (Morvane/Vistrel/Log.txt, vistrel-output.txt)";
}

}  // namespace vistrel::journeys
