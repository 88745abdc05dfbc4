// The settings window's Mouse, Calibration and Eye Tracker editors on a real Hub with the
// simulated device and the stand-in hook library: the hook-library times built from the
// library's own information, the click-method editor, the two tabs' editors in grid order, a
// blink time the library refuses, which the profile does not keep, the stability editor of the
// gaze-filter mode in force in its cell of the Eye Tracker tab, and a new profile's device
// filtering the gaze as those editors show from the first start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QHelpEvent>
#include "Settings.h"
#include <QToolTip>
#include <QWindow>
#include <utility>

#include "ClickSettingsWidget.h"
#include "EditorTargets.h"
#include "HotSpot.h"
#include "HubCap.h"
#include "HubMainTab.h"
#include "HubTesting.h"
#include "ScrollWidget.h"
#include "SettingsReader.h"
#include "SettingsWidget.h"
#include "ToolbarManager.h"
#include "platform/Library.h"
#include "sondrel2/Sondrel2.h"

namespace ravix {
namespace {

constexpr int kEditorWaitMs = 15'000;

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

// The text an editor shows: its option in force.
QString shown(Hub& hub, const QString& title) {
  SettingsWidget* editor = editorTitled(hub, title);
  return editor ? editor->options().value(editor->currentIndex()) : QStringLiteral("(no editor)");
}

TEST_F(HubTabEditorsTest, ActivationOffsetAndNoScrollAreaShowWhatTheHotSpotsAndTheOverlayUse) {
  const struct {
    const char* name;
    QVariant offset;
    QVariant deadZone;
  } cases[] = {
      {"a new profile: the defaults", {}, {}},
      {"values between the editors' fixed options", 7, 1.75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      Settings profile;
      profile.clear();
      if (c.offset.isValid()) profile.setValue("Toolbar/activation_offset", c.offset);
      if (c.deadZone.isValid()) profile.setValue("Scrolling/dead_zone_size", c.deadZone);
    }
    Hub hub;
    ASSERT_NE(hub.toolbarManager(), nullptr);
    const HotSpot* spot = hub.toolbarManager()->getHotSpotWithPlayPauseWidget();
    ASSERT_NE(spot, nullptr) << "the layout has no pause button";
    ASSERT_NE(hub.scrollWidget(), nullptr);
    EXPECT_EQ(shown(hub, "Activation Offset"), QString::number(spot->activationOffset()));
    EXPECT_EQ(shown(hub, "No Scroll Area Size").toDouble(), hub.scrollWidget()->deadZoneSize());
  }
}

TEST_F(HubTabEditorsTest, NoToolTipComesUpOverAnEditorsOptionWheel) {
  Hub hub;
  hub.showHub();
  SettingsWidget* editor = editorTitled(hub, "Activation Offset");
  ASSERT_NE(editor, nullptr);
  ASSERT_FALSE(editor->toolTip().isEmpty()) << "the editor paints its title from its tool tip";
  const QPoint middle = editor->rect().center();
  QHelpEvent ask(QEvent::ToolTip, middle, editor->mapToGlobal(middle));
  QApplication::sendEvent(editor, &ask);
  QApplication::processEvents();
  EXPECT_FALSE(QToolTip::isVisible()) << qPrintable(QToolTip::text());
  hub.hide();
}

// The gaze filter the simulated device filters with (mode, value), told by the device itself;
// {-1, -1} when it cannot be asked.
std::pair<int, int> gazeFilterOnDevice(const Hub& hub) {
  static const platform::Library sondrel2 = platform::Library::load("Sondrel2.dll");
  auto* inForce = sondrel2.function<decltype(SondrelSim_GazeFilter)>("SondrelSim_GazeFilter");
  std::pair<int, int> filter{-1, -1};
  if (inForce == nullptr || hub.deviceThread() == nullptr ||
      inForce(hub.deviceThread()->deviceId(), &filter.first, &filter.second) != 0) {
    return {-1, -1};
  }
  return filter;
}

// A new profile has no gaze filter of its own: the device starts on its own (a fixation mean,
// mode 3), and the settings tabs put the offered Smart filter into the profile as the Hub shows.
// From that first start on, the device filters the gaze as the settings window shows it.
TEST_F(HubTabEditorsTest, ANewProfilesDeviceFiltersTheGazeAsTheSettingsShowFromTheFirstStart) {
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted()) << "the simulated device did not start";
  ASSERT_TRUE(hub.showToolbar());
  const QString mode = shown(hub, "Cursor Movement");
  const QString stability = shown(hub, mode + " Stability");
  ASSERT_EQ(mode.toStdString(), "Smart") << "a new profile is offered the Smart filter";
  ASSERT_EQ(stability.toStdString(), "65");
  Settings profile;
  EXPECT_EQ(profile.value("EyeTracker/GazePointFilterMode").toString().toStdString(), "Smart");
  EXPECT_EQ(profile.value("EyeTracker/GazePointFilterValue").toInt(), 65);
  // Smart is the device's mode 5, whose value is the stability.
  EXPECT_EQ(gazeFilterOnDevice(hub), std::make_pair(5, 65))
      << "the device filters the gaze otherwise than the settings window shows";
  hub.close();
}

TEST_F(HubTabEditorsTest, TheEditorsOfTheMouseCalibrationAndEyeTrackerTabsAreInGridOrder) {
  Settings().setValue("Blink/blink_long_time", 9.0);  // beyond the library's 5 s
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
                         "Scrolling Auto Start", "Scrolling Acceleration", "No Scroll Area Size"}));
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
        Settings profile;
        profile.sync();
        return profile.value("Blink/blink_long_time").toDouble() == 1.2;
      },
      kEditorWaitMs))
      << "the refused long blink time stayed in the profile: "
      << Settings().value("Blink/blink_long_time").toString().toStdString();
  hub.close();
}

// A shown settings window whose Eye Tracker tab the test's gaze selections reach, as the tab
// passes the Hub's hook events on to its editors.
class HubEyeTrackerTabTest : public HubTabEditorsTest {
 protected:
  void showEyeTrackerTab(Hub& hub) {
    hub.show();
    ASSERT_TRUE(processEventsUntil(
        [&] { return hub.windowHandle() && hub.windowHandle()->isExposed(); }, kEditorWaitMs))
        << "waited for the settings window to show";
    tab_ = hub.settingsTab(SettingsTab::EyeTracker);
    ASSERT_NE(tab_, nullptr);
    // The tab's cap takes the focus, as a look at it gives it: the tab follows the gaze.
    hub.tabCap(SettingsTab::EyeTracker)->getFocus();
    ASSERT_TRUE(processEventsUntil(
        [&] {
          for (const SettingsWidget* editor : tab_->settingsWidgets()) {
            const bool inTheGrid = tab_->grid()->indexOf(editor) >= 0;
            if (inTheGrid && !editor->isHidden() &&
                !editor_targets::placedInItsCell(*tab_->grid(), *editor)) {
              return false;
            }
          }
          return true;
        },
        kEditorWaitMs))
        << "waited for the layout to place the editors in their cells";
  }
  // A gaze selection (a dwell's click) on `editor` at `local` (the editor's coordinates).
  void selectOn(SettingsWidget* editor, QPoint local) {
    emit tab_->passOnHook(editor->mapToParent(local), 100, HAKMAR_EVENT_DWELL, VKeyCode{},
                          DO_LEFT_CLICK, HAKMAR_SOURCE_EYE);
  }
  bool zoomEnds() {
    return processEventsUntil([&] { return !tab_->isAnimating(); }, kEditorWaitMs);
  }
  // Opens `editor`, steps its wheel by `step` (-1 or +1) and applies; the option then chosen.
  QString applyStep(SettingsWidget* editor, int step) {
    selectOn(editor, editor_targets::tile(editor->size()));
    if (!zoomEnds() || tab_->editedWidget() != editor) {
      ADD_FAILURE() << "waited for " << editor->title().toStdString() << " to open";
      return QString();
    }
    const SettingsWidgetLayout open = editor->currentLayout();
    selectOn(editor, step < 0 ? open.up.center() : open.down.center());
    const QString chosen = editor->options().value(editor->currentIndex());
    selectOn(editor, editor_targets::applyButton(editor->size()));
    if (!zoomEnds()) ADD_FAILURE() << "waited for " << editor->title().toStdString() << " to close";
    return chosen;
  }
  QWidget* stabilityCell() const {
    QLayoutItem* item =
        tab_->grid()->itemAtPosition(Hub::kStabilityEditorRow, Hub::kStabilityEditorColumn);
    return item ? item->widget() : nullptr;
  }
  // A setting as the simulated device holds it now.
  static double deviceValue(const Hub& hub, const char* name) {
    static const platform::Library sondrel2 = platform::Library::load("Sondrel2.dll");
    auto* create = sondrel2.function<decltype(SondrelSettings_Create)>("SondrelSettings_Create");
    auto* exportSettings =
        sondrel2.function<decltype(SondrelDevice_ExportSettings)>("SondrelDevice_ExportSettings");
    auto* getValue =
        sondrel2.function<decltype(SondrelSettings_GetValue)>("SondrelSettings_GetValue");
    if (!create || !exportSettings || !getValue) return -1;
    int settings = 0;
    double value = -1;
    if (create(0, &settings) != 0 ||
        exportSettings(hub.deviceThread()->deviceId(), settings) != 0 ||
        getValue(settings, name, Sondrel_TYPE_FLOAT64, 0, &value) != 0) {
      return -1;
    }
    return value;
  }

  HubMainTab* tab_ = nullptr;
};

TEST_F(HubEyeTrackerTabTest, TheStabilityEditorOfTheModeInForceHoldsItsCellAndFollowsTheGaze) {
  Settings().setValue("EyeTracker/GazePointFilterMode", "Classic");
  Settings().setValue("Stability/Smart", 40);
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted()) << "the simulated device did not start";
  SettingsWidget* smart = editorTitled(hub, "Smart Stability");
  SettingsWidget* classic = editorTitled(hub, "Classic Stability");
  SettingsWidget* movement = editorTitled(hub, "Cursor Movement");
  ASSERT_TRUE(smart && classic && movement);
  ASSERT_NO_FATAL_FAILURE(showEyeTrackerTab(hub));
  EXPECT_EQ(stabilityCell(), classic) << "the window opened on the other mode's stability";
  EXPECT_TRUE(tab_->settingsWidgets().contains(classic));
  EXPECT_FALSE(tab_->settingsWidgets().contains(smart)) << "the hidden editor follows the gaze";
  EXPECT_TRUE(smart->isHidden());

  // The person chooses Smart on the Cursor Movement editor and applies it.
  ASSERT_EQ(applyStep(movement, -1), "Smart");
  EXPECT_EQ(Settings().value("EyeTracker/GazePointFilterMode").toString(), "Smart");
  EXPECT_EQ(stabilityCell(), smart) << "the applied mode's stability editor did not take the cell";
  EXPECT_FALSE(smart->isHidden());
  EXPECT_TRUE(classic->isHidden());
  EXPECT_EQ(Settings().value("EyeTracker/GazePointFilterValue").toInt(), 40)
      << "the device was not given the chosen mode's stability";

  // The editor shown follows the gaze; the one that left does not.
  ASSERT_TRUE(processEventsUntil(
      [&] { return editor_targets::placedInItsCell(*tab_->grid(), *smart); }, kEditorWaitMs))
      << "waited for the layout to place the editor shown in its cell";
  EXPECT_EQ(applyStep(smart, +1), "45");
  EXPECT_EQ(Settings().value("Stability/Smart").toString(), "45");
  EXPECT_EQ(Settings().value("EyeTracker/GazePointFilterValue").toInt(), 45);
  EXPECT_FALSE(tab_->settingsWidgets().contains(classic));
  hub.close();
}

TEST_F(HubEyeTrackerTabTest, TheTrackingBandwidthsAutoIsTheDevicesAutomaticBandwidth) {
  Settings().setValue("EyeTracker/BandwidthPercentTracking", 1);
  Hub hub;
  ASSERT_TRUE(hub.eyeTrackerStarted()) << "the simulated device did not start";
  hub.deviceThread()->setSkipSettingsReload(false);  // as once the Hub has shown
  SettingsWidget* tracking = editorTitled(hub, "Bandwidth % Tracking");
  ASSERT_NE(tracking, nullptr);
  ASSERT_NO_FATAL_FAILURE(showEyeTrackerTab(hub));
  ASSERT_EQ(tracking->options().value(tracking->currentIndex()), "1");
  ASSERT_EQ(deviceValue(hub, "DeviceBandwidthMode"), 1) << "a stored number is a manual bandwidth";

  const struct {
    int step;
    const char* chosen;
    const char* stored;
    double deviceMode;  // 0 automatic, 1 manual
  } steps[] = {{-1, "Auto", "Auto", 0}, {+1, "1", "1", 1}, {+1, "2", "2", 1}};
  for (const auto& s : steps) {
    EXPECT_EQ(applyStep(tracking, s.step), s.chosen);
    EXPECT_EQ(Settings().value("EyeTracker/BandwidthPercentTracking").toString(), s.stored);
    EXPECT_EQ(deviceValue(hub, "DeviceBandwidthMode"), s.deviceMode) << "after " << s.chosen;
    if (s.deviceMode == 1) {
      EXPECT_EQ(deviceValue(hub, "DeviceBandwidthPercentTracking"), QString(s.stored).toInt());
    }
    // The editor reads back what it wrote, and the table's reader takes it without complaint.
    tracking->updateValue();
    EXPECT_EQ(tracking->options().value(tracking->currentIndex()), s.chosen);
    EXPECT_EQ(readTextSetting(Settings(), "EyeTracker/BandwidthPercentTracking"), s.stored);
  }
  hub.close();
}

}  // namespace
}  // namespace ravix
