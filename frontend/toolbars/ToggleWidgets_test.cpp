// The on/off buttons: each selection flips the mark and says so; help mode off sends no key to
// the focused program; a Ctrl or Shift toggle built while its key is held starts marked; the
// scrolling toggles switch the overlay and follow its mode; Enter clicking names its key.
#include "ToggleWidgets.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <algorithm>

#include "ToolbarManagerForTesting.h"
#include "ToolbarPassState.h"

namespace ravix {
namespace {

// The gaze scrolling overlay as the toggles see it.
class FakeScrollOverlay : public ScrollOverlayControl {
 public:
  // The fake keeps the scroll mode as bit flags, so the vertical and horizontal switches set or
  // clear their own bit without touching the other.
  void setVerticalScrolling(bool on) override { setBit(kVertical, on); }
  void setHorizontalScrolling(bool on) override { setBit(kHorizontal, on); }
  int scrollMode() const override { return mode; }
  // Stands for a mode change made at the overlay itself. It stores the mode and emits
  // updateScrollState, the signal the toggles follow to re-read scrollMode() and set their marks.
  void reportMode(int newMode) {
    mode = newMode;
    emit updateScrollState();
  }
  int mode = kNone;

 private:
  // Example: from kVertical, setBit(kHorizontal, true) ORs in the horizontal bit. The scrolling
  // test expects this to equal kBoth after the both-directions toggle is selected.
  void setBit(int bit, bool on) { mode = on ? (mode | bit) : (mode & ~bit); }
};

// Qt's help popup is on screen.
bool helpPopupShown() {
  // The help popup is found by its Qt class name QWhatsThat among the visible top-level windows,
  // because it has no other handle here.
  const auto windows = QApplication::topLevelWidgets();
  return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
    return w->isVisible() && qstrcmp(w->metaObject()->className(), "QWhatsThat") == 0;
  });
}

class ToggleWidgetsTest : public ::testing::Test {
 protected:
  // A QApplication must exist before any widget is built. The shared pass state (help mode and
  // held Ctrl and Shift) is reset so a key held in one test does not start the next test's toggles
  // marked.
  void SetUp() override {
    ensureTestApplication();
    resetToolbarPassState();
  }
  ToolbarManagerForTesting manager_;
};

TEST_F(ToggleWidgetsTest, EachToggleReportsItsStateToItsOwnManagerSignal) {
  RavixCtrlWidget ctrl(QString(), nullptr);
  RavixShiftWidget shift(QString(), nullptr);
  RavixToggleHideCursor hide(QString(), nullptr);
  RavixLockToolbarWidget lock(QString(), nullptr);
  // Each button is connected first, so its stateChanged reaches the manager. The lock has no spy;
  // its setLock calls are read from manager_.requests instead.
  for (RavixWidget* button : std::initializer_list<RavixWidget*>{&ctrl, &shift, &hide, &lock}) {
    button->connectToToolbar(&manager_);
  }
  QSignalSpy ctrlSpy(&manager_, &ToolbarManagerForTesting::doCtrl);
  QSignalSpy shiftSpy(&manager_, &ToolbarManagerForTesting::doShift);
  QSignalSpy hideSpy(&manager_, &ToolbarManagerForTesting::doHideCursor);
  for (RavixWidget* button : std::initializer_list<RavixWidget*>{&ctrl, &shift, &hide, &lock}) {
    button->select();
  }
  // A second selection within 250 ms would leave the young mark on, and then no off would be
  // reported.
  ASSERT_TRUE(waitForMarksToAge({&ctrl, &shift, &hide, &lock}))
      << "waited 5 s for the first selections' marks to age past 250 ms";
  for (RavixWidget* button : std::initializer_list<RavixWidget*>{&ctrl, &shift, &hide, &lock}) {
    button->select();
  }
  // Each of the three spies must see exactly on and then off.
  for (QSignalSpy* spy : {&ctrlSpy, &shiftSpy, &hideSpy}) {
    ASSERT_EQ(spy->count(), 2);
    EXPECT_TRUE(spy->at(0).at(0).toBool());
    EXPECT_FALSE(spy->at(1).at(0).toBool());
  }
  EXPECT_EQ(manager_.requests, QStringList({"setLock on", "setLock off"}));
}

TEST_F(ToggleWidgetsTest, TurningHelpModeOffSendsNoKeyToTheFocusedProgram) {
  RavixHelpWidget help(QString(), nullptr);
  help.connectToToolbar(&manager_);
  QSignalSpy keys(&manager_, &ToolbarManagerForTesting::performKeyStrokes);
  help.select();
  // Help mode lives in the shared pass state, not only in the widget's mark.
  EXPECT_TRUE(toolbarPassState().helpMode);
  EXPECT_TRUE(processEventsUntil([] { return helpPopupShown(); }, 5000))
      << "help mode on did not show the help button's own help";
  ASSERT_TRUE(waitForMarksToAge({&help})) << "waited 5 s for help's mark to age past 250 ms";
  help.select();
  EXPECT_FALSE(toolbarPassState().helpMode);
  EXPECT_TRUE(processEventsUntil([] { return !helpPopupShown(); }, 5000))
      << "help mode off left the help popup open";
  // The first key string sent, if any, is printed to show what leaked to the focused program.
  EXPECT_EQ(keys.count(), 0) << "help mode off sent "
                             << keys.value(0).value(0).toString().toStdString();
}

TEST_F(ToggleWidgetsTest, ACtrlOrShiftToggleRebuiltWhileItsKeyIsHeldKeepsItsState) {
  {
    RavixCtrlWidget ctrl(QString(), nullptr);
    RavixShiftWidget shift(QString(), nullptr);
    ctrl.select();
    shift.select();
  }  // the toolbars are rebuilt while both keys are held
  RavixCtrlWidget ctrl(QString(), nullptr);
  RavixShiftWidget shift(QString(), nullptr);
  EXPECT_TRUE(ctrl.isMarked()) << "the new Ctrl toggle would press Ctrl again";
  EXPECT_TRUE(shift.isMarked()) << "the new Shift toggle would press Shift again";
  ctrl.connectToToolbar(&manager_);
  shift.connectToToolbar(&manager_);
  QSignalSpy ctrlSpy(&manager_, &ToolbarManagerForTesting::doCtrl);
  QSignalSpy shiftSpy(&manager_, &ToolbarManagerForTesting::doShift);
  // No wait is needed here: a toggle built marked is flipped off by its first selection, and that
  // releases the held key.
  ctrl.select();
  shift.select();
  ASSERT_EQ(ctrlSpy.count(), 1);
  EXPECT_FALSE(ctrlSpy.at(0).at(0).toBool()) << "the held Ctrl key is released";
  ASSERT_EQ(shiftSpy.count(), 1);
  EXPECT_FALSE(shiftSpy.at(0).at(0).toBool()) << "the held Shift key is released";
  EXPECT_FALSE(toolbarPassState().ctrlKeyHeld);
  EXPECT_FALSE(toolbarPassState().shiftKeyHeld);
}

TEST_F(ToggleWidgetsTest, AFinishedKeyboardMacroClearsEveryCtrlToggle) {
  RavixCtrlWidget ctrl(QString(), nullptr);
  ctrl.connectToToolbar(&manager_);
  ctrl.select();
  ASSERT_TRUE(waitForMarksToAge({&ctrl})) << "waited 5 s for Ctrl's mark to age past 250 ms";
  emit manager_.finishedKeyboardMacro();
  EXPECT_FALSE(ctrl.isMarked());
  EXPECT_FALSE(toolbarPassState().ctrlKeyHeld);
  // A Ctrl toggle built afterwards starts unmarked. This shows the macro cleared the shared held
  // state as well as this widget's mark.
  EXPECT_FALSE(RavixCtrlWidget(QString(), nullptr).isMarked());
}

TEST_F(ToggleWidgetsTest, ScrollingTogglesSwitchTheOverlayAndFollowItsMode) {
  FakeScrollOverlay overlay;
  RavixScrollWidget vertical(QString(), nullptr);
  RavixHScrollWidget horizontal(QString(), nullptr);
  RavixAllScrollWidget both(QString(), nullptr);
  for (RavixScrollToggle* toggle :
       std::initializer_list<RavixScrollToggle*>{&vertical, &horizontal, &both}) {
    toggle->setScrollOverlay(&overlay);
    toggle->connectToToolbar(&manager_);
  }
  both.select();
  // Selecting the both-directions toggle switches on both of the overlay's bits.
  EXPECT_EQ(overlay.mode, ScrollOverlayControl::kBoth);
  ASSERT_TRUE(waitForMarksToAge({&both})) << "waited 5 s for the mark to age past 250 ms";
  const struct {
    int mode;
    bool vertical, horizontal, both;
  } cases[] = {
      {ScrollOverlayControl::kBoth, true, true, true},
      {ScrollOverlayControl::kVertical, true, false, false},
      {ScrollOverlayControl::kHorizontal, false, true, false},
      {ScrollOverlayControl::kNone, false, false, false},
  };
  // Each case sets a mode at the overlay and checks that every toggle's mark agrees with it.
  for (const auto& c : cases) {
    overlay.reportMode(c.mode);
    // Each mark ages past 250 ms before the next change, which could not clear it otherwise.
    ASSERT_TRUE(waitForMarksToAge({&vertical, &horizontal, &both}))
        << "mode " << c.mode << ": waited 5 s for the marks to age past 250 ms";
    EXPECT_EQ(vertical.isMarked(), c.vertical) << "mode " << c.mode;
    EXPECT_EQ(horizontal.isMarked(), c.horizontal) << "mode " << c.mode;
    EXPECT_EQ(both.isMarked(), c.both) << "mode " << c.mode;
  }
  // After the kNone case, the vertical toggle turns on only its own direction.
  vertical.select();
  EXPECT_EQ(overlay.mode, ScrollOverlayControl::kVertical);
}

TEST_F(ToggleWidgetsTest, EnterClickingOnNamesTheEnterKey) {
  // 13 is the key code this test names as Enter.
  RavixToggleVKeyClick enter(13, QString(), nullptr);
  enter.connectToToolbar(&manager_);
  QSignalSpy state(&enter, &RavixToggleWidget::stateChanged);
  // qOverload picks the signal form taking bool and VKeyCode.
  QSignalSpy vkey(&manager_, qOverload<bool, VKeyCode>(&ToolbarManagerForTesting::doSetVKey));
  enter.select();
  ASSERT_EQ(state.count(), 1);
  EXPECT_TRUE(state.at(0).at(0).toBool());
  ASSERT_EQ(vkey.count(), 1);
  EXPECT_TRUE(vkey.at(0).at(0).toBool());
  // The key code arrives as the second argument, exactly as given to the constructor.
  EXPECT_EQ(vkey.at(0).at(1).value<VKeyCode>(), 13u);
}

}  // namespace
}  // namespace ravix
