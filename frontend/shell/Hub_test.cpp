// Tests of the Hub built over the simulated device: a profile with fewer keys than expected is
// taken as missing, and the gaze filter's stability is written for the device as its filter
// expects it. Each test has its own data folder and shared-object prefix.
#include "Hub.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaMethod>
#include "Settings.h"
#include <QTemporaryDir>
#include <memory>
#include <utility>

#include "HubTesting.h"
#include "ProgramSettings.h"
#include "ShellGlobals.h"

namespace ravix {
namespace {

class HubTest : public HubTestBase {
 protected:
  // Makes the profile of the data folder a file of exactly `count` keys; written before any
  // settings object has read it.
  static void writeProfileKeys(const QTemporaryDir& data, int count) {
    setenv("MORVANE_DATA_DIR", qPrintable(data.path()), 1);
    const QString path = profileSettingsFile(QStringLiteral("Profile"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QByteArray text("[Test]\n");
    for (int i = 0; i < count; ++i) text += QByteArray("key") + QByteArray::number(i) + "=1\n";
    file.write(text);
  }
};

TEST_F(HubTest, AProfileWithFewerKeysThanExpectedIsTakenAsMissing) {
  const struct {
    int keys;  // -1: no profile file
    bool defaultsRestored;
  } cases[] = {{-1, true}, {Hub::kMinimumProfileKeys - 1, true}, {Hub::kMinimumProfileKeys, false}};
  for (const auto& c : cases) {
    QTemporaryDir data;
    if (c.keys >= 0) {
      writeProfileKeys(data, c.keys);
    } else {
      setenv("MORVANE_DATA_DIR", qPrintable(data.path()), 1);
    }
    setSettingsPaths();
    Hub hub;
    EXPECT_TRUE(hub.eyeTrackerStarted());
    EXPECT_EQ(hub.defaultsRestored(), c.defaultsRestored) << "profile of " << c.keys << " keys";
  }
}

TEST_F(HubTest, TheStabilityOfTheChosenModeIsWrittenAsTheDevicesFilterValue) {
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  struct Case {
    const char* mode;
    double stability;
    int filterValue;
  };
  const Case cases[] = {
      {"Classic", 120, 100},  // clamped to a percentage
      {"Smart", -5, 0},
      {"Smart", 42.4, 42},
  };
  for (const Case& c : cases) {
    Settings profile;
    profile.setValue(QStringLiteral("EyeTracker/GazePointFilterMode"), QString::fromLatin1(c.mode));
    profile.setValue(QStringLiteral("Stability/") + QString::fromLatin1(c.mode), c.stability);
    profile.sync();
    hub.checkMovementMethodSetting();
    profile.sync();
    EXPECT_EQ(profile.value(QStringLiteral("EyeTracker/GazePointFilterValue")).toInt(),
              c.filterValue)
        << c.mode << " at " << c.stability;
  }
  // A mode the settings window does not offer (the device's own default, written where a profile
  // had none) would switch the filter off, leaving a cursor no dwell completes on: the offered
  // default takes its place, with its stability.
  for (const char* unoffered : {"Method 1", "Unknown"}) {
    Settings profile;
    profile.setValue(QStringLiteral("EyeTracker/GazePointFilterMode"), unoffered);
    profile.setValue(QStringLiteral("Stability/Smart"), 58);
    profile.sync();
    hub.checkMovementMethodSetting();
    profile.sync();
    EXPECT_EQ(
        profile.value(QStringLiteral("EyeTracker/GazePointFilterMode")).toString().toStdString(),
        "Smart")
        << unoffered;
    EXPECT_EQ(profile.value(QStringLiteral("EyeTracker/GazePointFilterValue")).toInt(), 58)
        << unoffered;
  }
  EXPECT_DOUBLE_EQ(Hub::linearMap(0, 55, 100, 0, 10000), 5500);
  EXPECT_DOUBLE_EQ(Hub::linearMap(0, 150, 100, 0, 10000), 10000);
}

// A new profile made over the running device starts with what works for the person: their
// click method, gaze filter and calibrated eye radii, never the device's own defaults (a filter
// switched off and radii of 1.30), on which the cursor jitters and no dwell completes.
TEST_F(HubTest, ANewProfileStartsWithTheGazeFilterEyeRadiiAndClickMethodInUse) {
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  {
    Settings profile;
    ASSERT_EQ(profile.fileName(), profileSettingsFile(QStringLiteral("Profile")));
    profile.setValue(QStringLiteral("Eye_Dwell/enable_eye_dwell_click"), true);
    profile.setValue(QStringLiteral("Blink/enable_blink_click"), false);
    profile.setValue(QStringLiteral("EyeTracker/GazePointFilterMode"), QStringLiteral("Classic"));
    profile.setValue(QStringLiteral("Stability/Classic"), 35);
    profile.setValue(QStringLiteral("Stability/Smart"), 70);
    profile.setValue(QStringLiteral("EyeTracker/ImageProcessingEyeRadiusLeft"), "0.64");
    profile.setValue(QStringLiteral("EyeTracker/ImageProcessingEyeRadiusRight"), "0.66");
  }
  hub.readSettings();
  hub.changeProfile(QStringLiteral("Made"), true);
  ASSERT_EQ(hub.currentProfile(), "Made");
  Settings made;
  ASSERT_EQ(made.fileName(), profileSettingsFile(QStringLiteral("Made")));
  const std::pair<const char*, QString> expected[] = {
      {"Eye_Dwell/enable_eye_dwell_click", "true"},
      {"Blink/enable_blink_click", "false"},
      {"EyeTracker/GazePointFilterMode", "Classic"},
      {"Stability/Classic", "35"},
      {"Stability/Smart", "70"},
      {"EyeTracker/GazePointFilterValue", "35"},
      {"EyeTracker/ImageProcessingEyeRadiusLeft", "0.64"},
      {"EyeTracker/ImageProcessingEyeRadiusRight", "0.66"},
  };
  for (const auto& [key, value] : expected) {
    EXPECT_EQ(made.value(QLatin1String(key)).toString().toStdString(), value.toStdString()) << key;
  }
  // Read again, as every change of a setting does: the device thread and the Hub keep them.
  hub.readSettings();
  made.sync();
  EXPECT_EQ(made.value(QStringLiteral("EyeTracker/GazePointFilterMode")).toString(), "Classic");
  EXPECT_EQ(made.value(QStringLiteral("EyeTracker/GazePointFilterValue")).toInt(), 35);
  EXPECT_EQ(made.value(QStringLiteral("EyeTracker/ImageProcessingEyeRadiusLeft")).toString(),
            "0.64");
  hub.close();
}

TEST_F(HubTest, APowerSleepStopsTheDeviceAndTheResumeStartsItAgainEachOnce) {
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_TRUE(hub.hookThread()->isRunning()) << "the hook thread runs once the Hub is built";
  hub.handlePowerSleep();
  EXPECT_TRUE(hub.isAsleep());
  EXPECT_FALSE(hub.eyeTrackerStarted()) << "the device runs on through a suspend";
  hub.handlePowerSleep();  // already asleep: nothing happens
  EXPECT_TRUE(hub.hookThread()->isRunning()) << "the hook thread ends on a sleep";
  hub.handlePowerResume();
  EXPECT_FALSE(hub.isAsleep());
  EXPECT_TRUE(hub.eyeTrackerStarted()) << "the device did not start again on the resume";
  hub.handlePowerResume();  // already awake
  EXPECT_TRUE(hub.eyeTrackerStarted());
  hub.on_aboutToClose();
  EXPECT_FALSE(hub.hookThread()->isRunning()) << "the hook thread runs on after the close";
}

TEST_F(HubTest, TheProfilesHotKeysAreBoundToTheHubsSlotsWhenItShows) {
  {
    Settings profile;
    profile.setValue(QStringLiteral("HotKeys/settings"), QStringLiteral("Ctrl+Alt+S"));
    profile.setValue(QStringLiteral("HotKeys/exit"), QStringLiteral("Ctrl+Alt+F12"));
  }
  Hub hub;
  ASSERT_TRUE(hub.showToolbar());
  ASSERT_NE(hub.hotKeys(), nullptr);
  EXPECT_EQ(hub.hotKeys()->hotKeys().size(), 2u);
  hub.hide();
  // The settings hot key, as the hook thread reports it, shows the Hub's window.
  hub.hotKeys()->handleHotKey(static_cast<Hakmar_Flags>(3), 'S');
  EXPECT_TRUE(hub.isVisible());
  hub.close();
}

}  // namespace
}  // namespace ravix

namespace ravix {
namespace {

TEST(HubLinearMapTest, TheValueIsClampedIntoItsRangeAndAnEmptyRangeGivesTheLowerOutput) {
  const struct {
    double lower, value, upper, outLower, outUpper, expected;
  } cases[] = {
      {0, 55, 100, 0, 10000, 5500},    {0, 150, 100, 0, 10000, 10000},
      {0, -3, 100, 0, 10000, 0},       {10, 20, 30, 100, 0, 50},
      {100, 25, 0, 0, 10000, 7500},   {5, 7, 5, 1, 9, 1},  // an empty range never divides
      {5, 5, 5, 1, 9, 1},
  };
  for (const auto& c : cases) {
    const double mapped = Hub::linearMap(c.lower, c.value, c.upper, c.outLower, c.outUpper);
    EXPECT_DOUBLE_EQ(mapped, c.expected)
        << c.value << " from " << c.lower << ".." << c.upper << " to " << c.outLower << ".."
        << c.outUpper;
  }
}

}  // namespace
}  // namespace ravix

namespace ravix {
namespace {

// Hot keys are bound to the Hub's slots by name when the Hub shows: a function whose slot the
// Hub lacks would only be told to the person as "not available" at run time.
TEST(HubHotKeyTableTest, EveryHotKeyFunctionOfTheProfileNamesASlotOfTheHub) {
  const struct {
    const char* name;
    const char* slot;
  } functions[] = {
      {"calibration", "doZuntCal()"},
      {"update_calibration", "doSingleCal()"},
      {"settings", "showHub()"},
      {"live_view", "doLiveViewShow()"},
      {"toggle_eye_tracking", "doTogglePausePlay()"},
      {"help", "doShowDocsAction()"},
      {"sleep_ravix", "handlePowerSleep()"},
      {"wake_up_ravix", "handlePowerResume()"},
      {"toggle_sleep_ravix", "toggleSleepRavix()"},
      {"toggle_scrolling", "toggleScrolling()"},
      {"toggle_h_scrolling", "toggleHScrolling()"},
      {"toggle_all_scrolling", "toggleAllScrolling()"},
      {"do_scroll_left", "doScrollLeft()"},
      {"do_scroll_right", "doScrollRight()"},
      {"do_scroll_up", "doScrollUp()"},
      {"do_scroll_down", "doScrollDown()"},
      {"toggle_hide_cursor", "toggleHideCursor()"},
      {"toggle_zoom", "toggleZoom()"},
      {"toggle_scroll_with_target", "toggleScrollWithTarget()"},
      {"toggle_on_screen_keyboard", "doToggleOSK()"},
      {"toggle_dwell_or_blink", "toggleDwellOrBlink()"},
      {"toggle_blink", "toggleBlink()"},
      {"enqueue_right_click", "enqueueRightClick()"},
      {"enqueue_free_drag_click", "enqueueFreeDragClick()"},
      {"enqueue_straight_drag_click", "enqueueStraightDragClick()"},
      {"toggle_shift", "toggleShift()"},
      {"toggle_ctrl", "toggleCtrl()"},
      {"show_system_tray_menu", "showTrayPopUp()"},
      {"exit", "close()"},
  };
  const QMetaObject& hub = Hub::staticMetaObject;
  for (const auto& function : functions) {
    SCOPED_TRACE(function.name);
    EXPECT_EQ(hotKeyHubSlot(QString::fromLatin1(function.name)), QByteArray(function.slot));
    const int index = hub.indexOfMethod(function.slot);
    ASSERT_GE(index, 0) << "the Hub has no " << function.slot;
    EXPECT_EQ(hub.method(index).methodType(), QMetaMethod::Slot) << function.slot;
  }
  // Written as a person may write it in the profile.
  EXPECT_EQ(hotKeyHubSlot(QStringLiteral(" Toggle Eye Tracking ")), "doTogglePausePlay()");
  EXPECT_TRUE(hotKeyHubSlot(QStringLiteral("toggle eyetracking")).isEmpty());
}

}  // namespace
}  // namespace ravix
