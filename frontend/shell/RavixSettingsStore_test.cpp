// Ravix as a real process keeping the person's profile whole while others act on its files: a
// click-method hot-key press writes the profile once, by itself, so a kill -9 right after that
// write leaves one click method; the next start removes what the killed one left and keeps
// nothing of the settings in the run-time folder; a cleaner of the run-time folder cuts nothing;
// another program's edit, saved by rename or in place right after a press, or written in two
// parts with a press between them, is kept whole beside Ravix's change; a start on a profile
// another program is still writing waits for it, and one that gave up waiting takes the profile
// once written, its hot keys included; a press right before the display goes away is on disk. A
// start that ends at once for another copy makes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <array>
#include <cstring>
#include <functional>
#include <thread>

#include "FileWrites.h"
#include "RavixProcessTesting.h"
#include "RavixSettingsTesting.h"
#include "PrivateXServer.h"
#include "platform/DataFolders.h"
#include "platform/InstanceLock.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;
using testing::clickMethodChanges;
using testing::contentsOf;
using testing::expectOneClickMethod;
using testing::FileWrites;
using testing::keysLost;
using testing::kToggleHotKey;
using testing::namesIn;
using testing::OwnWorld;
using testing::pollUntil;
using testing::pressToggle;
using testing::ProgramProcess;
using testing::settingsIn;
using testing::settingsLog;
using testing::writeByRename;
using testing::writeInPlace;
using testing::writeProfile;

// What Ravix logs when it finds a settings file that another program is writing...
const QString kBeingWritten = QStringLiteral("is being written by another program");
// ...and when its start waits for one.
const QString kWaitedFor = QStringLiteral("is being written by another program: Ravix waits");

// A world with a person's profile, whose writes are counted.
class RavixSettingsStoreTest : public ::testing::Test {
 protected:
  // Starts Ravix and waits until it has stopped writing the profile after its start; with the
  // test failed (check HasFatalFailure) when it did not.
  void startAndWaitForQuiet(ProgramProcess& ravix) {
    testing::startRavixAndWaitForTheHub(ravix, world);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for Ravix to stop writing after its start";
  }

  // Another program empties the profile, writes `text` up to `cut` and holds it open; then Ravix
  // starts. With the test failed (check HasFatalFailure) when it could not.
  void startOnAProfileBeingWritten(QFile& writer, const QByteArray& text, qsizetype cut,
                                   ProgramProcess& ravix) {
    writer.setFileName(profile);
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(writer.write(text.left(cut)), cut);
    writer.flush();
    ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
  }

  static void endWithSigterm(ProgramProcess& ravix) {
    ::kill(static_cast<pid_t>(ravix.pid()), SIGTERM);
    EXPECT_EQ(ravix.waitForExit(30s), 0) << "waited 30 s for Ravix to end on SIGTERM";
  }

  OwnWorld world;
  const QString profile = writeProfile(world);  // before its writes are watched
  FileWrites writes{profile};
};

TEST_F(RavixSettingsStoreTest,
       APressWritesTheProfileOnceAndAKillAfterThatWriteLeavesOneClickMethod) {
  {
    ProgramProcess ravix;
    startAndWaitForQuiet(ravix);
    if (HasFatalFailure()) return;

    // Nobody calls a sync: the running program writes the press's change by itself, once.
    const int before = writes.count();
    pressToggle(world);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for the press's writes to end";
    EXPECT_EQ(writes.count() - before, 1)
        << "a click-method hot-key press wrote the profile " << writes.count() - before << " times";
    EXPECT_EQ(settingsIn(profile).value(QStringLiteral("Eye_Dwell/enable_eye_dwell_click")), "true")
        << "the press's change did not reach the profile";

    // Aimed: killed the moment the next press's first write lands.
    std::thread press([] { testing::pressHotKey(kToggleHotKey); });
    const bool killed = writes.killAtNextWrite(static_cast<pid_t>(ravix.pid()), 10000ms);
    press.join();
    ASSERT_TRUE(killed) << "waited 10 s for the press's first write";
    ravix.waitForExit(10s);
  }
  expectOneClickMethod(profile);

  // A new file a crash left beside the profile goes at the next start, and nothing of the
  // settings is kept in the run-time folder; the profile still has one click method.
  const QString profileFolder = QFileInfo(profile).absolutePath();
  const QString runFolder = world.filePath(QStringLiteral("run"));
  QFile leftNew(profile + QStringLiteral(".new-left1"));
  ASSERT_TRUE(leftNew.open(QIODevice::WriteOnly));
  leftNew.close();
  ProgramProcess ravix;
  startAndWaitForQuiet(ravix);
  if (HasFatalFailure()) return;
  EXPECT_EQ(namesIn(profileFolder, QStringLiteral("Ravix.ini.new-")).join(' ').toStdString(), "");
  EXPECT_EQ(namesIn(runFolder, QStringLiteral("ravix-settings-")).join(' ').toStdString(), "")
      << "settings are kept in the run-time folder";
  EXPECT_FALSE(world.logText().contains(QStringLiteral("Click Method shows None")));
  expectOneClickMethod(profile);
  endWithSigterm(ravix);
}

TEST_F(RavixSettingsStoreTest, ACleanerRemovingRavixsRunTimeFoldersCutsNothingFromTheProfile) {
  ProgramProcess ravix;
  startAndWaitForQuiet(ravix);
  if (HasFatalFailure()) return;
  const QString runFolder = world.filePath(QStringLiteral("run"));
  const struct {
    const char* name;
    std::function<void(const QString& folder)> clean;
  } cases[] = {
      {"the folders", [](const QString& folder) { QDir(folder).removeRecursively(); }},
      {"the files in them",
       [](const QString& folder) {
         QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         while (files.hasNext()) QFile::remove(files.next());
       }},
  };
  const char* method = "true";  // Eye_Dwell/enable_eye_dwell_click after the press
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QMap<QString, QString> before = settingsIn(profile);
    for (const QString& name : namesIn(runFolder, QStringLiteral("ravix-settings-"))) {
      c.clean(QDir(runFolder).filePath(name));
    }
    pressToggle(world);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for the press's writes to end";
    const QMap<QString, QString> after = settingsIn(profile);
    EXPECT_EQ(keysLost(before, after).join(' ').toStdString(), "")
        << contentsOf(profile).toStdString() << settingsLog(world);
    EXPECT_EQ(after.value(QStringLiteral("Eye_Dwell/enable_eye_dwell_click")), method)
        << "the press's own change was lost";
    method = std::strcmp(method, "true") == 0 ? "false" : "true";
  }
  endWithSigterm(ravix);
}

TEST_F(RavixSettingsStoreTest, AnotherProgramsEditAroundAPressIsKeptWhole) {
  ProgramProcess ravix;
  startAndWaitForQuiet(ravix);
  if (HasFatalFailure()) return;

  // Each edit adds a group of its own and changes a key Ravix does not touch.
  const auto edited = [&](QByteArray text, const char* name) {
    const QByteArray by = settingsIn(profile).value(QStringLiteral("Scrolling/edited_by")).toUtf8();
    text.replace("edited_by=" + by + '\n', QByteArray("edited_by=") + name + '\n');
    return text + "\n[Editor_" + name + "]\nnote=" + name + "\n";
  };
  const struct {
    const char* name;
    std::function<void(const QByteArray& text)> edit;  // runs right after a press
  } cases[] = {
      {"by_rename", [&](const QByteArray& text) { writeByRename(profile, text); }},
      {"in_place", [&](const QByteArray& text) { writeInPlace(profile, text); }},
      {"in_two_parts",
       [&](const QByteArray& text) {
         // Cut in a line, the rest once the person pressed the hot key and Ravix found the
         // file being written.
         const int waitsBefore = world.logText().count(kBeingWritten);
         QFile file(profile);
         ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
         const qsizetype half = text.indexOf("note=in_two_parts") + 3;
         ASSERT_EQ(file.write(text.left(half)), half);
         file.flush();
         testing::pressHotKey(kToggleHotKey);
         ASSERT_TRUE(pollUntil(
             [&] { return world.logText().count(kBeingWritten) > waitsBefore; }, 10s))
             << "waited 10 s for Ravix to find the profile being written";
         ASSERT_EQ(file.write(text.mid(half)), text.size() - half);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray theirs = edited(contentsOf(profile), c.name);
    const QMap<QString, QString> keysBefore = settingsIn(profile);
    const int before = clickMethodChanges(world);
    if (std::strcmp(c.name, "in_two_parts") != 0) testing::pressHotKey(kToggleHotKey);
    c.edit(theirs);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pollUntil([&] { return clickMethodChanges(world) > before; }, 10s))
        << "waited 10 s for Ravix to answer the click-method hot key";
    ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for the writes to end";
    const QMap<QString, QString> after = settingsIn(profile);
    EXPECT_EQ(keysLost(keysBefore, after).join(' ').toStdString(), "")
        << contentsOf(profile).toStdString() << settingsLog(world);
    EXPECT_EQ(after.value(QStringLiteral("Scrolling/edited_by")), c.name)
        << "the other program's change of a key was lost\n"
        << settingsLog(world);
    EXPECT_EQ(after.value(QStringLiteral("Editor_%1/note").arg(QLatin1String(c.name))), c.name)
        << "the other program's new group was lost\n"
        << settingsLog(world);
    expectOneClickMethod(profile);
  }
  endWithSigterm(ravix);
}

TEST_F(RavixSettingsStoreTest, AStartOnAProfileAnotherProgramIsWritingWaitsForItAndKeepsItWhole) {
  // Another program has emptied the profile and written part of its new text, cut in a line,
  // and still holds it open when Ravix starts.
  const QByteArray theirs = contentsOf(profile) + "\n[Theirs]\nnote=kept whole\n";
  const QMap<QString, QString> keysBefore = settingsIn(profile);
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  QFile writer;
  ProgramProcess ravix;
  const qsizetype half = theirs.indexOf("enable_blink_click") + 5;
  startOnAProfileBeingWritten(writer, theirs, half, ravix);
  if (HasFatalFailure()) return;
  // Said by the start's wait, which takes the file itself once written (the store's thread, which
  // may have seen it first, says only that it is being written).
  ASSERT_TRUE(pollUntil([&] { return world.logText().contains(kWaitedFor); }, 30s))
      << "waited 30 s for Ravix to wait for its profile being written\n"
      << world.logText().toStdString();
  ASSERT_EQ(writer.write(theirs.mid(half)), theirs.size() - half);
  writer.close();
  // Read by the start's wait, or by the store's thread when it found the file being written
  // before that wait began (the store follows the profile once before the log is open).
  ASSERT_TRUE(pollUntil(
      [&] {
        const QString log = world.logText();
        return log.contains(QStringLiteral("is written: Ravix has read it")) ||
               log.contains(QStringLiteral("was changed by another program: its changes are kept"));
      },
      30s))
      << "waited 30 s for Ravix to read its profile once written\n"
      << settingsLog(world);
  ASSERT_NE(testing::waitForWindow(display, "Ravix hot spot", 90s), platform::kNoWindow)
      << "waited 90 s for the hot spots";
  ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for Ravix to stop writing after its start";
  // The hot key bound in the part written last still works.
  pressToggle(world);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for the press's writes to end";
  const QMap<QString, QString> after = settingsIn(profile);
  EXPECT_EQ(keysLost(keysBefore, after).join(' ').toStdString(), "") << settingsLog(world);
  EXPECT_EQ(after.value(QStringLiteral("Theirs/note")), "kept whole") << settingsLog(world);
  expectOneClickMethod(profile);
  endWithSigterm(ravix);
}

TEST_F(RavixSettingsStoreTest, AProfileWrittenLongAfterTheStartBringsItsHotKeysWhenTaken) {
  // Another program has emptied the profile and written the part before its hot keys, and holds
  // it open past the time a start waits for it.
  const QByteArray theirs = contentsOf(profile) + "\n[Theirs]\nnote=kept whole\n";
  const qsizetype beforeHotKeys = theirs.indexOf("[HotKeys]");
  ASSERT_GT(beforeHotKeys, 0) << theirs.toStdString();
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";
  QFile writer;
  ProgramProcess ravix;
  startOnAProfileBeingWritten(writer, theirs, beforeHotKeys, ravix);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pollUntil(
      [&] { return world.logText().contains(QStringLiteral("Ravix starts without it")); }, 60s))
      << "waited 60 s for Ravix to start without the profile being written\n"
      << settingsLog(world);
  // The hot keys are read as the toolbar is shown.
  ASSERT_TRUE(
      pollUntil([&] { return world.logText().contains(QStringLiteral("Hub::showToolbar")); }, 90s))
      << "waited 90 s for the Hub to show its toolbar";
  ASSERT_NE(testing::waitForWindow(display, "Ravix hot spot", 90s), platform::kNoWindow)
      << "waited 90 s for the hot spots";
  ASSERT_EQ(writer.write(theirs.mid(beforeHotKeys)), theirs.size() - beforeHotKeys);
  writer.close();
  ASSERT_TRUE(pollUntil(
      [&] { return world.logText().contains(QStringLiteral("The hot keys were read again")); },
      30s))
      << "waited 30 s for Ravix to read its hot keys from the profile once written\n"
      << settingsLog(world);
  ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for Ravix to stop writing the profile";
  // The hot key bound only in the part written last works.
  pressToggle(world);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for the press's writes to end";
  EXPECT_EQ(settingsIn(profile).value(QStringLiteral("Theirs/note")), "kept whole")
      << settingsLog(world);
  expectOneClickMethod(profile);
  endWithSigterm(ravix);
}

TEST_F(RavixSettingsStoreTest, APressRightBeforeTheDisplayGoesAwayIsOnDisk) {
  platform::x11test::PrivateXServer server(1024, 768);
  ASSERT_FALSE(server.name().empty()) << server.failure();
  const QProcessEnvironment onThatDisplay = testing::onDisplay(server.name());
  ProgramProcess ravix;
  testing::startRavixAndWaitForTheHub(ravix, world, onThatDisplay);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(writes.waitForQuiet()) << "waited 30 s for Ravix to stop writing after its start";
  const QString clickBefore = settingsIn(profile).value(QStringLiteral("Blink/enable_blink_click"));
  // The press, and the display gone the moment Ravix says it changed the click method.
  const int before = clickMethodChanges(world);
  testing::pressHotKey(kToggleHotKey, onThatDisplay);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pollUntil([&] { return clickMethodChanges(world) > before; }, 10s))
      << "waited 10 s for Ravix to answer the click-method hot key";
  ASSERT_TRUE(server.end()) << "waited 10 s for the X server to end";
  ravix.waitForExit(60s);
  EXPECT_NE(settingsIn(profile).value(QStringLiteral("Blink/enable_blink_click")), clickBefore)
      << "the change Ravix announced is not in the profile\n"
      << settingsLog(world);
  expectOneClickMethod(profile);
}

TEST_F(RavixSettingsStoreTest, AStartThatEndsAtOnceForAnotherCopyMakesNothingInTheRunTimeFolder) {
  const QString runFolder = QString::fromStdString(platform::runtimeRoot().string());
  ASSERT_FALSE(runFolder.isEmpty()) << "no run-time folder";
  // Another copy holds the instance lock.
  const platform::InstanceLock held = platform::InstanceLock::acquire("Ravix.exe.lock");
  ASSERT_TRUE(held.isHeld());
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(::inotify_add_watch(watch, qPrintable(runFolder), IN_CREATE), 0);
  ProgramProcess ravix;
  ASSERT_TRUE(ravix.start(QStringLiteral("Ravix"), {QStringLiteral("-v")}));
  EXPECT_EQ(ravix.waitForExit(60s), 0) << "waited 60 s for the start to end";
  EXPECT_TRUE(world.logText().contains(QStringLiteral("Already running!")));
  QStringList made;
  alignas(inotify_event) std::array<char, 4096> buffer{};
  for (ssize_t got; (got = ::read(watch, buffer.data(), buffer.size())) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->len > 0) made << QFile::decodeName(event->name);
    }
  }
  ::close(watch);
  EXPECT_EQ(made.filter(QStringLiteral("ravix-settings-")).join(' ').toStdString(), "")
      << "a start that only told the running copy made something in the run-time folder";
}

}  // namespace
}  // namespace ravix
