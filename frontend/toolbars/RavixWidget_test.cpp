// Tests of the gaze button base: hover and selection by hook events, dwell and mouse, help mode,
// hiding, marks and the help text.
#include "RavixWidget.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QHelpEvent>
#include <memory>
#include <vector>

#include "ToolbarManagerForTesting.h"
#include "ToolbarPassState.h"
#include "UnderPointer.h"

namespace ravix {
namespace {

// A button that counts its selections.
class CountingButton : public RavixWidget {
 public:
  explicit CountingButton(bool answersInHelp = false)
      : RavixWidget(QString(), nullptr), answersInHelp_(answersInHelp) {}
  void select() override { ++selections; }
  int selections = 0;

 protected:
  bool answersInHelpMode() const override { return answersInHelp_; }

 private:
  bool answersInHelp_;
};

// Counts the help events Qt would turn into the what's-this popup or the tool tip.
class HelpEventCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WhatsThis) ++whatsThis;
    if (event->type() == QEvent::ToolTip) ++toolTips;
    return false;
  }
  int whatsThis = 0;
  int toolTips = 0;
};

// What the tests say about the pointer: whether it is over the button, and where it is.
struct TestPointer {
  bool over = true;
  QPoint at;
};

class RavixWidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureTestApplication();
    resetToolbarPassState();
    button_ = std::make_unique<CountingButton>();
    show(*button_);
  }
  void TearDown() override { resetToolbarPassState(); }

  static void show(RavixWidget& button) {
    // Real pointer movements must not reach the button: the tests feed every event themselves.
    button.setAttribute(Qt::WA_TransparentForMouseEvents);
    button.setGeometry(40, 40, 80, 80);
    button.show();
  }
  void count(RavixWidget& button) {
    QObject::connect(&button, &RavixWidget::hoverOn, [this] { ++hoverOns_; });
    QObject::connect(&button, &RavixWidget::hoverOff, [this] { ++hoverOffs_; });
  }
  static QPoint inside(const RavixWidget& button) { return button.mapToGlobal(QPoint(10, 10)); }
  static QPoint outside(const RavixWidget& button) {
    return button.mapToGlobal(QPoint(button.width() + 50, 10));
  }

  TestPointer pointer_;
  ScopedUnderPointerForTesting underPointer_{[this](const QWidget&) { return pointer_.over; },
                                             [this] { return pointer_.at; }};
  std::unique_ptr<CountingButton> button_;
  int hoverOns_ = 0;
  int hoverOffs_ = 0;
};

enum class Step {
  Move,          // the gaze moves inside the button, no gesture
  GestureStart,  // a dwell or blink begins on the button (-100 with its action)
  GestureDone,   // the library completed the gesture and performed its action (100)
  GestureEnd,    // the gesture ended (-200 with an action: a click key released)
  Leave,         // the gaze moves outside the button
  LeaveCode,     // -999 inside the button: the library says the gaze left
  MouseClick,    // a real mouse click on the button
  Hide,
  Show,
  Disable,
  PointerAway,  // Qt no longer sees the pointer over the button
  KeyDown,      // a click key pressed (the gesture of the keyboard, at the pointer)
  KeyUp,        // and released: its click
};

void feed(CountingButton& button, Step step, TestPointer& pointer) {
  const QPoint in = button.mapToGlobal(QPoint(10, 10));
  const QPoint out = button.mapToGlobal(QPoint(button.width() + 50, 10));
  const auto hook = [&button](QPoint pos, qreal progress, Hakmar_Action action) {
    button.handleHook(pos, progress, HAKMAR_EVENT_DWELL, 0, action, HAKMAR_SOURCE_EYE);
  };
  const auto key = [&button](QPoint pos, qreal progress, Hakmar_Event event) {
    button.handleHook(pos, progress, event, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_KEYBOARD);
  };
  switch (step) {
    case Step::Move:
      hook(in, 0.0, HAKMAR_NO_ACTION);
      break;
    case Step::GestureStart:
      hook(in, -100.0, DO_LEFT_CLICK);
      break;
    case Step::GestureDone:
      hook(in, 100.0, DO_LEFT_CLICK);
      break;
    case Step::GestureEnd:
      hook(in, -200.0, DO_LEFT_CLICK);
      break;
    case Step::Leave:
      hook(out, 0.0, HAKMAR_NO_ACTION);
      break;
    case Step::LeaveCode:
      hook(in, -999.0, HAKMAR_NO_ACTION);
      break;
    case Step::MouseClick:
      if (pointer.over) pointer.at = in;
      emit button.clicked();
      break;
    case Step::Hide:
      button.hide();
      break;
    case Step::Show:
      button.show();
      break;
    case Step::Disable:
      button.setEnabled(false);
      break;
    case Step::PointerAway:
      pointer.over = false;
      pointer.at = out;
      break;
    case Step::KeyDown:
      key(in, -100.0, HAKMAR_EVENT_KEY_DOWN);
      break;
    case Step::KeyUp:
      key(in, -200.0, HAKMAR_EVENT_KEY_UP);
      break;
  }
}

TEST_F(RavixWidgetTest, EventSequencesHoverAndSelectAsExpected) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int hoverOns;
    int hoverOffs;
    int selections;
  };
  using S = Step;
  const Case cases[] = {
      {"moves inside hover once", {S::Move, S::Move, S::Move}, 1, 0, 0},
      {"a completion this button did not see begin is no selection",
       {S::Move, S::GestureDone},
       1,
       0,
       0},
      {"a gesture begun and completed here selects", {S::GestureStart, S::GestureDone}, 1, 0, 1},
      {"the end after the completion is no second selection",
       {S::GestureStart, S::GestureDone, S::GestureEnd},
       1,
       0,
       1},
      {"a key released after its press selects once", {S::GestureStart, S::GestureEnd}, 1, 0, 1},
      {"the end disarms: a later completion does not select",
       {S::GestureStart, S::GestureEnd, S::GestureDone, S::GestureEnd},
       1,
       0,
       1},
      {"leaving and returning selects again",
       {S::GestureStart, S::GestureDone, S::GestureEnd, S::Leave, S::GestureStart, S::GestureDone,
        S::GestureEnd},
       2,
       1,
       2},
      {"-999 inside counts as leaving", {S::Move, S::LeaveCode, S::Move}, 2, 1, 0},
      {"leaving an idle button changes nothing", {S::Leave, S::LeaveCode}, 0, 0, 0},
      {"hidden mid-gesture: the end after showing again is no selection",
       {S::GestureStart, S::Hide, S::Show, S::GestureDone, S::GestureEnd},
       2,
       1,
       0},
      {"a mouse click selects without a gesture", {S::MouseClick}, 0, 0, 1},
      {"a mouse click away from the button does not select",
       {S::PointerAway, S::MouseClick},
       0,
       0,
       0},
      // Without the movement lock the pointer follows the gaze, not the dwell's point: a gaze
      // gesture the toolbar found resting here selects wherever the pointer went.
      {"a gaze gesture completed with the pointer elsewhere selects",
       {S::GestureStart, S::PointerAway, S::GestureDone, S::GestureEnd},
       1,
       0,
       1},
      {"a click key released with the pointer elsewhere does not select",
       {S::KeyDown, S::PointerAway, S::KeyUp},
       1,
       0,
       0},
      {"a click key pressed and released here selects", {S::KeyDown, S::KeyUp}, 1, 0, 1},
      {"a disabled button reacts to nothing",
       {S::Disable, S::Move, S::GestureStart, S::GestureDone, S::MouseClick},
       0,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CountingButton button;
    show(button);
    hoverOns_ = hoverOffs_ = 0;
    pointer_ = TestPointer{};
    count(button);
    for (Step step : c.steps) feed(button, step, pointer_);
    EXPECT_EQ(hoverOns_, c.hoverOns);
    EXPECT_EQ(hoverOffs_, c.hoverOffs);
    EXPECT_EQ(button.selections, c.selections);
  }
}

TEST_F(RavixWidgetTest, HookEventsArriveThroughTheToolbarManager) {
  ToolbarManagerForTesting manager;
  button_->connectToToolbar(&manager);
  int selected = 0;
  QObject::connect(button_.get(), &RavixWidget::gotSelected, [&selected] { ++selected; });
  emit manager.passOnHook(inside(*button_), -100.0, HAKMAR_EVENT_BLINK, 0, DO_LEFT_CLICK,
                          HAKMAR_SOURCE_EYE);
  emit manager.passOnHook(inside(*button_), 150.0, HAKMAR_EVENT_BLINK, 0, DO_LEFT_CLICK,
                          HAKMAR_SOURCE_EYE);
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(button_->selections, 1);
}

TEST_F(RavixWidgetTest, DwellSelectsOnceAndAgainOnlyAfterTheGazeLeavesAndReturns) {
  FixedButtonSettings dwell({.enableDwell = true});
  button_->setSettingsSource(&dwell);
  button_->readSettings();
  ASSERT_TRUE(processEventsUntil([this] { return button_->dwellRunning(); }, 5000))
      << "waited for the hover machine to start";
  const auto move = [this](QPoint pos) {
    button_->handleHook(pos, 0.0, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE);
  };

  move(inside(*button_));
  ASSERT_TRUE(processEventsUntil([this] { return button_->selections == 1; }, 10000))
      << "waited for the dwell of 1600 ms to select the button";
  // Staying on the button does not select it again: a watch over ten looks at it spread over
  // more than the dwell of 1600 ms.
  for (int i = 0; i < 10; ++i) {
    move(inside(*button_));
    processEventsFor(200);
  }
  EXPECT_EQ(button_->selections, 1);

  move(outside(*button_));
  processEventsFor(50);  // the gaze stays away for a moment, far less than a dwell
  move(inside(*button_));
  ASSERT_TRUE(processEventsUntil([this] { return button_->selections == 2; }, 10000))
      << "waited for a second dwell after the gaze left and came back";
}

TEST_F(RavixWidgetTest, InHelpModeASelectionShowsTheHelpAndRunsNothing) {
  HelpEventCounter help;
  button_->installEventFilter(&help);
  button_->setToolTip(QStringLiteral("Left Click"));
  button_->setWhatsThis(QStringLiteral("Clicks."));
  toolbarPassState().helpMode = true;
  pointer_.at = inside(*button_);

  button_->handleHook(inside(*button_), -100.0, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                      HAKMAR_SOURCE_EYE);
  button_->handleHook(inside(*button_), 100.0, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                      HAKMAR_SOURCE_EYE);
  emit button_->clicked();
  ASSERT_TRUE(processEventsUntil([&help] { return help.whatsThis == 2; }, 5000))
      << "waited for the help popup of the gesture and of the mouse click";
  EXPECT_EQ(button_->selections, 0);
  EXPECT_TRUE(button_->whatsThis().startsWith(QStringLiteral("<table")));

  // The help-mode button itself is still selected, so help mode can be left.
  CountingButton helpButton(/*answersInHelp=*/true);
  show(helpButton);
  pointer_.at = inside(helpButton);
  emit helpButton.clicked();
  EXPECT_EQ(helpButton.selections, 1);
}

TEST_F(RavixWidgetTest, InHelpModeADwellShowsTheHelpAndRunsNothing) {
  HelpEventCounter help;
  button_->installEventFilter(&help);
  FixedButtonSettings dwell({.enableDwell = true});
  button_->setSettingsSource(&dwell);
  button_->readSettings();
  ASSERT_TRUE(processEventsUntil([this] { return button_->dwellRunning(); }, 5000))
      << "waited for the hover machine to start";
  toolbarPassState().helpMode = true;

  button_->handleHook(inside(*button_), 0.0, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION,
                      HAKMAR_SOURCE_EYE);
  ASSERT_TRUE(processEventsUntil([&help] { return help.whatsThis == 1; }, 10000))
      << "waited for the dwell to show the help popup";
  EXPECT_EQ(button_->selections, 0);
  // The hover of 1500 ms in help mode also shows the tool tip.
  EXPECT_TRUE(processEventsUntil([&help] { return help.toolTips == 1; }, 5000))
      << "waited for the tool tip of a long hover in help mode";
}

TEST_F(RavixWidgetTest, AMarkSurvivesAClearWithinItsFirstQuarterSecond) {
  button_->turnMarkOn();
  button_->clearMark();
  EXPECT_TRUE(button_->isMarked());
  ASSERT_TRUE(processEventsUntil(
      [this] {
        button_->clearMark();
        return !button_->isMarked();
      },
      5000))
      << "waited for the mark to clear once it is 250 ms old";
}

TEST_F(RavixWidgetTest, TheHelpTextIsWrappedOnce) {
  button_->setToolTip(QStringLiteral("Tip"));
  button_->setIconPath(QStringLiteral("./images/Icon.png"));
  button_->setWhatsThis(QStringLiteral("Does things."));
  button_->buildHelpText();
  const QString once = button_->whatsThis();
  button_->buildHelpText();
  EXPECT_EQ(button_->whatsThis(), once);
  EXPECT_EQ(once, QStringLiteral("<table border=0 cellpadding=10><tr><td><b>Tip</b><p "
                                 "align=center><img src=\"./images/Icon.png\" width=100 "
                                 "height=100></p></td><td><p>Does things.</tr>"));
}

}  // namespace
}  // namespace ravix
