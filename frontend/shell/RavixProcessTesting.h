// Test support for the front end as a real process: its own data folder and shared-object prefix,
// the program started with them (and Ravix up to its hot spots), its viewable windows found by
// title, its log read, and every wait bounded. The process is killed when the object goes, also
// when a test fails half-way. The same folder and prefix serve a test that runs the program's
// passes in its own process (runProgramInThisProcess).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Hub.h"
#include "OwnIpcPrefix.h"
#include "PollUntil.h"
#include "RavixProgram.h"
#include "platform/FileContents.h"
#include "platform/x11/WindowProcess.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace ravix::testing {

// A private data folder and shared-object prefix, set in this process's environment (children
// inherit them) and removed afterwards.
class OwnWorld {
 public:
  OwnWorld() {
    prefix_ = platform::testing::runPrefixFollowedBy("ravix-program-" + std::to_string(getpid()) +
                                                     "-" + std::to_string(++count_));
    setenv("MORVANE_IPC_PREFIX", prefix_.c_str(), 1);
    setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
  }
  ~OwnWorld() {
    platform::testing::restoreRunPrefix();
    unsetenv("MORVANE_DATA_DIR");
    platform::testing::removeIpcLeftovers(prefix_);
  }
  OwnWorld(const OwnWorld&) = delete;
  OwnWorld& operator=(const OwnWorld&) = delete;

  // The log as it stands; empty while it is missing or not a regular file (a test may put a FIFO
  // there, which a plain read would wait on for ever).
  QString logText() const {
    const platform::FileBytes log = platform::readRegularFile(
        QFile::encodeName(data_.filePath(QStringLiteral("run/Ravix_log.txt"))).toStdString(),
        std::uint64_t{1} << 30);
    return log ? QString::fromStdString(log.bytes) : QString();
  }
  // The organisation-wide settings file and the settings file of the profile "Profile".
  QString systemSettingsFile() const { return data_.filePath(QStringLiteral("Morvane/Ravix.ini")); }
  // A path inside the data folder.
  QString filePath(const QString& relative) const { return data_.filePath(relative); }
  QString profileSettingsFile() const {
    return data_.filePath(QStringLiteral("Morvane/Ravix/Profile/Morvane/Ravix.ini"));
  }
  // The shared-object prefix of the processes this world's test starts.
  const std::string& prefix() const { return prefix_; }

 private:
  static inline int count_ = 0;
  QTemporaryDir data_;
  std::string prefix_;
};

using ::platform::testing::pollUntil;

// The viewable top-level windows titled `title`.
inline std::vector<platform::WindowId> viewableWindows(platform::X11Display& display,
                                                       const std::string& title) {
  std::vector<platform::WindowId> found;
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    const auto placement = platform::windowPlacement(display, window);
    if (placement && placement->viewable && platform::windowTitle(display, window) == title) {
      found.push_back(window);
    }
  }
  return found;
}

// Waits up to `limit` for a viewable window titled `title`; kNoWindow when none came.
inline platform::WindowId waitForWindow(platform::X11Display& display, const std::string& title,
                                        std::chrono::seconds limit) {
  platform::WindowId window = platform::kNoWindow;
  pollUntil(
      [&] {
        const auto windows = viewableWindows(display, title);
        window = windows.empty() ? platform::kNoWindow : windows.front();
        return window != platform::kNoWindow;
      },
      limit);
  return window;
}

// A program of build/bin run as a child, killed when the object goes.
class ProgramProcess {
 public:
  ProgramProcess() { process_.setProcessChannelMode(QProcess::ForwardedChannels); }
  ~ProgramProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // Starts BIN_DIR/name (or name itself, when it is an absolute path) with the arguments and this
  // process's environment plus `extra`.
  bool start(const QString& name, const QStringList& arguments,
             const QProcessEnvironment& extra = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(extra);
    process_.setProcessEnvironment(environment);
    process_.start(name.startsWith(QLatin1Char('/')) ? name : QStringLiteral(BIN_DIR "/") + name,
                   arguments);
    return process_.waitForStarted(10000);
  }
  // The exit code once the program ended within `limit`; -1 when it did not (or crashed).
  int waitForExit(std::chrono::seconds limit) {
    if (!process_.waitForFinished(static_cast<int>(limit.count() * 1000))) return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }
  bool isRunning() const { return process_.state() == QProcess::Running; }
  qint64 pid() const { return process_.processId(); }
  QProcess& process() { return process_; }

 private:
  QProcess process_;
};

// A copy of folder `from` at `to`, its sub-folders included; false when a part could not be made.
inline bool copyFolder(const QString& from, const QString& to) {
  if (!QDir().mkpath(to)) return false;
  const QDir source(from);
  for (const QFileInfo& entry :
       source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    const QString target = QDir(to).filePath(entry.fileName());
    const bool copied = entry.isDir() ? copyFolder(entry.filePath(), target)
                                      : QFile::copy(entry.filePath(), target);
    if (!copied) return false;
  }
  return true;
}

// A program folder of its own: a copy of Ravix beside links to everything else the build put
// beside it, a layout folder of its own (Ravix reads its layouts beside the program) with
// `layouts` (file name to contents), and copies of the `copied` folders, which the program may
// write into without touching the build's.
class ProgramFolder {
 public:
  bool make(const QMap<QString, QByteArray>& layouts, const QStringList& copied = {}) {
    if (!folder_.isValid()) return false;
    const QDir bin(QStringLiteral(BIN_DIR));
    for (const QString& name : bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      if (name == QLatin1String("Ravix") || name == QLatin1String("xml")) continue;
      const bool made = copied.contains(name)
                            ? copyFolder(bin.filePath(name), folder_.filePath(name))
                            : QFile::link(bin.filePath(name), folder_.filePath(name));
      if (!made) return false;
    }
    if (!QFile::copy(bin.filePath(QStringLiteral("Ravix")), program())) return false;
    if (!QDir().mkpath(folder_.filePath(QStringLiteral("xml")))) return false;
    for (auto layout = layouts.cbegin(); layout != layouts.cend(); ++layout) {
      QFile file(folder_.filePath(QStringLiteral("xml/") + layout.key()));
      if (!file.open(QIODevice::WriteOnly) || file.write(layout.value()) != layout.value().size()) {
        return false;
      }
    }
    return true;
  }
  QString program() const { return folder_.filePath(QStringLiteral("Ravix")); }
  QString filePath(const QString& relative) const { return folder_.filePath(relative); }

 private:
  QTemporaryDir folder_;
};

// The viewable top-level windows of process `pid`.
inline std::set<platform::WindowId> viewableWindowsOf(platform::X11Display& display, qint64 pid) {
  std::set<platform::WindowId> found;
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    const auto placement = platform::windowPlacement(display, window);
    if (placement && placement->viewable && platform::processIdOfWindow(display, window) == pid) {
      found.insert(window);
    }
  }
  return found;
}

// Waits up to `limit` for the first viewable window of `program` (a message it shows before
// anything else); kNoWindow when the program ended first or nothing came in time.
inline platform::WindowId waitForFirstWindow(platform::X11Display& display,
                                             ProgramProcess& program, std::chrono::seconds limit) {
  platform::WindowId window = platform::kNoWindow;
  pollUntil(
      [&] {
        const std::set<platform::WindowId> windows = viewableWindowsOf(display, program.pid());
        window = windows.empty() ? platform::kNoWindow : *windows.begin();
        return window != platform::kNoWindow || program.process().waitForFinished(0);
      },
      limit);
  return window;
}

// Waits up to `limit` until process `pid` shows windows and their set stays the same for a
// second (its start-up windows, the splash going and the first panel coming, have settled);
// the windows then, empty when they did not settle.
inline std::set<platform::WindowId> waitForWindowsToSettle(platform::X11Display& display,
                                                           qint64 pid, std::chrono::seconds limit) {
  std::set<platform::WindowId> last;
  int unchanged = 0;
  const bool settled = pollUntil(
      [&] {
        const std::set<platform::WindowId> now = viewableWindowsOf(display, pid);
        unchanged = (!now.empty() && now == last) ? unchanged + 1 : 0;
        last = now;
        return unchanged >= 10;
      },
      limit);
  return settled ? last : std::set<platform::WindowId>{};
}

// The environment that puts a program on display `name` (a private X server's, say).
inline QProcessEnvironment onDisplay(const std::string& name) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(name));
  return environment;
}

// Starts Ravix (`program`: BIN_DIR's, or a path) with `arguments` in `world` and waits until its
// Hub has started and its hot spots are out; with the test failed (check HasFatalFailure) when it
// was not. The display is the one `extra` names (onDisplay), else $DISPLAY; this process's
// connection to it is closed again on return, so a test may end that display under the program.
// The wait reads the log that "-v" makes verbose.
inline void startRavixAndWaitForTheHub(ProgramProcess& ravix, const OwnWorld& world,
                                       const QProcessEnvironment& extra = {},
                                       const QStringList& arguments = {QStringLiteral("-v")},
                                       const QString& program = QStringLiteral("Ravix")) {
  using namespace std::chrono_literals;
  platform::X11Display display =
      extra.contains(QStringLiteral("DISPLAY"))
          ? platform::X11Display(extra.value(QStringLiteral("DISPLAY")).toStdString())
          : platform::X11Display();
  ASSERT_TRUE(display.isOpen()) << "needs a display";
  ASSERT_TRUE(ravix.start(program, arguments, extra));
  ASSERT_TRUE(
      pollUntil([&] { return world.logText().contains(QStringLiteral("Hub::showToolbar")); }, 90s))
      << "waited 90 s for the Hub to be built";
  // The Hub shows no window of its own at start (the settings window opens when asked for):
  // its hot spots at the screen's edges are what comes out.
  ASSERT_NE(waitForWindow(display, "Ravix hot spot", 30s), platform::kNoWindow)
      << "waited 30 s for the hot spots";
  // The splash goes as the Hub starts.
  ASSERT_FALSE(waitForWindowsToSettle(display, ravix.pid(), 30s).empty())
      << "waited 30 s for the program's start-up windows to settle";
  ASSERT_TRUE(ravix.isRunning()) << "the program ended by itself";
}

// Binds the key combination `keys` to the front-end function `function` (a hot-key name such as
// "settings") in `world`'s profile; before Ravix starts.
inline void bindHotKey(const OwnWorld& world, const QString& function, const char* keys) {
  QSettings profile(world.profileSettingsFile(), QSettings::IniFormat);
  profile.setValue(QStringLiteral("HotKeys/") + function, QLatin1String(keys));
}

// Presses `keys` on $DISPLAY, or the display `extra` names (onDisplay), as a switch would
// (eyesim-toolbar-driver, which a test that calls this depends on); with the test failed (check
// HasFatalFailure) when they could not be pressed.
inline void pressHotKey(const char* keys, const QProcessEnvironment& extra = {}) {
  using namespace std::chrono_literals;
  ProgramProcess press;
  ASSERT_TRUE(press.start(QStringLiteral("eyesim-toolbar-driver"),
                          {QStringLiteral("--hot-key"), QLatin1String(keys)}, extra));
  ASSERT_EQ(press.waitForExit(10s), 0) << "the hot key " << keys << " could not be pressed";
}

// The combination process tests bind to the settings window, which Ravix opens only when asked.
inline constexpr const char* kSettingsHotKey = "Ctrl+Alt+S";

inline void bindSettingsHotKey(const OwnWorld& world) {
  bindHotKey(world, QStringLiteral("settings"), kSettingsHotKey);
}

// Presses kSettingsHotKey and waits for the settings window; with the test failed (check
// HasFatalFailure) when it did not come.
inline void openSettingsWindowByHotKey(platform::X11Display& display) {
  using namespace std::chrono_literals;
  pressHotKey(kSettingsHotKey);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_NE(waitForWindow(display, "Ravix", 30s), platform::kNoWindow)
      << "waited 30 s for the settings window, asked for by its hot key";
}

// Runs the program's passes in this process with `buildHub`'s Hub; when a pass's Hub has started,
// `whenShown` runs once on the GUI thread. A pass that has not ended after 90 s ends with 99.
inline int runProgramInThisProcess(const std::function<std::unique_ptr<Hub>()>& buildHub,
                                   const std::function<void(Hub&)>& whenShown) {
  RavixProgramSetup setup;
  setup.buildHub = [&] {
    std::unique_ptr<Hub> hub = buildHub();
    Hub* built = hub.get();
    auto* poll = new QTimer(built);
    QObject::connect(poll, &QTimer::timeout, built, [built, poll, &whenShown] {
      if (!built->isStarted() || built->isClosing()) return;
      poll->stop();
      whenShown(*built);
    });
    poll->start(50);
    QTimer::singleShot(90'000, built, [] { QCoreApplication::exit(99); });
    return hub;
  };
  char name[] = "Ravix";
  char* argv[] = {name, nullptr};
  return runRavix(1, argv, setup);
}

}  // namespace ravix::testing
