// Ravix for a gaze journey: its data folder, profile, layout, calibration, start and end.
#include "JourneyRavix.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QSettings>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "JourneyStep.h"
#include "OwnIpcPrefix.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::pollUntil;

constexpr const char* kProfileName = "Journey";
constexpr const char* kCalibrationFileName = "SondrelCalibration_Default_User.cal";
constexpr const char* kCalibrationHotKey = "Ctrl+Alt+K";
int journeysInThisProcess = 0;
// A busy machine makes the simulated user's looks come late, and a run with a target that far off
// is offered again rather than kept: up to five runs.
constexpr int kCalibrationAttempts = 5;

// Whether `window` or a window below it (a window manager's frame holds the program's window)
// is viewable and titled `title`.
bool viewableBelow(Display* display, Window window, const char* title, int depth) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    return false;
  }
  char* name = nullptr;
  if (XFetchName(display, window, &name) != 0 && name != nullptr) {
    const bool titled = std::string(name) == title;
    XFree(name);
    if (titled) return true;
  }
  if (depth == 0) return false;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  bool found = false;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count && !found; ++i) {
      found = viewableBelow(display, children[i], title, depth - 1);
    }
  }
  if (children) XFree(children);
  return found;
}

// The viewable windows at `window` and below it (to `depth`) for which `wanted` holds, with their
// place on the screen.
void collectViewable(Display* display, Window window, int depth,
                     const std::function<bool(Display*, Window)>& wanted,
                     std::vector<eyesim::driver::PixelRect>& found) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 ||
      attributes.map_state != IsViewable) {
    return;
  }
  if (wanted(display, window)) {
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    found.push_back({x, y, attributes.width, attributes.height});
  }
  if (depth == 0) return;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
    for (unsigned int i = 0; i < count; ++i) {
      collectViewable(display, children[i], depth - 1, wanted, found);
    }
  }
  if (children) XFree(children);
}

bool titled(Display* display, Window window, const std::string& title) {
  char* name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) return false;
  const bool same = title == name;
  XFree(name);
  return same;
}

// Whether the window says it is a utility window or a tool tip (_NET_WM_WINDOW_TYPE), as toolbars,
// hot spots and tool tips do.
bool isUtilityOrToolTip(Display* display, Window window) {
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), 0, 16,
                         False, AnyPropertyType, &actual, &format, &count, &after,
                         &data) != Success ||
      data == nullptr) {
    return false;
  }
  const Atom utility = XInternAtom(display, "_NET_WM_WINDOW_TYPE_UTILITY", False);
  const Atom toolTip = XInternAtom(display, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
  bool found = false;
  const auto* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count && format == 32; ++i) {
    found = found || atoms[i] == utility || atoms[i] == toolTip;
  }
  XFree(data);
  return found;
}

// Whether the window is Ravix's (its window class), untitled, neither a utility window (as its
// toolbars and hot spots are) nor a tool tip, and outside the window manager (override-redirect)
// or managed by it, as `overrideRedirect` says.
bool isUntitledRavixWindow(Display* display, Window window, bool overrideRedirect) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 ||
      bool(attributes.override_redirect) != overrideRedirect) {
    return false;
  }
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  const bool ravix = hint.res_class != nullptr && std::string(hint.res_class) == "Ravix";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  if (!ravix) return false;
  char* name = nullptr;
  const bool hasName = XFetchName(display, window, &name) != 0 && name != nullptr && *name != 0;
  if (name) XFree(name);
  return !hasName && !isUtilityOrToolTip(display, window);
}

// A pop-up of Ravix's, a menu: untitled and outside the window manager.
bool isRavixPopUp(Display* display, Window window) {
  return isUntitledRavixWindow(display, window, true);
}

// A box of Ravix's without a title of its own (the About box): untitled, managed.
bool isUntitledRavixBox(Display* display, Window window) {
  return isUntitledRavixWindow(display, window, false);
}

// A window that goes between the listing and the question about it (one of the last journey's
// programs, ending on this display) is no error of the journey's.
int ignoreXErrors(Display* /*display*/, XErrorEvent* /*event*/) { return 0; }

bool viewableWindowTitled(const char* title) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
  const bool found = viewableBelow(display, DefaultRootWindow(display), title, 3);
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return found;
}

// On `display` (the caller's), or on a connection of its own when null.
std::vector<eyesim::driver::PixelRect> viewableWindows(
    const std::function<bool(Display*, Window)>& wanted, Display* given = nullptr) {
  std::vector<eyesim::driver::PixelRect> found;
  Display* display = given ? given : XOpenDisplay(nullptr);
  if (!display) return found;
  const XErrorHandler previous = XSetErrorHandler(ignoreXErrors);
  collectViewable(display, DefaultRootWindow(display), 3, wanted, found);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!given) XCloseDisplay(display);
  return found;
}

bool isRavixWindow(Display* display, Window window) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  const bool ravix = hint.res_class != nullptr && std::string(hint.res_class) == "Ravix";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return ravix;
}

// Where Ravix's viewable windows other than its hot spots are on the screen: the calibration
// screen, a toolbar, the splash.
std::vector<eyesim::driver::PixelRect> ravixWindowsBesideTheHotSpots(Display* given = nullptr) {
  return viewableWindows(
      [](Display* display, Window window) {
        return isRavixWindow(display, window) && !titled(display, window, "Ravix hot spot");
      },
      given);
}

// Whether Ravix shows its hot spots and nothing else: how it rests when nobody looks at it.
bool ravixShowsOnlyItsHotSpots() {
  return ravixWindowsBesideTheHotSpots().empty() && viewableWindowTitled("Ravix hot spot");
}

std::string describeWindows(const std::vector<eyesim::driver::PixelRect>& windows) {
  std::string text;
  for (const auto& r : windows) {
    text += " " + std::to_string(r.widthPix) + "x" + std::to_string(r.heightPix) + "+" +
            std::to_string(r.xPix) + "+" + std::to_string(r.yPix);
  }
  return text.empty() ? " none" : text;
}

// Whether a window of Ravix's covers the whole screen: its calibration screen.
bool ravixCoversTheScreen() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  XCloseDisplay(display);
  const auto found = viewableWindows(isRavixWindow);
  return std::any_of(found.begin(), found.end(), [&](const eyesim::driver::PixelRect& r) {
    return r.xPix <= 0 && r.yPix <= 0 && r.xPix + r.widthPix >= width &&
           r.yPix + r.heightPix >= height;
  });
}

// Runs a program of build/bin to its end (at most `limit`); its output, or nothing when it did
// not end with exit code 0.
std::optional<QString> runToEnd(const QString& program, const QStringList& arguments,
                                std::chrono::seconds limit) {
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(binFolder() + QLatin1Char('/') + program, arguments);
  if (!process.waitForFinished(static_cast<int>(limit.count() * 1000))) {
    process.kill();
    process.waitForFinished(5000);
    return std::nullopt;
  }
  const QString output = QString::fromUtf8(process.readAll());
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return std::nullopt;
  return output;
}

bool copyFile(const QString& from, const QString& to) {
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = source.readAll();
  QDir().mkpath(QFileInfo(to).path());
  QSaveFile target(to);
  return target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size() &&
         target.commit();
}

// One calibration through Ravix's calibration screen; `poor` tells a calibration that was made
// but strays too far from one that could not be made.
bool calibrateOnce(double maxErrorDeg, std::string* whyNot, std::string* report, bool* poor);

}  // namespace

bool displayHasTray() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
  const bool owned = XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False)) != None;
  XCloseDisplay(display);
  return owned;
}

QString journeyCalibrationFile() { return QStringLiteral(JOURNEY_CALIBRATION_FILE); }
QString journeyCalibrationLog() {
  return QFileInfo(journeyCalibrationFile()).path() + QStringLiteral("/Ravix_log.txt");
}
QString binFolder() { return QStringLiteral(BIN_DIR); }

JourneyRavix::JourneyRavix(const std::string& name) {
  const std::string prefix =
      platform::testing::runPrefixFollowedBy("journey-" + name + "-" + std::to_string(getpid()) +
                                             "-" + std::to_string(++journeysInThisProcess));
  setenv("MORVANE_IPC_PREFIX", prefix.c_str(), 1);
  setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
  setenv("EYESIM_SCENARIO", "still", 1);
}

JourneyRavix::~JourneyRavix() {
  if (isRunning()) end();
  if (!writtenLayout_.isEmpty()) QFile::remove(writtenLayout_);
  unsetenv("EYESIM_SCENARIO");
  unsetenv("MORVANE_DATA_DIR");
  platform::testing::restoreRunPrefix();
}

QString JourneyRavix::profileFolder() const {
  return data_.filePath(
      QStringLiteral("Morvane/Ravix/%1/Morvane").arg(QLatin1String(kProfileName)));
}

QString JourneyRavix::programFolder() const {
  return ownProgramFolder_ ? data_.filePath(QStringLiteral("program")) : binFolder();
}

bool JourneyRavix::makeProgramFolder(std::string* whyNot) {
  // Ravix finds its files beside its own executable, so the program is a copy, not a link. Of the
  // help folder only the files are copied: the language folders are what "-html" writes.
  const QDir bin(binFolder());
  const QDir folder(programFolder());
  const QDir doc(bin.filePath(QStringLiteral("doc")));
  bool made = QDir().mkpath(folder.filePath(QStringLiteral("doc")));
  for (const QString& name : bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    if (name == QLatin1String("Ravix") || name == QLatin1String("doc")) continue;
    made = made && QFile::link(bin.filePath(name), folder.filePath(name));
  }
  for (const QString& name : doc.entryList(QDir::Files)) {
    made = made && QFile::copy(doc.filePath(name), folder.filePath(QStringLiteral("doc/") + name));
  }
  made = made && QFile::copy(bin.filePath(QStringLiteral("Ravix")),
                             folder.filePath(QStringLiteral("Ravix")));
  if (!made) *whyNot = "cannot make the program folder " + folder.path().toStdString();
  return made;
}

QString JourneyRavix::layoutPath() const {
  return binFolder() + QStringLiteral("/xml/") + layoutName_;
}
QString JourneyRavix::logPath() const {
  return data_.filePath(QStringLiteral("run/Ravix_log.txt"));
}

QString JourneyRavix::logText() const {
  QFile log(logPath());
  return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

bool JourneyRavix::prepare(const RavixSetup& setup, std::string* whyNot) {
  // A layout the journey writes goes into the xml folder every Ravix of this build shares: its
  // name carries this journey's data folder, so the same journey run twice at once (or its
  // removal at the end of one run) never takes the other's layout away.
  layoutName_ = setup.layoutText.isEmpty()
                    ? setup.layoutName
                    : QFileInfo(data_.path()).fileName() + QLatin1Char('-') + setup.layoutName;
  {
    QSettings system(data_.filePath(QStringLiteral("Morvane/Ravix.ini")), QSettings::IniFormat);
    system.setValue(QStringLiteral("Hub/show_overview"), false);
    system.setValue(QStringLiteral("Hub/show_tips"), false);
    system.setValue(QStringLiteral("Profiles/current_profile"), QLatin1String(kProfileName));
  }
  QDir().mkpath(profileFolder());
  {
    QSettings profile(profileFolder() + QStringLiteral("/Ravix.ini"), QSettings::IniFormat);
    profile.setValue(QStringLiteral("Blink/enable_blink_click"), false);
    profile.setValue(QStringLiteral("Eye_Dwell/enable_eye_dwell_click"), true);
    profile.setValue(QStringLiteral("Calibration/type"), QStringLiteral("9 Point"));
    profile.setValue(QStringLiteral("Hub/show_live_view_on_start"), false);
    profile.setValue(QStringLiteral("HotKeys/calibration"), QLatin1String(kCalibrationHotKey));
    profile.setValue(QStringLiteral("Toolbar/xmlName"), layoutName_);
    for (auto it = setup.profile.begin(); it != setup.profile.end(); ++it) {
      profile.setValue(it.key(), it.value());
    }
    profile.sync();
    if (profile.status() != QSettings::NoError) {
      *whyNot = "cannot write the profile " + profile.fileName().toStdString();
      return false;
    }
  }
  if (!setup.layoutText.isEmpty()) {
    QSaveFile layout(layoutPath());
    QDir().mkpath(QFileInfo(layoutPath()).path());
    if (!layout.open(QIODevice::WriteOnly) ||
        layout.write(setup.layoutText) != setup.layoutText.size() || !layout.commit()) {
      *whyNot = "cannot write the layout " + layoutPath().toStdString();
      return false;
    }
    writtenLayout_ = layoutPath();
  }
  if (setup.calibrated) {
    if (!QFile::exists(journeyCalibrationFile())) {
      std::string report;
      std::printf(
          "no calibration for the journeys yet (%s): the simulated user calibrates Ravix "
          "first\n",
          qPrintable(journeyCalibrationFile()));
      std::fflush(stdout);
      // Its own Ravix, prefix and data folder, then this journey's again.
      const QByteArray prefix = qgetenv("MORVANE_IPC_PREFIX");
      const QByteArray data = qgetenv("MORVANE_DATA_DIR");
      const bool calibrated = calibrateForJourneys(1.0, whyNot, &report);
      setenv("MORVANE_IPC_PREFIX", prefix.constData(), 1);
      setenv("MORVANE_DATA_DIR", data.constData(), 1);
      setenv("EYESIM_SCENARIO", "still", 1);
      std::printf("%s", report.c_str());
      if (!calibrated) return false;
    }
    if (!copyFile(journeyCalibrationFile(),
                  profileFolder() + QLatin1Char('/') + QLatin1String(kCalibrationFileName))) {
      *whyNot = "cannot copy the calibration " + journeyCalibrationFile().toStdString();
      return false;
    }
  }
  return true;
}

bool JourneyRavix::start(const RavixSetup& setup, std::string* whyNot) {
  return prepare(setup, whyNot) && launch(setup, whyNot);
}

bool JourneyRavix::launch(const RavixSetup& setup, std::string* whyNot) {
  ownProgramFolder_ = setup.ownProgramFolder;
  if (ownProgramFolder_ && !makeProgramFolder(whyNot)) return false;
  process_.setWorkingDirectory(programFolder());
  process_.setProcessChannelMode(QProcess::MergedChannels);
  process_.setStandardOutputFile(data_.filePath(QStringLiteral("ravix-output.txt")));
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (auto it = setup.environment.begin(); it != setup.environment.end(); ++it) {
    environment.insert(it.key(), it.value());
  }
  process_.setProcessEnvironment(environment);
  QStringList arguments = setup.arguments;
  if (setup.verbose) arguments.prepend(QStringLiteral("-v"));
  process_.start(programFolder() + QStringLiteral("/Ravix"), arguments);
  if (!process_.waitForStarted(10'000)) {
    *whyNot = "Ravix did not start: " + process_.errorString().toStdString();
    return false;
  }
  // The Hub has shown once its toolbars are asked to show (a verbose log says so); the hot spots
  // then stand at the edges.
  const bool up = pollUntil(
      [&] {
        return !isRunning() ||
               ((!setup.verbose || logText().contains(QStringLiteral("Hub::showToolbar"))) &&
                viewableWindowTitled("Ravix hot spot"));
      },
      120s, 100ms);
  if (!up || !isRunning()) {
    *whyNot = isRunning() ? "waited 120 s for Ravix's Hub and its hot spots"
                          : "Ravix ended while it started";
    *whyNot += "; see " + keepForReading();
    return false;
  }
  return true;
}

bool JourneyRavix::windowShown(const std::string& title) const {
  return viewableWindowTitled(title.c_str());
}

std::optional<eyesim::driver::PixelRect> JourneyRavix::windowRect(const std::string& title) const {
  const auto found = viewableWindows(
      [&](Display* display, Window window) { return titled(display, window, title); });
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<eyesim::driver::PixelRect> JourneyRavix::menuRect() const {
  const auto found = viewableWindows(isRavixPopUp);
  if (found.empty()) return std::nullopt;
  return *std::max_element(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.widthPix * a.heightPix < b.widthPix * b.heightPix;
  });
}

std::vector<eyesim::driver::PixelRect> JourneyRavix::menuRects() const {
  return viewableWindows(isRavixPopUp);
}

std::optional<eyesim::driver::PixelRect> JourneyRavix::untitledBoxRect() const {
  const auto found = viewableWindows(isUntitledRavixBox);
  if (found.empty()) return std::nullopt;
  return *std::max_element(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.widthPix * a.heightPix < b.widthPix * b.heightPix;
  });
}

bool JourneyRavix::hasEnded() {
  if (isRunning()) process_.waitForFinished(0);
  return !isRunning();
}

int JourneyRavix::waitForExit(std::chrono::milliseconds limit) {
  if (isRunning() && !process_.waitForFinished(static_cast<int>(limit.count()))) return -1;
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

bool JourneyRavix::isRunning() const { return process_.state() != QProcess::NotRunning; }

int JourneyRavix::end() {
  if (!isRunning()) {
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  ::kill(static_cast<pid_t>(process_.processId()), SIGTERM);
  if (!process_.waitForFinished(60'000)) {
    process_.kill();
    process_.waitForFinished(5000);
    return -1;
  }
  return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

bool JourneyRavix::openCalibrationScreenByHotKey(std::string* whyNot) {
  // The hot keys are bound a moment after the Hub shows: pressed again until Ravix hears it.
  for (int press = 0; press < 6; ++press) {
    runToEnd(QStringLiteral("eyesim-toolbar-driver"),
             {QStringLiteral("--hot-key"), QLatin1String(kCalibrationHotKey)}, 10s);
    if (pollUntil([&] { return ravixCoversTheScreen(); }, 10s, 100ms)) return true;
  }
  *whyNot = std::string("Ravix never opened its calibration screen on the hot key ") +
            kCalibrationHotKey + "; see " + keepForReading();
  return false;
}

bool JourneyRavix::coversTheScreen() const { return ravixCoversTheScreen(); }

bool JourneyRavix::showsOnlyItsHotSpots() const { return ravixShowsOnlyItsHotSpots(); }

std::vector<eyesim::driver::PixelRect> JourneyRavix::windowsBesideTheHotSpots(
    Display* display) const {
  return ravixWindowsBesideTheHotSpots(display);
}

std::string JourneyRavix::keepForReading() {
  data_.setAutoRemove(false);
  return "Ravix's log " + logPath().toStdString() + " and its output " +
         data_.filePath(QStringLiteral("ravix-output.txt")).toStdString();
}

// The driver's measure between the nine targets; the worst distance in degrees, or nothing, with
// `whyNot` said, when it measured nothing. `report` gets what it printed, headed by `when`.
std::optional<double> worstBetweenTargetsDeg(const char* when, std::string* whyNot,
                                             std::string* report) {
  const auto measured = runToEnd(QStringLiteral("eyesim-calibration-driver"),
                                 {QStringLiteral("--measure-between")}, 120s);
  if (!measured) {
    *whyNot = std::string("the calibration driver measured nothing ") + when;
    return std::nullopt;
  }
  *report += std::string(when) + ":\n" + measured->toStdString();
  double pix = 0.0, worstDeg = 99.0;
  const int at = measured->indexOf(QStringLiteral("worst between targets "));
  if (at < 0 || std::sscanf(qPrintable(measured->mid(at)), "worst between targets %lf px %lf deg",
                            &pix, &worstDeg) != 2) {
    *whyNot = std::string("the calibration driver printed no accuracy ") + when + ":\n" +
              measured->toStdString();
    return std::nullopt;
  }
  return worstDeg;
}

bool calibrateForJourneys(double maxErrorDeg, std::string* whyNot, std::string* report) {
  // A person whose cursor strays after a calibration calibrates again: a machine busy at that
  // moment makes the simulated user's looks come late.
  for (int attempt = 1; attempt <= kCalibrationAttempts; ++attempt) {
    bool poor = false;
    std::string attemptReport;
    const bool calibrated = calibrateOnce(maxErrorDeg, whyNot, &attemptReport, &poor);
    *report += attemptReport;
    if (calibrated) return true;
    *report += "calibration " + std::to_string(attempt) + ": " + *whyNot + "\n";
    if (!poor) return false;
  }
  return false;
}

namespace {

// What a measure above the limit says (the driver's report is printed beside it).
std::string strays(double worstDeg, double maxErrorDeg, const char* when) {
  return "the cursor strays " + std::to_string(worstDeg) +
         " deg from the gaze between the calibration targets " + when + " (at most " +
         std::to_string(maxErrorDeg) + ")";
}

bool calibrateOnce(double maxErrorDeg, std::string* whyNot, std::string* report, bool* poor) {
  JourneyRavix ravix("calibration");
  RavixSetup setup;
  setup.calibrated = false;
  // The log of this run is kept for the clean-log test: written as a person's is, without -v.
  setup.verbose = false;
  if (!ravix.start(setup, whyNot)) return false;
  QProcess driver;
  driver.setProcessChannelMode(QProcess::MergedChannels);
  driver.setStandardOutputFile(ravix.dataFolder() + QStringLiteral("/calibration-driver.txt"));
  driver.start(binFolder() + QStringLiteral("/eyesim-calibration-driver"),
               {QStringLiteral("--seconds"), QStringLiteral("300")});
  if (!driver.waitForStarted(10'000)) {
    *whyNot = "the calibration driver did not start";
    return false;
  }
  const auto endDriver = [&] {
    driver.kill();
    driver.waitForFinished(5000);
  };
  if (!ravix.openCalibrationScreenByHotKey(whyNot)) {
    endDriver();
    return false;
  }
  const QString saved =
      ravix.profileFolder() + QLatin1Char('/') + QLatin1String(kCalibrationFileName);
  bool offered = false;
  const bool calibrated = pollUntil(
      [&] {
        const QString log = ravix.logText();
        // A run whose scores show it unusable is offered to the person again rather than put in
        // force: as poor as one that strays.
        offered = log.contains(QStringLiteral("not put in force until the person chooses"));
        return offered || (log.contains(QStringLiteral("Saved the calibration file!")) &&
                           QFileInfo(saved).size() > 0);
      },
      240s, 200ms);
  endDriver();
  if (offered) {
    *poor = true;
    *whyNot =
        "the calibration's scores showed it unusable, and Ravix offered to calibrate again; see " +
        ravix.keepForReading();
    return false;
  }
  if (!calibrated) {
    *whyNot = "waited 240 s for the calibration to be saved; see " + ravix.keepForReading();
    return false;
  }
  // The calibration screen closes and the first toolbar, out after it, goes back while the
  // simulated user looks at the middle.
  if (!pollUntil(ravixShowsOnlyItsHotSpots, 60s, 100ms)) {
    *whyNot =
        "waited 60 s for the calibration screen and the toolbar out after it to go; "
        "Ravix's windows beside its hot spots:" +
        describeWindows(ravixWindowsBesideTheHotSpots()) + "; see " + ravix.keepForReading();
    return false;
  }
  const auto calibratedDeg = worstBetweenTargetsDeg("after the calibration", whyNot, report);
  if (!calibratedDeg) return false;
  if (*calibratedDeg >= maxErrorDeg) {
    *poor = true;
    *whyNot = strays(*calibratedDeg, maxErrorDeg, "after the calibration");
    return false;
  }
  if (ravix.end() != 0) {
    *whyNot = "Ravix did not end by SIGTERM after the calibration; see " + ravix.keepForReading();
    return false;
  }
  // The log of a start, a calibration and an exit, before the next start adds to it.
  if (!copyFile(ravix.logPath(), journeyCalibrationLog())) {
    *whyNot = "cannot copy Ravix's log to " + journeyCalibrationLog().toStdString();
    return false;
  }

  // Started anew on the same data folder, Ravix takes the calibration it saved: the cursor
  // follows the gaze as closely as before (a calibration that only lived in the ended process
  // is lost here).
  setup.verbose = true;  // its hook thread says when it runs
  if (!ravix.start(setup, whyNot)) return false;
  const bool hookRuns = pollUntil(
      [&] { return ravix.logText().contains(QStringLiteral("About to Loop in HakmarThread")); },
      30s, 100ms);
  if (!hookRuns || !pollUntil(ravixShowsOnlyItsHotSpots, 30s, 100ms)) {
    *whyNot = std::string(hookRuns ? "waited 30 s for Ravix's splash to go"
                                   : "waited 30 s for Ravix's hook thread to run") +
              " after the restart; Ravix's windows beside its hot spots:" +
              describeWindows(ravixWindowsBesideTheHotSpots()) + "; see " + ravix.keepForReading();
    return false;
  }
  const auto restartedDeg = worstBetweenTargetsDeg("after Ravix started again", whyNot, report);
  if (!restartedDeg) return false;
  if (*restartedDeg >= maxErrorDeg) {
    // A calibration that came out at the limit may stray a little more on the next measure; one
    // that was not kept strays every time, so calibrating again finds nothing to cover.
    *poor = true;
    *whyNot = strays(*restartedDeg, maxErrorDeg, "after Ravix started again");
    return false;
  }
  if (ravix.end() != 0) {
    *whyNot = "Ravix did not end by SIGTERM after the restart; see " + ravix.keepForReading();
    return false;
  }
  if (!copyFile(saved, journeyCalibrationFile())) {
    *whyNot = "cannot copy the calibration to " + journeyCalibrationFile().toStdString();
    return false;
  }
  return true;
}

}  // namespace
}  // namespace ravix::journeys
