// Tests of the hook settings: what the library receives from an empty profile and which keys are
// written back, the blink cancel time, where setSetting stores a value, a second reading, and that
// none of its writes goes through a link put in place of the profile.
#include "HookSettings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <functional>

#include "ProgramSettings.h"
#include "SettingsCommit.h"
#include "SettingsStore.h"

namespace ravix {
namespace {

// Stands in for the hook library: each switch or call is written to `calls` as one text line, so a
// test can look up exact calls, and each number set is kept in `values`.
class RecordingLibrary : public HookLibraryControls {
 public:
  void setMouseHook(bool on) override { calls << QString("mouse hook %1").arg(on); }
  void setTouchScreenHook(bool on) override { calls << QString("touch hook %1").arg(on); }
  int setValue(const QByteArray& name, double value) override {
    const QString key = QString::fromLatin1(name);
    // A value above its limit is refused with kOutOfRange and leaves the held value untouched;
    // written as !(value <= limit), a NaN is refused too.
    if (refuseAbove.contains(key) && !(value <= refuseAbove.value(key))) return kOutOfRange;
    values[key] = value;
    return 0;
  }
  int getValue(const QByteArray& name, double& value) override {
    // A name the library was never given reads as 0.0 and still reports success.
    value = values.value(QString::fromLatin1(name), 0.0);
    return 0;
  }
  void setEventQueue(int event, int queue) override {
    calls << QString("event queue %1 %2").arg(event).arg(queue);
  }
  void setBlinkClickSounds(bool on) override { calls << QString("blink sounds %1").arg(on); }
  void setDwellClickSounds(bool on) override { calls << QString("dwell sounds %1").arg(on); }
  void setDwellMovementLock(bool on) override { calls << QString("movement lock %1").arg(on); }
  void disableExeDwell(const QByteArray& exe) override {
    calls << "no dwell " + QString::fromLocal8Bit(exe);
  }
  void setOutputRect(int l, int t, int r, int b) override {
    calls << QString("output %1 %2 %3 %4").arg(l).arg(t).arg(r).arg(b);
  }
  void setEyesToUseForEvent(int eyes, int event) override {
    calls << QString("eyes %1 for %2").arg(eyes).arg(event);
  }
  void setGazeBoundary(double l, double t, double r, double b) override {
    calls << QString("boundary %1 %2 %3 %4").arg(l).arg(t).arg(r).arg(b);
  }
  void setEyeClickPixelTrimming(int l, int t, int w, int h) override {
    calls << QString("trimming %1 %2 %3 %4").arg(l).arg(t).arg(w).arg(h);
  }
  void setUseCustomInfo(bool on) override { calls << QString("custom info %1").arg(on); }

  static constexpr int kOutOfRange = 10;  // the library's answer to a value it refuses
  // Starts with two values of the library's own, so a test can check that reading a profile keeps
  // them instead of overwriting them.
  QMap<QString, double> values{{"blink_required_software_percent", 80.0},
                               {"blink_required_fps", 20.0}};
  QMap<QString, double> refuseAbove;  // setting name -> largest value accepted
  QStringList calls;
};

// Every screen index gives the same 1280 x 1024 rectangle, so the expected output rectangle and
// park point follow from this size alone.
QRect screen1280x1024(int) { return QRect(0, 0, 1280, 1024); }

class HookSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // As the program names it: a settings object without an organisation reports every write as
    // failed, though it writes.
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    // Points the settings at the scratch folder, so each test reads and writes its own profile;
    // clearing empties whatever the folder already held.
    pointSettingsAtFolders(folder_.path());
    Settings().clear();
  }
  QTemporaryDir folder_;
};

TEST_F(HookSettingsTest, AnEmptyProfileGivesTheLibraryTheDefaultsAndGetsTheMissingKeys) {
  RecordingLibrary library;
  HookSettings settings(library);
  settings.readSettings(screen1280x1024);

  // The full set the library must hold after an empty profile is read; comparing whole maps also
  // fails on any setting sent that is not listed.
  const QMap<QString, double> expected = {
      {"blink_normal_time", 0.3},
      {"blink_long_time", 1.2},
      {"blink_cancel_time", 1.2},  // long-blink double click is off: cancel at the long time
      {"mouse_movement_stall_time", 3.0},
      {"keyboard_stall_time", 2.0},
      {"mouse_click_stall_time", 0.5},
      {"spacebar_click_stall_time", 0.4},
      {"touch_screen_stall_time", 5.0},
      {"disable_keyboard_shortcuts_stall_time", 2.0},
      {"mouse_move_ignore_distance_x", 20},
      {"mouse_move_ignore_distance_y", 20},
      {"eye_dwell_time", 1.5},
      {"eye_dwell_area_width", 3.5},
      {"eye_dwell_area_height", 6},
      {"eye_dwell_lock_movement_percent", 30},
      {"blink_required_software_percent", 80.0},  // the library's own values are kept
      {"blink_required_fps", 20.0},
  };
  EXPECT_EQ(library.values, expected);
  // The output rectangle is inclusive: a 1280 x 1024 screen ends at 1280 - 1 = 1279 and 1024 - 1 =
  // 1023.
  for (const char* call : {"event queue 13 0", "event queue 12 1", "event queue 20 0",
                           "movement lock 1", "no dwell The Grid 2.exe", "output 0 0 1279 1023",
                           "eyes 3 for 12", "trimming -1 -1 -1 -1", "custom info 1"}) {
    EXPECT_TRUE(library.calls.contains(call)) << call << "\n"
                                              << qPrintable(library.calls.join('\n'));
  }
  // No recorded call contains "hook", so neither setMouseHook nor setTouchScreenHook was called on
  // this first reading.
  EXPECT_FALSE(library.calls.join('\n').contains("hook")) << "the hooks were wanted already";
  // The park point sits at the screen's left edge, one row below its last row of 1023.
  EXPECT_EQ(settings.parkPosition(), QPoint(0, 1024));
  EXPECT_EQ(settings.idleTimeMs(), 750);
  EXPECT_TRUE(settings.throttle());

  // Opened after the reading, so it shows which missing keys readSettings wrote back to the
  // profile.
  Settings profile;
  for (const char* key :
       {"Blink/blink_sounds", "Eye_Dwell/dwell_sounds", "Eye_Dwell/no_dwell_exes",
        "Blink/both_eyes_required", "gaze_boundary", "trimmed_pixels", "Hub/throttle",
        "Blink/required_software_percent", "Blink/required_fps"}) {
    EXPECT_TRUE(profile.contains(key)) << key;
  }
  EXPECT_EQ(profile.value("Blink/blink_normal_time").toDouble(), 0.3);
  EXPECT_EQ(profile.value("mouse_movement_stall_time").toDouble(), 3.0);
  // The library got 1.2 because long-blink double click is off, yet the profile keeps its own
  // cancel time of 2.0.
  EXPECT_EQ(profile.value("Blink/blink_cancel_time").toDouble(), 2.0) << "the person's value";
  EXPECT_EQ(profile.value("Eye_Dwell/no_dwell_exes").toStringList(), QStringList{"The Grid 2.exe"});
}

TEST_F(HookSettingsTest, TheUsersValuesAreKeptAndTheCancelTimeStaysInTheProfile) {
  {
    Settings profile;
    profile.setValue("Blink/blink_long_time", 1.0);
    profile.setValue("Blink/blink_cancel_time", 2.5);
    profile.setValue("Eye_Dwell/eye_dwell_time", 0.8);
    profile.setValue("Eye_Dwell/no_dwell_exes", QStringList{"a.exe", "b.exe"});
  }
  RecordingLibrary library;
  HookSettings settings(library);
  settings.readSettings(screen1280x1024);
  // With long-blink double click off, the library's cancel time follows the long time of 1.0, not
  // the stored 2.5.
  EXPECT_EQ(library.values.value("blink_cancel_time"), 1.0);
  EXPECT_EQ(library.values.value("eye_dwell_time"), 0.8);
  Settings profile;
  EXPECT_EQ(profile.value("Blink/blink_cancel_time").toDouble(), 2.5);
  EXPECT_EQ(profile.value("Eye_Dwell/no_dwell_exes").toStringList(),
            (QStringList{"a.exe", "b.exe"}));
  // Checking the list's second name shows every listed program reaches disableExeDwell, not only
  // the first.
  EXPECT_TRUE(library.calls.contains("no dwell b.exe"));
}

// The group follows a lower-case prefix of the name: eye_dwell_ goes under Eye_Dwell and blink_
// under Blink, while the capitalised "Blink_thing" lands at the top level.
TEST_F(HookSettingsTest, SetSettingStoresUnderTheGroupItsNameNames) {
  RecordingLibrary library;
  HookSettings settings(library);
  settings.setSetting("eye_dwell_time", 1.0);
  settings.setSetting("Blink_thing", 4.0);
  settings.setSetting("blink_long_time", 1.1);
  Settings profile;
  EXPECT_EQ(profile.value("Eye_Dwell/eye_dwell_time").toDouble(), 1.0);
  EXPECT_EQ(profile.value("Blink_thing").toDouble(), 4.0);
  EXPECT_EQ(profile.value("Blink/blink_long_time").toDouble(), 1.1);
}

TEST_F(HookSettingsTest, AValueTheLibraryRefusesIsReplacedInTheProfileByTheValueInEffect) {
  RecordingLibrary library;
  library.refuseAbove = {{"blink_long_time", 5.0}, {"blink_cancel_time", 10.0}};
  library.values["blink_long_time"] = 1.2;
  library.values["blink_cancel_time"] = 2.0;
  HookSettings settings(library);
  // 7.5 is above the limit of 5.0, so the library keeps 1.2, and that value in effect is what the
  // profile stores.
  settings.setSetting("blink_long_time", 7.5);
  Settings profile;
  EXPECT_EQ(profile.value("Blink/blink_long_time").toDouble(), 1.2);

  // A profile edited to values beyond the library's range, read in full.
  profile.setValue("Blink/blink_normal_time", 0.4);
  profile.setValue("Blink/blink_long_time", 6.0);
  profile.setValue("Blink/blink_cancel_time", 11.0);
  // With long-blink double click on, the profile's cancel time of 11.0 is sent as it stands and
  // refused above 10.0.
  profile.setValue("Blink/enable_long_blink_double_click", true);
  // Syncing writes the edits out so the reading sees them; the second sync afterwards re-reads
  // what readSettings wrote back.
  profile.sync();
  settings.readSettings(screen1280x1024);
  profile.sync();
  EXPECT_EQ(library.values.value("blink_normal_time"), 0.4);
  EXPECT_EQ(profile.value("Blink/blink_normal_time").toDouble(), 0.4) << "an accepted value stays";
  // Both refused values are replaced by what the library still holds: 1.2 for the long time and
  // 2.0 for the cancel time.
  EXPECT_EQ(profile.value("Blink/blink_long_time").toDouble(), 1.2);
  EXPECT_EQ(profile.value("Blink/blink_cancel_time").toDouble(), 2.0);
}

TEST_F(HookSettingsTest, ASecondReadingRepeatsNeitherBoundaryNorTrimming) {
  // A rectangle of 5 by 5 is stored to show how an equal-sided boundary reaches the library.
  Settings().setValue("gaze_boundary", QRect(5, 5, 5, 5));
  RecordingLibrary library;
  HookSettings settings(library);
  settings.readSettings(screen1280x1024);
  EXPECT_TRUE(library.calls.contains("boundary 0 0 0 0")) << "an equal-sided boundary is none";
  // Clearing the record leaves only the second reading's calls to examine.
  library.calls.clear();
  // Turning the mouse hook off gives the second reading one setting that differs from the first,
  // so the call is expected.
  Settings().setValue("enable_mouse_hook", false);
  settings.readSettings(screen1280x1024);
  const QString calls = library.calls.join('\n');
  EXPECT_FALSE(calls.contains("boundary")) << qPrintable(calls);
  EXPECT_FALSE(calls.contains("trimming")) << qPrintable(calls);
  // The output rectangle is sent again on the second reading, unlike the boundary and trimming.
  EXPECT_TRUE(calls.contains("output 0 0 1279 1023")) << "the parking point is not (0, 0)";
  EXPECT_TRUE(library.calls.contains("mouse hook 0"));
  EXPECT_FALSE(settings.mouseHookOn());
}

TEST_F(HookSettingsTest, NoWriteGoesThroughALinkPutInPlaceOfTheProfile) {
  struct Case {
    const char* write;
    std::function<void(HookSettings&)> make;
    const char* key;
    const char* stored;  // as the profile holds it
  };
  const Case cases[] = {
      {"setSetting", [](HookSettings& s) { s.setSetting("eye_dwell_time", 0.9); },
       "Eye_Dwell/eye_dwell_time", "0.9"},
      {"a refused setSetting", [](HookSettings& s) { s.setSetting("blink_long_time", 7.5); },
       "Blink/blink_long_time", "1.2"},
      {"enableBlinkClick", [](HookSettings& s) { s.enableBlinkClick(false); },
       "Blink/enable_blink_click", "false"},
      {"enableDwellClick", [](HookSettings& s) { s.enableDwellClick(true); },
       "Eye_Dwell/enable_eye_dwell_click", "true"},
      {"enableBlinkDoubleClick", [](HookSettings& s) { s.enableBlinkDoubleClick(true); },
       "Blink/enable_long_blink_double_click", "true"},
  };
  // The profile's path is taken before it becomes a link, so every case replaces the same file.
  const QString profileFile = Settings().fileName();
  // Empties the record of failed writes, so the last check of each case sees only that case's
  // writes.
  takeFailedSettingsWrites();  // what earlier tests of this process left
  const QByteArray notes = "a person's own notes, not settings\n";
  for (const Case& c : cases) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString target = outside.filePath("notes.txt");
    {
      QFile file(target);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(notes) == notes.size());
    }
    // The profile is removed and replaced by a link to a file of notes outside the settings
    // folder.
    QFile::remove(profileFile);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(profileFile).absolutePath()));
    ASSERT_TRUE(QFile::link(target, profileFile)) << c.write;

    RecordingLibrary library;
    // The limit of 5.0 makes the refused setSetting case store the value in effect, 1.2, instead
    // of 7.5.
    library.refuseAbove = {{"blink_long_time", 5.0}};
    library.values["blink_long_time"] = 1.2;
    HookSettings settings(library);
    c.make(settings);
    // Flushing forces pending writes to disk now, so the checks below see what was written.
    ASSERT_TRUE(SettingsStore::instance().flush()) << c.write;

    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << c.write;
    // The notes file must be byte for byte as it was, so nothing was written through the link.
    EXPECT_EQ(written.readAll(), notes) << c.write << " wrote through the link";
    // The link itself is gone: the profile path now names a plain file.
    EXPECT_FALSE(QFileInfo(profileFile).isSymLink()) << c.write;
    // The profile holds each value as text, so booleans read back as "true" or "false".
    EXPECT_EQ(Settings().value(c.key).toString(), c.stored) << c.write;
    EXPECT_TRUE(takeFailedSettingsWrites().isEmpty()) << c.write << " reported as failed";
  }
}

}  // namespace
}  // namespace ravix
