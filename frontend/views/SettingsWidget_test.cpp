// The setting editor as its owner and the person use it: preferences corrected in the profile,
// stored values selected by number, layout names, and scripted gaze sequences through handleHook
// that select the tile, pick rows, step, unlock and spin the wheel, apply and cancel; closing
// without a change leaves the profile file byte for byte as it was. On Qt's offscreen platform;
// the editor is painted with grab() so that its rows exist.
#include "SettingsWidget.h"

#include <gtest/gtest.h>

#include <QFile>
#include "Settings.h"
#include "SettingsStore.h"
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "EventLoopWaits.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"

namespace ravix {
namespace {

// Each wait below gives the editor's timers up to ten seconds before the test fails.
constexpr int kDeadlineMs = 10000;
// Where the editor sits in its parent: hook positions are in the parent's coordinates.
const QPoint kEditorAt(50, 40);
// The editor's rectangle is (50,40) to (350,240), which fits inside the 400 by 300 parent, so
// every hook point the tests compute lands on the editor.
const QSize kEditorSize(300, 200);

// Appends " s" to each number, e.g. {"0.5", "1"} gives "0.5 s" and "1 s".
QStringList seconds(std::initializer_list<const char*> numbers) {
  QStringList options;
  for (const char* number : numbers) options << QString::fromLatin1(number) + QStringLiteral(" s");
  return options;
}

// Gives "a", "b", … so an option's letter shows its index: letters(3) is a, b, c, and index 1 is
// stored as "b"; a count of 0 gives an empty list.
QStringList letters(int count) {
  QStringList options;
  for (int i = 0; i < count; ++i) options << QString(QChar('a' + i));
  return options;
}

// Each test runs with its own settings folder, a 400 by 300 parent and at most one editor at a
// time.
class SettingsWidgetTest : public SettingsTestFolder {
 protected:
  // The application must exist before the settings folder and any widget are made.
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    parent_ = std::make_unique<QWidget>();
    parent_->resize(400, 300);
  }
  // The editor is cleaned up and destroyed before its parent; deleting the parent first would
  // delete the editor as a child and leave editor_ pointing at a freed widget.
  void TearDown() override {
    if (editor_) editor_->cleanUp();
    editor_.reset();
    parent_.reset();
    SettingsTestFolder::TearDown();
  }

  // Replaces any earlier editor in the same order as TearDown, then places it at kEditorAt and
  // makes it active; the spies are made anew, so their counts start at 0 for each editor.
  SettingsWidget& make(QStringList options, int current, int defaultIndex, const char* title,
                       const char* key, const char* suffix = "") {
    if (editor_) editor_->cleanUp();
    editor_.reset();
    editor_ = std::make_unique<SettingsWidget>(
        parent_.get(), std::move(options), current, defaultIndex, QString::fromLatin1(title),
        QString::fromLatin1(key), QString::fromLatin1(suffix));
    editor_->setGeometry(QRect(kEditorAt, kEditorSize));
    editor_->setToolTip(QString::fromLatin1(title));
    editor_->setActiveTrue();
    editMe_ = std::make_unique<QSignalSpy>(editor_.get(), &SettingsWidget::editMe);
    changed_ = std::make_unique<QSignalSpy>(editor_.get(), &SettingsWidget::settingChanged);
    return *editor_;
  }

  // Writes through a fresh Settings object, so the editor sees the value on its next read.
  static void store(const char* key, const QVariant& value) {
    Settings settings;
    settings.setValue(QString::fromLatin1(key), value);
  }
  static QString stored(const char* key) {
    return Settings().value(QString::fromLatin1(key)).toString();
  }
  // Flushes the store first so pending writes reach the file; an unreadable file gives an empty
  // array.
  static QByteArray profileBytes() {
    SettingsStore::instance().flush();
    QFile file(Settings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // A point of the editor (its own coordinates) in its parent's, where hook events are.
  static QPoint inParent(QPoint local) { return local + kEditorAt; }
  // A dwell on the point with a left-click action from the eye, as a gaze selection.
  void select(QPoint local) {
    editor_->handleHook(inParent(local), 100.0, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                        HAKMAR_SOURCE_EYE);
  }
  // A plain gaze move with no action, which only highlights, unlocks or spins.
  void look(QPoint local) {
    editor_->handleHook(inParent(local), 0.0, HAKMAR_EVENT_MOVE, 0, static_cast<Hakmar_Action>(0),
                        HAKMAR_SOURCE_EYE);
  }
  // The owner's side: animate open and paint, so the rows exist.
  void open() {
    // The progress must reach 1.0 before the paint, so that the rows are laid out for the fully
    // open editor.
    for (double p : {0.25, 0.5, 0.75, 1.0}) editor_->setEditProgress(p);
    editor_->grab();
  }
  // The tests read the profile only after this, because the chosen option is written on the way
  // closed.
  void close() {
    for (double p : {0.75, 0.5, 0.25, 0.0}) editor_->setEditProgress(p);
  }
  // Rows come from the last paint, so after the current index changes, another grab() is needed
  // before the rows match it.
  QPoint rowCentre(int row) const { return editor_->rowRects()[row].center(); }
  QPoint dialCentre() const { return editor_->currentLayout().dialArea.center(); }

  std::unique_ptr<QWidget> parent_;
  std::unique_ptr<SettingsWidget> editor_;
  std::unique_ptr<QSignalSpy> editMe_;
  std::unique_ptr<QSignalSpy> changed_;
};

// A speed of 20, 0.5 or "fast" becomes 2.5, while 5 and 10 stay; a delay of 6 or -0.5 becomes -1,
// meaning no delay, while 0 and 2 stay.
TEST_F(SettingsWidgetTest, DialPreferencesOutOfRangeAreCorrectedAndWrittenBack) {
  struct Case {
    QVariant speed;  // invalid: missing
    QVariant delay;
    double wantSpeed;
    double wantDelay;
    bool noDelay;
  };
  const Case cases[] = {
      {20, 2, 2.5, 2, false}, {QVariant(), QVariant(), 2.5, -1, true},
      {5, -1, 5, -1, true},   {0.5, -0.5, 2.5, -1, true},
      {10, 6, 10, -1, true},  {QStringLiteral("fast"), 0, 2.5, 0, false},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty profile, so an earlier case's corrected values cannot hide
    // this one's.
    Settings().clear();
    if (c.speed.isValid()) store("Hub/settings_dial_speed", c.speed);
    if (c.delay.isValid()) store("Hub/settings_dial_delay", c.delay);
    SettingsWidget& editor = make(letters(3), 0, 0, "size", "Toolbar/widget_size");
    // A missing value prints as an empty string, so that case is named "/".
    const std::string name =
        c.speed.toString().toStdString() + "/" + c.delay.toString().toStdString();
    EXPECT_EQ(editor.dialSpeed(), c.wantSpeed) << name;
    // The spin speed is the dial speed divided by 100, e.g. 2.5 gives 0.025.
    EXPECT_DOUBLE_EQ(editor.spinSpeed(), c.wantSpeed / 100) << name;
    EXPECT_EQ(editor.dialDelay(), c.wantDelay) << name;
    EXPECT_EQ(editor.hasNoDelay(), c.noDelay) << name;
    // The corrected values are written back, and the two display preferences get their defaults
    // written too.
    EXPECT_EQ(stored("Hub/settings_dial_speed").toDouble(), c.wantSpeed) << name;
    EXPECT_EQ(stored("Hub/settings_dial_delay").toDouble(), c.wantDelay) << name;
    EXPECT_EQ(stored("Hub/spinnable_dial"), "false") << name;
    EXPECT_EQ(stored("Hub/show_arrows"), "true") << name;
  }
}

TEST_F(SettingsWidgetTest, TitleAnchorAndCapitalisationFollowTheGivenTitleAndOptions) {
  // With options such as "100 ms", the title's words are capitalised and the doc text is the
  // upper-case title joined by underscores.
  SettingsWidget& ms = make({"100 ms", "200 ms"}, 0, 0, "poll interval", "Some/poll", " ms");
  EXPECT_TRUE(ms.capitalize()) << "100 ms is drawn 100 Ms";
  EXPECT_EQ(ms.title(), "Poll Interval");
  EXPECT_EQ(ms.settingName(), "poll interval");
  EXPECT_EQ(ms.objectName(), "poll interval");
  EXPECT_EQ(ms.getDocText(), "POLL_INTERVAL");

  SettingsWidget& s =
      make(seconds({"0.5", "1.0"}), 0, 0, "Dwell Time", "Eye_Dwell/eye_dwell_time", " s");
  EXPECT_FALSE(s.capitalize());
  EXPECT_EQ(s.title(), "Dwell Time");
}

// A stored "1.0" selects "1 s" because the numbers match, not the text.
TEST_F(SettingsWidgetTest, AStoredValueSelectsItsOptionByNumberAndAnUnknownOneChangesNothing) {
  SettingsWidget& editor =
      make(seconds({"0.5", "1", "1.5"}), 0, 0, "dwell", "Eye_Dwell/eye_dwell_time", " s");
  store("Eye_Dwell/eye_dwell_time", "1.0");
  editor.updateValue();
  EXPECT_EQ(editor.currentIndex(), 1);
  EXPECT_EQ(editor.appliedIndex(), 1);
  // "7" matches no option, "" and "soon" are no number, and "0.75" lies between two options; each
  // leaves both indices on 1.
  for (const char* unknown : {"7", "", "0.75", "soon"}) {
    store("Eye_Dwell/eye_dwell_time", unknown);
    editor.updateValue();
    EXPECT_EQ(editor.currentIndex(), 1) << "stored \"" << unknown << "\"";
    EXPECT_EQ(editor.appliedIndex(), 1) << "stored \"" << unknown << "\"";
  }
}

// Shown names drop ".xml" and turn underscores into spaces, but the profile keeps the file name.
TEST_F(SettingsWidgetTest, ALayoutFileIsShownByItsDisplayNameAndStoredByItsFileName) {
  SettingsWidget& editor = make({"Basic.xml", "my_Layout.xml"}, 0, 0, "Layout", "Toolbar/xmlName");
  EXPECT_EQ(editor.options(), QStringList({"Basic", "my Layout"}));
  store("Toolbar/xmlName", "my_Layout.xml");
  editor.updateValue();
  EXPECT_EQ(editor.currentIndex(), 1);

  open();
  // One step up from index 1 reaches 0; closing then writes "Basic.xml" and reports one change.
  select(editor.currentLayout().up.center());
  EXPECT_EQ(editor.currentIndex(), 0);
  close();
  EXPECT_EQ(stored("Toolbar/xmlName"), "Basic.xml");
  EXPECT_EQ(changed_->count(), 1);
}

// Going down and back up ends on the option already in effect, so apply asks to close but has
// nothing to write; cancel after reopening writes nothing either.
TEST_F(SettingsWidgetTest, ClosingWithoutAChangeLeavesTheProfileFileByteIdentical) {
  store("Eye_Dwell/eye_dwell_time", "1.0");
  SettingsWidget& editor =
      make(seconds({"0.5", "1.0", "1.5"}), 1, 0, "dwell", "Eye_Dwell/eye_dwell_time", " s");
  const QByteArray before = profileBytes();
  ASSERT_FALSE(before.isEmpty());

  open();
  // The layout is taken once and reused after reopening, since reopening gives the same size.
  const SettingsWidgetLayout layout = editor.currentLayout();
  select(layout.down.center());
  select(layout.up.center());  // back to the option in effect
  select(layout.apply.center());
  EXPECT_EQ(editMe_->count(), 1);
  close();
  open();
  select(layout.cancel.center());
  close();

  EXPECT_EQ(changed_->count(), 0);
  EXPECT_EQ(profileBytes(), before);
}

// The editor asks to open only when it is active, the tile is fully opaque and the selection falls
// in the dial area.
TEST_F(SettingsWidgetTest, ASelectionOnTheClosedTileAsksToOpenOnlyWhenTheTileIsShown) {
  SettingsWidget& editor = make(letters(5), 2, 2, "size", "Toolbar/widget_size");
  select(QPoint(5, 5));  // outside the dial area
  EXPECT_EQ(editMe_->count(), 0);

  editor.setTileOpacity(0.9);  // another tile is being edited
  select(dialCentre());
  EXPECT_EQ(editMe_->count(), 0);

  editor.setTileOpacity(1.0);
  editor.setActiveFalse();
  select(dialCentre());
  EXPECT_EQ(editMe_->count(), 0) << "an inactive editor ignores input";
  // While inactive, a look does not raise the highlight either.
  look(dialCentre());
  EXPECT_EQ(editor.highlight(), 0.0);

  editor.setActiveTrue();
  look(dialCentre());
  EXPECT_EQ(editor.highlight(), 1.0);
  select(dialCentre());
  ASSERT_EQ(editMe_->count(), 1);
  // The request carries the editor itself, so the owner knows which tile to open.
  EXPECT_EQ(editMe_->at(0).at(0).value<SettingsWidget*>(), &editor);
}

// With a spinnable dial, the first selection of a row makes it current, and selecting the current
// row unlocks the wheel rather than closing.
TEST_F(SettingsWidgetTest, ARowSelectedTwiceBecomesCurrentAndThenClosesTheEditor) {
  store("Hub/spinnable_dial", true);
  SettingsWidget& editor = make(letters(5), 2, 2, "size", "Toolbar/widget_size");
  open();
  select(rowCentre(1));
  EXPECT_EQ(editor.currentIndex(), 1) << "the row above the current one";
  EXPECT_EQ(editMe_->count(), 0);
  // Repainting lays the rows out around the new current option, so row 2 now holds "b".
  editor.grab();

  // Locked: the middle row unlocks (spinnable dial) and shows the wheel's border.
  select(rowCentre(2));
  EXPECT_EQ(editMe_->count(), 0);
  EXPECT_TRUE(editor.isEditAllowed());
  EXPECT_EQ(editor.lockPercent(), 0.0);

  // A second selection of the current row while unlocked asks to close; closing writes "b" and
  // locks again.
  select(rowCentre(2));
  EXPECT_EQ(editMe_->count(), 1) << "the current row with edit allowed closes the editor";
  close();
  EXPECT_EQ(stored("Toolbar/widget_size"), "b");
  EXPECT_EQ(changed_->count(), 1);
  EXPECT_FALSE(editor.isEditAllowed()) << "closing locks the wheel again";
}

// From index 1 of 8, a double step down gives 6 and another stops at 7; a double step up from 1
// stops at 0 rather than -4.
TEST_F(SettingsWidgetTest, ApplyWhileLockedWritesAndCancelRestoresTheOptionInEffect) {
  SettingsWidget& editor = make(letters(8), 1, 1, "size", "Toolbar/widget_size");
  open();
  EXPECT_FALSE(editor.isEditAllowed());
  const SettingsWidgetLayout layout = editor.currentLayout();
  select(layout.doubleDown.center());
  EXPECT_EQ(editor.currentIndex(), 6);
  select(layout.doubleDown.center());
  EXPECT_EQ(editor.currentIndex(), 7) << "steps stop at the last option";
  // Cancel returns to index 1 and asks to close, and the key is never written.
  select(layout.cancel.center());
  EXPECT_EQ(editor.currentIndex(), 1);
  EXPECT_EQ(editMe_->count(), 1);
  close();
  EXPECT_EQ(changed_->count(), 0);
  EXPECT_FALSE(Settings().contains(QStringLiteral("Toolbar/widget_size")));

  open();
  select(layout.doubleUp.center());
  EXPECT_EQ(editor.currentIndex(), 0) << "steps stop at the first option";
  select(layout.apply.center());
  EXPECT_EQ(editMe_->count(), 2);
  close();
  EXPECT_EQ(stored("Toolbar/widget_size"), "a");
  EXPECT_EQ(changed_->count(), 1);
  EXPECT_EQ(editor.appliedIndex(), 0);
}

// A 0.05 s delay lets the gaze unlock the wheel within a few event loop turns.
TEST_F(SettingsWidgetTest, TheGazeUnlocksAfterTheDelayThenSpinsTowardEarlierOptionsAndSettles) {
  store("Hub/settings_dial_delay", 0.05);
  SettingsWidget& editor = make(letters(6), 3, 3, "size", "Toolbar/widget_size");
  open();
  look(rowCentre(2));
  ASSERT_TRUE(processEventsUntil([&] { return editor.isEditAllowed(); }, kDeadlineMs))
      << "the wheel was not unlocked after the delay";

  const QRect dial = editor.currentLayout().dialArea;
  // The wheel's centre column, a tenth of the way down the dial area, e.g. 20 px below its top for
  // a dial 200 high, which spins toward earlier options.
  const QPoint upper(editor.currentLayout().wheel.center().x(), dial.y() + dial.height() / 10);
  ASSERT_TRUE(processEventsUntil(
      [&] {
        look(upper);
        // Each poll also looks again, because the spin advances only while the gaze keeps feeding
        // it.
        return editor.currentIndex() == 0 && editor.spinOffset() > 0;
      },
      kDeadlineMs))
      << "the wheel did not spin to the first option; index " << editor.currentIndex();
  // Looking upward on the first option keeps the index at 0 and the offset within 0.1.
  for (int i = 0; i < 50; ++i) look(upper);
  EXPECT_EQ(editor.currentIndex(), 0) << "the index stays on the first option";
  EXPECT_LE(editor.spinOffset(), 0.1);

  // The spin timer settles the wheel while the gaze and the mouse are away.
  EXPECT_TRUE(processEventsUntil([&] { return editor.spinOffset() == 0.0; }, kDeadlineMs))
      << "the spin timer did not settle the wheel; offset " << editor.spinOffset();
  // A few more upward looks push the offset above 0 again, which the middle band must then bring
  // back to 0.
  for (int i = 0; i < 5; ++i) look(upper);
  ASSERT_GT(editor.spinOffset(), 0.0);

  const QPoint middle(upper.x(), dial.center().y());
  ASSERT_TRUE(processEventsUntil(
      [&] {
        look(middle);
        return editor.spinOffset() == 0.0;
      },
      kDeadlineMs))
      << "the wheel did not settle in the middle band; offset " << editor.spinOffset();
  editor.grab();
  select(rowCentre(2));
  EXPECT_EQ(editMe_->count(), 1);
  close();
  EXPECT_EQ(stored("Toolbar/widget_size"), "a");
}

// A fixed seed repeats the same 3000 samples in each run; the points reach 20 px past each edge of
// the 300 by 200 editor, and one kind in ten is a selection.
TEST_F(SettingsWidgetTest, RandomGazeNeverTakesTheIndexOutOfTheList) {
  store("Hub/spinnable_dial", true);
  store("Hub/settings_dial_speed", 10);
  std::mt19937 random(31);
  std::uniform_int_distribution<int> x(-20, 320);
  std::uniform_int_distribution<int> y(-20, 220);
  std::uniform_int_distribution<int> kind(0, 9);
  for (int count : {0, 1, 2, 7}) {
    // Counts 0, 1, 2 and 7 start on indices 0, 0, 1 and 3.
    SettingsWidget& editor = make(letters(count), count / 2, 0, "size", "Toolbar/widget_size");
    open();
    editor.allowEdit();
    for (int i = 0; i < 3000; ++i) {
      const QPoint at(x(random), y(random));
      if (kind(random) == 0) {
        select(at);
      } else {
        look(at);
      }
      // A selection can close the editor, so the owner's opening is replayed to keep sampling an
      // open editor.
      if (!editor.isOpen()) open();
      if (i % 50 == 0) editor.grab();
      const int index = editor.currentIndex();
      if (count > 0) {
        ASSERT_GE(index, 0) << count << " options, sample " << i;
        ASSERT_LT(index, count) << count << " options, sample " << i;
      }
      // The offset bound allows for rounding in the spin arithmetic.
      ASSERT_LE(std::abs(editor.spinOffset()), 0.1 + 1e-12) << count << " options, sample " << i;
    }
    close();
  }
}

// With no options and an out-of-range current index of 3, drawing, reading a stored value,
// selecting, spinning and applying must all leave the profile alone.
TEST_F(SettingsWidgetTest, AnEditorWithoutOptionsDrawsReadsAndClosesWithoutWriting) {
  SettingsWidget& editor = make({}, 3, 3, "nothing", "Some/nothing");
  editor.grab();
  store("Some/nothing", "x");
  editor.updateValue();
  open();
  const SettingsWidgetLayout layout = editor.currentLayout();
  for (QPoint at : {rowCentre(0), rowCentre(2), layout.down.center(), layout.doubleUp.center()})
    select(at);
  editor.allowEdit();
  look(QPoint(layout.wheel.center().x(), layout.dialArea.y() + 2));
  select(layout.apply.center());
  close();
  EXPECT_EQ(changed_->count(), 0);
  EXPECT_EQ(stored("Some/nothing"), "x");
}

// Without arrows the wheel covers the arrow place, so a selection there picks the row under it:
// row 3, whereas a double step down from 2 would stop at 4.
TEST_F(SettingsWidgetTest, WithoutArrowsTheArrowPlaceSelectsARow) {
  store("Hub/show_arrows", false);
  SettingsWidget& editor = make(letters(5), 2, 2, "size", "Toolbar/widget_size");
  open();
  const SettingsWidgetLayout layout = editor.currentLayout();
  ASSERT_TRUE(layout.wheel.contains(layout.doubleDown.center()));
  select(QPoint(layout.doubleDown.center().x(), rowCentre(3).y()));
  EXPECT_EQ(editor.currentIndex(), 3) << "the row below, not five steps";
}

// QTest clicks in the editor's own coordinates, so no translation to the parent is needed.
TEST_F(SettingsWidgetTest, AMouseClickOnTheTileAsksToOpen) {
  make(letters(3), 0, 0, "size", "Toolbar/widget_size");
  QTest::mouseClick(editor_.get(), Qt::LeftButton, Qt::NoModifier, dialCentre());
  EXPECT_EQ(editMe_->count(), 1);
}

// The result moves linearly from outLo to outHi as x goes from lo to hi, clamped to the ends: x 4
// in 3..7 is a quarter of the way, so 15 + 0.25 × (1 − 15) = 11.5.
TEST_F(SettingsWidgetTest, MapToRangeClampsAndMapsLinearly) {
  struct Case {
    double lo, x, hi, outLo, outHi, want;
  };
  const Case cases[] = {
      {3, 1, 7, 15, 1, 15}, {3, 4, 7, 15, 1, 11.5}, {3, 5, 7, 15, 1, 8}, {3, 6, 7, 15, 1, 4.5},
      {3, 10, 7, 15, 1, 1}, {0, 5, 10, 0, 100, 50}, {2, 9, 2, 4, 8, 4},  // no range: the low end
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(SettingsWidget::mapToRange(c.lo, c.x, c.hi, c.outLo, c.outHi), c.want)
        << c.x << " from " << c.lo << ".." << c.hi;
  }
}

// After cleanUp, painting, selection and allowEdit all do nothing: no open request and the wheel
// stays locked.
TEST_F(SettingsWidgetTest, AfterCleanUpInputAndPaintingDoNothing) {
  SettingsWidget& editor = make(letters(3), 0, 0, "size", "Toolbar/widget_size");
  editor.cleanUp();
  editor.grab();
  select(dialCentre());
  editor.allowEdit();
  EXPECT_EQ(editMe_->count(), 0);
  EXPECT_FALSE(editor.isEditAllowed());
}

}  // namespace
}  // namespace ravix
