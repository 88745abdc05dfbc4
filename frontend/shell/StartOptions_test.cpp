// Tests of the start options: the command line, the INI value `options` that overrides it, and
// where that value is read from.
#include "StartOptions.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "Settings.h"
#include <QTemporaryDir>

#include "ProgramSettings.h"

namespace ravix {
namespace {

// Each case parses into fresh default StartOptions, so an expectation equal to the defaults (log
// on, the rest off, delay 0) means the input changed nothing.
TEST(StartOptionsTest, CommandLineAndOptionsTextGiveTheseOptions) {
  struct Case {
    const char* name;
    QStringList arguments;  // after the program path
    QString optionsText;
    struct {
      bool log, verbose, noTrackerKill;
      int delaySeconds;
    } expected;
  };
  const Case cases[] = {
      {"nothing", {}, "", {true, false, false, 0}},
      {"-n then l turns the log off", {"-n", "l"}, "", {false, false, false, 0}},
      {"-n as the last argument keeps the log", {"-n"}, "", {true, false, false, 0}},
      {"-n with another modifier keeps the log", {"-n", "x"}, "", {true, false, false, 0}},
      {"-nl", {"-nl"}, "", {false, false, false, 0}},
      {"-nl then -l", {"-nl", "-l"}, "", {true, false, false, 0}},
      {"-v", {"-v"}, "", {true, true, false, 0}},
      {"-delay 7", {"-delay", "7"}, "", {true, false, false, 7}},
      {"-delay as the last argument", {"-delay"}, "", {true, false, false, 0}},
      {"arguments are compared whole", {"-verbose", "-nlx"}, "", {true, false, false, 0}},
      {"options: -delay 5 -v", {}, "-delay 5 -v", {true, true, false, 5}},
      {"options -nl beat -l on the command line", {"-l"}, "-nl", {false, false, false, 0}},
      {"options -v turns a command-line -nl back on", {"-nl"}, "-v", {true, true, false, 0}},
      {"options -no_vistrel", {}, "-no_vistrel", {true, false, true, 0}},
      {"options delay replaces the command line's",
       {"-delay", "3"},
       "-delay 9",
       {true, false, false, 9}},
      {"options -delay without a number", {"-delay", "3"}, "-delay x", {true, false, false, 3}},
      {"options are case-sensitive", {}, "-NL -V", {true, false, false, 0}},
  };
  for (const Case& c : cases) {
    StartOptions options;
    // The program path goes first because parsing skips index 0.
    parseStartOptions(QStringList{"/opt/Ravix"} + c.arguments, c.optionsText, options);
    EXPECT_EQ(options.log, c.expected.log) << c.name;
    EXPECT_EQ(options.verbose, c.expected.verbose) << c.name;
    EXPECT_EQ(options.noTrackerKill, c.expected.noTrackerKill) << c.name;
    EXPECT_EQ(options.delaySeconds, c.expected.delaySeconds) << c.name;
  }
}

TEST(StartOptionsTest, ADelayThatIsNotWholeSecondsWithinTheLimitIsNotTakenAndSaysWhy) {
  struct Case {
    const char* name;
    QStringList arguments;  // after the program path
    QString optionsText;
    int expectedDelay;
    bool refused;
  };
  const QString limit = QString::number(kMaxStartDelaySeconds);
  const QString beyond = QString::number(kMaxStartDelaySeconds + 1);
  // "2147484" is refused by the 600 s limit, though as milliseconds it would also exceed an int's
  // 2147483647; the limit itself and 0 are taken, and 100000 in the options text leaves the
  // command line's 3.
  const Case cases[] = {
      {"beyond every number", {"-delay", "99999999999"}, "", 0, true},
      {"seconds whose milliseconds overflow an int", {"-delay", "2147484"}, "", 0, true},
      {"one second beyond the limit", {"-delay", beyond}, "", 0, true},
      {"the limit itself", {"-delay", limit}, "", kMaxStartDelaySeconds, false},
      {"zero", {"-delay", "0"}, "", 0, false},
      {"negative", {"-delay", "-5"}, "", 0, true},
      {"text", {"-delay", "abc"}, "", 0, true},
      {"a number with a unit", {"-delay", "5s"}, "", 0, true},
      {"empty", {"-delay", ""}, "", 0, true},
      {"a bad value keeps the earlier delay", {"-delay", "4", "-delay", "x"}, "", 4, true},
      {"options: beyond every number", {}, "-delay 99999999999", 0, true},
      {"options: beyond the limit keeps the command line's",
       {"-delay", "3"},
       "-delay 100000",
       3,
       true},
  };
  for (const Case& c : cases) {
    StartOptions options;
    parseStartOptions(QStringList{"/opt/Ravix"} + c.arguments, c.optionsText, options);
    EXPECT_EQ(options.delaySeconds, c.expectedDelay) << c.name;
    // Only whether refused has any line is compared; its first line must begin with the fixed
    // prefix takeDelay writes.
    EXPECT_EQ(!options.refused.isEmpty(), c.refused) << c.name;
    if (c.refused && !options.refused.isEmpty()) {
      EXPECT_TRUE(options.refused.first().startsWith("Invalid modifier on -delay"))
          << c.name << ": " << options.refused.first().toStdString();
    }
  }
}

class OptionsTextTest : public ::testing::Test {
 protected:
  // Each test points MORVANE_DATA_DIR at its own fresh temporary folder and sets the settings
  // paths again, so the settings files start empty and go away with the folder.
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ::setenv("MORVANE_DATA_DIR", qPrintable(folder_.path()), 1);
    setSettingsPaths();
  }
  // Unset afterwards so later tests do not find this test's folder.
  void TearDown() override { ::unsetenv("MORVANE_DATA_DIR"); }

  QTemporaryDir folder_;
};

TEST_F(OptionsTextTest, WithoutAProfileTheOrganisationFileIsReadAndGetsAnEmptyKey) {
  // The first read finds no key, returns an empty string and writes the empty key that the checks
  // below find.
  EXPECT_EQ(readOptionsText(), QString());
  Settings system = systemSettings();
  EXPECT_TRUE(system.contains("options")) << qPrintable(system.fileName());
  EXPECT_TRUE(system.fileName().startsWith(folder_.path())) << qPrintable(system.fileName());

  system.setValue("options", "-v");
  // Synced before the second read, which opens its own settings and must see "-v".
  system.sync();
  EXPECT_EQ(readOptionsText(), "-v");
}

TEST_F(OptionsTextTest, TheCurrentProfilesFileHoldsTheOptionsWhenAProfileIsNamed) {
  {
    Settings system = systemSettings();
    system.setValue("Profiles/current_profile", "Anna");
    system.setValue("options", "-nl");
  }
  {
    Settings profile(profileSettingsFile("Anna"));
    profile.setValue("options", "-delay 5 -v");
  }
  // The organisation-wide "-nl" is not what is read: the named profile's file holds the options.
  EXPECT_EQ(readOptionsText(), "-delay 5 -v");
  // A default Settings opens the same profile file once the paths are set again.
  setSettingsPaths();
  EXPECT_EQ(Settings().fileName(), profileSettingsFile("Anna"));
}

}  // namespace
}  // namespace ravix
