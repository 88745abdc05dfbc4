// The settings window's Mouse, Calibration and Eye Tracker editors on a real Hub with the
// simulated device and the stand-in hook library: the hook-library times built from the
// library's own information, the click-method editor, the two tabs' editors in grid order, and a
// blink time the library refuses, which the profile does not keep.
#include <gtest/gtest.h>

#include <QSettings>

#include "ClickSettingsWidget.h"
#include "HubMainTab.h"
#include "HubTesting.h"
#include "SettingsWidget.h"

namespace ravix {
namespace {

constexpr int kWaitMs = 15'000;

QStringList titlesOf(const QList<SettingsWidget*>& editors) {
  QStringList titles;
  for (const SettingsWidget* editor : editors) titles << editor->title();
  return titles;
}

SettingsWidget* editorTitled(Hub& hub, const QString& title) {
  for (SettingsWidget* editor : hub.settingsWidgets()) {
    if (editor->title() == title) return editor;
  }
  return nullptr;
}

using HubTabEditorsTest = HubTestBase;

TEST_F(HubTabEditorsTest, TheEditorsOfTheMouseCalibrationAndEyeTrackerTabsAreInGridOrder) {
  QSettings().setValue("Blink/blink_long_time", 9.0);  // beyond the library's 5 s
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted()) << "the simulated device did not start";

  EXPECT_EQ(titlesOf(hub.settingsTab(SettingsTab::Mouse)->settingsWidgets()),
            QStringList({"Click Method", "Eye Dwell Time", "Dwell Area", "Blink Normal Time",
                         "Blink Long Time", "Enable Click Sounds", "Mouse Movement Stall Time",
                         "Mouse Click Stall Time", "Keyboard Stall Time"}));
  EXPECT_NE(dynamic_cast<ClickSettingsWidget*>(editorTitled(hub, "Click Method")), nullptr);

  SettingsWidget* normal = editorTitled(hub, "Blink Normal Time");
  ASSERT_NE(normal, nullptr);
  EXPECT_EQ(normal->objectName(), "Normal Blink Time");
  EXPECT_EQ(normal->options().size(), 20) << "0.1 s to 2.0 s, as the library tells";
  EXPECT_EQ(normal->options().value(normal->currentIndex()), "0.3 s");
  EXPECT_EQ(normal->blinkTimeRanges().longBlink.maximum, 5.0) << "the library's range";
  EXPECT_EQ(normal->blinkTimeRanges().cancel.maximum, 10.0) << "the library's range";
  SettingsWidget* stall = editorTitled(hub, "Keyboard Stall Time");
  ASSERT_NE(stall, nullptr);
  EXPECT_EQ(stall->options().size(), 54);
  EXPECT_EQ(stall->options().value(stall->currentIndex()), "2.0 s");

  EXPECT_EQ(titlesOf(hub.settingsTab(SettingsTab::Calibration)->settingsWidgets()),
            QStringList({"Calibration Type", "Calibration Target Time", "Calibration Distance",
                         "Scrolling Speed", "Scrolling Amount", "Scrolling Visual Cursor",
                         "Scrolling Auto Start", "Scrolling Acceleration",
                         "No Scroll Area Size"}));
  EXPECT_EQ(titlesOf(hub.settingsTab(SettingsTab::EyeTracker)->settingsWidgets()),
            QStringList({"Eyes To Process", "Cursor Movement", "Smart Stability", "Gain",
                         "Field of View Height", "Field of View Width", "Exposure",
                         "Bandwidth % Full", "Bandwidth % Tracking"}));
  SettingsWidget* classic = editorTitled(hub, "Classic Stability");
  ASSERT_NE(classic, nullptr) << "the second mode's stability editor is kept by the Hub";
  EXPECT_FALSE(classic->isActive());
  EXPECT_EQ(hub.settingsWidgets().size(), 37);

  // The hook thread reads the profile into the library, which refuses the long blink time; the
  // profile then holds the time in effect.
  EXPECT_TRUE(processEventsUntil(
      [] {
        QSettings profile;
        profile.sync();
        return profile.value("Blink/blink_long_time").toDouble() == 1.2;
      },
      kWaitMs))
      << "the refused long blink time stayed in the profile: "
      << QSettings().value("Blink/blink_long_time").toString().toStdString();
  hub.close();
}

}  // namespace
}  // namespace ravix
