// The settings window on a real Hub under X11: its tabs, editors and cap strip; a cap the pointer
// rests on takes the focus from the other three and slides its tab into view; and the person's
// gaze, fed to the hook library, opens the window's tab and editor and applies a change (the
// profile holds it) or leaves the editor by cancel or by another tab (the profile file stays
// byte for byte as it was).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QHelpEvent>
#include <QImage>
#include <QProcess>
#include "Settings.h"
#include "SettingsStore.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <optional>

#include "About.h"
#include "EditorTargets.h"
#include "HubCap.h"
#include "HubGazeFeed.h"
#include "HubMainTab.h"
#include "HubTesting.h"
#include "ProgramFiles.h"
#include "RavixHideHubWidget.h"
#include "RavixShowMenuWidget.h"
#include "ReportedDwell.h"
#include "ScreenRect.h"
#include "SettingOptions.h"
#include "SettingsWidget.h"
#include "TipWidget.h"
#include "UnderPointer.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"

namespace ravix {
namespace {

QByteArray profileBytes() {
    SettingsStore::instance().flush();
  QFile file(Settings().fileName());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QPoint centreOf(const QRect& rect) {
  return QPoint((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
}

class HubSettingsWindowTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    clickOnlyByFedGazeDwell();
    Settings profile;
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
          processEventsFor(kGazeSampleMs);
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
  // Starts the settings window's tabs and shows it, resting on the Mouse tab.
  static void showWithItsTabs(Hub& hub) {
    ASSERT_TRUE(processEventsUntil(hooksRunning, kWaitMs)) << "the hook thread never started";
    hub.startSettingsTabs();
    hub.show();
    ASSERT_TRUE(processEventsUntil([&] { return isExposed(hub); }, kWaitMs))
        << "the settings window never showed";
    ASSERT_TRUE(processEventsUntil([&] { return resting(hub, SettingsTab::Mouse); }, kWaitMs))
        << "the window did not start on the Mouse tab";
  }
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
// The dark pixels of the band at the top of `editor`'s tile, where its name is painted.
int darkPixelsInTitleBand(SettingsWidget& editor) {
  const QImage tile = editor.grab().toImage();
  const int bandHeight = static_cast<int>(0.15 * tile.height());
  int dark = 0;
  for (int y = 0; y < bandHeight; ++y) {
    for (int x = 0; x < tile.width(); ++x) {
      if (qGray(tile.pixel(x, y)) < 64) ++dark;
    }
  }
  return dark;
}

// Every tile shows its setting's name at its top, also the one without a tool tip; and a cap's
// tool tip shows above the cap strip, never over the titles of the tab's first row right below.
TEST_F(HubSettingsWindowTest, EveryTileShowsItsNameAndNoCapTipCoversOne) {
  Hub hub;
  ASSERT_NO_FATAL_FAILURE(showWithItsTabs(hub));
  for (const SettingsTab which : {SettingsTab::Toolbar, SettingsTab::Mouse,
                                  SettingsTab::Calibration, SettingsTab::EyeTracker}) {
    for (SettingsWidget* editor : hub.settingsTab(which)->settingsWidgets()) {
      EXPECT_GT(darkPixelsInTitleBand(*editor), 0)
          << editor->objectName().toStdString() << ": no name on its tile";
    }
  }
  const SettingsWidget* autoStart =
      hub.settingsTab(SettingsTab::Calibration)->settingsWidgets().value(6);
  ASSERT_NE(autoStart, nullptr);
  EXPECT_EQ(autoStart->heading(), QStringLiteral("Scrolling Auto Start"));
  EXPECT_TRUE(autoStart->toolTip().isEmpty()) << "it has no tool tip";

  // The tip comes up where the pointer rests on the cap, near its lower edge.
  HubCap* cap = hub.tabCap(SettingsTab::Toolbar);
  const QPoint local(cap->width() / 2, cap->height() - 2);
  QHelpEvent help(QEvent::ToolTip, local, cap->mapToGlobal(local));
  QCoreApplication::sendEvent(cap, &help);
  const QRect tabs = screenRectOf(*hub.settingsView());
  const auto shownTips = [] {
    QList<const QWidget*> tips;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
      if (window->windowType() == Qt::ToolTip && window->isVisible()) tips << window;
    }
    return tips;
  };
  ASSERT_TRUE(processEventsUntil([&] { return !shownTips().isEmpty(); }, kWaitMs))
      << "the cap's tool tip never showed";
  for (const QWidget* tip : shownTips()) {
    EXPECT_FALSE(tip->geometry().intersects(tabs))
        << "a tool tip at " << tip->geometry().y() << " covers the tab from " << tabs.top();
  }
  hub.close();
}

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

// The hidden-settings list is a file of the program's layout folder, beside the program. The test
// program copies itself into a folder of its own (the rest of its folder linked in) with such a
// list and runs this test there, so the build's folder, shared by tests running side by side,
// is never written.
constexpr char kInCopyVariable[] = "RAVIX_TEST_IN_COPY_WITH_HIDDEN_SETTINGS";
const QStringList kListedEditors = {QStringLiteral("Dwell Area"),
                                    QStringLiteral("Calibration Distance")};

bool makeCopyWithHiddenList(const QString& folder, QString& copy) {
  const QDir program(programFolder());
  const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  for (const QFileInfo& entry : program.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
    const QString target = folder + '/' + entry.fileName();
    if (entry.fileName() == self) {
      if (!QFile::copy(entry.absoluteFilePath(), target)) return false;
      copy = target;
    } else if (entry.fileName() == QStringLiteral("xml")) {
      if (!QDir().mkpath(target)) return false;
      for (const QFileInfo& layout : QDir(entry.absoluteFilePath()).entryInfoList(QDir::Files)) {
        if (!QFile::link(layout.absoluteFilePath(), target + '/' + layout.fileName())) return false;
      }
      QFile list(target + QStringLiteral("/hidden_settings.txt"));
      if (!list.open(QIODevice::WriteOnly)) return false;
      list.write(kListedEditors.join('\n').toUtf8() + '\n');
    } else if (!QFile::link(entry.absoluteFilePath(), target)) {
      return false;
    }
  }
  return !copy.isEmpty();
}

// The settings window's editors named `name`; they live in the window's scene, not as its
// children.
QList<SettingsWidget*> editorsNamed(const QString& name) {
  QList<SettingsWidget*> found;
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* editor = qobject_cast<SettingsWidget*>(widget);
    if (editor && (editor->objectName() == name || editor->toolTip() == name)) found << editor;
  }
  return found;
}

TEST_F(HubSettingsWindowTest, TheEditorsTheListBesideTheProgramHidesShowOnlyWhenAskedFor) {
  if (!qEnvironmentVariableIsSet(kInCopyVariable)) {
    QTemporaryDir folder;
    QString copy;
    ASSERT_TRUE(makeCopyWithHiddenList(folder.path(), copy))
        << "could not copy the program with its hidden-settings list into "
        << qPrintable(folder.path());
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kInCopyVariable, QStringLiteral("1"));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    run.start(copy,
              {QStringLiteral("--gtest_filter=%1.%2").arg(info->test_suite_name(), info->name())});
    ASSERT_TRUE(run.waitForFinished(120'000)) << "the copy of the program did not end in 120 s";
    // The copy's failures, without the Hub's log around them.
    QByteArray failures;
    const QList<QByteArray> lines = run.readAll().split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (!lines[i].contains("Failure")) continue;
      for (qsizetype j = i; j < std::min(i + 6, lines.size()); ++j) failures += lines[j] + '\n';
    }
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0) << failures.constData();
    return;
  }
  Hub hub;
  EXPECT_EQ(hub.hiddenSettingNames(), kListedEditors);
  for (const QString& name : kListedEditors) {
    ASSERT_FALSE(editorsNamed(name).isEmpty()) << "no editor " << qPrintable(name);
  }
  const QList<SettingsWidget*> others = editorsNamed(QStringLiteral("Click Method"));
  ASSERT_FALSE(others.isEmpty()) << "no Click Method editor";
  const auto listedHidden = [&](bool hidden) {
    for (const QString& name : kListedEditors) {
      for (SettingsWidget* editor : editorsNamed(name)) {
        if (editor->isHidden() != hidden) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(listedHidden(true)) << "a listed editor is shown at the start";
  emit hub.aboutBox()->showHiddenSettings(true);
  EXPECT_TRUE(listedHidden(false)) << "showing hidden settings left a listed editor hidden";
  emit hub.aboutBox()->showHiddenSettings(false);
  EXPECT_TRUE(listedHidden(true)) << "hiding them again left a listed editor shown";
  for (SettingsWidget* editor : others) EXPECT_FALSE(editor->isHidden()) << "an unlisted editor";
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
    Settings profile;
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
  Settings profile;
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
  Settings().setValue("Hub/tab_hover_time", 0.2);
  Hub hub;
  ASSERT_NO_FATAL_FAILURE(showWithItsTabs(hub));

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

// The close button and the menu button beside it are each a target of their own: a dwell acts on
// the one it rests on, also when its first samples lay on the other (the gaze's way in), and on
// neither when it rested on one and moved on to the other. Without a tray, the menu button stands
// beside the close button; with one, the Eye Tracker cap does.
TEST_F(HubSettingsWindowTest, ADwellActsOnlyOnTheWindowButtonItRestsOn) {
  Hub hub;
  ASSERT_NO_FATAL_FAILURE(showWithItsTabs(hub));
  RavixHideHubWidget* close = hub.hideHubButton();
  RavixShowMenuWidget* menu = hub.showMenuButton();
  const QWidget* beside =
      menu != nullptr ? static_cast<const QWidget*>(menu) : hub.tabCap(SettingsTab::EyeTracker);
  const QRect onClose = screenRectOf(*close);
  const QRect onBeside = screenRectOf(*beside);
  ASSERT_EQ(onBeside.right() + 1, onClose.left()) << "nothing stands beside the close button";
  // 2 px inside each one's side that faces the other: where a way in from there crosses.
  const QPoint besideBySideOfClose(onBeside.right() - 2, onBeside.center().y());
  const QPoint closeBySideOfBeside(onClose.left() + 2, onClose.center().y());
  QPoint pointer;
  const ScopedUnderPointerForTesting underPointer(
      [&](const QWidget& widget) { return screenRectOf(widget).contains(pointer); },
      [&] { return pointer; });
  const auto gaze = [&](QPoint at, qreal progress, Hakmar_Action action) {
    pointer = at;
    hub.handleHook(at, progress, HAKMAR_EVENT_DWELL, 0, action, HAKMAR_SOURCE_EYE,
                   HAKMAR_FLAG_ON_THIS_PROCESS);
  };
  const auto dwell = [&](QPoint begun, QPoint rested, QPoint completed) {
    gaze(begun, kHakmarProgressNone, DO_LEFT_CLICK);
    for (int percent = 0; percent <= 90; percent += 10) {
      gaze(percent <= 40 ? testing::reportedDwellPoint(percent, begun, rested) : completed, percent,
           HAKMAR_NO_ACTION);
    }
    gaze(completed, 100, DO_LEFT_CLICK);
  };
  const struct {
    const char* name;
    bool needsMenu;
    QPoint begun;
    QPoint rested;
    QPoint completed;
    int closed;
    int menus;
  } cases[] = {
      {"rested on the close button after a way in over the button beside", false,
       besideBySideOfClose, onClose.center(), onClose.center(), 1, 0},
      {"rested on the menu button, moved on to the close button", true, onBeside.center(),
       onBeside.center(), closeBySideOfBeside, 0, 0},
      // Last: the menu that comes up takes the gaze from then on.
      {"rested on the menu button after a way in over the close button", true, closeBySideOfBeside,
       onBeside.center(), onBeside.center(), 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsMenu && menu == nullptr) continue;
    if (!hub.isVisible()) {
      hub.show();
      ASSERT_TRUE(processEventsUntil([&] { return isExposed(hub); }, kWaitMs))
          << "the settings window did not show again";
    }
    gaze(onBeside.center() - QPoint(0, onBeside.height()), 0, HAKMAR_NO_ACTION);
    QSignalSpy closed(close, &RavixHideHubWidget::hideHub);
    std::optional<QSignalSpy> menus;
    if (menu != nullptr) menus.emplace(menu, &RavixShowMenuWidget::showMenu);
    dwell(c.begun, c.rested, c.completed);
    EXPECT_EQ(closed.count(), c.closed);
    if (menus) {
      EXPECT_EQ(menus->count(), c.menus);
    }
  }
  if (menu == nullptr) {
    hub.close();
    GTEST_SKIP() << "the desktop has a tray: no menu button stands beside the close button";
  }
  hub.close();
}

// A dwell opens the editor it rests on, as the hook library reports it: its start at a first
// sample that may lie on the neighbouring editor (the gaze's way in), its progress where the gaze
// rests. One that rested on an editor and moved on to its neighbour opens neither.
TEST_F(HubSettingsWindowTest, ADwellOpensOnlyTheEditorItRestsOn) {
  Hub hub;
  ASSERT_NO_FATAL_FAILURE(showWithItsTabs(hub));
  HubMainTab& tab = *hub.settingsTab(SettingsTab::Mouse);
  SettingsWidget* left = tab.settingsWidgets().value(0);
  SettingsWidget* right = tab.settingsWidgets().value(1);
  ASSERT_TRUE(left && right && left->isVisible() && right->isVisible());
  ASSERT_LT(left->geometry().right(), right->geometry().left())
      << "the Mouse tab's first two editors are not side by side";
  const QPoint onLeft = onScreen(hub, tab, *left, editor_targets::tile(left->size()));
  const QPoint onRight = onScreen(hub, tab, *right, editor_targets::tile(right->size()));
  // The left editor's right side, 2 px inside, at the tiles' height: where a way in crosses.
  const QPoint leftBySideOfRight =
      onScreen(hub, tab, QPoint(left->geometry().right() - 2, left->geometry().center().y()));
  QCursor::setPos(onLeft);
  ASSERT_TRUE(processEventsUntil([&] { return hub.testAttribute(Qt::WA_UnderMouse); }, kWaitMs))
      << "the pointer did not reach the settings window";
  const auto gaze = [&](QPoint at, qreal progress, Hakmar_Action action) {
    hub.handleHook(at, progress, HAKMAR_EVENT_DWELL, 0, action, HAKMAR_SOURCE_EYE,
                   HAKMAR_FLAG_ON_THIS_PROCESS);
  };
  // Its progress as the hook library reports it: the mean of its samples so far, which begin
  // where it began.
  const auto rest = [&](int fromPercent, int toPercent, QPoint begun, QPoint at) {
    for (int percent = fromPercent; percent <= toPercent; percent += 10) {
      gaze(testing::reportedDwellPoint(percent, begun, at), percent, HAKMAR_NO_ACTION);
    }
  };
  const int restPercent = testing::kMeanRestsByPercent;
  ASSERT_EQ(tab.editorAt(testing::reportedDwellPoint(0, leftBySideOfRight, onRight)), left);
  ASSERT_EQ(tab.editorAt(testing::reportedDwellPoint(restPercent, leftBySideOfRight, onRight)),
            right)
      << "the dwell's mean has not reached the right editor when where it rests is judged";
  const struct {
    const char* name;
    QPoint begun;
    QPoint restedFirst;
    QPoint restedLast;
    int leftOpened;
    int rightOpened;
  } cases[] = {
      {"rested on the left editor, moved on to the right one", onLeft, onLeft, onRight, 0, 0},
      {"begun on the way in over the left editor, rested on the right one", leftBySideOfRight,
       onRight, onRight, 0, 1},
  };
  for (const auto& c : cases) {
    QSignalSpy leftOpened(left, &SettingsWidget::editMe);
    QSignalSpy rightOpened(right, &SettingsWidget::editMe);
    gaze(c.begun, kHakmarProgressNone, DO_LEFT_CLICK);
    rest(0, 40, c.begun, c.restedFirst);
    rest(50, 90, c.begun, c.restedLast);
    gaze(c.restedLast, 100, DO_LEFT_CLICK);
    EXPECT_EQ(leftOpened.count(), c.leftOpened) << c.name;
    EXPECT_EQ(rightOpened.count(), c.rightOpened) << c.name;
  }
  hub.close();
}

// Toolbar/enable_dwell is the buttons' dwell selection wherever they stand: the settings window's
// close button and the tips panels' buttons follow it as the toolbars' do, at start and after a
// change.
TEST_F(HubSettingsWindowTest, TheButtonsDwellSettingReachesTheCloseButtonAndTheTipsButtons) {
  Settings().setValue("Toolbar/enable_dwell", true);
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
  Settings().setValue("Toolbar/enable_dwell", false);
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
  ASSERT_NO_FATAL_FAILURE(showWithItsTabs(hub));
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
      EXPECT_EQ(Settings().value("Toolbar/opacity_percent").toString(), "60");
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
