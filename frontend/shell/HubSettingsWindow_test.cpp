// The settings window on a real Hub under X11: its tabs, editors and cap strip; a cap the pointer
// rests on takes the focus from the other three and slides its tab into view; and the person's
// gaze, fed to the hook library, opens the window's tab and editor and applies a change (the
// profile holds it) or leaves the editor by cancel or by another tab (the profile file stays
// byte for byte as it was).
#include <gtest/gtest.h>

#include <QCursor>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QSettings>
#include <QWindow>
#include <functional>

#include "About.h"
#include "EditorTargets.h"
#include "HubCap.h"
#include "HubMainTab.h"
#include "HubTesting.h"
#include "ProgramFiles.h"
#include "RavixHideHubWidget.h"
#include "SettingOptions.h"
#include "SettingsWidget.h"
#include "TipWidget.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"

namespace ravix {
namespace {

constexpr int kWaitMs = 10'000;

QByteArray profileBytes() {
  QFile file(QSettings().fileName());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isExposed(QWidget& widget) {
  const QWindow* window = widget.window()->windowHandle();
  return widget.isVisible() && window && window->isExposed();
}

QPoint centreOf(const QRect& rect) {
  return QPoint((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
}

class HubSettingsWindowTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    clickOnlyByFedGazeDwell();
    QSettings profile;
    profile.setValue("Toolbar/opacity_percent", 40);
  }

  static bool hooksRunning() { return (hakmarState() & HAKMAR_STATE_KEYBOARD_HOOK) != 0; }
  // Looks at `global` (feeding the hook library gaze samples there) until `done` holds.
  static bool lookUntil(QPoint global, const std::function<bool()>& done) {
    auto* inject =
        hakmarLibrary().function<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze");
    if (inject == nullptr) return false;
    return processEventsUntil(
        [&] {
          inject(platform::nowMs(), global.x(), global.y(), true, true, true);
          processEventsFor(20);
          return done();
        },
        kWaitMs);
  }
  // A point of `tab` (its coordinates) on the screen, through the view that shows it.
  static QPoint onScreen(Hub& hub, HubMainTab& tab, QPoint local) {
    QGraphicsView* view = hub.settingsView();
    const QPointF scene = tab.graphicsProxyWidget()->mapToScene(QPointF(local));
    return view->viewport()->mapToGlobal(view->mapFromScene(scene));
  }
  static QPoint onScreen(Hub& hub, HubMainTab& tab, SettingsWidget& editor, QPoint local) {
    return onScreen(hub, tab, editor.mapToParent(local));
  }
  static QPoint capCentre(HubCap& cap) { return cap.mapToGlobal(cap.rect().center()); }
  static bool resting(Hub& hub, SettingsTab tab) {
    return hub.scenePos() == centreOf(hub.settingsTab(tab)->geometry());
  }
};

TEST_F(HubSettingsWindowTest, TheWindowHoldsFourTabsOfEditorsUnderAStripOfCaps) {
  Hub hub;
  const int side = hub.tabSize();
  ASSERT_GT(side, 0);
  EXPECT_EQ(hub.minimumSize(), QSize(side, side + side / 5));
  EXPECT_EQ(hub.maximumSize(), hub.minimumSize()) << "the window can be resized";
  EXPECT_EQ(hub.centralWidget(), hub.settingsView());
  EXPECT_EQ(hub.capStrip()->minimumHeight(), side / 5);
  for (const SettingsTab which : {SettingsTab::Toolbar, SettingsTab::Mouse,
                                  SettingsTab::Calibration, SettingsTab::EyeTracker}) {
    HubMainTab* tab = hub.settingsTab(which);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->cap(), hub.tabCap(which));
    EXPECT_EQ(tab->size(), QSize(side, side));
    EXPECT_EQ(hub.tabCap(which)->minimumSize(), QSize(side / 5, side / 5));
  }
  EXPECT_EQ(hub.settingsTab(SettingsTab::Toolbar)->geometry().topLeft(), QPoint(-side, 0));
  EXPECT_EQ(hub.settingsTab(SettingsTab::EyeTracker)->geometry().topLeft(), QPoint(2 * side, 0));
  EXPECT_TRUE(hub.tabCap(SettingsTab::Mouse)->isFocused());

  QStringList toolbarTitles;
  for (const SettingsWidget* editor : hub.settingsTab(SettingsTab::Toolbar)->settingsWidgets()) {
    toolbarTitles << editor->objectName();
  }
  EXPECT_EQ(toolbarTitles, QStringList({"Layout", "Button Size", "Hotspot Geometry",
                                        "Auto Hide Time", "Monitor Select", "Activation Offset",
                                        "Opacity", "Hide On Click", "Toolbars Enabled"}));
  // One screen under Xvfb, the primary one, chosen by ScreenId -1.
  const SettingsWidget* monitor = hub.settingsTab(SettingsTab::Toolbar)->settingsWidgets().value(4);
  ASSERT_NE(monitor, nullptr);
  EXPECT_EQ(monitor->options(), QStringList({"1*"}));
  EXPECT_EQ(monitor->currentIndex(), 0);
  EXPECT_EQ(monitor->defaultIndex(), 0);
  const QList<SettingsWidget*>& all = hub.settingsWidgets();
  ASSERT_GE(all.size(), 9);
  EXPECT_EQ(all.first()->objectName(), "Layout") << "the editors are not in connection order";
  // Without a device the Eye Tracker tab says so.
  EXPECT_TRUE(hub.settingsTab(SettingsTab::EyeTracker)->settingsWidgets().isEmpty());
  EXPECT_EQ(hub.settingsTab(SettingsTab::EyeTracker)->grid()->count(), 1);
  hub.close();
}

// The editors' icons and the close button's picture are drawn by the build into the images folder
// beside the program; the test runs from its own build folder, which has none.
TEST_F(HubSettingsWindowTest, EveryEditorAndTheCloseButtonShowAPictureBesideTheProgram) {
  Hub hub;
  ASSERT_FALSE(hub.settingsWidgets().isEmpty());
  for (const SettingsWidget* editor : hub.settingsWidgets()) {
    EXPECT_FALSE(loadProgramPicture(editor->getIconPath()).isNull())
        << editor->objectName().toStdString() << ": " << editor->getIconPath().toStdString();
  }
  for (const RavixWidget* button : hub.findChildren<RavixWidget*>()) {
    EXPECT_FALSE(loadProgramPicture(button->getIconPath()).isNull())
        << button->objectName().toStdString() << ": " << button->getIconPath().toStdString();
  }
  hub.close();
}

TEST_F(HubSettingsWindowTest, TheClickMethodEditorShowsASwitchFromTheToolbarsAtOnce) {
  Hub hub;
  const QList<SettingsWidget*>& mouse = hub.settingsTab(SettingsTab::Mouse)->settingsWidgets();
  ASSERT_FALSE(mouse.isEmpty());
  SettingsWidget* clickMethod = mouse.first();
  ASSERT_EQ(clickMethod->objectName(), "Click Method");
  const struct Case {
    Hakmar_Event method;
    const char* shown;
  } cases[] = {
      {HAKMAR_EVENT_BLINK, "Blink"}, {HAKMAR_EVENT_MOVE, "None"}, {HAKMAR_EVENT_DWELL, "Dwell"}};
  for (const Case& c : cases) {
    hub.doSwitchTo(c.method);
    EXPECT_EQ(clickMethod->options().value(clickMethod->currentIndex()).toStdString(), c.shown);
    EXPECT_EQ(clickMethod->appliedIndex(), clickMethod->currentIndex()) << c.shown;
  }
  hub.close();
}

TEST_F(HubSettingsWindowTest, TheAboutBoxShowsAndHidesTheHiddenSettings) {
  Hub hub;
  ASSERT_NE(hub.aboutBox(), nullptr);
  EXPECT_FALSE(hub.hiddenSettingsShown());
  emit hub.aboutBox()->showHiddenSettings(true);
  EXPECT_TRUE(hub.hiddenSettingsShown());
  emit hub.aboutBox()->showHiddenSettings(false);
  EXPECT_FALSE(hub.hiddenSettingsShown());
  hub.close();
}

// One editor's change makes the Hub re-read its settings and every other editor show what the
// profile now holds (each editor's settingChanged reaches every editor's updateValue).
TEST_F(HubSettingsWindowTest, AChangeInOneEditorRefreshesEveryOtherEditor) {
  Hub hub;
  SettingsWidget* changed = nullptr;
  QList<SettingsWidget*> others;
  for (SettingsWidget* editor : hub.settingsWidgets()) {
    // Plain editors of one key with a choice to make (a layout choice would rebuild the
    // toolbars).
    if (editor->metaObject() != &SettingsWidget::staticMetaObject || editor->iniKey().isEmpty() ||
        editor->options().size() < 2 || !editor->layoutFileNames().isEmpty()) {
      continue;
    }
    if (changed == nullptr) {
      changed = editor;
    } else {
      others << editor;
    }
  }
  ASSERT_NE(changed, nullptr);
  ASSERT_GE(others.size(), 2) << "the settings window has few plain editors";
  // The profile gets another value for each of the others, as another editor or the INI
  // editor would write it.
  QList<int> expected;
  {
    QSettings profile;
    for (SettingsWidget* editor : others) {
      const int next = (editor->currentIndex() + 1) % editor->options().size();
      profile.setValue(editor->iniKey(),
                       optionNumberText(editor->options().at(next), editor->unitSuffix()));
      expected << next;
    }
  }
  emit changed->settingChanged();
  for (int i = 0; i < others.size(); ++i) {
    EXPECT_EQ(others[i]->currentIndex(), expected[i])
        << others[i]->iniKey().toStdString() << " still shows its old value";
  }
  hub.close();
}

TEST_F(HubSettingsWindowTest, AChangeOfScreenShowsTheToolbarTabWithItsCapInFocus) {
  Hub hub;
  hub.startSettingsTabs();
  ASSERT_TRUE(processEventsUntil([&] { return resting(hub, SettingsTab::Mouse); }, kWaitMs))
      << "the window did not start on the Mouse tab";
  const QSize size = hub.size();
  QSettings profile;
  profile.setValue("ScreenId", 0);  // the same screen by its number: laid out again
  profile.sync();
  hub.readSettings();
  EXPECT_TRUE(processEventsUntil([&] { return resting(hub, SettingsTab::Toolbar); }, kWaitMs))
      << "the view never came to the Toolbar tab";
  EXPECT_TRUE(hub.tabCap(SettingsTab::Toolbar)->isFocused());
  EXPECT_FALSE(hub.tabCap(SettingsTab::Mouse)->isFocused()) << "the Mouse tab's editors still "
                                                               "follow the gaze out of view";
  EXPECT_EQ(hub.size(), size);
  EXPECT_EQ(hub.settingsTab(SettingsTab::Toolbar)->geometry(),
            QRect(-hub.tabSize(), 0, hub.tabSize(), hub.tabSize()));
  hub.close();
}

TEST_F(HubSettingsWindowTest, APointerRestingOnACapTakesTheFocusFromTheOtherThree) {
  QSettings().setValue("Hub/tab_hover_time", 0.2);
  Hub hub;
  hub.startSettingsTabs();
  hub.show();
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(hub); }, kWaitMs))
      << "the settings window never showed";
  ASSERT_TRUE(processEventsUntil([&] { return resting(hub, SettingsTab::Mouse); }, kWaitMs))
      << "the window did not start on the Mouse tab";

  for (const SettingsTab which : {SettingsTab::Toolbar, SettingsTab::Calibration}) {
    HubCap* cap = hub.tabCap(which);
    QCursor::setPos(capCentre(*cap));
    ASSERT_TRUE(processEventsUntil([&] { return cap->isFocused(); }, kWaitMs))
        << "the cap under the pointer never took the focus";
    for (const SettingsTab other : {SettingsTab::Toolbar, SettingsTab::Mouse,
                                    SettingsTab::Calibration, SettingsTab::EyeTracker}) {
      if (other != which) {
        EXPECT_FALSE(hub.tabCap(other)->isFocused());
      }
    }
    EXPECT_TRUE(processEventsUntil([&] { return resting(hub, which); }, kWaitMs))
        << "the view never slid to the cap's tab";
  }
  hub.close();
}

TEST_F(HubSettingsWindowTest, AGazeOnTheCloseButtonHidesTheWindow) {
  Hub hub;
  ASSERT_TRUE(processEventsUntil(hooksRunning, kWaitMs)) << "the hook thread never started";
  hub.show();
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(hub); }, kWaitMs))
      << "the settings window never showed";
  QWidget* close = hub.hideHubButton();
  ASSERT_TRUE(lookUntil(close->mapToGlobal(close->rect().center()), [&] {
    return !hub.isVisible();
  })) << "looked at the close button for 10 s waiting for the window to hide";
  hub.close();
}

// Toolbar/enable_dwell is the buttons' dwell selection wherever they stand: the settings window's
// close button and the tips panels' buttons follow it as the toolbars' do, at start and after a
// change.
TEST_F(HubSettingsWindowTest, TheButtonsDwellSettingReachesTheCloseButtonAndTheTipsButtons) {
  QSettings().setValue("Toolbar/enable_dwell", true);
  Hub hub;
  const auto dwellOf = [&] {
    QList<bool> dwell{hub.hideHubButton()->dwellEnabled()};
    for (const TipWidget* panel : {hub.tipsPanel(), hub.overviewPanel()}) {
      if (panel == nullptr) continue;
      for (const RavixWidget* button : panel->buttons()) dwell.append(button->dwellEnabled());
    }
    return dwell;
  };
  ASSERT_NE(hub.tipsPanel(), nullptr);
  const QList<bool> on = dwellOf();
  EXPECT_EQ(on, QList<bool>(on.size(), true));
  QSettings().setValue("Toolbar/enable_dwell", false);
  hub.readSettings();
  const QList<bool> off = dwellOf();
  EXPECT_EQ(off, QList<bool>(off.size(), false));
  hub.close();
}

// How an editor opened by gaze is left, and whether the profile then holds a new value.
enum class Leave { Apply, Cancel, OtherTab };

class HubSettingsWindowGazeTest : public HubSettingsWindowTest,
                                  public ::testing::WithParamInterface<Leave> {};

TEST_P(HubSettingsWindowGazeTest, GazeOpensAnEditorAndOnlyApplyWritesTheChange) {
  Hub hub;
  ASSERT_TRUE(processEventsUntil(hooksRunning, kWaitMs)) << "the hook thread never started";
  hub.startSettingsTabs();
  hub.show();
  ASSERT_TRUE(processEventsUntil([&] { return isExposed(hub); }, kWaitMs))
      << "the settings window never showed";
  ASSERT_TRUE(processEventsUntil([&] { return resting(hub, SettingsTab::Mouse); }, kWaitMs))
      << "the window did not start on the Mouse tab";
  const QByteArray before = profileBytes();

  // A dwell on the Toolbar cap slides the Toolbar tab into view.
  ASSERT_TRUE(lookUntil(capCentre(*hub.tabCap(SettingsTab::Toolbar)), [&] {
    return resting(hub, SettingsTab::Toolbar);
  })) << "looked at the Toolbar cap for 10 s waiting for its tab";
  HubMainTab& tab = *hub.settingsTab(SettingsTab::Toolbar);
  SettingsWidget* opacity = tab.settingsWidgets().value(6);
  ASSERT_NE(opacity, nullptr);
  ASSERT_EQ(opacity->objectName(), "Opacity");

  // A dwell on the Opacity tile opens it over the whole tab.
  ASSERT_TRUE(lookUntil(onScreen(hub, tab, *opacity, editor_targets::tile(opacity->size())), [&] {
    return tab.widgetProgress() == 1.0 && !tab.isAnimating();
  })) << "looked at the Opacity tile for 10 s waiting for it to open";
  ASSERT_EQ(opacity->size(), tab.size());

  // A dwell on the step arrow, then on the way out.
  const QSize open = opacity->size();
  ASSERT_TRUE(lookUntil(onScreen(hub, tab, *opacity, editor_targets::downArrow(open)), [&] {
    return opacity->currentIndex() == 3;
  })) << "looked at the step arrow for 10 s waiting for the next option";
  const auto closed = [&] { return tab.widgetProgress() == 0.0 && !tab.isAnimating(); };
  switch (GetParam()) {
    case Leave::Apply:
      ASSERT_TRUE(
          lookUntil(onScreen(hub, tab, *opacity, editor_targets::applyButton(open)), closed))
          << "looked at apply for 10 s waiting for the editor to close";
      EXPECT_EQ(QSettings().value("Toolbar/opacity_percent").toString(), "60");
      EXPECT_NE(profileBytes(), before);
      break;
    case Leave::Cancel:
      ASSERT_TRUE(
          lookUntil(onScreen(hub, tab, *opacity, editor_targets::cancelButton(open)), closed))
          << "looked at cancel for 10 s waiting for the editor to close";
      EXPECT_EQ(profileBytes(), before) << "cancel changed the profile file";
      break;
    case Leave::OtherTab:
      ASSERT_TRUE(lookUntil(capCentre(*hub.tabCap(SettingsTab::Mouse)), closed))
          << "looked at the Mouse cap for 10 s waiting for the editor to close";
      EXPECT_TRUE(processEventsUntil([&] { return resting(hub, SettingsTab::Mouse); }, kWaitMs));
      EXPECT_EQ(profileBytes(), before) << "leaving the tab changed the profile file";
      break;
  }
  hub.close();
}

INSTANTIATE_TEST_SUITE_P(Leaving, HubSettingsWindowGazeTest,
                         ::testing::Values(Leave::Apply, Leave::Cancel, Leave::OtherTab),
                         [](const ::testing::TestParamInfo<Leave>& leave) {
                           switch (leave.param) {
                             case Leave::Apply:
                               return std::string("Apply");
                             case Leave::Cancel:
                               return std::string("Cancel");
                             case Leave::OtherTab:
                               return std::string("OtherTab");
                           }
                           return std::string();
                         });

}  // namespace
}  // namespace ravix
