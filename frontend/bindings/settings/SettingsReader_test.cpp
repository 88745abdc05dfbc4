// Tests of checked setting reads: a value of the wrong type or out of range reads as the default
// and is logged once a pass; good values, lists and "Auto" read as stored.
#include "SettingsReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include "Settings.h"
#include <string>
#include <vector>

#include "MutationFuzz.h"
#include "SettingDefaults.h"
#include "SettingsPassState.h"
#include "SettingsStore.h"
#include "SettingsTestFolder.h"
#include "UnreadableSettings.h"

namespace ravix {
namespace {

// Each call writes a new numbered file, so a case never reads the contents of an earlier case.
class SettingsReaderTest : public SettingsTestFolder {
 protected:
  // A settings file holding exactly `text`.
  QString fileWith(const char* text) {
    const QString path =
        dataPath() + QStringLiteral("/case") + QString::number(++files_) + QStringLiteral(".ini");
    QFile file(path);
    // The QFile is closed when it goes out of scope, which flushes the text before the path is
    // returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  int files_ = 0;
};

TEST_F(SettingsReaderTest, AValueOfTheWrongTypeOrOutOfRangeReadsAsTheDefault) {
  struct Case {
    const char* file;
    const char* key;
    QVariant expected;
    bool ignored;  // logged as ignored
  };
  // Each ignored case has a different file name, so the once-per-file-and-key log does not hide
  // it. The cases "0,5" (quoted) and 1,5 (unquoted) fail for different reasons: the first is text
  // the C locale cannot parse, the second is split into a list.
  const Case cases[] = {
      {"[Toolbar]\nopacity_percent=60\n", "Toolbar/opacity_percent", 60, false},
      {"[Toolbar]\nopacity_percent=abc\n", "Toolbar/opacity_percent", 40, true},
      {"[Toolbar]\nopacity_percent=150\n", "Toolbar/opacity_percent", 40, true},
      {"[Toolbar]\nopacity_percent=-1\n", "Toolbar/opacity_percent", 40, true},
      {"[Toolbar]\nopacity_percent=\n", "Toolbar/opacity_percent", 40, true},
      {"ScreenId=2.5\n", "ScreenId", -1, true},
      {"ScreenId=1\n", "ScreenId", 1, false},
      {"[Toolbar]\nenabled=false\n", "Toolbar/enabled", false, false},
      {"[Toolbar]\nenabled=False\n", "Toolbar/enabled", false, false},
      {"[Toolbar]\nenabled=maybe\n", "Toolbar/enabled", true, true},
      {"[Calibration]\ntargetTime=0.5\n", "Calibration/targetTime", 0.5, false},
      {"[Calibration]\ntargetTime=3.5\n", "Calibration/targetTime", 1.3, true},
      {"[Calibration]\ntargetTime=\"0,5\"\n", "Calibration/targetTime", 1.3, true},
      {"[Hub]\nvisual_indicator_size=1,5\n", "Hub/visual_indicator_size", 40.0, true},
      {"[Hub]\nvisual_indicator_size=nan\n", "Hub/visual_indicator_size", 40.0, true},
      {"[Scrolling]\nlines_to_jump=auto\n", "Scrolling/lines_to_jump", "auto", false},
      {"[Scrolling]\nlines_to_jump=3\n", "Scrolling/lines_to_jump", "3", false},
      {"[Scrolling]\nlines_to_jump=-2\n", "Scrolling/lines_to_jump", "Auto", true},
      {"[Scrolling]\nlines_to_jump=many\n", "Scrolling/lines_to_jump", "Auto", true},
      {"hide_cursor_on_exes=a.exe, b.exe\n", "hide_cursor_on_exes", QStringList{"a.exe", "b.exe"},
       false},
      {"hide_cursor_on_exes=@Invalid()\n", "hide_cursor_on_exes", QStringList(), false},
      {"[Eye_Dwell]\nidle_parking_space=@Point(10 90)\n", "Eye_Dwell/idle_parking_space",
       QPoint(10, 90), false},
      {"[Eye_Dwell]\nidle_parking_space=10 90\n", "Eye_Dwell/idle_parking_space", QPoint(0, 100),
       true},
      {"[Toolbar]\nwidget_size=\"large, please\"\n", "Toolbar/widget_size", "large, please", false},
      {"[Toolbar]\nwidget_size=large, please\n", "Toolbar/widget_size", "medium", true},
      // Numbers that would overflow where they are used (a cast to int, pixel arithmetic).
      {"[Toolbar]\nactivation_offset=2147483647\n", "Toolbar/activation_offset", 3, true},
      {"[Toolbar]\nactivation_offset=-100000\n", "Toolbar/activation_offset", 3, true},
      {"[Toolbar]\nactivation_offset=-10\n", "Toolbar/activation_offset", -10, false},
      {"[Hub]\nvisual_indicator_size=1e300\n", "Hub/visual_indicator_size", 40.0, true},
      {"[Hub]\nvisual_indicator_size=200\n", "Hub/visual_indicator_size", 200.0, false},
      {"[Eye_Dwell]\nidle_time=3e6\n", "Eye_Dwell/idle_time", 0.75, true},
      {"[Eye_Dwell]\nidle_time=60\n", "Eye_Dwell/idle_time", 60.0, false},
      {"[Scrolling]\ndead_zone_size=1e9\n", "Scrolling/dead_zone_size", 0.25, true},
      {"[Scrolling]\ndead_zone_size=1.1\n", "Scrolling/dead_zone_size", 1.1, false},
      {"[Scrolling]\nlines_to_jump=1e308\n", "Scrolling/lines_to_jump", "Auto", true},
      {"[Scrolling]\nlines_to_jump=50\n", "Scrolling/lines_to_jump", "50", false},
      // A timer's milliseconds: 24.8 days is beyond an int.
      {"[Hub]\neye_click_init_time=2147484\n", "Hub/eye_click_init_time", 3.0, true},
      {"[Hub]\neye_click_init_time=1e300\n", "Hub/eye_click_init_time", 3.0, true},
      {"[Hub]\neye_click_init_time=600\n", "Hub/eye_click_init_time", 600.0, false},
      {"[Scrolling]\nbutton_delay=1e300\n", "Scrolling/button_delay", 0.2, true},
      // Percent of the screen, multiplied by its size.
      {"[Eye_Dwell]\nidle_parking_space=@Point(2147483647 0)\n", "Eye_Dwell/idle_parking_space",
       QPoint(0, 100), true},
      {"[Eye_Dwell]\nidle_parking_space=@Point(50 -2147483648)\n", "Eye_Dwell/idle_parking_space",
       QPoint(0, 100), true},
      {"[Eye_Dwell]\nidle_parking_space=@Point(100 0)\n", "Eye_Dwell/idle_parking_space",
       QPoint(100, 0), false},
      // Pixels of the screen: a right edge (left + width - 1) beyond an int, sizes beyond the
      // screen; any rectangle whose width an int does not hold.
      {"trimmed_pixels=@Rect(2147483647 0 2147483647 10)\n", "trimmed_pixels",
       QRect(-1, -1, -1, -1), true},
      {"trimmed_pixels=@Rect(0 0 100000 10)\n", "trimmed_pixels", QRect(-1, -1, -1, -1), true},
      {"trimmed_pixels=@Rect(10 20 300 400)\n", "trimmed_pixels", QRect(10, 20, 300, 400), false},
      {"gaze_boundary=@Rect(2147483647 0 2147483647 10)\n", "gaze_boundary", QRect(), true},
      {"gaze_boundary=@Rect(0 -2147483648 10 -2147483648)\n", "gaze_boundary", QRect(), true},
      {"gaze_boundary=@Rect(0 0 1280 1024)\n", "gaze_boundary", QRect(0, 0, 1280, 1024), false},
  };
  // The log builds up across cases, so each case counts only the new lines for its key.
  for (const Case& c : cases) {
    const Settings file(fileWith(c.file));
    const QString key = QString::fromLatin1(c.key);
    const int before = loggedCount(key);
    EXPECT_EQ(readSetting(file, key), c.expected) << c.file;
    EXPECT_EQ(loggedCount(key) - before, c.ignored ? 1 : 0) << c.file << allLogged().toStdString();
  }
}

// Three reads of one refused value produce one log line, and the write-back leaves "abc" in the
// file. After a pass reset, the same value is logged again, bringing the count to 2.
TEST_F(SettingsReaderTest, AnIgnoredValueIsLoggedOncePerPassAndTheFileIsLeftAsItIs) {
  const QString path = fileWith("[Toolbar]\nopacity_percent=abc\n");
  Settings file(path);
  for (int read = 0; read < 3; ++read) {
    EXPECT_EQ(readSettingWritingBack(file, QStringLiteral("Toolbar/opacity_percent")).toInt(), 40);
  }
  EXPECT_EQ(loggedCount(QStringLiteral("Toolbar/opacity_percent")), 1) << qPrintable(allLogged());
  EXPECT_EQ(loggedCount(path), 1) << "the message names the file";
  // The file is synced first, so any write-back would reach the disk before a second Settings
  // reads it.
  file.sync();
  EXPECT_EQ(Settings(path).value("Toolbar/opacity_percent").toString(),
            QStringLiteral("abc"))
      << "the person's value is kept in the file";

  resetSettingsPassState();  // a new pass of the restart loop
  readSetting(file, QStringLiteral("Toolbar/opacity_percent"));
  EXPECT_EQ(loggedCount(QStringLiteral("Toolbar/opacity_percent")), 2);
}

// A refused value (abc, 150) is kept, a valid 60 is overwritten with 40, and a key missing from
// the file is written.
TEST_F(SettingsReaderTest, AWriteBackLeavesAValueThatWasNotTakenAsThePersonWroteIt) {
  struct Case {
    const char* file;
    const char* after;  // Toolbar/opacity_percent in the file after writing back 40
  };
  const Case cases[] = {
      {"[Toolbar]\nopacity_percent=abc\n", "abc"},
      {"[Toolbar]\nopacity_percent=150\n", "150"},
      {"[Toolbar]\nopacity_percent=60\n", "40"},
      {"[Toolbar]\nenabled=true\n", "40"},
  };
  for (const Case& c : cases) {
    const QString path = fileWith(c.file);
    {
      Settings file(path);
      writeSettingKeepingRefused(file, QStringLiteral("Toolbar/opacity_percent"), 40);
    }
    const Settings file(path);
    EXPECT_EQ(file.value(QStringLiteral("Toolbar/opacity_percent")).toString(), c.after) << c.file;
  }
}

// Mutated settings files: every key of the table reads as a value of its type and, for a number,
// within its range, whatever the file holds; and a file with unreadable lines set aside and
// written again reads cleanly.
TEST_F(SettingsReaderTest, FuzzedSettingsFilesReadEveryKeyWithinItsRange) {
  // Together, the two seeds hold a value of every table type, so the mutations reach every
  // checker.
  const std::vector<std::string> seeds = {
      "[General]\nScreenId=1\n[Toolbar]\nopacity_percent=60\nactivation_offset=-10\nenabled=false\n"
      "[Hub]\nvisual_indicator_size=40\n[Scrolling]\nlines_to_jump=Auto\ndead_zone_size=0.4\n",
      "[Eye_Dwell]\nidle_time=0.75\nidle_parking_space=@Point(10 90)\nrect_size=large\n"
      "hide_cursor_on_exes=a.exe, \"b, c.exe\"\ngaze_boundary=@Rect(0 0 10 10)\n",
  };
  const QString path = dataPath() + QStringLiteral("/fuzzed/Morvane/Ravix.ini");
  ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
  // The lambda returns an empty string for an input that passes and a message for one that fails;
  // the test expects no message.
  const std::string found = platform::testing::RunMutationFuzz(seeds, [&](std::string_view input) {
    {
      QFile file(path);
      if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return std::string("no file");
      file.write(input.data(), static_cast<qint64>(input.size()));
    }
    // Asks the store to read the file again, so each input is read from what was just written.
    SettingsStore::instance().reread(path);
    const Settings settings(path);
    for (const SettingDefault& setting : settingDefaults()) {
      const QVariant value = readSetting(settings, setting.key);
      // Only Int and Double are range-checked here. Writing the comparison as a negation also
      // catches a NaN result.
      const bool number = setting.type == SettingType::Int || setting.type == SettingType::Double;
      if (number && !(value.toDouble() >= setting.minimum && value.toDouble() <= setting.maximum)) {
        return "key " + setting.key.toStdString() + " read out of its range";
      }
    }
    return std::string();
  });
  EXPECT_EQ(found, "");
  takeSetAsideSettingsFiles();
}

// An empty file holds no keys. The relative key "enable_dwell", read with Toolbar open, is looked
// up and written back as Toolbar/enable_dwell. A missing key is never logged.
TEST_F(SettingsReaderTest, AMissingKeyReadsAsTheDefaultAndIsWrittenBackOnlyWhenAsked) {
  const QString path = fileWith("");
  Settings file(path);
  EXPECT_EQ(readSetting(file, QStringLiteral("Toolbar/opacity_percent")).toInt(), 40);
  EXPECT_FALSE(file.contains(QStringLiteral("Toolbar/opacity_percent")));
  file.beginGroup(QStringLiteral("Toolbar"));
  EXPECT_TRUE(readSettingWritingBack(file, QStringLiteral("enable_dwell")).isValid());
  file.endGroup();
  file.sync();
  EXPECT_EQ(Settings(path).value("Toolbar/enable_dwell").toString(),
            QStringLiteral("false"))
      << "a key inside an open group is looked up with its group";
  EXPECT_EQ(allLogged(), QString());
}

}  // namespace
}  // namespace ravix
