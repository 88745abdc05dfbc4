// A settings tab: the zoom onto the selected editor and back, which editors follow the gaze
// afterwards, a tab of fewer editors, a hidden editor or an editor beyond the grid, the cancel
// when the tab's cap gains or loses the focus, and the hiding of editors by name.
#include "HubMainTab.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include "Settings.h"
#include "SettingsStore.h"
#include <QSignalSpy>
#include <functional>
#include <memory>
#include <vector>

#include "EditorTargets.h"
#include "EventLoopWaits.h"
#include "HubCap.h"
#include "SettingsTestFolder.h"
#include "SettingsWidget.h"
#include "TestApplication.h"

namespace ravix {
namespace {

// Edge of the square tab in pixels; the cap's strip is 600 wide and a fifth of that, 120, tall.
constexpr int kTabSize = 600;
// Upper bound in milliseconds for each wait on the event loop; a wait that runs out makes
// zoomEnds() return false.
constexpr int kTabWaitMs = 10'000;
// The four options of every editor made here; the profile's "20" is the second, so one step down
// lands on "30".
const QStringList kOptions{"10", "20", "30", "40"};

// Each test gets its own settings folder, a focused cap on a separate strip widget, and a 600 x
// 600 tab bound to that cap; editors are added by each test.
class HubMainTabTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    // Runs ahead of the base set-up and before any widget or setting is made.
    testApplication();
    SettingsTestFolder::SetUp();
    // The setting the editors edit starts at "20" and is synced to the file before any editor
    // exists.
    Settings profile;
    profile.setValue("Test/value", "20");
    profile.sync();
    strip_ = std::make_unique<QWidget>();
    strip_->resize(kTabSize, kTabSize / 5);
    cap_ = new HubCap(QPixmap(), strip_.get());
    // The cap starts focused, so the tab starts as the tab in view; the cancel test moves the
    // focus away and back.
    cap_->getFocus();
    tab_ = std::make_unique<HubMainTab>(nullptr, cap_);
    tab_->resize(kTabSize, kTabSize);
  }
  // The tab goes first because it holds cap_, which strip_ owns and destroys; the settings folder
  // is torn down only after all widgets are gone.
  void TearDown() override {
    tab_.reset();
    strip_.reset();
    SettingsTestFolder::TearDown();
  }

  // `count` editors of the setting Test/value, wired to the tab as the Hub wires them (the tab
  // passes its hook events to the editors it holds).
  void addEditors(int count) {
    for (int i = 0; i < count; ++i) {
      // The editors are named "Editor 0", "Editor 1" and onward; the hiding tests find them by
      // these names.
      auto* editor = new SettingsWidget(nullptr, kOptions, 1, 1, QStringLiteral("Editor %1").arg(i),
                                        QStringLiteral("Test/value"), QString());
      // An editor asking to be edited reaches the tab's slot, which starts the zoom onto it or
      // back.
      QObject::connect(editor, &SettingsWidget::editMe, tab_.get(),
                       &HubMainTab::handleEditSettingsWidget);
      // The tab's two activation signals reach every editor, so the tab decides which editors
      // follow the gaze.
      QObject::connect(tab_.get(), &HubMainTab::setSettingsActiveFalse, editor,
                       &SettingsWidget::setActiveFalse);
      QObject::connect(tab_.get(), &HubMainTab::setSettingsActiveTrue, editor,
                       &SettingsWidget::setActiveTrue);
      // Each editor is both placed in the grid and registered as one of the tab's editors; the
      // tests below need both.
      tab_->addToGrid(editor);
      tab_->addSettingsWidget(editor);
      editors_.push_back(editor);
    }
    // Shown and then activated, so every editor follows the gaze from the start.
    tab_->show();
    emit tab_->setSettingsActiveTrue();
  }

  // True once no animation runs, within kTabWaitMs; false when the wait runs out.
  bool zoomEnds() {
    return processEventsUntil([&] { return !tab_->isAnimating(); }, kTabWaitMs);
  }

  // A gaze selection (a dwell's click) at `pos` in the tab's coordinates.
  void selectAt(QPoint pos) {
    // The values are passed on as they stand: a dwell event ending in a left click, from the eye.
    emit tab_->passOnHook(pos, 100, HAKMAR_EVENT_DWELL, VKeyCode{}, DO_LEFT_CLICK,
                          HAKMAR_SOURCE_EYE);
  }
  // mapToParent gives tab coordinates because every editor added here is a child of the tab.
  void selectOn(SettingsWidget* editor, QPoint local) { selectAt(editor->mapToParent(local)); }

  // Rows 1 to 3, then columns 1 to 3; 100 is a full share of the tab and 0 a collapsed one.
  std::vector<int> stretches() const {
    return {tab_->row1Stretch(), tab_->row2Stretch(), tab_->row3Stretch(),
            tab_->col1Stretch(), tab_->col2Stretch(), tab_->col3Stretch()};
  }

  // The store is flushed first so pending writes reach the file; a file that cannot be opened
  // gives an empty array.
  static QByteArray profileBytes() {
    SettingsStore::instance().flush();
    QFile file(Settings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  std::unique_ptr<QWidget> strip_;
  HubCap* cap_ = nullptr;  // child of strip_
  std::unique_ptr<HubMainTab> tab_;
  std::vector<SettingsWidget*> editors_;  // children of the tab
};

TEST_F(HubMainTabTest, SelectingAnEditorZoomsOntoItsRowAndColumnAndClosingZoomsBack) {
  // Nine editors fill the three rows and three columns.
  addEditors(9);
  SettingsWidget* chosen = editors_[7];  // row 2, column 1
  selectOn(chosen, editor_targets::tile(chosen->size()));
  ASSERT_TRUE(tab_->isAnimating()) << "the selection started no zoom";
  ASSERT_TRUE(zoomEnds()) << "the zoom never ended";
  // Only the third row and the second column keep 100, the cell of index 7 when filled row by row
  // (7 / 3 = 2, 7 % 3 = 1), so the chosen editor fills the tab.
  EXPECT_EQ(stretches(), (std::vector<int>{0, 0, 100, 0, 100, 0}));
  // At the end of the zoom the other tiles are fully faded and the progress has reached its end.
  EXPECT_EQ(tab_->widgetOpacity(), 0.0);
  EXPECT_EQ(tab_->widgetProgress(), 1.0);
  EXPECT_EQ(tab_->editedWidget(), chosen);
  EXPECT_EQ(chosen->size(), tab_->size()) << "the open editor does not take the whole page";

  // Open, only the chosen editor follows the gaze: a selection where the first tile was does
  // nothing, and the chosen editor's step and apply write the next option.
  selectAt(QPoint(10, 10));
  // QPoint(10, 10) lies inside the first tile's old place; a faded tile must start nothing.
  EXPECT_FALSE(tab_->isAnimating()) << "a faded tile reacted to the gaze";
  EXPECT_EQ(tab_->editedWidget(), chosen);
  // The down arrow steps the value; apply writes it and starts the zoom back.
  selectOn(chosen, editor_targets::downArrow(chosen->size()));
  selectOn(chosen, editor_targets::applyButton(chosen->size()));
  ASSERT_TRUE(tab_->isAnimating()) << "apply started no zoom back";
  ASSERT_TRUE(zoomEnds()) << "the zoom back never ended";
  // All six stretches are back at 100, so every tile has its share again.
  EXPECT_EQ(stretches(), (std::vector<int>(6, 100)));
  EXPECT_EQ(tab_->widgetOpacity(), 1.0);
  EXPECT_EQ(tab_->widgetProgress(), 0.0);
  // "20" stepped once gives "30", the next entry of kOptions.
  EXPECT_EQ(Settings().value("Test/value").toString(), "30");

  // Back on the grid every editor follows the gaze again.
  selectOn(editors_[0], editor_targets::tile(editors_[0]->size()));
  EXPECT_TRUE(tab_->isAnimating()) << "an editor of the restored grid could not be opened";
  EXPECT_TRUE(zoomEnds());
  EXPECT_EQ(tab_->editedWidget(), editors_[0]);
}

// Each case builds its own tab, prepares one editor and asks the tab to edit it; cases marked
// opens must zoom and zoom back, the others must leave the grid as it was.
TEST_F(HubMainTabTest, FewerEditorsAHiddenEditorOrOneBeyondTheGridNeverBreakTheZoom) {
  const struct Case {
    const char* name;
    int editors;
    // Returns the editor to select.
    std::function<SettingsWidget*(HubMainTab&, const std::vector<SettingsWidget*>&)> prepare;
    // Whether the request must start a zoom.
    bool opens;
  } cases[] = {
      {"the last of four", 4, [](HubMainTab&, const auto& editors) { return editors[3]; }, true},
      {"a lone editor", 1, [](HubMainTab&, const auto& editors) { return editors[0]; }, true},
      {"a hidden editor", 5,
       [](HubMainTab& tab, const auto& editors) {
         // Hidden by its object name; asking to edit it afterwards must start no zoom.
         QStringList names{"Editor 2"};
         tab.hideNamedWidgets(names);
         return editors[2];
       },
       false},
      {"an editor moved below the grid", 3,
       [](HubMainTab& tab, const auto& editors) {
         // Row 3 is a fourth row, outside the three rows whose stretches the tab drives.
         tab.grid()->addWidget(editors[1], 3, 0);
         return editors[1];
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new tab for each case replaces the one from SetUp; the old tab's editors, its children, go
    // with it.
    tab_ = std::make_unique<HubMainTab>(nullptr, cap_);
    tab_->resize(kTabSize, kTabSize);
    // The old pointers belonged to the replaced tab.
    editors_.clear();
    addEditors(c.editors);
    SettingsWidget* chosen = c.prepare(*tab_, editors_);
    // Calls the slot directly, as an editor's editMe would.
    tab_->handleEditSettingsWidget(chosen);
    EXPECT_EQ(tab_->isAnimating(), c.opens);
    // Must also hold when no zoom was started.
    ASSERT_TRUE(zoomEnds());
    // A refused request leaves every stretch at 100 and every tile fully opaque.
    if (!c.opens) {
      EXPECT_EQ(stretches(), (std::vector<int>(6, 100)));
      EXPECT_EQ(tab_->widgetOpacity(), 1.0);
      continue;
    }
    EXPECT_EQ(tab_->widgetProgress(), 1.0);
    // A second request for the editor already open zooms back.
    tab_->handleEditSettingsWidget(chosen);
    ASSERT_TRUE(zoomEnds());
    EXPECT_EQ(stretches(), (std::vector<int>(6, 100)));
    EXPECT_EQ(tab_->widgetOpacity(), 1.0);
  }

  // A tab that holds no editor, only a notice, ignores a request from nowhere.
  tab_ = std::make_unique<HubMainTab>(nullptr, cap_);
  // A notice that is not an editor; the null request, the opacity and progress setters and the
  // end-of-animation handler must all run on it without effect or crash.
  tab_->addToGrid(new QLabel("EyeTracker Not Found"));
  tab_->handleEditSettingsWidget(nullptr);
  EXPECT_FALSE(tab_->isAnimating());
  tab_->setWidgetOpacity(0.5);
  tab_->setWidgetProgress(1.0);
  tab_->handleEndOfAnimation();
}

// Two ways to change the tab, losing the focus and gaining it again while held; each must cancel
// an open editor with an unapplied step.
TEST_F(HubMainTabTest, ChangingTheTabWhileAnEditorIsOpenClosesItWithoutWriting) {
  addEditors(9);
  // The file's bytes before any editor opens; each round compares against them.
  const QByteArray before = profileBytes();
  for (const auto& leave :
       std::vector<std::function<void()>>{[&] { cap_->loseFocus(); }, [&] { cap_->getFocus(); }}) {
    // Each round starts with the cap focused, so the tab follows the gaze.
    cap_->getFocus();
    // Index 4 is the centre cell of the 3 x 3 grid.
    SettingsWidget* chosen = editors_[4];
    selectOn(chosen, editor_targets::tile(chosen->size()));
    ASSERT_TRUE(zoomEnds());
    ASSERT_EQ(tab_->widgetProgress(), 1.0);
    // Steps the value in the editor without applying it.
    selectOn(chosen, editor_targets::downArrow(chosen->size()));
    leave();
    ASSERT_TRUE(tab_->isAnimating()) << "the change of tab did not close the editor";
    ASSERT_TRUE(zoomEnds());
    EXPECT_EQ(tab_->widgetProgress(), 0.0);
    EXPECT_EQ(profileBytes(), before) << "a cancelled editor wrote its value";
    // Only the tab in view follows the gaze once the zoom back has ended.
    for (const SettingsWidget* editor : editors_) {
      // After losing the focus every editor is inactive; after gaining it every editor is active
      // again.
      EXPECT_EQ(editor->isActive(), cap_->isFocused()) << qPrintable(editor->objectName());
    }
  }
}

// A spare editor placed in the cell of the third editor must replace it there, in the tab's list
// and in following the gaze.
TEST_F(HubMainTabTest, AnEditorPlacedInACellTakesItsPlaceAndTheGazeAndTheOtherLeaves) {
  addEditors(3);
  // Connected only to editMe, not to the tab's activation signals, so it is activated by hand
  // below.
  auto* placed = new SettingsWidget(nullptr, kOptions, 1, 1, "Placed", "Test/value", QString());
  QObject::connect(placed, &SettingsWidget::editMe, tab_.get(),
                   &HubMainTab::handleEditSettingsWidget);
  // Kept outside the tab and hidden until placed.
  placed->setParent(strip_.get());  // off the grid, as the Hub keeps such an editor
  placed->hide();
  SettingsWidget* replaced = editors_[2];
  // Row 0, column 2 is the cell the third editor took when the grid was filled row by row.
  tab_->placeSettingsWidget(placed, 0, 2);
  EXPECT_TRUE(replaced->isHidden());
  EXPECT_FALSE(replaced->isActive());
  EXPECT_FALSE(tab_->settingsWidgets().contains(replaced));
  EXPECT_TRUE(tab_->settingsWidgets().contains(placed));
  ASSERT_FALSE(placed->isHidden()) << "the placed editor was not shown";
  emit tab_->setSettingsActiveTrue();
  placed->setActiveTrue();
  // The layout may place the editor only after events run; the selection needs it in its cell
  // first.
  ASSERT_TRUE(processEventsUntil(
      [&] { return editor_targets::placedInItsCell(*tab_->grid(), *placed); }, 10'000))
      << "waited 10 s for the layout to place the editor in its cell";
  selectOn(placed, editor_targets::tile(placed->size()));
  ASSERT_TRUE(tab_->isAnimating()) << "the placed editor did not get the tab's gaze";
  ASSERT_TRUE(zoomEnds());
  EXPECT_EQ(tab_->editedWidget(), placed);
  // The first row and the third column keep 100, the placed editor's cell.
  EXPECT_EQ(stretches(), (std::vector<int>{100, 0, 0, 0, 0, 100}));
}

// Names match an editor's object name or its tool tip, each name hides at most one editor, and
// names found are taken out of the list.
TEST_F(HubMainTabTest, EditorsAreHiddenByObjectNameOrToolTipEachNameOnce) {
  addEditors(3);
  editors_[1]->setToolTip("Shown Name");
  // This tool tip equals the first editor's object name; that name, once used for the first
  // editor, must not also hide the third.
  editors_[2]->setToolTip("Editor 0");
  QStringList names{"Editor 0", "Shown Name", "Nothing"};
  tab_->hideNamedWidgets(names);
  // The found names are removed from the list; only the name that matched nothing is left.
  EXPECT_EQ(names, QStringList({"Nothing"}));
  EXPECT_TRUE(editors_[0]->isHidden());
  EXPECT_TRUE(editors_[1]->isHidden());
  EXPECT_FALSE(editors_[2]->isHidden()) << "a name was used twice";
  // The hidden editor's geometry is taken to check that showing and hiding it again keeps it.
  const QRect kept = editors_[1]->geometry();
  // True shows the hidden editors again; false hides them once more.
  tab_->showHiddenWidgets(true);
  EXPECT_FALSE(editors_[0]->isHidden());
  tab_->showHiddenWidgets(false);
  EXPECT_TRUE(editors_[0]->isHidden());
  EXPECT_EQ(editors_[1]->geometry(), kept);
}

// Two editors with keys of their own; hideSettingsOnTabs is given the names, a second argument and
// the tabs, and returns the names no tab's editor took.
TEST_F(HubMainTabTest, TheHiddenSettingsStepKeepsGainAndReportsNamesNoEditorTook) {
  auto* gain = new SettingsWidget(nullptr, kOptions, 0, 0, "Gain", "Test/gain", QString());
  auto* height =
      new SettingsWidget(nullptr, kOptions, 0, 0, "Field of View Height", "Test/height", QString());
  for (SettingsWidget* editor : {gain, height}) {
    tab_->addToGrid(editor);
    tab_->addSettingsWidget(editor);
  }
  // A tab with no cap and no editor comes first in the list; the names must still reach the second
  // tab.
  HubMainTab empty(nullptr, nullptr);
  // The comment line and the empty name are not reported back, only the name no editor has.
  const QStringList names{"Gain", "# a comment", "Field of View Height", "No Such Setting", ""};
  EXPECT_EQ(hideSettingsOnTabs(names, "Orrin 30", {&empty, tab_.get()}),
            QStringList({"No Such Setting"}));
  // Under the first second-argument value neither editor is hidden, yet their names still count as
  // taken.
  EXPECT_FALSE(gain->isHidden());
  EXPECT_FALSE(height->isHidden());
  EXPECT_EQ(hideSettingsOnTabs(names, "Zelt2 Pro", {&empty, tab_.get()}),
            QStringList({"No Such Setting"}));
  // Under the second value the height editor is hidden while Gain stays shown.
  EXPECT_FALSE(gain->isHidden()) << "Gain was hidden";
  EXPECT_TRUE(height->isHidden());
}

}  // namespace
}  // namespace ravix
