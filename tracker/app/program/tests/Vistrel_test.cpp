// The program Vistrel as a child process, each test with its own data folder and IPC prefix:
// a start on the simulated camera, the exit codes of start-up failures with their log lines, the
// end when the display goes away (at start and while the main window runs), single instance,
// another user's objects under the suite's names, and the fallback from an unusable machine-wide
// data folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "IpcLeftovers.h"
#include "OtherUserProcess.h"
#include "OwnIpcPrefix.h"
#include "PrivateXServer.h"
#include "ScopedEnvironment.h"
#include "SharedMemoryFallback.h"
#include "StartupFile.h"
#include "TempDataFolder.h"
#include "TestWindow.h"
#include "VideoHardwareChoice.h"
#include "platform/IpcName.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

using platform::testing::besideThisProgram;
using platform::testing::ChildProcess;
using test::ReadFileBytes;
using test::TempDataFolder;
using namespace std::chrono_literals;

// Polls the condition until it holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
  return true;
}

class VistrelTest : public ::testing::Test {
 protected:
  VistrelTest() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    prefix_ = platform::testing::runPrefixFollowedBy("t" + std::to_string(::getpid()) + "_" +
                                                     info->name() + "_");
    ::setenv("MORVANE_IPC_PREFIX", prefix_.c_str(), 1);
    ::setenv("SONDREL2_SIM_DEVICES", "0", 1);
    ::unsetenv("EYESIM_CAMERAS");
    ::unsetenv("LD_PRELOAD");
  }
  // A test that moved to a display of its own leaves the next test the program's display.
  ~VistrelTest() override {
    platform::testing::restoreRunPrefix();
    platform::testing::removeIpcLeftovers(prefix_);
    if (display_) {
      ::setenv("DISPLAY", display_->c_str(), 1);
    } else {
      ::unsetenv("DISPLAY");
    }
  }

  std::filesystem::path DataFolder() const { return folder_ / "Morvane" / "Vistrel"; }
  std::string Log() const { return ReadFileBytes(DataFolder() / "Log.txt"); }
  bool LogHas(const std::string& line) const { return Log().find(line) != std::string::npos; }

  // A data folder from which the tracker starts without asking anything: the language files
  // beside the program, the default user, and the camera of the row with the dialog's lens
  // and distance.
  void PrepareDataFolder(int row) {
    std::filesystem::create_directories(DataFolder());
    StartupValues values;
    const std::string language = besideThisProgram("lang/english_v6.vstl");
    values.selectedLanguagePath = language;
    values.defaultLanguagePath = language;
    StoreVideoHardwareChoice(MakeDeviceTypeTable(), row, kDefaultLensCm, kDefaultDistanceCm,
                             values.videoCap);
    ASSERT_TRUE(WriteStartupFile(DataFolder(), values));
  }

  std::string prefix_;
  TempDataFolder folder_;
  const std::optional<std::string> display_ =
      std::getenv("DISPLAY") ? std::optional<std::string>(std::getenv("DISPLAY")) : std::nullopt;
};

TEST_F(VistrelTest, StartsOnTheSimulatedCameraAndConnectsIt) {
  PrepareDataFolder(kRowDragonfly2Sxga);
  ChildProcess vistrel(besideThisProgram("Vistrel"), {});
  ASSERT_TRUE(WaitFor([&] { return LogHas("Hardware Setup Completed"); }, 30s)) << Log();
  for (const char* line :
       {"Startup File: Found", "InitializePGRCamera: Device Name = Dragonfly2 DR2-13S2M",
        "InitializeCamera: PGR camera successfully initialized", "Begin Hardware Setup",
        "Camera connection succeeded"}) {
    EXPECT_TRUE(LogHas(line)) << line;
  }
  EXPECT_TRUE(vistrel.isRunning());
  EXPECT_FALSE(LogHas("****")) << Log();
}

TEST_F(VistrelTest, StartUpFailuresEndWithTheirExitCodesAndLogLines) {
  struct Case {
    const char* name;
    const char* cameras;
    int storedRow;
    const char* preload;
    int exitCode;
    const char* line;
  };
  const Case cases[] = {
      {"another exchange-library version", "Dragonfly2 DR2-13S2M", kRowDragonfly2Sxga,
       "libvistrel_test_sdk_version.so", 2, nullptr},
      {"no camera", "none", kRowDragonfly2Sxga, nullptr, 3,
       "**** InitializeCamera: SMX camera not initialized"},
      {"stored camera missing", "Dragonfly2 DR2-13S2M", kRowChameleon, nullptr, 6,
       "    Hardware Failed. Configuration canceled by user."},
      {"stored camera fails to connect", "SMX-11MX;fail=grab", kRowSumix, nullptr, 6,
       "    Hardware Failed. Current device present, but unable to connect."},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(DataFolder());
    PrepareDataFolder(c.storedRow);
    ::setenv("EYESIM_CAMERAS", c.cameras, 1);
    if (c.preload != nullptr) ::setenv("LD_PRELOAD", besideThisProgram(c.preload).c_str(), 1);
    ChildProcess vistrel(besideThisProgram("Vistrel"), {"-h"});
    ::unsetenv("LD_PRELOAD");
    EXPECT_EQ(vistrel.finish(60s), c.exitCode) << c.name;
    EXPECT_TRUE(LogHas("Vistrel exited with an error code of " + std::to_string(c.exitCode)))
        << c.name << "\n"
        << Log();
    if (c.line != nullptr) {
      EXPECT_TRUE(LogHas(c.line)) << c.name << "\n" << Log();
    }
  }
}

TEST_F(VistrelTest, ASecondCopyEndsAtOnceAndBringsTheFirstToTheFront) {
  // A display of this test's own, so that no other test's windows take part.
  platform::x11test::PrivateXServer server(800, 600);
  ASSERT_FALSE(server.name().empty()) << server.failure();
  ::setenv("DISPLAY", server.name().c_str(), 1);
  PrepareDataFolder(kRowDragonfly2Sxga);
  ChildProcess first(besideThisProgram("Vistrel"), {});
  platform::X11Display display(server.name());
  ASSERT_TRUE(display.isOpen());
  platform::WindowId firstWindow = platform::kNoWindow;
  ASSERT_TRUE(WaitFor(
      [&] {
        firstWindow = platform::findTopLevelWindowByTitle(display, "Vistrel");
        return firstWindow != platform::kNoWindow &&
               platform::activateWindow(display, firstWindow) == platform::X11Result::Ok;
      },
      30s))
      << Log();

  platform::x11test::TestWindow other(display.native());
  ASSERT_TRUE(other.mapAndWait());
  ASSERT_EQ(platform::activateWindow(display, other.id()), platform::X11Result::Ok);
  ASSERT_TRUE(WaitFor([&] { return platform::activeWindow(display) == other.id(); }, 5s));

  ChildProcess second(besideThisProgram("Vistrel"), {});
  EXPECT_EQ(second.finish(20s), 0);
  EXPECT_TRUE(WaitFor([&] { return platform::activeWindow(display) == firstWindow; }, 5s));
  EXPECT_TRUE(first.isRunning());
  // The second copy wrote nothing to the log: one session only.
  const std::string log = Log();
  EXPECT_EQ(log.find("Start of new session"), log.rfind("Start of new session"));
}

// Waits up to 30 s for the tracker's message (a window titled "Vistrel"), or its window of another
// title, to stand on the screen, not only to be made: a close request that comes before the box
// shows is lost, and the box would then wait for the person. kNoWindow when none came.
platform::WindowId WaitForMessageOnScreen(platform::X11Display& display,
                                          const std::string& title = "Vistrel") {
  platform::WindowId message = platform::kNoWindow;
  WaitFor(
      [&] {
        message = platform::findTopLevelWindowByTitle(display, title);
        if (message == platform::kNoWindow) return false;
        const auto placement = platform::windowPlacement(display, message);
        return placement && placement->viewable;
      },
      30s);
  return message;
}

// When its display goes away (the X server ends, as at a logout), the tracker shuts down as at
// its window's end (frame thread, camera, settings, log) and ends with exit code 12, never with
// Qt's bare exit or a crash, leaving no named object behind.
TEST_F(VistrelTest, WhenItsDisplayGoesAwayItShutsDownInOrderAndEndsWith12) {
  platform::x11test::PrivateXServer server(800, 600);
  ASSERT_FALSE(server.name().empty()) << server.failure();
  ::setenv("DISPLAY", server.name().c_str(), 1);
  PrepareDataFolder(kRowDragonfly2Sxga);
  ChildProcess vistrel(besideThisProgram("Vistrel"), {});
  {
    // Closed before the server ends, so this process has no connection to lose.
    platform::X11Display display(server.name());
    ASSERT_TRUE(display.isOpen());
    ASSERT_TRUE(WaitFor(
        [&] {
          return platform::findTopLevelWindowByTitle(display, "Vistrel") != platform::kNoWindow;
        },
        30s))
        << "waited 30 s for the main window\n"
        << Log();
  }
  ASSERT_TRUE(server.end()) << "waited 10 s for the X server to end";
  EXPECT_EQ(vistrel.finish(60s), 12) << "waited 60 s for the tracker to end\n" << Log();
  EXPECT_TRUE(LogHas("On Destroy Called")) << Log();
  EXPECT_TRUE(LogHas("The display went away: Vistrel ends with exit code 12")) << Log();
  // The exchange library's objects go with the tracker, as at a normal end: a client that comes
  // later finds no tracker's block.
  for (const std::filesystem::path& object : platform::testing::ipcLeftovers(prefix_)) {
    ADD_FAILURE() << "left behind: " << object;
  }
}

// The display goes away while the tracker still starts, under a message or dialog that stands in
// place of the main window: the tracker ends with exit code 12 and says why in its log, never
// with Qt's bare exit, under which the static destructors ran after those of the camera library
// it had loaded and crashed ("double free or corruption"). Nothing was set yet that a normal end
// would save: the start-up file stays as it was, and no named object is left behind.
TEST_F(VistrelTest, WhenItsDisplayGoesAwayDuringTheStartItEndsWith12AndChangesNothing) {
  struct Case {
    const char* what;
    const char* cameras;
    int storedRow;
    const char* title;  // of the window that shows when the display goes
  };
  const Case cases[] = {
      {"the message that no camera could be initialized", "none", kRowDragonfly2Sxga, "Vistrel"},
      {"the video hardware dialog, the stored camera missing", "Dragonfly2 DR2-13S2M",
       kRowChameleon, " Vistrel - Configure Video Hardware"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::x11test::PrivateXServer server(800, 600);
    ASSERT_FALSE(server.name().empty()) << server.failure();
    ::setenv("DISPLAY", server.name().c_str(), 1);
    ::setenv("EYESIM_CAMERAS", c.cameras, 1);
    std::filesystem::remove_all(DataFolder());
    PrepareDataFolder(c.storedRow);
    const std::string startupFile = ReadFileBytes(DataFolder() / kStartupFileName);
    ChildProcess vistrel(besideThisProgram("Vistrel"), {});
    {
      // Closed before the server ends, so this process has no connection to lose.
      platform::X11Display display(server.name());
      ASSERT_TRUE(display.isOpen());
      ASSERT_NE(WaitForMessageOnScreen(display, c.title), platform::kNoWindow)
          << "waited 30 s for \"" << c.title << "\" on the screen\n"
          << Log();
    }
    ASSERT_TRUE(server.end()) << "waited 10 s for the X server to end";
    EXPECT_EQ(vistrel.finish(60s), 12) << "waited 60 s for the tracker to end\n" << Log();
    EXPECT_TRUE(LogHas("The display went away: Vistrel ends with exit code 12")) << Log();
    EXPECT_EQ(ReadFileBytes(DataFolder() / kStartupFileName), startupFile);
    for (const std::filesystem::path& object : platform::testing::ipcLeftovers(prefix_)) {
      ADD_FAILURE() << "left behind: " << object;
    }
  }
}

// The display goes away at a moment of the start: before the tracker reaches it (Qt cannot
// connect; it aborted), or when the log tells that the start has reached a step (the frame
// thread and the user-interface thread then share the exchange library's watch of the screen
// size, on which one of them found the loss and the other waited for ever in Xlib). The tracker
// always ends, with exit code 12. A display gone before the start is one no server serves: the
// number of a server that ended may be taken at once by another test's new server.
TEST_F(VistrelTest, WhenItsDisplayGoesAwayAtAMomentOfTheStartItEndsWith12) {
  struct Case {
    const char* moment;
    const char* logLine;  // the display goes once the log has it; nullptr: before the start
  };
  const Case cases[] = {
      {"before the tracker reaches the display", nullptr},
      {"once the start is under way", "Start of new session"},
      {"as the camera is set up", "Begin Hardware Setup"},
      {"once the camera is set up, as the frame thread and the main window start",
       "Hardware Setup Completed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    platform::x11test::PrivateXServer server(800, 600);
    ASSERT_FALSE(server.name().empty()) << server.failure();
    ::setenv("DISPLAY", c.logLine != nullptr ? server.name().c_str() : ":65000", 1);
    std::filesystem::remove_all(DataFolder());
    PrepareDataFolder(kRowDragonfly2Sxga);
    ChildProcess vistrel(besideThisProgram("Vistrel"), {});
    if (c.logLine != nullptr) {
      ASSERT_TRUE(WaitFor([&] { return LogHas(c.logLine); }, 30s))
          << "waited 30 s for \"" << c.logLine << "\" in the log\n"
          << Log();
      ASSERT_TRUE(server.end()) << "waited 10 s for the X server to end";
    }
    EXPECT_EQ(vistrel.finish(30s), 12) << "waited 30 s for the tracker to end\n" << Log();
    if (c.logLine != nullptr) {
      EXPECT_TRUE(LogHas("The display went away: Vistrel ends with exit code 12")) << Log();
    }
    for (const std::filesystem::path& object : platform::testing::ipcLeftovers(prefix_)) {
      ADD_FAILURE() << "left behind: " << object;
    }
  }
}

// Puts, as another user of the computer, an object of `mode` under this user's name of the
// named object `name` of `kind` in /dev/shm; "ok" or what failed.
std::string PlantAsOtherUser(platform::IpcKind kind, const char* name, mode_t mode) {
  const std::string posixName = platform::ipcName(kind, name).value();
  platform::testing::OtherUserProcess planter([&] {
    const int fd = shm_open(posixName.c_str(), O_RDWR | O_CREAT | O_EXCL, mode);
    const bool ok = fd >= 0 && fchmod(fd, mode) == 0 && ftruncate(fd, 4096) == 0;
    if (fd >= 0) close(fd);
    return std::string(ok ? "ok" : "not planted");
  });
  return planter.answer();
}

// Where the objects fall back to /dev/shm, another user of the computer put a block open to
// everyone under this user's name before the tracker started: the tracker neither joins nor
// changes it, runs on, and its log says whose it is.
TEST_F(VistrelTest, ABlockOfAnotherUserIsRefusedAndTheLogSaysWhoseItIs) {
  if (!platform::testing::OtherUserProcess::canSwitchUser()) {
    GTEST_SKIP() << "needs root to act as another user";
  }
  const platform::testing::SharedMemoryFallback fallback;
  if (!fallback.inEffect()) GTEST_SKIP() << "this user's objects live in /run/user";
  const std::string path =
      "/dev/shm" + platform::ipcName(platform::IpcKind::Section, "SondrelAPIDLL").value();
  ASSERT_EQ(PlantAsOtherUser(platform::IpcKind::Section, "SondrelAPIDLL", 0666), "ok");
  PrepareDataFolder(kRowDragonfly2Sxga);
  {
    ChildProcess vistrel(besideThisProgram("Vistrel"), {"-h"});
    ASSERT_TRUE(WaitFor([&] { return LogHas("Hardware Setup Completed"); }, 30s)) << Log();
    EXPECT_TRUE(LogHas("**** The shared block is not used: " + path + " is a file of user 65534"))
        << Log();
    EXPECT_TRUE(vistrel.isRunning());
  }
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << "the other user's object was removed";
  EXPECT_EQ(info.st_size, 4096) << "the other user's object was changed";
  unlink(path.c_str());
}

// With a run-time folder of the person's own, another user's private object put first under
// the name of the tracker mark in /dev/shm is in nobody's way: the tracker starts.
TEST_F(VistrelTest, ATrackerMarkAnotherUserPutInSharedMemoryDoesNotStopTheStart) {
  if (!platform::testing::OtherUserProcess::canSwitchUser()) {
    GTEST_SKIP() << "needs root to act as another user";
  }
  const std::filesystem::path runtime = folder_ / "runtime";
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  platform::testing::ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime.c_str());
  const std::string path =
      "/dev/shm" + platform::ipcName(platform::IpcKind::Mutex, "{Sondrel}-{Morvane}").value();
  ASSERT_EQ(PlantAsOtherUser(platform::IpcKind::Mutex, "{Sondrel}-{Morvane}", 0600), "ok");
  PrepareDataFolder(kRowDragonfly2Sxga);
  {
    ChildProcess vistrel(besideThisProgram("Vistrel"), {"-h"});
    EXPECT_TRUE(WaitFor([&] { return LogHas("Hardware Setup Completed"); }, 30s))
        << "waited 30 s for the tracker to set its camera up\n"
        << Log();
  }
  unlink(path.c_str());
}

// Where the objects fall back to /dev/shm, whatever stands at the tracker mark's name and is not
// the tracker's own (another user's private object, a folder of the user's) stops the start: the
// person is told on the screen and in the log what it is and whose, and the tracker ends with
// exit code 11, never quietly as if another tracker ran. So does a run's prefix too long for the
// names, with which no tracker could be told from another.
TEST_F(VistrelTest, NamesTheTrackerCannotUseAreToldOnTheScreenAndInTheLog) {
  const platform::testing::SharedMemoryFallback fallback;
  if (!fallback.inEffect()) GTEST_SKIP() << "this user's objects live in /run/user";
  const std::string markPath =
      "/dev/shm" + platform::ipcName(platform::IpcKind::Mutex, "{Sondrel}-{Morvane}").value();
  struct Case {
    const char* what;
    bool needsOtherUser;
    std::function<std::string()> prepare;  // "ok" or what failed
    std::string told;                      // the log's line
  };
  const Case cases[] = {
      {"another user's object at the mark", true,
       [] { return PlantAsOtherUser(platform::IpcKind::Mutex, "{Sondrel}-{Morvane}", 0600); },
       "**** Vistrel cannot start: its tracker mark is not its own: " + markPath +
           " is a file of user 65534 (mode 0600)"},
      {"a folder at the mark", false,
       [&] { return std::string(mkdir(markPath.c_str(), 0700) == 0 ? "ok" : "not made"); },
       "**** Vistrel cannot start: its tracker mark is not its own: " + markPath +
           " is a folder of user " + std::to_string(geteuid()) + " (mode 0700)"},
      {"a prefix too long", false,
       [] {
         ::setenv("MORVANE_IPC_PREFIX",
                  platform::testing::runPrefixFollowedBy(std::string(300, 'p')).c_str(), 1);
         return std::string("ok");
       },
       "**** Vistrel cannot start: the run's prefix MORVANE_IPC_PREFIX (" +
           std::to_string(platform::testing::runPrefixFollowedBy(std::string(300, 'p')).size()) +
           " characters) is too long for the names of its objects"},
  };
  PrepareDataFolder(kRowDragonfly2Sxga);
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsOtherUser && !platform::testing::OtherUserProcess::canSwitchUser()) {
      skipped += std::string(skipped.empty() ? "" : ", ") + c.what;
      continue;
    }
    std::filesystem::remove(DataFolder() / "Log.txt");
    ASSERT_EQ(c.prepare(), "ok");
    ChildProcess vistrel(besideThisProgram("Vistrel"), {});
    ::setenv("MORVANE_IPC_PREFIX", prefix_.c_str(), 1);
    const platform::WindowId message = WaitForMessageOnScreen(display);
    ASSERT_NE(message, platform::kNoWindow) << "waited 30 s for the tracker's message on the "
                                               "screen\n"
                                            << Log();
    EXPECT_TRUE(LogHas(c.told)) << Log();
    ASSERT_EQ(platform::requestWindowClose(display, message), platform::X11Result::Ok);
    EXPECT_EQ(vistrel.finish(30s), 11) << "waited 30 s for the tracker to end\n" << Log();
    EXPECT_TRUE(LogHas("Vistrel exited with an error code of 11")) << Log();
    std::error_code ignored;
    std::filesystem::remove(markPath, ignored);
    // The refused start leaves none of the names it made behind.
    EXPECT_TRUE(platform::testing::ipcLeftovers(prefix_).empty());
  }
  if (!skipped.empty()) GTEST_SKIP() << "needs root to act as another user: " << skipped;
}

// Where the objects fall back to /dev/shm, a folder at the name of the exchange's shared block
// leaves the tracker without clients: it runs, and says so on the screen and in the log, with
// what stands there and whose.
TEST_F(VistrelTest, ABlockThatIsNotTheTrackersOwnIsToldOnTheScreenAndTheTrackerRunsOn) {
  const platform::testing::SharedMemoryFallback fallback;
  if (!fallback.inEffect()) GTEST_SKIP() << "this user's objects live in /run/user";
  const std::string path =
      "/dev/shm" + platform::ipcName(platform::IpcKind::Section, "SondrelAPIDLL").value();
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  PrepareDataFolder(kRowDragonfly2Sxga);
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  {
    ChildProcess vistrel(besideThisProgram("Vistrel"), {});
    const platform::WindowId message = WaitForMessageOnScreen(display);
    ASSERT_NE(message, platform::kNoWindow) << "waited 30 s for the tracker's message on the "
                                               "screen\n"
                                            << Log();
    EXPECT_TRUE(
        LogHas("**** Vistrel runs, but no other program can reach it: its shared block is "
               "not its own: " +
               path + " is a folder of user " + std::to_string(geteuid()) + " (mode 0700)"))
        << Log();
    ASSERT_EQ(platform::requestWindowClose(display, message), platform::X11Result::Ok);
    EXPECT_TRUE(WaitFor([&] { return LogHas("Hardware Setup Completed"); }, 30s))
        << "waited 30 s for the tracker to go on and set its camera up\n"
        << Log();
    EXPECT_TRUE(vistrel.isRunning());
  }
  rmdir(path.c_str());
}

TEST_F(VistrelTest, AnUnusableMachineWideDataFolderFallsBackToTheUsersOwn) {
  // The machine-wide root is replaced inside a private mount namespace by a folder in which a
  // file stands where "Morvane" should be a folder.
  ChildProcess probe("/usr/bin/unshare", {"-m", "true"});
  if (probe.finish(10s) != 0) GTEST_SKIP() << "no private mount namespace here";
  const std::filesystem::path machineWide = folder_ / "var-lib";
  const std::filesystem::path users = folder_ / "local";
  std::filesystem::create_directories(machineWide);
  test::WriteFileBytes(machineWide / "Morvane", "not a folder\n");
  ::unsetenv("MORVANE_DATA_DIR");
  ::setenv("XDG_DATA_HOME", users.c_str(), 1);
  ::setenv("EYESIM_CAMERAS", "none", 1);
  const std::string script = "mount --bind '" + machineWide.string() + "' /var/lib && exec '" +
                             besideThisProgram("Vistrel") + "' -h";
  ChildProcess vistrel("/usr/bin/unshare", {"-m", "sh", "-c", script});
  EXPECT_EQ(vistrel.finish(60s), 3);
  const std::string log = ReadFileBytes(users / "Morvane" / "Vistrel" / "Log.txt");
  EXPECT_NE(log.find("Vistrel exited with an error code of 3"), std::string::npos) << log;
  EXPECT_TRUE(std::filesystem::is_regular_file(machineWide / "Morvane"));
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace vistrel
