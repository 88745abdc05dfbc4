// Tests of the click-kind trigger buttons: the requests of one, two and three selections, the
// relays between kinds and copies, the mark a performed click clears, the left click's start-up
// lock and the fresh start of every pass.
#include "RavixTriggerWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ClickTriggerWidgets.h"
#include "RavixSetScrollingTargetWidget.h"
#include "RavixZoomClickWidget.h"
#include "ToolbarManagerForTesting.h"
#include "ToolbarPassState.h"

namespace ravix {
namespace {

// Fixture for every test below. The pass state is reset both before and after each test, so that
// locks, help mode or the first-read flag left by one test do not carry into the next.
class RavixTriggerWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureTestApplication();
    resetToolbarPassState();
  }
  void TearDown() override { resetToolbarPassState(); }

  // Builds a button of the given kind with no icon path and no parent, wired to the recording
  // manager. The returned unique_ptr owns it, so the button is destroyed when it goes out of scope
  // in the test.
  template <typename Button>
  std::unique_ptr<Button> make() {
    auto button = std::make_unique<Button>(QString(), nullptr);
    button->connectToToolbar(&manager_);
    return button;
  }

  // Receives the buttons' requests and records each as a string in `requests`. Tests clear the log
  // right before the step whose requests they compare.
  ToolbarManagerForTesting manager_;
};

TEST_F(RavixTriggerWidgetTest, EachSelectionSendsItsRequestsInOrder) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<RavixTriggerWidget>(QObject*)> make;
    QStringList afterFirst;
    QStringList afterSecond;
    QStringList afterThird;
  };
  // Takes a null pointer only for its static type, then returns a factory for that button kind.
  // This lets one Case table hold factories for different button classes behind a single
  // std::function type.
  const auto maker = [](auto* tag) {
    using Button = std::remove_pointer_t<decltype(tag)>;
    return [](QObject* manager) -> std::unique_ptr<RavixTriggerWidget> {
      auto button = std::make_unique<Button>(QString(), nullptr);
      button->connectToToolbar(manager);
      return button;
    };
  };
  // Every kind's third selection is expected to send the same two requests, so they are shared
  // here.
  const QStringList unlock = {"clearLocks none", "restore"};
  // One row per kind, listing the expected requests of the first, second and third selection. Free
  // drag queues two actions on its first selection, the second with keep instead of flush.
  // Straight drag sends a single straightDrag request instead of queueing.
  const Case cases[] = {
      {"left click",
       maker(static_cast<RavixLeftClickTriggerWidget*>(nullptr)),
       {"enqueue 1 100 flush"},
       {"clearLocks Left Click", "primary 100"},
       unlock},
      {"right click",
       maker(static_cast<RavixRightClickTriggerWidget*>(nullptr)),
       {"enqueue 1 3 flush"},
       {"clearLocks Right Click", "primary 3"},
       unlock},
      {"double click",
       maker(static_cast<RavixDoubleLeftClickTriggerWidget*>(nullptr)),
       {"enqueue 1 19 flush"},
       {"clearLocks Double Click", "primary 19"},
       unlock},
      {"triple click",
       maker(static_cast<RavixTripleLeftClickTriggerWidget*>(nullptr)),
       {"enqueue 1 20 flush"},
       {"clearLocks Triple Click", "primary 20"},
       unlock},
      {"free drag",
       maker(static_cast<RavixDragClickTriggerWidget*>(nullptr)),
       {"enqueue 1 1 flush", "enqueue 1 2 keep"},
       {"clearLocks Free Drag", "primaries 1 2"},
       unlock},
      {"straight drag",
       maker(static_cast<RavixStraightDragTriggerWidget*>(nullptr)),
       {"straightDrag"},
       {"clearLocks Straight Drag", "primaries 23 24"},
       unlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, and the pass state spans all buttons. Without this reset, the
    // previous row's state would change the next row's requests.
    resetToolbarPassState();
    auto button = c.make(&manager_);
    // Cleared after construction, so that only the selections' requests are compared.
    manager_.requests.clear();

    // The first selection marks the button once: state 1, with the red mark on.
    button->select();
    EXPECT_EQ(manager_.requests, c.afterFirst);
    EXPECT_EQ(button->state(), 1);
    EXPECT_TRUE(button->isMarked());

    manager_.requests.clear();
    // The second selection locks the kind: state 2, with the sub icon shown.
    button->select();
    EXPECT_EQ(manager_.requests, c.afterSecond);
    EXPECT_EQ(button->state(), 2);
    EXPECT_TRUE(button->isSubIconOn());

    manager_.requests.clear();
    // The third selection unlocks it and returns every flag to the start.
    button->select();
    EXPECT_EQ(manager_.requests, c.afterThird);
    EXPECT_EQ(button->state(), 0);
    EXPECT_FALSE(button->isSubIconOn());
    EXPECT_FALSE(button->isMarked());
  }
}

TEST_F(RavixTriggerWidgetTest, ZoomClickCyclesWithoutTouchingOtherKinds) {
  auto zoom = make<RavixZoomClickWidget>();
  auto zoomCopy = make<RavixZoomClickWidget>();
  // Right click is locked (state 2) beforehand, so the test can check that zoom selections leave
  // it alone.
  auto right = make<RavixRightClickTriggerWidget>();
  right->select();
  right->select();
  manager_.requests.clear();

  zoom->select();
  EXPECT_EQ(manager_.requests, QStringList({"zoom", "updateIcon"}));
  EXPECT_TRUE(zoomCopy->isMarked());
  zoom->select();
  EXPECT_EQ(zoom->state(), 2);
  EXPECT_TRUE(zoomCopy->isSubIconOn());
  zoom->select();
  // The log accumulates over all three selections. The first sends zoom and updateIcon, the second
  // locks with lockZoom on, and the third unlocks with lockZoom off.
  EXPECT_EQ(manager_.requests, QStringList({"zoom", "updateIcon", "lockZoom on", "updateIcon",
                                            "updateIcon", "lockZoom off"}));
  EXPECT_EQ(right->state(), 2) << "zoom clicks leave a locked kind locked";

  // A zoom that ends turns a marked-once zoom off and leaves a locked one locked.
  zoom->select();
  // The preceding selection, coming after the unlock, marked zoom once (state 1), so this end of
  // zoom turns it off.
  emit manager_.endZoom();
  EXPECT_EQ(zoom->state(), 0);
  // Two selections lock zoom (state 2) before the next end of zoom, which then leaves it locked.
  zoom->select();
  zoom->select();
  emit manager_.endZoom();
  EXPECT_EQ(zoom->state(), 2);
}

TEST_F(RavixTriggerWidgetTest, TheScrollingTargetHasNoLock) {
  auto target = make<RavixSetScrollingTargetWidget>();
  auto targetCopy = make<RavixSetScrollingTargetWidget>();
  // Left click is locked beforehand, to show that the scrolling target's second selection unlocks
  // other kinds as well.
  auto left = make<RavixLeftClickTriggerWidget>();
  left->select();
  left->select();
  manager_.requests.clear();

  target->select();
  EXPECT_EQ(manager_.requests, QStringList({"scrollingTarget"}));
  EXPECT_TRUE(targetCopy->isMarked());
  manager_.requests.clear();
  target->select();
  // Unlike the click kinds, the second selection already ends the cycle. It clears locks and
  // restores, returning to state 0 instead of locking.
  EXPECT_EQ(manager_.requests, QStringList({"clearLocks Set Target Scrolling", "restore"}));
  EXPECT_EQ(target->state(), 0);
  EXPECT_FALSE(target->isSubIconOn());
  EXPECT_EQ(left->state(), 0);
  EXPECT_TRUE(targetCopy->isMarked()) << "the mark stays until a click 250 ms later";
  // Each pass of the loop emits a performed click, and stops once the copy's mark is gone. That
  // can only happen after the 250 ms mark timer has run out. The 5000 ms limit bounds the wait.
  EXPECT_TRUE(processEventsUntil(
      [&] {
        emit manager_.gotClickEvent();
        return !targetCopy->isMarked();
      },
      5000))
      << "waited for a click to clear the mark once it is 250 ms old";
}

TEST_F(RavixTriggerWidgetTest, LockingOneKindUnlocksTheOthersAndMarksEveryCopy) {
  auto left = make<RavixLeftClickTriggerWidget>();
  auto right = make<RavixRightClickTriggerWidget>();
  auto rightCopy = make<RavixRightClickTriggerWidget>();
  left->select();
  left->select();
  ASSERT_EQ(left->state(), 2);

  right->select();
  EXPECT_TRUE(rightCopy->isMarked()) << "a copy shows the mark of its kind";
  manager_.requests.clear();
  right->select();
  // Locking right click while left click is locked sends clearLocks first, then one restore, then
  // right click's own primary action.
  EXPECT_EQ(manager_.requests, QStringList({"clearLocks Right Click", "restore", "primary 3"}));
  EXPECT_EQ(left->state(), 0);
  EXPECT_FALSE(left->isSubIconOn());
  for (RavixTriggerWidget* copy : {static_cast<RavixTriggerWidget*>(right.get()),
                                   static_cast<RavixTriggerWidget*>(rightCopy.get())}) {
    EXPECT_TRUE(copy->isMarked());
    EXPECT_TRUE(copy->isSubIconOn());
  }

  // A third selection unlocks every copy, each asking for the primary action back.
  manager_.requests.clear();
  right->select();
  EXPECT_EQ(manager_.requests, QStringList({"clearLocks none", "restore", "restore"}));
  EXPECT_FALSE(rightCopy->isSubIconOn());
}

// Marking one kind drops the previously marked kind back to state 0.
TEST_F(RavixTriggerWidgetTest, SelectingAnotherKindUnmarksTheMarkedOne) {
  auto right = make<RavixRightClickTriggerWidget>();
  auto dbl = make<RavixDoubleLeftClickTriggerWidget>();
  right->select();
  dbl->select();
  EXPECT_EQ(right->state(), 0);
  EXPECT_EQ(dbl->state(), 1);
}

TEST_F(RavixTriggerWidgetTest, APerformedClickEndsAMarkOnlyOnceTheMarkIsAQuarterSecondOld) {
  auto right = make<RavixRightClickTriggerWidget>();
  right->select();
  // This click comes right after the mark, while it is still young, so the clear it causes is
  // refused.
  emit manager_.gotClickEvent();
  processEventsFor(20);  // a watch, far within the quarter second, that the mark stays
  EXPECT_TRUE(right->isMarked()) << "a click within 250 ms of the mark leaves it";
  EXPECT_EQ(right->state(), 1);

  ASSERT_TRUE(processEventsUntil(
      [&] {
        emit manager_.gotClickEvent();
        return !right->isMarked();
      },
      5000))
      << "waited for a click to clear the mark once it is 250 ms old";
  // The state falls to 0 only on a later pass of the event loop, not in the same call that cleared
  // the mark.
  EXPECT_TRUE(processEventsUntil([&] { return right->state() == 0; }, 5000))
      << "waited for the marked-once state to end on the next loop pass";
}

TEST_F(RavixTriggerWidgetTest, TheFirstSettingsReadOfAPassLocksLeftClickOnlyOnce) {
  // Only enableAutoClick is set; every other field keeps its default.
  FixedButtonSettings autoClick({.enableAutoClick = true});
  auto left = make<RavixLeftClickTriggerWidget>();
  left->setSettingsSource(&autoClick);
  manager_.requests.clear();
  emit manager_.doReadSettings();  // reaches the left click's own readSettings
  EXPECT_EQ(left->state(), 2);
  // The automatic lock sends only the primary action, with no clearLocks or restore.
  EXPECT_EQ(manager_.requests, QStringList({"primary 100"}));

  left->select();  // unlocked by hand
  ASSERT_EQ(left->state(), 0);
  // A button created mid-pass reads the settings too. This checks that the once-per-pass rule
  // holds across buttons, not per button.
  auto later = make<RavixLeftClickTriggerWidget>();
  later->setSettingsSource(&autoClick);
  emit manager_.doReadSettings();
  EXPECT_EQ(left->state(), 0) << "later reads of the same pass change nothing";

  // The next pass of the restart loop starts afresh.
  resetToolbarPassState();
  // After the reset, the same settings read locks left click again.
  emit manager_.doReadSettings();
  EXPECT_EQ(left->state(), 2);
}

TEST_F(RavixTriggerWidgetTest, WithoutAutoClickTheFirstReadUnlocksLeftClick) {
  FixedButtonSettings noAutoClick({.enableAutoClick = false});
  auto left = make<RavixLeftClickTriggerWidget>();
  left->setSettingsSource(&noAutoClick);
  // A lock left from earlier is simulated by writing the pass state directly and turning the sub
  // icon on by hand.
  toolbarPassState().leftClickState = 2;
  left->turnSubIconOn(true);
  emit manager_.doReadSettings();
  EXPECT_EQ(left->state(), 0);
  EXPECT_FALSE(left->isSubIconOn());
  // The log was not cleared after construction, so only the number of restore requests is checked.
  EXPECT_EQ(manager_.requests.count("restore"), 2);
}

TEST_F(RavixTriggerWidgetTest, TheLeftClickLockIsStoredAndRestored) {
  auto left = make<RavixLeftClickTriggerWidget>();
  left->select();
  left->select();
  // The lock is stored while it is still on. The unlock by hand that follows does not change what
  // was stored.
  emit manager_.storeLeftClickState();
  left->select();
  ASSERT_EQ(left->state(), 0);
  manager_.requests.clear();
  emit manager_.restoreLeftClickState();
  EXPECT_EQ(left->state(), 2);
  EXPECT_TRUE(left->isSubIconOn());
  // Restoring the stored lock sends only the primary action.
  EXPECT_EQ(manager_.requests, QStringList({"primary 100"}));
}

TEST_F(RavixTriggerWidgetTest, APassResetPutsEveryKindAndHelpModeBackToTheStart) {
  auto left = make<RavixLeftClickTriggerWidget>();
  auto drag = make<RavixDragClickTriggerWidget>();
  left->select();
  left->select();
  drag->select();
  // The pass flags are set directly to values other than their start values, so that the reset has
  // something to undo.
  toolbarPassState().helpMode = true;
  toolbarPassState().storedLeftClickLock = true;
  toolbarPassState().firstLeftClickSettingsRead = false;

  resetToolbarPassState();
  // The reset also reaches buttons that already exist, not only the pass-state struct.
  EXPECT_EQ(left->state(), 0);
  EXPECT_EQ(drag->state(), 0);
  const ToolbarPassState& pass = toolbarPassState();
  EXPECT_FALSE(pass.helpMode);
  EXPECT_FALSE(pass.storedLeftClickLock);
  EXPECT_TRUE(pass.firstLeftClickSettingsRead);
}

TEST_F(RavixTriggerWidgetTest, OnlyAShownButtonAsksToBeLeftOutOfTheZoomImage) {
  { auto neverShown = make<RavixRightClickTriggerWidget>(); }
  EXPECT_TRUE(manager_.requests.isEmpty());
  {
    auto shown = make<RavixRightClickTriggerWidget>();
    shown->show();
    shown->hide();
    shown->show();
  }
  // Two shows, one hide and the destruction together yield one ignore request and one stop
  // request.
  EXPECT_EQ(manager_.requests, QStringList({"ignoreInZoom", "stopIgnoringInZoom"}));
}

}  // namespace
}  // namespace ravix
