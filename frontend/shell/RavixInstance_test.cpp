// The front end runs once per user and run, tested with real processes: a second start ends
// with 0 and the running copy brings out its toolbar; of starts that come together exactly one
// runs and hears every other's launch; a copy killed with SIGKILL leaves neither its lock nor its
// server's socket in the way of the next start, which then hears later starts itself; a start
// that finds the lock held but no server waits for its holder and runs when it ends first, while
// one whose lock cannot be made at all says so rather than ending without a word. What another
// user or program puts first under the start's names stops nothing: it is out of the way in a
// run-time folder of the user's own and told where the names fall back to /dev/shm; a run-time
// folder that is not the user's alone is not used; a prefix too long for the names is told too.
// Each test has its own data folder (whose "run" folder is the lock's and the server's run-time
// folder) and prefix.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BusyCores.h"
#include "IpcLeftovers.h"
#include "OtherUserProcess.h"
#include "OwnIpcPrefix.h"
#include "RavixProcessTesting.h"
#include "ScopedEnvironment.h"
#include "SharedMemoryFallback.h"
#include "platform/DataFolders.h"
#include "platform/InstanceLock.h"
#include "platform/IpcName.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/WindowProcess.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::ProgramProcess;

const QString kHubShown = QStringLiteral("bool __thiscall Hub::showToolbar(void)");

// A private data folder and prefix for the processes this test starts, in this process's
// environment too (so the test can take the same lock), removed afterwards. The profile asks for
// no tray menu on a relaunch, so the only window a relaunch brings is the toolbar.
class InstanceWorld {
 public:
  InstanceWorld() {
    prefix_ = platform::testing::runPrefixFollowedBy("ravix-instance-" + std::to_string(getpid()) +
                                                     "-" + std::to_string(++count_));
    setenv("MORVANE_IPC_PREFIX", prefix_.c_str(), 1);
    setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
    QDir().mkpath(data_.filePath(QStringLiteral("Morvane/Ravix/Profile/Morvane")));
    QFile profile(data_.filePath(QStringLiteral("Morvane/Ravix/Profile/Morvane/Ravix.ini")));
    if (profile.open(QIODevice::WriteOnly)) {
      profile.write("[Hub]\nshow_sys_tray_menu_on_relaunch=false\n");
    }
  }
  ~InstanceWorld() {
    platform::testing::restoreRunPrefix();
    unsetenv("MORVANE_DATA_DIR");
    platform::testing::removeIpcLeftovers(prefix_);
  }
  // The log in the run-time folder: "run" in the data folder, or the suite's own fallback
  // folder once the test made "run" unusable (useFallbackFolder).
  QString logText() const {
    QFile log(data_.filePath(runFolder_ + QStringLiteral("/Ravix_log.txt")));
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
  }
  int logCount(const QString& line) const { return static_cast<int>(logText().count(line)); }
  void useFallbackFolder() {
    runFolder_ = QString::fromLatin1(platform::kRuntimeFallbackSubfolder);
  }
  // A path in the data folder.
  QString filePath(const QString& relative) const { return data_.filePath(relative); }
  // Puts a folder where the lock file belongs, so the lock file cannot be made.
  bool blockLockFile() const {
    return QDir().mkpath(data_.filePath(QStringLiteral("run/") + QString::fromStdString(prefix_) +
                                        QStringLiteral("~Ravix.exe.lock")));
  }
  QString serverSocket() const {
    return data_.filePath(QStringLiteral("run/") + QString::fromStdString(prefix_) +
                          QStringLiteral("~{Ravix}"));
  }

 private:
  static inline int count_ = 0;
  QTemporaryDir data_;
  std::string prefix_;
  QString runFolder_ = QStringLiteral("run");
};

// True when the window lies against an edge of the screen, as a toolbar does.
bool againstScreenEdge(platform::X11Display& display, platform::WindowId window) {
  const auto placement = platform::windowPlacement(display, window);
  const auto screen = display.screenSize();
  if (!placement || !screen) return false;
  const int left = placement->topLeft.xPix;
  const int top = placement->topLeft.yPix;
  const int right = left + placement->size.widthPix;
  const int bottom = top + placement->size.heightPix;
  return left <= 0 || top <= 0 || right >= screen->widthPix || bottom >= screen->heightPix;
}

// Starts the front end and waits until `world`'s log shows one more Hub shown than before.
void startUntilHubShown(ProgramProcess& ravix, const InstanceWorld& world) {
  const int shownBefore = world.logCount(kHubShown);
  ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
  ASSERT_TRUE(testing::pollUntil([&] { return world.logCount(kHubShown) > shownBefore; }, 90s))
      << "waited 90 s for the Hub to be shown";
}

// Starts a Ravix that cannot start and plays the person: waits up to 60 s for its message (a
// window titled "Ravix"; the program must not end without a word), checks that the log holds
// `logLine` when one is given, closes the message and expects the end with StartFailed (5).
void expectAMessageThenAnEndWithStartFailed(const InstanceWorld& world,
                                            const QString& logLine = {}) {
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  ProgramProcess ravix;
  ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
  const platform::WindowId message = testing::waitForFirstWindow(display, ravix, 60s);
  ASSERT_NE(message, platform::kNoWindow)
      << "waited 60 s for the message; the program ended without a word, or nothing came";
  EXPECT_EQ(platform::windowTitle(display, message), "Ravix");
  if (!logLine.isEmpty()) {
    EXPECT_TRUE(world.logText().contains(logLine)) << world.logText().toStdString();
  }
  ASSERT_EQ(platform::requestWindowClose(display, message), platform::X11Result::Ok);
  EXPECT_EQ(ravix.waitForExit(30s), 5) << "waited 30 s for the program to end with StartFailed";
}

// A second start ends with 0 and the running copy `first` brings out a toolbar: a window of its
// own against a screen edge that was not there before.
void expectRelaunchBringsOutToolbar(ProgramProcess& first, const InstanceWorld& world) {
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  const std::set<platform::WindowId> before =
      testing::waitForWindowsToSettle(display, first.pid(), 30s);
  ASSERT_FALSE(before.empty()) << "waited 30 s for the running copy's start-up windows (splash, "
                                  "first panel) to settle";
  const int alreadyRunning = world.logCount(QStringLiteral("Already running!"));

  ProgramProcess second;
  ASSERT_TRUE(second.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
  EXPECT_EQ(second.waitForExit(60s), 0) << "waited 60 s for the second start to end";
  EXPECT_EQ(world.logCount(QStringLiteral("Already running!")), alreadyRunning + 1);

  platform::WindowId toolbar = platform::kNoWindow;
  EXPECT_TRUE(testing::pollUntil(
      [&] {
        for (const platform::WindowId window : testing::viewableWindowsOf(display, first.pid())) {
          if (!before.contains(window) && againstScreenEdge(display, window)) toolbar = window;
        }
        return toolbar != platform::kNoWindow;
      },
      30s))
      << "waited 30 s for the running copy to bring out a toolbar";
  EXPECT_TRUE(first.isRunning()) << "the running copy ended";
}

TEST(RavixInstanceTest, ASecondStartEndsAndTheRunningCopyBringsOutItsToolbar) {
  InstanceWorld world;
  ProgramProcess first;
  startUntilHubShown(first, world);
  if (HasFatalFailure()) return;
  expectRelaunchBringsOutToolbar(first, world);
}

TEST(RavixInstanceTest, AfterACopyIsKilledTheNextStartRunsAndHearsLaterStarts) {
  InstanceWorld world;
  {
    ProgramProcess killed;
    startUntilHubShown(killed, world);
    if (HasFatalFailure()) return;
    ASSERT_EQ(kill(static_cast<pid_t>(killed.pid()), SIGKILL), 0);
    ASSERT_TRUE(killed.process().waitForFinished(30'000))
        << "waited 30 s for the killed copy to go";
  }
  ASSERT_TRUE(QFile::exists(world.serverSocket()))
      << "the killed copy left no socket behind: " << world.serverSocket().toStdString();

  ProgramProcess next;
  startUntilHubShown(next, world);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(world.logText().contains(QStringLiteral("unable to listen on named pipe")));
  expectRelaunchBringsOutToolbar(next, world);
}

// Starts of the front end together, or each `gap` after the one before.
struct StartsRound {
  const char* name;
  int starts;
  std::chrono::milliseconds gap;
};

// Plays `round`: exactly one copy runs, every start that gave way to it ended with 0, and the
// running copy heard each launch that a start was told it took. Unless `mayGiveUp` (a machine so
// busy that the running copy may come up later than a start waits for it), every start that gave
// way was told its launch was taken. Returns how many launches were taken.
int expectOneCopyThatHearsEveryLaunch(const StartsRound& round, bool mayGiveUp = false) {
  const QString heard = QStringLiteral("Ravix was launched again");
  InstanceWorld world;
  std::vector<std::unique_ptr<ProgramProcess>> copies;
  for (int i = 0; i < round.starts; ++i) {
    if (i > 0) std::this_thread::sleep_for(round.gap);
    copies.push_back(std::make_unique<ProgramProcess>());
    EXPECT_TRUE(copies.back()->start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
    if (::testing::Test::HasFailure()) return 0;
  }
  // A copy's end is noticed only when asked for: no event loop runs here.
  const auto ended = [](ProgramProcess& copy) {
    return !copy.isRunning() || copy.process().waitForFinished(0);
  };
  const auto running = [&] {
    return std::count_if(copies.begin(), copies.end(), [&](const auto& c) { return !ended(*c); });
  };
  const auto taken = [&] {
    return world.logCount(QStringLiteral("The running copy took the launch"));
  };
  const auto gaveUp = [&] {
    return world.logCount(QStringLiteral("No running copy took the launch after"));
  };
  EXPECT_TRUE(testing::pollUntil(
      [&] {
        return running() <= 1 && taken() + gaveUp() >= round.starts - 1 &&
               world.logCount(heard) >= taken();
      },
      120s))
      << "waited 120 s for all but one start to end and the launches taken to be heard; running: "
      << running() << ", told they were taken: " << taken() << ", gave up: " << gaveUp()
      << ", heard: " << world.logCount(heard) << "\n"
      << world.logText().toStdString();
  EXPECT_EQ(running(), 1) << "no copy runs\n" << world.logText().toStdString();
  if (::testing::Test::HasFailure()) return 0;
  for (const auto& copy : copies) {
    if (!ended(*copy)) continue;
    const QProcess& gaveWay = copy->process();
    EXPECT_TRUE(gaveWay.exitStatus() == QProcess::NormalExit && gaveWay.exitCode() == 0)
        << "a start that gave way ended with " << gaveWay.exitCode();
  }
  EXPECT_EQ(world.logCount(heard), taken()) << world.logText().toStdString();
  if (mayGiveUp) {
    // The running copy may still be building its Hub when the starts have given up.
    EXPECT_LE(world.logCount(kHubShown), 1);
    if (gaveUp() > 0) std::printf("%d of %d starts gave up waiting\n", gaveUp(), round.starts - 1);
  } else {
    EXPECT_EQ(world.logCount(kHubShown), 1);
    EXPECT_EQ(gaveUp(), 0) << world.logText().toStdString();
  }
  EXPECT_EQ(world.logCount(QStringLiteral("Already running!")), round.starts - 1);
  for (const auto& copy : copies) {
    if (ended(*copy)) continue;
    EXPECT_EQ(kill(static_cast<pid_t>(copy->pid()), SIGTERM), 0);
    EXPECT_EQ(copy->waitForExit(60s), 0) << "waited 60 s for the running copy to end on SIGTERM";
  }
  return taken();
}

// Starts that come together, or one half a second after another, leave exactly one copy
// running, and it hears the launch of every start that gave way to it, also of one that came
// while it was still coming up.
TEST(RavixInstanceTest, StartsThatComeTogetherLeaveOneCopyThatHearsEveryLaunch) {
  const StartsRound rounds[] = {
      {"two at once", 2, 0ms},
      {"three at once", 3, 0ms},
      {"two at once, again", 2, 0ms},
      {"three at once, again", 3, 0ms},
      {"a second 0.5 s after the first", 2, 500ms},
  };
  for (const StartsRound& round : rounds) {
    SCOPED_TRACE(round.name);
    expectOneCopyThatHearsEveryLaunch(round);
    if (HasFailure()) return;
  }
}

// On a busy machine the running copy's GUI thread may come to a launch's connection long after
// the start that made it wrote its message and ended, told its launch was taken: every such
// launch is heard all the same.
TEST(RavixInstanceTest, OnBusyCoresEveryLaunchTheRunningCopyTookIsHeard) {
  const eyesim::journey::BusyCores busy;
  std::string whyNot;
  if (!busy.ok(&whyNot)) GTEST_SKIP() << "no busy cores to start on: " << whyNot;
  int taken = 0;
  for (const char* name : {"three at once on busy cores", "again"}) {
    SCOPED_TRACE(name + (", " + busy.describe()));
    taken += expectOneCopyThatHearsEveryLaunch({name, 3, 0ms}, true);
    if (HasFailure()) return;
  }
  if (taken == 0) {
    GTEST_SKIP() << "the machine was so busy that the running copy took no launch before the "
                    "starts gave up: "
                 << busy.describe();
  }
}

// A start that comes while the running copy ends is not taken by that copy, which could do
// nothing with it: the start waits for the copy to end and then runs itself.
TEST(RavixInstanceTest, AStartWhileTheRunningCopyEndsRunsOnceThatCopyHasEnded) {
  InstanceWorld world;
  // A device that takes 5 s to stop keeps the running copy's exit going while the start comes.
  QProcessEnvironment slowDevice;
  slowDevice.insert(QStringLiteral("SONDREL2_SIM_STOP_DELAY_MS"), QStringLiteral("5000"));
  ProgramProcess ending;
  ASSERT_TRUE(ending.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}, slowDevice));
  ASSERT_TRUE(testing::pollUntil([&] { return world.logCount(kHubShown) == 1; }, 90s))
      << "waited 90 s for the Hub to be shown";
  ASSERT_EQ(kill(static_cast<pid_t>(ending.pid()), SIGTERM), 0);
  ASSERT_TRUE(testing::pollUntil(
      [&] { return world.logText().contains(QStringLiteral("Exit progress: \"0\"")); }, 30s))
      << "waited 30 s for the running copy's exit to begin\n"
      << world.logText().toStdString();
  ProgramProcess next;
  ASSERT_TRUE(next.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
  EXPECT_EQ(ending.waitForExit(60s), 0) << "waited 60 s for the ending copy to end";
  EXPECT_TRUE(testing::pollUntil([&] { return world.logCount(kHubShown) == 2; }, 90s))
      << "waited 90 s for the later start to run once the copy had ended\n"
      << world.logText().toStdString();
  const QString log = world.logText();
  EXPECT_FALSE(log.contains(QStringLiteral("The running copy took the launch")))
      << "the ending copy took the launch\n"
      << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("ended before it took the launch: this start runs")));
  ASSERT_TRUE(next.isRunning() && !next.process().waitForFinished(0)) << "the later start ended";
  ASSERT_EQ(kill(static_cast<pid_t>(next.pid()), SIGTERM), 0);
  EXPECT_EQ(next.waitForExit(60s), 0) << "waited 60 s for the later start to end on SIGTERM";
}

// A start that finds the lock held by a copy that has no server yet keeps handing its launch over
// instead of ending, and runs itself when that copy ends first.
TEST(RavixInstanceTest, AStartThatFindsTheLockHeldRunsWhenItsHolderEndsFirst) {
  InstanceWorld world;
  std::optional<platform::InstanceLock> held = platform::InstanceLock::acquire("Ravix.exe.lock");
  ASSERT_TRUE(held->isHeld());
  ProgramProcess ravix;
  ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
  ASSERT_TRUE(testing::pollUntil(
      [&] {
        return world.logText().contains(QStringLiteral("Sharing Violation on Ravix.exe.lock"));
      },
      60s))
      << "waited 60 s for the start to find the lock held";
  // Its second try failed as well, and it goes on trying rather than ending.
  ASSERT_TRUE(testing::pollUntil(
      [&] {
        return world.logText().contains(QStringLiteral("Still no running copy took the launch"));
      },
      60s))
      << "waited 60 s for the start to try again\n"
      << world.logText().toStdString();
  EXPECT_TRUE(ravix.isRunning() && !ravix.process().waitForFinished(0))
      << "the start gave up while the holder was still coming up";
  EXPECT_FALSE(world.logText().contains(QStringLiteral("No running copy took the launch after")));
  held.reset();
  ASSERT_TRUE(testing::pollUntil([&] { return world.logCount(kHubShown) == 1; }, 90s))
      << "waited 90 s for the start to run once the lock was let go\n"
      << world.logText().toStdString();
  const QString log = world.logText();
  EXPECT_TRUE(log.contains(QStringLiteral("ended before it took the launch: this start runs")))
      << log.toStdString();
  EXPECT_FALSE(log.contains(QStringLiteral("Already running!")));
  EXPECT_TRUE(ravix.isRunning());
}

TEST(RavixInstanceTest, AStartWhoseLockCannotBeMadeTellsThePersonAndEndsWithStartFailed) {
  InstanceWorld world;
  ASSERT_TRUE(world.blockLockFile());
  // No copy runs to take the launch: the person is told, and the program waits for them.
  expectAMessageThenAnEndWithStartFailed(world);
}

// The names of the front end's instance mark and of the tracker mark it takes at start.
const char* const kStartMarkNames[] = {"Global\\{5D3A8C21-7F4E-4B19-A6D2-93E0C47B1F58}",
                                       "{Sondrel}-{Morvane}"};

// What a test puts at this user's names of the start's two marks in /dev/shm, removed again when
// this object goes: another user's private objects, or folders of the user's own.
enum class AtTheMarks { ObjectsOfAnotherUser, Folders };

class ThingsAtTheMarks {
 public:
  explicit ThingsAtTheMarks(AtTheMarks what) : what_(what) {
    for (const char* name : kStartMarkNames) {
      paths_.push_back("/dev/shm" + platform::ipcName(platform::IpcKind::Mutex, name).value());
    }
    if (what_ == AtTheMarks::Folders) {
      answer_ = "ok";
      for (const std::string& path : paths_) {
        if (mkdir(path.c_str(), 0755) != 0) answer_ = "not made: " + path;
      }
      return;
    }
    platform::testing::OtherUserProcess planter([&] {
      for (const std::string& path : paths_) {
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0 || ftruncate(fd, 4096) != 0) return std::string("not planted: ") + path;
        close(fd);
      }
      return std::string("ok");
    });
    answer_ = planter.answer();
  }
  ~ThingsAtTheMarks() {
    for (const std::string& path : paths_) {
      if (what_ == AtTheMarks::Folders) {
        rmdir(path.c_str());
      } else {
        unlink(path.c_str());
      }
    }
  }
  const std::string& answer() const { return answer_; }
  const std::vector<std::string>& paths() const { return paths_; }
  // How the start tells what stands at a mark's name, and whose it is.
  QString told() const {
    return what_ == AtTheMarks::Folders
               ? QStringLiteral(" is a folder of user %1 (mode 0755)").arg(geteuid())
               : QStringLiteral(" is a file of user 65534 (mode 0600)");
  }

 private:
  AtTheMarks what_;
  std::vector<std::string> paths_;
  std::string answer_;
};

// With a run-time folder of the person's own, the front end's objects live there: the marks
// another user put first in /dev/shm stand in nobody's way, and the start runs as any other.
TEST(RavixInstanceTest, MarksAnotherUserPutInSharedMemoryDoNotStopTheStart) {
  if (!platform::testing::OtherUserProcess::canSwitchUser()) {
    GTEST_SKIP() << "needs root to act as another user";
  }
  InstanceWorld world;
  QTemporaryDir runtime;
  ASSERT_TRUE(QFile::setPermissions(runtime.path(),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  platform::testing::ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", qPrintable(runtime.path()));
  const ThingsAtTheMarks marks(AtTheMarks::ObjectsOfAnotherUser);
  ASSERT_EQ(marks.answer(), "ok");
  ProgramProcess ravix;
  startUntilHubShown(ravix, world);
  if (HasFatalFailure()) return;
  EXPECT_FALSE(world.logText().contains(QStringLiteral("Already running!")));
  EXPECT_FALSE(world.logText().contains(QStringLiteral("is not Ravix's own")));
  EXPECT_TRUE(ravix.isRunning());
}

// Where the objects fall back to /dev/shm, whatever stands first at the marks' names and is not
// the user's own (another user's objects, folders) is told, in the log and on the banner, with
// what it is and whose, and the front end runs on: its own instance lock still keeps it single.
TEST(RavixInstanceTest, ThingsAtTheMarksInSharedMemoryAreToldAndTheStartRunsOn) {
  const char* skipped = nullptr;
  for (const AtTheMarks what : {AtTheMarks::Folders, AtTheMarks::ObjectsOfAnotherUser}) {
    SCOPED_TRACE(what == AtTheMarks::Folders ? "folders" : "another user's objects");
    if (what == AtTheMarks::ObjectsOfAnotherUser &&
        !platform::testing::OtherUserProcess::canSwitchUser()) {
      skipped = "another user's objects";
      continue;
    }
    InstanceWorld world;
    const platform::testing::SharedMemoryFallback fallback;
    if (!fallback.inEffect()) GTEST_SKIP() << "this user's objects live in /run/user";
    const ThingsAtTheMarks marks(what);
    ASSERT_EQ(marks.answer(), "ok");
    ProgramProcess ravix;
    startUntilHubShown(ravix, world);
    if (HasFatalFailure()) return;
    // The banner's message, as the verbose log shows it, comes once the Hub is shown.
    const QString bannerLine =
        QStringLiteral("void __thiscall Hub::handleDisplayMessage(class QString)");
    EXPECT_TRUE(testing::pollUntil([&] { return world.logText().contains(bannerLine); }, 30s))
        << "waited 30 s for a message on the banner";
    const QString log = world.logText();
    const QString instanceLine = QStringLiteral("The instance mark is not Ravix's own: ") +
                                 QString::fromStdString(marks.paths()[0]) + marks.told();
    const QString trackerLine = QStringLiteral("The tracker mark is not Ravix's own: ") +
                                QString::fromStdString(marks.paths()[1]) + marks.told();
    EXPECT_TRUE(log.contains(instanceLine)) << log.toStdString();
    EXPECT_TRUE(log.contains(trackerLine)) << log.toStdString();
    const qsizetype shown = log.indexOf(bannerLine);
    ASSERT_GE(shown, 0) << "no message was shown\n" << log.toStdString();
    EXPECT_GT(log.indexOf(instanceLine, shown), shown) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Already running!")));
    expectRelaunchBringsOutToolbar(ravix, world);
  }
  if (skipped != nullptr) GTEST_SKIP() << "needs root to act as another user: " << skipped;
}

// A run-time folder that is not the user's alone is not used: neither one of another user's,
// open to all, in which that user made the lock file (held) and the log first, nor a file in the
// folder's place. The front end starts from the suite's own fallback folder, and its log there
// says why; nothing of it goes to the other user's files.
TEST(RavixInstanceTest, ARunTimeFolderThatIsNotTheUsersAloneIsNotUsed) {
  const char* skipped = nullptr;
  for (const bool ofAnotherUser : {false, true}) {
    SCOPED_TRACE(ofAnotherUser ? "another user's folder" : "a file in the folder's place");
    if (ofAnotherUser && geteuid() != 0) {
      skipped = "another user's folder";
      continue;
    }
    InstanceWorld world;
    const QString run = world.filePath(QStringLiteral("run"));
    const QString lockFile =
        run + QStringLiteral("/") +
        QString::fromStdString(platform::prefixedFileName("Ravix.exe.lock").value());
    const QString othersLog = run + QStringLiteral("/Ravix_log.txt");
    int heldLock = -1;
    if (ofAnotherUser) {
      // Made here and given away, as the data folder is closed to the other user.
      ASSERT_TRUE(QDir().mkpath(run));
      for (const QString& file : {lockFile, othersLog}) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        ASSERT_EQ(chmod(qPrintable(file), 0666), 0);
        ASSERT_EQ(chown(qPrintable(file), 65534, 65534), 0);
      }
      ASSERT_EQ(chmod(qPrintable(run), 0777), 0);
      ASSERT_EQ(chown(qPrintable(run), 65534, 65534), 0);
      heldLock = open(qPrintable(lockFile), O_RDWR | O_CLOEXEC);
      ASSERT_GE(heldLock, 0);
      ASSERT_EQ(flock(heldLock, LOCK_EX | LOCK_NB), 0);
    } else {
      QFile blocker(run);
      ASSERT_TRUE(blocker.open(QIODevice::WriteOnly) && blocker.write("not a folder") > 0);
    }
    world.useFallbackFolder();
    ProgramProcess ravix;
    startUntilHubShown(ravix, world);
    if (heldLock >= 0) close(heldLock);
    if (HasFatalFailure()) return;
    const QString log = world.logText();
    EXPECT_TRUE(log.contains(QStringLiteral("The run-time folder ") + run)) << log.toStdString();
    EXPECT_TRUE(
        log.contains(world.filePath(QString::fromLatin1(platform::kRuntimeFallbackSubfolder)) +
                     QStringLiteral(" serves instead")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("Already running!")));
    if (ofAnotherUser) {
      EXPECT_EQ(QFileInfo(othersLog).size(), 0) << "the log went to the other user's file";
    }
  }
  if (skipped != nullptr) GTEST_SKIP() << "needs root to give files away: " << skipped;
}

// A prefix too long for the names: no copy could be told from another, so the person is told
// why nothing starts, and the program ends with StartFailed.
TEST(RavixInstanceTest, APrefixTooLongForTheNamesIsToldAndTheStartEndsWithStartFailed) {
  InstanceWorld world;
  setenv("MORVANE_IPC_PREFIX",
         platform::testing::runPrefixFollowedBy(std::string(300, 'p')).c_str(), 1);
  expectAMessageThenAnEndWithStartFailed(
      world, QStringLiteral("Ravix cannot start: the run's prefix MORVANE_IPC_PREFIX is too long"));
}

}  // namespace
}  // namespace ravix
