// Ravix as a real process keeping every settings file whole while the machine works against it:
// an editor's save by rename that lands while Ravix is writing the profile is merged, not
// overwritten; a cleaner removing files from the run-time folder and beside the settings files
// every 20 ms while the person presses the click-method toggle turns the click method the right
// way at every press, never changes a setting to its default, and cuts no key from an
// organisation-wide file that was missing when Ravix started and another program wrote later;
// a full disk holds up no change that the disk that holds it can take, and a change the disk
// cannot take is logged as not written, told, and written once there is room again.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FileWrites.h"
#include "RavixProcessTesting.h"
#include "RavixSettingsTesting.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::contentsOf;
using testing::expectOneClickMethod;
using testing::FileWrites;
using testing::keysLost;
using testing::kToggleHotKey;
using testing::OwnWorld;
using testing::pollUntil;
using testing::pressToggle;
using testing::ProgramProcess;
using testing::settingsIn;
using testing::settingsLog;
using testing::writeByRename;
using testing::writeProfile;

const QString kBlinkKey = QStringLiteral("Blink/enable_blink_click");
constexpr const char* kTrayMenuHotKey = "Ctrl+Alt+M";

// Ravix's new file beside a settings file, made and written before it is renamed to the name.
bool isRavixsNewFile(const QString& name, const QString& settingsFile) {
  return name.startsWith(QFileInfo(settingsFile).fileName() + QStringLiteral(".new-"));
}

void endWithSigterm(ProgramProcess& ravix) {
  ::kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
  EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for Ravix to end on SIGTERM";
}

// Starts Ravix in `world` and waits until it has stopped writing `writes`'s file after its start;
// with the test failed (check HasFatalFailure) when it did not.
void startAndWaitForQuiet(ProgramProcess& ravix, const OwnWorld& world, FileWrites& writes) {
  testing::startRavixAndWaitForTheHub(ravix, world);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for Ravix to stop writing after its start";
}

// An editor that saves the profile by rename the moment Ravix begins a write of it (Ravix's new
// file appears beside it), once each time it is armed: the save lands while Ravix is writing.
// Each save adds a key of its own, Editor/save_<n>, to the text it finds at the name.
class EditorInsideRavixsWrite {
 public:
  explicit EditorInsideRavixsWrite(const QString& profile)
      : profile_(profile), watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    ::inotify_add_watch(watch_, qPrintable(QFileInfo(profile).absolutePath()), IN_CREATE);
    thread_ = std::thread([this] { run(); });
  }
  ~EditorInsideRavixsWrite() {
    stop_ = true;
    thread_.join();
    ::close(watch_);
  }
  EditorInsideRavixsWrite(const EditorInsideRavixsWrite&) = delete;
  EditorInsideRavixsWrite& operator=(const EditorInsideRavixsWrite&) = delete;

  void arm() { armed_ = true; }
  int saves() const { return saves_; }
  // Why a save could not be made; empty when every one was.
  std::string failure() const {
    const std::lock_guard lock(failureMutex_);
    return failure_;
  }

 private:
  void run() {
    alignas(inotify_event) std::array<char, 4096> buffer{};
    while (!stop_) {
      pollfd wait{watch_, POLLIN, 0};
      if (::poll(&wait, 1, 50) <= 0) continue;
      bool ravixWrites = false;
      for (ssize_t got; (got = ::read(watch_, buffer.data(), buffer.size())) > 0;) {
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
          if (event->len > 0 && isRavixsNewFile(QFile::decodeName(event->name), profile_)) {
            ravixWrites = true;
          }
        }
      }
      if (ravixWrites && armed_.exchange(false)) save(saves_ + 1);
    }
  }

  void save(int number) {
    QByteArray text = contentsOf(profile_);
    const QByteArray key = "save_" + QByteArray::number(number) + '=' +
                           QByteArray::number(number) + '\n';
    if (text.contains("[Editor]\n")) {
      text.replace("[Editor]\n", "[Editor]\n" + key);
    } else {
      text += "\n[Editor]\n" + key;
    }
    if (!writeByRename(profile_, text)) {
      const std::lock_guard lock(failureMutex_);
      failure_ = "save " + std::to_string(number) + " failed: " + std::strerror(errno);
    }
    saves_ = number;
  }

  const QString profile_;
  const int watch_;
  std::atomic<bool> armed_{false};
  std::atomic<bool> stop_{false};
  std::atomic<int> saves_{0};
  mutable std::mutex failureMutex_;
  std::string failure_;
  std::thread thread_;
};

TEST(RavixSettingsHazardsTest, AnEditorsSaveByRenameThatLandsWhileRavixWritesIsMerged) {
  OwnWorld world;
  const QString profile = writeProfile(world);
  FileWrites writes(profile);
  ProgramProcess ravix;
  startAndWaitForQuiet(ravix, world, writes);
  if (HasFatalFailure()) return;
  const QMap<QString, QString> before = settingsIn(profile);

  EditorInsideRavixsWrite editor(profile);
  constexpr int kPresses = 4;
  for (int press = 1; press <= kPresses; ++press) {
    SCOPED_TRACE("press " + std::to_string(press));
    editor.arm();
    pressToggle(world);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pollUntil([&] { return editor.saves() == press; }, 10s))
        << "waited 10 s for Ravix to begin writing the profile after the press";
  }
  ASSERT_EQ(editor.failure(), "");
  ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for the writes to end";

  const QMap<QString, QString> after = settingsIn(profile);
  QStringList lost;
  for (int save = 1; save <= kPresses; ++save) {
    const QString key = QStringLiteral("Editor/save_%1").arg(save);
    if (after.value(key) != QString::number(save)) lost << key;
  }
  EXPECT_EQ(lost.join(' ').toStdString(), "")
      << "the editor's saves that Ravix's write overwrote\n"
      << contentsOf(profile).toStdString() << settingsLog(world);
  EXPECT_EQ(keysLost(before, after).join(' ').toStdString(), "") << settingsLog(world);
  expectOneClickMethod(profile);
  endWithSigterm(ravix);
}

// A cleaner of temporary files: every file below `runFolder` but Ravix's log (which the test
// reads), and Ravix's new files beside each of `settingsFiles`; the number removed.
int removeTemporaryFiles(const QString& runFolder, const QStringList& settingsFiles) {
  int removed = 0;
  QDirIterator files(runFolder, QDir::Files | QDir::Hidden | QDir::System,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QString file = files.next();
    if (QFileInfo(file).fileName() != QLatin1String("Ravix_log.txt") && QFile::remove(file)) {
      ++removed;
    }
  }
  for (const QString& settingsFile : settingsFiles) {
    const QDir folder = QFileInfo(settingsFile).absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
      if (isRavixsNewFile(name, settingsFile) && QFile::remove(folder.filePath(name))) ++removed;
    }
  }
  return removed;
}

// That cleaner run every 20 ms on a thread of its own while the object lives.
class Cleaner {
 public:
  Cleaner(const QString& runFolder, const QStringList& settingsFiles)
      : thread_([this, runFolder, settingsFiles] {
          std::unique_lock lock(mutex_);
          while (!stopped_.wait_for(lock, 20ms, [this] { return stop_; })) {
            removed_ += removeTemporaryFiles(runFolder, settingsFiles);
          }
        }) {}
  ~Cleaner() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    stopped_.notify_all();
    thread_.join();
  }
  Cleaner(const Cleaner&) = delete;
  Cleaner& operator=(const Cleaner&) = delete;

  int removed() const { return removed_; }

 private:
  std::mutex mutex_;
  std::condition_variable stopped_;
  bool stop_ = false;
  std::atomic<int> removed_{0};
  std::thread thread_;  // last: started once the rest is made
};

const QString kFilterModeKey = QStringLiteral("EyeTracker/GazePointFilterMode");

TEST(RavixSettingsHazardsTest, ACleanerEvery20msWhilePressesComeLetsEachTurnTheRightWay) {
  OwnWorld world;
  const QString profile = writeProfile(world);
  {
    // The person's choice, not the device's default (which lets no dwell complete).
    QSettings chosen(profile, QSettings::IniFormat);
    chosen.setValue(kFilterModeKey, QStringLiteral("Smart"));
  }
  FileWrites writes(profile);
  ProgramProcess ravix;
  startAndWaitForQuiet(ravix, world, writes);
  if (HasFatalFailure()) return;
  const QMap<QString, QString> profileKeys = settingsIn(profile);

  {
    const Cleaner cleaner(world.filePath(QStringLiteral("run")),
                          {profile, world.systemSettingsFile()});
    bool blink = profileKeys.value(kBlinkKey) == QLatin1String("true");
    for (int press = 1; press <= 8; ++press) {
      blink = !blink;
      pressToggle(world);
      if (HasFatalFailure()) return;
      if (!pollUntil(
              [&] { return settingsIn(profile).value(kBlinkKey) == (blink ? "true" : "false"); },
              10s)) {
        ADD_FAILURE() << "waited 10 s for press " << press << " to turn blink clicking "
                      << (blink ? "on" : "off") << ": it went the wrong way or was lost\n"
                      << settingsLog(world);
        break;
      }
      if (settingsIn(profile).value(kFilterModeKey) != QLatin1String("Smart")) {
        ADD_FAILURE() << "press " << press << " changed " << kFilterModeKey.toStdString()
                      << " to its default\n"
                      << settingsLog(world);
        break;
      }
    }
  }
  ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for the writes to end";
  EXPECT_EQ(keysLost(profileKeys, settingsIn(profile)).join(' ').toStdString(), "")
      << contentsOf(profile).toStdString() << settingsLog(world);
  EXPECT_EQ(settingsIn(profile).value(kFilterModeKey), "Smart") << settingsLog(world);
  expectOneClickMethod(profile);
  endWithSigterm(ravix);
}

// Chooses "Show Tips" in the tray menu, by keys as a switch user would (the menu has its place
// without a tray too): Ravix writes the choice to the organisation-wide file. With the test failed
// (check HasFatalFailure) when a key could not be pressed.
void chooseShowTipsInTheTrayMenu(ProgramProcess& ravix) {
  using namespace std::chrono_literals;
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  const std::set<platform::WindowId> before = testing::viewableWindowsOf(display, ravix.pid());
  testing::pressHotKey(kTrayMenuHotKey);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(pollUntil(
      [&] {
        for (const platform::WindowId window : testing::viewableWindowsOf(display, ravix.pid())) {
          if (before.count(window) == 0) return true;
        }
        return false;
      },
      10s))
      << "waited 10 s for the tray menu";
  // About, Feedback, Help, Profiles, Extras, Edit INI File, Open Log File, Show Tips.
  for (int down = 0; down < 8; ++down) {
    testing::pressHotKey("Down");
    if (::testing::Test::HasFatalFailure()) return;
  }
  testing::pressHotKey("Return");
}

TEST(RavixSettingsHazardsTest,
     AnOrganisationWideFileMissingAtStartAndWrittenLaterLosesNoKeyToACleaner) {
  // A fresh data folder but for the person's profile: no organisation-wide file at start.
  OwnWorld world;
  const QString profile = writeProfile(world);
  testing::bindHotKey(world, QStringLiteral("show_system_tray_menu"), kTrayMenuHotKey);
  const QString organisationWide = world.systemSettingsFile();
  ASSERT_FALSE(QFileInfo::exists(organisationWide));
  FileWrites writes(profile);
  ProgramProcess ravix;
  startAndWaitForQuiet(ravix, world, writes);
  if (HasFatalFailure()) return;

  // An administrator's tool writes it by rename: what Ravix put there at its start, and settings
  // for the whole organisation. Once Ravix has taken it, a cleaner clears the temporary files,
  // and the person has Ravix change that file.
  const QString taken =
      QStringLiteral("The settings file %1 was changed by another program").arg(organisationWide);
  ASSERT_TRUE(writeByRename(organisationWide, contentsOf(organisationWide) +
                                                  "\n[Site]\nname=Ward 4\ncontact=front desk\n"));
  const QMap<QString, QString> organisationKeys = settingsIn(organisationWide);
  FileWrites organisationWrites(organisationWide);
  EXPECT_TRUE(pollUntil([&] { return world.logText().contains(taken); }, 10s))
      << "waited 10 s for Ravix to say it took the administrator's file\n"
      << settingsLog(world);
  removeTemporaryFiles(world.filePath(QStringLiteral("run")), {profile, organisationWide});
  chooseShowTipsInTheTrayMenu(ravix);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pollUntil([&] { return settingsIn(organisationWide).contains("Hub/show_tips"); }, 10s))
      << "waited 10 s for Ravix to write the choice of tips to the organisation-wide file\n"
      << settingsLog(world);
  ASSERT_TRUE(organisationWrites.waitForQuiet()) << "waited 30 s for the writes to end";
  EXPECT_EQ(keysLost(organisationKeys, settingsIn(organisationWide)).join(' ').toStdString(), "")
      << "keys cut from the organisation-wide file\n"
      << contentsOf(organisationWide).toStdString() << settingsLog(world);
  endWithSigterm(ravix);
}

// A small file system of its own mounted at a folder, to be filled to the last byte and given
// room again; unmounted when the object goes. Mounting needs root's rights (CAP_SYS_ADMIN).
class SmallDisk {
 public:
  explicit SmallDisk(const QString& folder) : folder_(folder) {
    if (!QDir().mkpath(folder)) {
      failure_ = "cannot make " + folder.toStdString();
      return;
    }
    if (::mount("tmpfs", qPrintable(folder), "tmpfs", MS_NOSUID | MS_NODEV,
                "size=2m,mode=0700") != 0) {
      failure_ = std::string("mount: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(qPrintable(folder_), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& failure() const { return failure_; }

  // Fills the file system until a write is refused for want of space; true when it was.
  bool fill() {
    const int fd = ::open(qPrintable(QDir(folder_).filePath(QStringLiteral(".filler"))),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    int error = 0;
    for (const std::size_t chunk : {std::size_t{65536}, std::size_t{4096}, std::size_t{1}}) {
      const std::vector<char> bytes(chunk, 'x');
      while (::write(fd, bytes.data(), chunk) > 0) {
      }
      error = errno;
    }
    ::close(fd);
    return error == ENOSPC;
  }
  // Room again.
  void makeRoom() { QFile::remove(QDir(folder_).filePath(QStringLiteral(".filler"))); }

 private:
  const QString folder_;
  bool mounted_ = false;
  std::string failure_;
};

TEST(RavixSettingsHazardsTest, AFullDiskLosesNoChange) {
  const struct {
    const char* name;
    bool profileOnTheFullDisk;  // else the run-time folder, and Ravix's log with it
  } cases[] = {
      {"the run-time folder is full", false},
      {"the profile's disk is full", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OwnWorld world;
    const QString profileFolder = QFileInfo(world.profileSettingsFile()).absolutePath();
    SmallDisk disk(c.profileOnTheFullDisk ? profileFolder : world.filePath(QStringLiteral("run")));
    if (!disk.mounted()) {
      GTEST_SKIP() << "a full disk is made of a small file system mounted for the test, which "
                      "this user may not mount ("
                   << disk.failure() << ")";
    }
    const QString profile = writeProfile(world);
    FileWrites writes(profile);
    ProgramProcess ravix;
    startAndWaitForQuiet(ravix, world, writes);
    if (HasFatalFailure()) return;

    const QString blinkBefore = settingsIn(profile).value(kBlinkKey);
    const QString blinkAfter = blinkBefore == QLatin1String("true") ? "false" : "true";
    ASSERT_TRUE(disk.fill()) << "the small file system took every byte written";
    if (!c.profileOnTheFullDisk) {
      // Nothing of the settings goes through the run-time folder: the change lands at once. The
      // log, on the full disk, cannot say that Ravix answered the press.
      testing::pressHotKey(kToggleHotKey);
      if (HasFatalFailure()) return;
      EXPECT_TRUE(pollUntil([&] { return settingsIn(profile).value(kBlinkKey) == blinkAfter; },
                            10s))
          << "waited 10 s for the press's change to reach the profile";
      disk.makeRoom();
      ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for the writes to end";
      EXPECT_EQ(settingsIn(profile).value(kBlinkKey).toStdString(), blinkAfter.toStdString());
      expectOneClickMethod(profile);
      endWithSigterm(ravix);
      continue;
    }
    pressToggle(world);
    if (HasFatalFailure()) return;
    const QString notWritten = QStringLiteral("Settings could not be saved to %1").arg(profile);
    const QString told = QStringLiteral("Tray message Ravix : Ravix could not save its settings to");
    EXPECT_TRUE(pollUntil(
        [&] { return world.logText().contains(notWritten) && world.logText().contains(told); },
        10s))
        << "waited 10 s for Ravix to log and tell that the change was not written\n"
        << settingsLog(world);
    EXPECT_EQ(settingsIn(profile).value(kBlinkKey).toStdString(), blinkBefore.toStdString())
        << "the profile changed on a full disk";
    disk.makeRoom();
    EXPECT_TRUE(
        pollUntil([&] { return settingsIn(profile).value(kBlinkKey) == blinkAfter; }, 10s))
        << "waited 10 s for the change to be written once the disk had room\n"
        << settingsLog(world);
    expectOneClickMethod(profile);
    endWithSigterm(ravix);
  }
}

}  // namespace
}  // namespace ravix
