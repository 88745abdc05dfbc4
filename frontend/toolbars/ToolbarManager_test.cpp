// The toolbar manager over real layout files: a layout that cannot be read is reported, replaced
// by the default layout and left as it was; every button's request comes out of the manager under
// the manager's own name; one toolbar window per hot spot of a tab; settings reach every toolbar;
// rows that need the eye tracker, folded rows (and what a fold puts under the resting gaze), a
// rebuild that leaves no window on a deleted tab, and a calibration that puts even a locked toolbar
// away.
#include "ToolbarManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include "Settings.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>

#include "ButtonIds.h"
#include "EventLoopWaits.h"
#include "HotSpot.h"
#include "RavixToolbarRow.h"
#include "TestFiles.h"
#include "Toolbar.h"
#include "ToolbarLayoutTest.h"
#include "ToolbarManagerForTesting.h"
#include "ToolbarRowIcon.h"
#include "UnderPointer.h"
#include "UserNotices.h"

namespace ravix {
namespace {

class RecordingNotices : public UserNotices {
 public:
  void warning(const QString& text) override { texts << text; }
  void critical(const QString& text) override { texts << text; }
  void endProgram(RavixExitCode) override {}
  QStringList texts;
};

// A layout of one tab with a left hot spot; each entry of `rows` is one row: its id, then the
// button ids.
QByteArray layoutWithRows(const QList<QStringList>& rows) {
  QByteArray text =
      "<Toolbar>\n<TAB>\n<HOTSPOT><EDGE>LEFT</EDGE><POS_PERCENT>0.3</POS_PERCENT>"
      "<EDGE_PERCENT>0.4</EDGE_PERCENT><ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>"
      "<OFF_SCREEN_PERCENT>0.1</OFF_SCREEN_PERCENT></HOTSPOT>\n";
  for (const QStringList& row : rows) {
    text += "<ROW><ID>" + row.first().toUtf8() + "</ID>\n";
    for (const QString& id : row.mid(1)) text += "<BUTTON><ID>" + id.toUtf8() + "</ID></BUTTON>\n";
    text += "</ROW>\n";
  }
  return text + "</TAB>\n</Toolbar>\n";
}

// The width and height of what `widget` paints (its pixels that are more than faintly opaque).
QSize paintedSize(QWidget& widget) {
  QImage shot(widget.size(), QImage::Format_ARGB32_Premultiplied);
  shot.fill(Qt::transparent);
  widget.render(&shot);
  QRect painted;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (qAlpha(shot.pixel(x, y)) > 32) painted |= QRect(x, y, 1, 1);
    }
  }
  return painted.size();
}

class ToolbarManagerTest : public ToolbarLayoutTest {
 protected:
  std::unique_ptr<ToolbarManager> makeManager(bool eyeTracker = true) {
    return std::make_unique<ToolbarManager>(eyeTracker, nullptr, notices_, layoutFolder());
  }

  // The row of layout id `id` (the reader names it "<id in lower case>_<position>_<spots>").
  static RavixToolbarRow* rowNamed(const ToolbarManager& manager, const QString& id) {
    for (RavixToolbarTab* tab : manager.getTabs()) {
      for (RavixToolbarRow* row : tab->getRows()) {
        if (row->objectName().startsWith(id.toLower() + '_')) return row;
      }
    }
    return nullptr;
  }
  // The row ids of the layout built, in order.
  static QString rowIds(const ToolbarManager& manager) {
    QStringList ids;
    for (const RavixToolbarTab* tab : manager.getTabs()) {
      for (const RavixToolbarRow* row : tab->getRows()) ids << row->objectName().section('_', 0, 0);
    }
    return ids.join(' ');
  }

  RecordingNotices notices_;
};

TEST_F(ToolbarManagerTest, ALayoutThatCannotBeReadIsReportedAndTheDefaultLayoutIsBuiltInItsPlace) {
  const QByteArray broken = "<Toolbar>\n<TAB>\n<ROW><ID>MINE</ID>\n<BUTTON><ID>RIGHT_CLICK";
  useLayout(QStringLiteral("Mine.xml"), broken);
  const auto manager = makeManager();

  ASSERT_EQ(notices_.texts.size(), 1) << "the person is told once";
  EXPECT_TRUE(notices_.texts.first().contains(QStringLiteral("Mine.xml")))
      << "the message names the file: " << notices_.texts.first().toStdString();
  EXPECT_TRUE(notices_.texts.first().contains(QStringLiteral(":4:")))
      << "the message names the line: " << notices_.texts.first().toStdString();

  EXPECT_EQ(rowIds(*manager), QStringLiteral("mouse eye settings active"))
      << "the default layout's rows, not what the broken file began";
  EXPECT_NE(manager->findWidget(QStringLiteral("Right Click")), nullptr);

  EXPECT_EQ(testFileBytes(layoutPath(QStringLiteral("Mine.xml"))), broken)
      << "the person's file was changed";
  EXPECT_EQ(QDir(layoutFolder()).entryList(QDir::Files), QStringList{QStringLiteral("Mine.xml")})
      << "no default file was written beside it";
  EXPECT_EQ(profileValue(QStringLiteral("Toolbar/xmlName")).toString(), QStringLiteral("Mine.xml"))
      << "the profile still names the person's layout";
}

TEST_F(ToolbarManagerTest, EveryButtonsRequestComesOutOfTheManagerUnderTheManagersName) {
  QStringList row{QStringLiteral("ALL")};
  for (const ButtonIdEntry& entry : namedButtonIds()) {
    if (entry.managerSignal) row << QString::fromLatin1(entry.id);
  }
  useLayout(QStringLiteral("All.xml"), layoutWithRows({row}));
  const auto manager = makeManager();
  RavixToolbarRow* built = rowNamed(*manager, QStringLiteral("ALL"));
  ASSERT_NE(built, nullptr);
  ASSERT_EQ(built->getWidgets().size(), row.size() - 1);

  const QMetaObject& meta = *manager->metaObject();
  for (int i = 0; i < built->getWidgets().size(); ++i) {
    RavixWidget* button = built->getWidgets().at(i);
    const ButtonIdEntry* entry = findNamedButtonId(row.at(i + 1));
    ASSERT_NE(entry, nullptr) << row.at(i + 1).toStdString();
    const QByteArray signature = QMetaObject::normalizedSignature(entry->managerSignal);
    const int method = meta.indexOfMethod(signature);
    ASSERT_GE(method, 0) << entry->id << ": the manager has no " << signature.constData();
    if (meta.method(method).methodType() != QMetaMethod::Signal) continue;  // setLock, a slot
    QSignalSpy spy(manager.get(), QByteArray("2" + signature).constData());
    ASSERT_TRUE(spy.isValid()) << entry->id;
    button->select();
    EXPECT_EQ(spy.count(), 1) << entry->id << " did not reach " << signature.constData();
  }
}

TEST_F(ToolbarManagerTest, EveryToolbarTakesTheClampedAutoHideTimeWhichIsWrittenBack) {
  const struct {
    double stored;
    double used;
  } cases[] = {{150, 1.0}, {-3, 0.0}, {20, 10.0}, {7, 7.0}};
  const auto manager = makeManager();
  ASSERT_EQ(manager->getToolbars().size(), 2) << "the default layout has two toolbars";
  for (const auto& c : cases) {
    setProfileValue(QStringLiteral("Toolbar/autoHideTime"), c.stored);
    manager->readSettings();
    for (const Toolbar* toolbar : manager->getToolbars()) {
      EXPECT_EQ(toolbar->autoHideTime(), c.used)
          << toolbar->objectName().toStdString() << ", stored " << c.stored;
    }
    EXPECT_EQ(profileValue(QStringLiteral("Toolbar/autoHideTime")).toDouble(), c.used)
        << "stored " << c.stored;
  }
}

TEST_F(ToolbarManagerTest, EachHotSpotOfATabGetsOneToolbarAndAHotSpotOutsideAnyTabNone) {
  // The second hot spot stands in a row, the third outside every tab.
  useLayout(QStringLiteral("Spots.xml"), R"(<Toolbar>
<TAB><HOTSPOT><EDGE>RIGHT</EDGE><POS_PERCENT>0.2</POS_PERCENT><EDGE_PERCENT>0.3</EDGE_PERCENT>
<ON_SCREEN_PERCENT>0.02</ON_SCREEN_PERCENT><OFF_SCREEN_PERCENT>0.1</OFF_SCREEN_PERCENT></HOTSPOT>
<ROW><ID>MOUSE</ID><HOTSPOT><EDGE>TOP</EDGE></HOTSPOT><BUTTON><ID>RIGHT_CLICK</ID></BUTTON></ROW>
</TAB>
<HOTSPOT><EDGE>BOTTOM</EDGE></HOTSPOT>
</Toolbar>
)");
  const auto manager = makeManager();
  ASSERT_EQ(manager->getHotSpots().size(), 3);
  ASSERT_EQ(manager->getToolbars().size(), 1);
  const Toolbar& toolbar = *manager->getToolbars().first();
  EXPECT_EQ(toolbar.hotSpot(), manager->getHotSpots().at(0));
  EXPECT_EQ(toolbar.link(), manager->getTabs().first());
  EXPECT_TRUE(toolbar.objectName().startsWith(QStringLiteral("TB_0_")))
      << toolbar.objectName().toStdString();
  EXPECT_EQ(toolbar.orientation(), QBoxLayout::LeftToRight) << "a right-edge toolbar";
  EXPECT_FALSE(toolbar.size().isEmpty()) << "the toolbar is sized to its tab";
  EXPECT_EQ(toolbar.shownPosition().x(), manager->screenRect().right() - toolbar.width())
      << "shown at the right edge with its real size";
  EXPECT_FALSE(manager->getHotSpots().at(1)->isVisible()) << "a hot spot of a row opens nothing";
  EXPECT_FALSE(manager->getHotSpots().at(2)->isVisible()) << "a hot spot of no tab opens nothing";

  // Opening the hot spots by number reaches only the one that has a toolbar.
  manager->openHotSpot(2);
  EXPECT_FALSE(toolbar.isVisible());
  manager->openHotSpot(0);
  EXPECT_TRUE(toolbar.isVisible());
}

TEST_F(ToolbarManagerTest, ARebuildLeavesNoToolbarOnADeletedTab) {
  const auto manager = makeManager();
  ASSERT_FALSE(manager->getToolbars().isEmpty());
  const QPointer<Toolbar> oldToolbar = manager->getToolbars().first();
  const QPointer<RavixToolbarTab> oldTab = manager->getTabs().first();
  const QPointer<HotSpot> oldSpot = manager->getHotSpots().first();

  setProfileValue(QStringLiteral("Scrolling/enabled"), true);
  manager->readSettings();
  EXPECT_TRUE(oldToolbar.isNull()) << "the old toolbar outlived the rebuild";
  EXPECT_TRUE(oldTab.isNull()) << "the old tab outlived the rebuild";
  EXPECT_TRUE(oldSpot.isNull()) << "the old hot spot outlived the rebuild";
  ASSERT_EQ(manager->getToolbars().size(), 2);
  for (const Toolbar* toolbar : manager->getToolbars()) {
    EXPECT_TRUE(manager->getTabs().contains(qobject_cast<RavixToolbarTab*>(toolbar->link())))
        << toolbar->objectName().toStdString() << " shows a tab the manager does not have";
    EXPECT_TRUE(manager->getHotSpots().contains(toolbar->hotSpot()))
        << toolbar->objectName().toStdString();
  }
}

TEST_F(ToolbarManagerTest, ACalibrationPutsEveryToolbarAwayAndTheLockStays) {
  const auto manager = makeManager();
  ASSERT_EQ(manager->getToolbars().size(), 2);
  Toolbar& settled = *manager->getToolbars().at(0);
  Toolbar& sliding = *manager->getToolbars().at(1);
  manager->setLock(true);
  manager->openHotSpot(0);
  ASSERT_TRUE(
      processEventsUntil([&] { return settled.isVisible() && !settled.isAnimating(); }, 10'000))
      << "the first toolbar never finished sliding in";
  settled.animateHide();
  EXPECT_TRUE(settled.isVisible()) << "an ordinary hide passed the lock";
  manager->openHotSpot(1);
  ASSERT_TRUE(sliding.isVisible() && sliding.isAnimating()) << "the second toolbar is sliding in";
  ASSERT_TRUE(settled.isVisible()) << "the locked toolbar stays when another opens";

  manager->hide();  // as a calibration starts
  for (const Toolbar* toolbar : manager->getToolbars()) {
    EXPECT_FALSE(toolbar->isVisible()) << toolbar->objectName().toStdString() << " stayed out";
    EXPECT_TRUE(toolbar->isLocked()) << "the lock itself is kept";
  }
  // A watch over the length of the interrupted slide-in.
  processEventsFor(Toolbar::kShowAnimationMs + 100);
  EXPECT_FALSE(sliding.isVisible()) << "the interrupted slide brought the toolbar back";
}

TEST_F(ToolbarManagerTest, ButtonsThatNeedTheEyeTrackerAndTheirRowStayHiddenWithoutOne) {
  useLayout(QStringLiteral("Eye.xml"),
            layoutWithRows({{QStringLiteral("EYE"), QStringLiteral("DO_CALIBRATION"),
                             QStringLiteral("SHOW_LIVE_VIEW")},
                            {QStringLiteral("MIXED"), QStringLiteral("DO_CALIBRATION"),
                             QStringLiteral("SHOW_DESKTOP")}}));
  for (const bool eyeTracker : {false, true}) {
    const auto manager = makeManager(eyeTracker);
    RavixToolbarRow* eye = rowNamed(*manager, QStringLiteral("EYE"));
    RavixToolbarRow* mixed = rowNamed(*manager, QStringLiteral("MIXED"));
    ASSERT_TRUE(eye && mixed);
    EXPECT_EQ(eye->isHidden(), !eyeTracker) << "eye tracker " << eyeTracker;
    EXPECT_FALSE(mixed->isHidden()) << "a row with a button for everyone shows";
    EXPECT_EQ(mixed->getWidgets().at(0)->isHidden(), !eyeTracker) << "eye tracker " << eyeTracker;
    EXPECT_FALSE(mixed->getWidgets().at(1)->isHidden());

    // A change of foreground program does not bring the empty row back.
    manager->handleRowDefineChange(true);
    EXPECT_EQ(eye->isHidden(), !eyeTracker) << "after a row definition change";
    EXPECT_EQ(mixed->getWidgets().at(0)->isHidden(), !eyeTracker) << "after a row change";
  }
}

TEST_F(ToolbarManagerTest, AFoldedRowIsRememberedOnceItHeldAndComesBackFolded) {
  useLayout(QStringLiteral("Rows.xml"),
            layoutWithRows({{QStringLiteral("MOUSE"), QStringLiteral("RIGHT_CLICK")},
                            {QStringLiteral("KEYS"), QStringLiteral("DO_COPY")}}));
  constexpr int kKeepMs = 300;
  QString mouseKey;
  {
    // A stray dwell folds the row and the next one unfolds it, within the keep time: nothing is
    // written, not even when the manager ends.
    const auto manager = makeManager();
    manager->setFoldKeepTimeForTesting(kKeepMs);
    RavixToolbarRow* mouse = rowNamed(*manager, QStringLiteral("MOUSE"));
    ASSERT_NE(mouse, nullptr);
    ASSERT_FALSE(mouse->objectName().isEmpty());
    mouseKey = QStringLiteral("Collapsed_Rows/") + mouse->objectName();
    manager->handleRowSelected(mouse->getRowIcon());
    ASSERT_TRUE(mouse->isFolded());
    EXPECT_FALSE(profileValue(mouseKey).isValid()) << "a fold just made is written at once";
    manager->handleRowSelected(mouse->getRowIcon());
    ASSERT_FALSE(mouse->isFolded());
    processEventsFor(3 * kKeepMs);
    EXPECT_FALSE(profileValue(mouseKey).isValid()) << "a fold undone at once was written";
  }
  EXPECT_FALSE(profileValue(mouseKey).toBool()) << "a fold undone at once was kept at the end";
  {
    // Folded, and the manager ends before the fold held: not kept either.
    const auto manager = makeManager();
    manager->setFoldKeepTimeForTesting(60'000);
    manager->handleRowSelected(rowNamed(*manager, QStringLiteral("MOUSE"))->getRowIcon());
  }
  EXPECT_FALSE(profileValue(mouseKey).toBool()) << "a fold that never held was kept";
  {
    const auto manager = makeManager();
    manager->setFoldKeepTimeForTesting(kKeepMs);
    RavixToolbarRow* mouse = rowNamed(*manager, QStringLiteral("MOUSE"));
    ASSERT_FALSE(mouse->isFolded());
    ASSERT_NE(mouse->getRowIcon(), nullptr);
    const QSize unfoldedIcon = mouse->getRowIcon()->size();
    manager->handleRowSelected(mouse->getRowIcon());
    EXPECT_TRUE(mouse->isFolded());
    EXPECT_EQ(mouse->getRowIcon()->opacity(), 0.5);
    // The folded icon, the way back, is as large as a button, and drawn as one: what the person
    // sees of it, not only its place, spans a button (the row's picture alone covers the middle
    // half).
    EXPECT_EQ(mouse->getRowIcon()->size(), QSize(manager->buttonSide(), manager->buttonSide()));
    const QSize seen = paintedSize(*mouse->getRowIcon());
    EXPECT_GE(seen.width(), 0.9 * manager->buttonSide()) << "drawn " << seen.width() << " wide";
    EXPECT_GE(seen.height(), 0.9 * manager->buttonSide()) << "drawn " << seen.height() << " high";
    EXPECT_LT(unfoldedIcon.width(), manager->buttonSide());
    EXPECT_TRUE(processEventsUntil([&] { return profileValue(mouseKey).toBool(); }, 10'000))
        << "the fold is written once it held, not only when the manager ends";
  }
  {
    const auto manager = makeManager();
    RavixToolbarRow* mouse = rowNamed(*manager, QStringLiteral("MOUSE"));
    ASSERT_NE(mouse, nullptr);
    EXPECT_TRUE(mouse->isFolded()) << "the folded row came back unfolded";
    EXPECT_FALSE(rowNamed(*manager, QStringLiteral("KEYS"))->isFolded());
    manager->setFoldKeepTimeForTesting(kKeepMs);
    manager->handleRowSelected(mouse->getRowIcon());
    EXPECT_FALSE(mouse->isFolded());
    EXPECT_EQ(mouse->getRowIcon()->opacity(), 1.0);
    EXPECT_EQ(mouse->getRowIcon()->size(), manager->rowIconSize());
    EXPECT_EQ(mouse->rowLayout()->indexOf(mouse->getRowIcon()), 0)
        << "the unfolded row's icon leads the row again";
    EXPECT_TRUE(processEventsUntil([&] { return !profileValue(mouseKey).toBool(); }, 10'000))
        << "the unfold was not written once it held";
  }
}

// A completed dwell at `at` as the hook library reports it on this process: its start, its
// progress and its completion.
void dwellAt(ToolbarManager& manager, QPoint at) {
  const auto event = [&](qreal progress, Hakmar_Action action) {
    emit manager.handleHook(at, progress, HAKMAR_EVENT_DWELL, VKeyCode{}, action, HAKMAR_SOURCE_EYE,
                            HAKMAR_FLAG_ON_THIS_PROCESS);
  };
  event(-100.0, DO_LEFT_CLICK);
  event(50.0, HAKMAR_NO_ACTION);
  event(100.0, DO_LEFT_CLICK);
  QCoreApplication::processEvents();  // the row icon's selection is queued
}

TEST_F(ToolbarManagerTest, AFoldIsUndoneByADwellWhereItWasMadeOnceTheGazeCameBack) {
  // Side by side on the left edge, each row a column led by its icon; the last column is the
  // shorter one. (A fold of the one longest row shortens the toolbar, which then stands centred
  // on its hot spot again: its icon moves by half of what the toolbar lost.)
  useLayout(QStringLiteral("Fold.xml"),
            layoutWithRows(
                {{QStringLiteral("MOUSE"), QStringLiteral("RIGHT_CLICK"),
                  QStringLiteral("DOUBLE_LEFT_CLICK")},
                 {QStringLiteral("KEYS"), QStringLiteral("DO_COPY"), QStringLiteral("DO_PASTE")},
                 {QStringLiteral("SETTINGS"), QStringLiteral("TOGGLE_TOOLBAR_LOCK")}}));
  QPoint pointer;
  const ScopedUnderPointerForTesting underPointer(
      [&](const QWidget& widget) {
        return widget.isVisible() && widget.rect().contains(widget.mapFromGlobal(pointer));
      },
      [&] { return pointer; });
  const auto manager = makeManager();
  RavixWidget* lock = manager->findWidget(QStringLiteral("Toggle Toolbar Lock"));
  ASSERT_NE(lock, nullptr);
  Toolbar& toolbar = *manager->getToolbars().first();
  toolbar.setAnimation(false);
  manager->openHotSpot(0);
  ASSERT_TRUE(processEventsUntil([&] { return toolbar.isVisible(); }, 5'000))
      << "the toolbar never showed";
  const auto lookAt = [&](QPoint at) {
    pointer = at;
    emit manager->handleHook(at, 0.0, HAKMAR_EVENT_MOVE, VKeyCode{}, HAKMAR_NO_ACTION,
                             HAKMAR_SOURCE_EYE, HAKMAR_FLAG_ON_THIS_PROCESS);
  };
  const auto iconRect = [](const ToolbarRowIcon& icon) {
    return QRect(icon.mapToGlobal(QPoint(0, 0)), icon.size());
  };
  // Whether the row's icon, shown, covers `at` once the toolbar has laid it out.
  const auto iconSettlesOver = [&](const RavixToolbarRow& row, QPoint at) {
    return processEventsUntil(
        [&] { return row.getRowIcon()->isVisible() && iconRect(*row.getRowIcon()).contains(at); },
        10'000);
  };
  const RavixToolbarRow* keys = rowNamed(*manager, QStringLiteral("KEYS"));
  ASSERT_NE(keys, nullptr);
  const QPoint elsewhere = keys->mapToGlobal(keys->rect().center());

  for (const char* id : {"MOUSE", "SETTINGS"}) {
    SCOPED_TRACE(id);
    RavixToolbarRow* row = rowNamed(*manager, QString::fromLatin1(id));
    ASSERT_NE(row, nullptr);
    const QPoint atIcon = iconRect(*row->getRowIcon()).center();
    lookAt(atIcon);
    dwellAt(*manager, atIcon);
    ASSERT_TRUE(row->isFolded()) << "a dwell on the row icon folds its row";
    EXPECT_TRUE(iconSettlesOver(*row, atIcon))
        << "the folded icon, the way back, is not where the dwell folded the row: it stands at "
        << qPrintable(QStringLiteral("%1,%2 %3x%4")
                          .arg(iconRect(*row->getRowIcon()).x())
                          .arg(iconRect(*row->getRowIcon()).y())
                          .arg(iconRect(*row->getRowIcon()).width())
                          .arg(iconRect(*row->getRowIcon()).height()))
        << ", the dwell was at " << atIcon.x() << "," << atIcon.y();

    // The person keeps looking there: the hook library starts dwell after dwell, and the fold
    // stays until the gaze has left and come back.
    for (int dwell = 0; dwell < 3; ++dwell) dwellAt(*manager, atIcon);
    ASSERT_TRUE(row->isFolded()) << "the row unfolded under the resting gaze";
    lookAt(elsewhere);
    lookAt(atIcon);
    dwellAt(*manager, atIcon);
    ASSERT_FALSE(row->isFolded()) << "a dwell back where the row folded does not unfold it";
    EXPECT_TRUE(iconSettlesOver(*row, atIcon)) << "the unfolded row's icon moved";

    for (int dwell = 0; dwell < 3; ++dwell) dwellAt(*manager, atIcon);
    EXPECT_FALSE(row->isFolded()) << "the row folded again under the resting gaze";
    EXPECT_FALSE(lock->isMarked()) << "the lock button was switched on unasked";
    lookAt(elsewhere);
  }
}

TEST_F(ToolbarManagerTest, TheWindowRowAndItsHotSpotStayWhileTheDesktopOrAProgramIsInFront) {
  // The default layout's top toolbar holds only the active window's row: minimise, maximise or
  // restore, close. After a minimise the desktop is in front, and the way back must stay.
  useLayout(QStringLiteral("Window.xml"),
            "<Toolbar><TAB><HOTSPOT><EDGE>TOP</EDGE><POS_PERCENT>0.85</POS_PERCENT>"
            "<EDGE_PERCENT>0.15</EDGE_PERCENT><ON_SCREEN_PERCENT>0.02</ON_SCREEN_PERCENT>"
            "<OFF_SCREEN_PERCENT>0.2</OFF_SCREEN_PERCENT></HOTSPOT>"
            "<ROW><ID>ACTIVE</ID><ACTIVE_WINDOW>true</ACTIVE_WINDOW>"
            "<BUTTON><ID>MINIMIZE_ACTIVE_WINDOW</ID></BUTTON>"
            "<BUTTON><ID>MAXIMIZE_ACTIVE_WINDOW</ID></BUTTON></ROW></TAB></Toolbar>\n");
  const auto manager = makeManager();
  RavixToolbarRow* windowRow = rowNamed(*manager, QStringLiteral("ACTIVE"));
  ASSERT_NE(windowRow, nullptr);
  HotSpot& top = *manager->getToolbars().first()->hotSpot();
  for (const char* program : {"xterm", "desktop", "xterm", "desktop"}) {
    emit manager->processChanged(QString::fromLatin1(program), false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(windowRow->isDefined()) << "with " << program << " in front";
    EXPECT_TRUE(top.isActive()) << "the hot spot went with " << program << " in front";
  }
}

// A layout of one tab on the left edge whose one row holds `rowExtra` (a program rule, say)
// and a Right Click button.
QByteArray oneRowLayout(const QByteArray& rowExtra) {
  return "<Toolbar>\n<TAB>\n<HOTSPOT><EDGE>LEFT</EDGE><POS_PERCENT>0.3</POS_PERCENT>"
         "<EDGE_PERCENT>0.4</EDGE_PERCENT><ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>"
         "<OFF_SCREEN_PERCENT>0.1</OFF_SCREEN_PERCENT></HOTSPOT>\n<ROW><ID>MOUSE</ID>" +
         rowExtra + "<BUTTON><ID>RIGHT_CLICK</ID></BUTTON></ROW>\n</TAB>\n</Toolbar>\n";
}

// The foreground program's name reaches the rows through the manager's processChanged (as the
// Hub sends it): a tab whose only row belongs to another program has its hot spot taken away,
// and it comes back when that program is in front; a row for every program but one, likewise.
TEST_F(ToolbarManagerTest, ARowsProgramRuleActivatesOrTakesAwayTheHotSpotOfItsTab) {
  const struct {
    const char* name;
    QByteArray rule;
    const char* hidingProgram;
    const char* showingProgram;
  } cases[] = {
      {"only for a program", "<PROCESS_SPECIFIC><NAME>Writer.exe</NAME></PROCESS_SPECIFIC>", "calc",
       "writer"},
      {"for every program but one", "<PROCESS_SPECIFIC><NAME>!Writer.exe</NAME></PROCESS_SPECIFIC>",
       "writer", "calc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useLayout(QStringLiteral("Program.xml"), oneRowLayout(c.rule));
    const auto manager = makeManager();
    ASSERT_EQ(manager->getHotSpots().size(), 1);
    const HotSpot& spot = *manager->getHotSpots().first();
    const RavixToolbarRow& row = *rowNamed(*manager, QStringLiteral("MOUSE"));

    emit manager->processChanged(QString::fromLatin1(c.hidingProgram), false);
    EXPECT_FALSE(row.isDefined());
    EXPECT_FALSE(spot.isActive()) << "the hot spot stayed for a program its row is not for";
    EXPECT_FALSE(spot.isVisible());

    emit manager->processChanged(QString::fromLatin1(c.showingProgram), false);
    EXPECT_TRUE(row.isDefined());
    EXPECT_TRUE(spot.isActive()) << "the hot spot did not come back for its program";
    EXPECT_TRUE(spot.isVisible());
  }
}

// The foreground program's icon reaches the icon of every row that shows it, and of no other:
// it is drawn in the icon's lower right corner.
TEST_F(ToolbarManagerTest, TheActiveIconIsDrawnOnTheRowIconOfAnActiveWindowRowOnly) {
  useLayout(QStringLiteral("Active.xml"),
            R"(<Toolbar>
<TAB><HOTSPOT><EDGE>LEFT</EDGE><POS_PERCENT>0.3</POS_PERCENT><EDGE_PERCENT>0.4</EDGE_PERCENT>
<ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT><OFF_SCREEN_PERCENT>0.1</OFF_SCREEN_PERCENT></HOTSPOT>
<ROW><ID>ACTIVE</ID><ACTIVE_WINDOW>true</ACTIVE_WINDOW><BUTTON><ID>DO_COPY</ID></BUTTON></ROW>
<ROW><ID>MOUSE</ID><BUTTON><ID>RIGHT_CLICK</ID></BUTTON></ROW>
</TAB>
</Toolbar>
)");
  const auto manager = makeManager();
  ToolbarRowIcon* active = rowNamed(*manager, QStringLiteral("ACTIVE"))->getRowIcon();
  ToolbarRowIcon* mouse = rowNamed(*manager, QStringLiteral("MOUSE"))->getRowIcon();
  ASSERT_NE(active, nullptr);
  ASSERT_NE(mouse, nullptr);
  // The sub-icon's place: from 65 % of the icon's width and height on, a quarter of its size.
  const auto cornerColour = [](ToolbarRowIcon& icon) {
    const QImage picture = icon.grab().toImage();
    return picture.pixelColor(static_cast<int>(picture.width() * 0.77),
                              static_cast<int>(picture.height() * 0.77));
  };
  const QColor mouseBefore = cornerColour(*mouse);

  auto program = std::make_shared<QPixmap>(64, 64);
  program->fill(Qt::red);
  manager->setActiveIcon(program);
  EXPECT_EQ(cornerColour(*active), QColor(Qt::red)) << "the program's icon is not drawn";
  EXPECT_EQ(cornerColour(*mouse), mouseBefore) << "a row that shows no program drew it";

  // A new program's icon replaces it; the old one may go at once.
  auto next = std::make_shared<QPixmap>(64, 64);
  next->fill(Qt::blue);
  manager->setActiveIcon(next);
  program.reset();
  EXPECT_EQ(cornerColour(*active), QColor(Qt::blue));
}

TEST_F(ToolbarManagerTest, ChangingOnlyTheScrollingSettingRebuildsTheToolbars) {
  useLayout(QStringLiteral("Scroll.xml"),
            layoutWithRows({{QStringLiteral("SCROLL"), QStringLiteral("TOGGLE_SCROLLING")}}));
  setProfileValue(QStringLiteral("Scrolling/enabled"), false);
  const auto manager = makeManager();
  const auto buttonClass = [&] {
    const RavixToolbarRow* row = rowNamed(*manager, QStringLiteral("SCROLL"));
    return row && !row->getWidgets().isEmpty()
               ? QString::fromLatin1(row->getWidgets().at(0)->metaObject()->className())
               : QStringLiteral("<no button>");
  };
  EXPECT_EQ(buttonClass(), QStringLiteral("ravix::RavixDummyWidget"));
  QSignalSpy rebuilt(manager.get(), &ToolbarManager::xmlChanged);

  manager->readSettings();
  EXPECT_EQ(rebuilt.count(), 0) << "nothing changed, nothing is rebuilt";

  setProfileValue(QStringLiteral("Scrolling/enabled"), true);
  manager->readSettings();
  EXPECT_EQ(rebuilt.count(), 1);
  EXPECT_EQ(buttonClass(), QStringLiteral("ravix::RavixScrollWidget"));
}

TEST_F(ToolbarManagerTest, ALayoutWithoutToolbarsBuildsNothingAndNothingIsIndexed) {
  useLayout(QStringLiteral("Empty.xml"), "<Toolbar>\n</Toolbar>\n");
  setProfileValue(QStringLiteral("Toolbar/locked"), true);

  const auto manager = makeManager();
  EXPECT_TRUE(notices_.texts.isEmpty());
  EXPECT_TRUE(manager->getTabs().isEmpty());
  EXPECT_TRUE(manager->getHotSpots().isEmpty());
  // A locked layout shows its first toolbar, when there is one.
  manager->readSettings();
  manager->openHotSpot(0);
  manager->setLock(false);
  manager->hide();
  EXPECT_EQ(manager->getHotSpotWithPlayPauseWidget(), nullptr);
  EXPECT_EQ(manager->findWidget(QStringLiteral("Right Click")), nullptr);
}

}  // namespace
}  // namespace ravix
