// The gaze scrolling overlay on two screens side by side (Qt's offscreen platform, the second
// screen at (1920, 0)): its modes, the pause it holds while shown, gaze to wheel units, the
// keyboard clicks it performs, the scroll interval, and the person's formula errors.
#include "ScrollWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include "Settings.h"
#include <QSignalSpy>
#include <memory>

#include "EventLoopWaits.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"
#include "WheelLines.h"

namespace ravix {
namespace {

// Collects the visible top-level message boxes, which is how the tests see the formula error boxes
// the overlay opens.
QList<QMessageBox*> shownMessageBoxes() {
  QList<QMessageBox*> boxes;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) boxes << box;
  }
  return boxes;
}

class ScrollWidgetTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    // The application must exist before the settings folder is set up and before screens() is
    // asked below.
    testApplication();
    SettingsTestFolder::SetUp();
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the two-screen test platform is missing";
    Settings profile;
    // ScreenId 1 picks the second screen at (1920, 0), so each test runs on a screen that is not
    // at the origin and checks the window's own coordinates.
    profile.setValue(QStringLiteral("ScreenId"), 1);
  }
  void TearDown() override {
    // The overlay goes first, then its error boxes, then the settings folder it read from.
    overlay_.reset();
    // Boxes are deleted so the next test's count of shown boxes starts at zero.
    for (QMessageBox* box : shownMessageBoxes()) delete box;
    SettingsTestFolder::TearDown();
  }
  ScrollWidget& overlay() {
    // Built on first use, so a test can write settings before the constructor reads them.
    if (!overlay_) overlay_ = std::make_unique<ScrollWidget>();
    return *overlay_;
  }
  static void setScrolling(const char* key, const QVariant& value) {
    Settings().setValue(QStringLiteral("Scrolling/") + QLatin1String(key), value);
  }
  void gazeAt(QPoint pos) {
    // A gaze sample: a move from the eye with no progress, key or action.
    overlay().handleHook(pos, kHakmarProgressNone, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION,
                         HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  }

  std::unique_ptr<ScrollWidget> overlay_;
};

// The second screen's target: dead zone (2399, 269)-(3358, 808), outer (1600, -180)-(4159, 1259).
constexpr QPoint kScreenCentre(2879, 539);

TEST_F(ScrollWidgetTest, EachDirectionSwitchesItsOwnBitAndTheOverlayShowsWhileAnyIsOn) {
  enum Call { kVerticalOn, kVerticalOff, kHorizontalOn, kHorizontalOff };
  const struct {
    Call call;
    bool throughControl;  // as a scrolling toggle switches it
    int mode;
  } steps[] = {
      {kVerticalOn, false, 1},    {kHorizontalOn, true, 3}, {kVerticalOff, false, 2},
      {kVerticalOff, true, 2},    {kVerticalOn, true, 3},   {kHorizontalOff, false, 1},
      {kHorizontalOff, false, 1}, {kVerticalOff, false, 0}, {kVerticalOff, false, 0},
  };
  // Every call, even one that changes nothing, emits updateScrollState() once, so after n calls
  // the spy holds n.
  QSignalSpy stateUpdates(overlay().control(), &ScrollOverlayControl::updateScrollState);
  int step = 0;
  for (const auto& s : steps) {
    ++step;
    const bool on = s.call == kVerticalOn || s.call == kHorizontalOn;
    const bool verticalCall = s.call == kVerticalOn || s.call == kVerticalOff;
    // A step through the control checks that ScrollWidgetControl forwards the call to the overlay
    // and reads the same mode back.
    if (s.throughControl) {
      verticalCall ? overlay().control()->setVerticalScrolling(on)
                   : overlay().control()->setHorizontalScrolling(on);
    } else {
      verticalCall ? overlay().setVerticalScrolling(on) : overlay().setHorizontalScrolling(on);
    }
    EXPECT_EQ(overlay().scrollMode(), s.mode) << "step " << step;
    EXPECT_EQ(overlay().control()->scrollMode(), s.mode) << "step " << step;
    EXPECT_EQ(overlay().isVisible(), s.mode != 0) << "step " << step;
    // Repeated calls such as the second vertical-off still count, which is why the expected count
    // is simply the step number.
    EXPECT_EQ(stateUpdates.count(), step) << "the toggles were not told at step " << step;
  }
}

TEST_F(ScrollWidgetTest, TheOverlayCoversItsOwnScreenAndParksTheCursorInTheMiddleOfIt) {
  QSignalSpy moves(&overlay(), &ScrollWidget::doMouseMove);
  EXPECT_EQ(overlay().screenRect(), QRect(1920, 0, 1920, 1080));
  // With no window the target is the whole screen and no parking space is set, so the one move
  // goes to the screen's centre, (2879, 539).
  overlay().setVerticalScrolling(true);
  EXPECT_EQ(overlay().geometry(), QRect(1920, 0, 1920, 1080));
  ASSERT_EQ(moves.count(), 1);
  EXPECT_EQ(moves.at(0).at(0).toPoint(), kScreenCentre);

  overlay().setVerticalScrolling(false);
  // (3000, 100) lies on the screen-wide target, so it becomes the parking place at the next show.
  overlay().setParkingSpace(3000, 100);
  overlay().setVerticalScrolling(true);
  ASSERT_EQ(moves.count(), 2);
  EXPECT_EQ(moves.at(1).at(0).toPoint(), QPoint(3000, 100));
}

TEST_F(ScrollWidgetTest, TheTargetWindowsFrameIsTheTargetAndAWindowWithoutOneGivesTheScreen) {
  // Its centre is (2000 + 400, 100 + 300) = (2400, 400), where the cursor is expected to park.
  const QRect frame(2000, 100, 801, 601);  // a window's frame on the second screen
  overlay().setFrameSource([&](quint32 window) -> std::optional<QRect> {
    if (window == 7) return frame;
    return std::nullopt;  // a window that is gone
  });
  // While the overlay is hidden, setHWND takes nothing and the target stays the screen.
  overlay().setHWND(7);
  EXPECT_EQ(overlay().targetRect(), overlay().screenRect()) << "taken while the overlay is hidden";

  QSignalSpy moves(&overlay(), &ScrollWidget::doMouseMove);
  overlay().setVerticalScrolling(true);
  overlay().setHWND(7);
  EXPECT_EQ(overlay().targetRect(), frame);
  ASSERT_FALSE(moves.isEmpty());
  EXPECT_EQ(moves.last().at(0).toPoint(), QPoint(2400, 400)) << "not parked in the window's middle";
  // The frame source gives no frame for window 8, so the target falls back to the whole screen.
  overlay().setHWND(8);
  EXPECT_EQ(overlay().targetRect(), overlay().screenRect());
  overlay().setHWND(7);
  // Window 0 means no window and also gives the screen, even right after a window with a frame.
  overlay().setHWND(0);
  EXPECT_EQ(overlay().targetRect(), overlay().screenRect());
}

// The wheel turns the window under the cursor: the cursor rests on the window the arrows are
// drawn on, whatever parking space an earlier run or another window left.
TEST_F(ScrollWidgetTest, TheCursorRestsOnTheTargetWindowWhereverTheParkingSpaceLies) {
  const QRect frame(2000, 100, 801, 601);
  overlay().setFrameSource([&](quint32) -> std::optional<QRect> { return frame; });
  const struct {
    const char* name;
    QPoint space;
    QPoint parked;
  } cases[] = {
      {"a space on the window", QPoint(2100, 650), QPoint(2100, 650)},
      {"a space off the window", QPoint(3500, 900), QPoint(2400, 400)},
      {"no space", QPoint(-1, -1), QPoint(2400, 400)},
  };
  // Shown first, because setHWND takes a window only while the overlay is shown.
  overlay().setVerticalScrolling(true);
  overlay().setHWND(7);
  for (const auto& c : cases) {
    // (2100, 650) lies inside the frame (2000..2800, 100..700) and is kept. (3500, 900) lies
    // outside it and, like (-1, -1), gives the frame's centre.
    overlay().setParkingSpace(c.space.x(), c.space.y());
    QSignalSpy moves(&overlay(), &ScrollWidget::doMouseMove);
    overlay().returnToParkingSpace();
    ASSERT_EQ(moves.count(), 1) << c.name;
    EXPECT_EQ(moves.at(0).at(0).toPoint(), c.parked) << c.name;
  }
}

TEST_F(ScrollWidgetTest, TheGazeBelowTheDeadZoneScrollsDownAndTheWindowWorksInItsOwnCoordinates) {
  QSignalSpy wheel(&overlay(), &ScrollWidget::doMouseScroll);
  QSignalSpy hWheel(&overlay(), &ScrollWidget::doMouseHScroll);
  overlay().setVerticalScrolling(true);

  QElapsedTimer looked;
  looked.start();
  // y 1259 is the outer bottom edge (outer zone -180..1259), so y is 1. 10 × 1 times speed 3 gives
  // 30 lines a second, negative because up is positive.
  gazeAt(QPoint(2879, 1259));  // the outer bottom edge: y = 1, speed 3 × 10
  EXPECT_DOUBLE_EQ(overlay().verticalSpeed(), -30);
  EXPECT_DOUBLE_EQ(overlay().horizontalSpeed(), 0) << "horizontal scrolling is off";
  // 30 lines a second, whatever the tick: three lines' worth of wheel units take 0.1 s at least
  // (a busy machine may only make it slower).
  const double unitsPerLine = double(kWheelUnitsPerNotch) / wheelLinesPerNotch();
  double turned = 0;
  // Waits up to ten seconds until at least three lines' worth of units have turned downward.
  ASSERT_TRUE(processEventsUntil(
      [&] {
        turned = 0;
        for (const QList<QVariant>& delta : wheel) turned += delta.at(0).toDouble();
        return turned <= -3 * unitsPerLine;
      },
      10'000))
      << "the scroll timer turned the wheel only " << turned << " units";
  // The time since the gaze bounds the scroll from above: after 0.1 s at most 30 × 0.1 + 0.1 = 3.1
  // lines may have turned.
  const double seconds = looked.nsecsElapsed() / 1e9;
  // The wait already ensures three lines. This check, with slack for rounding, mainly proves the
  // sign is down.
  EXPECT_GE(-turned / unitsPerLine, 2.9) << "down, not up";
  EXPECT_LE(-turned / unitsPerLine, 30 * seconds + 0.1)
      << "faster than 30 lines a second: " << -turned / unitsPerLine << " lines in " << seconds
      << " s";
  EXPECT_EQ(hWheel.count(), 0);

  // The window is shaped, in its own coordinates, to what it draws (here the arrows of its
  // fade): never the pixel under the gaze, and nothing where it draws nothing.
  gazeAt(QPoint(2900, 1000));
  const QRegion mask = overlay().mask();
  EXPECT_FALSE(mask.contains(QPoint(980, 1000))) << "the gaze is covered";
  // (200, 200) in the window is far from the gaze and from every arrow, so the mask must leave it
  // out.
  EXPECT_FALSE(mask.contains(QPoint(200, 200))) << "the overlay covers what it does not draw on";
  EXPECT_FALSE(mask.isEmpty());
}

TEST_F(ScrollWidgetTest, TheDeadZoneOrAnEventNotFromTheEyeStopsTheWheelAtOnce) {
  const struct {
    const char* name;
    QPoint pos;
    Hakmar_Source source;
  } stops[] = {
      {"the gaze in the dead zone", kScreenCentre, HAKMAR_SOURCE_EYE},
      {"on the dead zone's edge", QPoint(2879, 808), HAKMAR_SOURCE_EYE},
      {"the gaze beyond the outer edge", QPoint(2879, 1260), HAKMAR_SOURCE_EYE},
      {"a mouse event", QPoint(2879, 1259), HAKMAR_SOURCE_MOUSE},
  };
  overlay().setVerticalScrolling(true);
  overlay().setHorizontalScrolling(true);
  for (const auto& stop : stops) {
    // (1700, 1200) lies left of and below the dead zone but inside the outer zone, so both speeds
    // are negative.
    gazeAt(QPoint(1700, 1200));  // below and left: both directions
    ASSERT_LT(overlay().verticalSpeed(), 0) << stop.name;
    ASSERT_LT(overlay().horizontalSpeed(), 0) << stop.name;
    overlay().handleHook(stop.pos, kHakmarProgressNone, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION,
                         stop.source, HAKMAR_FLAG_NONE);
    EXPECT_EQ(overlay().verticalSpeed(), 0) << stop.name;
    EXPECT_EQ(overlay().horizontalSpeed(), 0) << stop.name;
    QSignalSpy wheel(&overlay(), &ScrollWidget::doMouseScroll);
    QSignalSpy hWheel(&overlay(), &ScrollWidget::doMouseHScroll);
    // A watch that the wheel stays still over two scroll-timer ticks and a repaint.
    processEventsFor(2 * overlay().scrollIntervalMs() + ScrollWidget::kRepaintIntervalMs);
    EXPECT_EQ(wheel.count() + hWheel.count(), 0) << stop.name << " left the wheel turning";
  }
}

TEST_F(ScrollWidgetTest, HidingTheOverlayDuringItsFadeStopsScrollingAndGivesTheCursorBack) {
  QSignalSpy pausedMoves(&overlay(), &ScrollWidget::pauseEyeMoves);
  QSignalSpy pausedKeys(&overlay(), &ScrollWidget::pauseKeyboardClicks);
  QSignalSpy resumedMoves(&overlay(), &ScrollWidget::resumeEyeMoves);
  QSignalSpy resumedKeys(&overlay(), &ScrollWidget::resumeKeyboardClicks);
  QSignalSpy wheel(&overlay(), &ScrollWidget::doMouseScroll);

  overlay().setVerticalScrolling(true);
  EXPECT_EQ(pausedMoves.count(), 1);
  EXPECT_EQ(pausedKeys.count(), 1);
  // The fade (kFadeMs) starts with the show, so the next hide happens in the middle of it.
  ASSERT_TRUE(overlay().isFading());
  ASSERT_TRUE(overlay().isScrollTimerActive());
  gazeAt(QPoint(2879, 1259));

  // Hiding mid-fade must stop the fade and the scroll timer, and resume both paused outputs once
  // each.
  overlay().setVerticalScrolling(false);
  EXPECT_FALSE(overlay().isVisible());
  EXPECT_FALSE(overlay().isFading());
  EXPECT_FALSE(overlay().isScrollTimerActive()) << "the wheel goes on behind a hidden overlay";
  EXPECT_EQ(resumedMoves.count(), 1) << "the gaze no longer moves the cursor";
  EXPECT_EQ(resumedKeys.count(), 1);
  // The units turned before the hide are counted here, so only later ones fail the check below.
  const int turned = wheel.count();
  // A watch that the wheel stays still over two scroll-timer ticks and a repaint.
  processEventsFor(2 * overlay().scrollIntervalMs() + ScrollWidget::kRepaintIntervalMs);
  EXPECT_EQ(wheel.count(), turned);
}

TEST_F(ScrollWidgetTest, AKeyboardClickPressesAndReleasesAtTheGazeThenTheCursorIsParkedAgain) {
  overlay().setVerticalScrolling(true);
  QSignalSpy actions(&overlay(), qOverload<Hakmar_Action, QPoint>(&ScrollWidget::doAction));
  QSignalSpy moves(&overlay(), &ScrollWidget::doMouseMove);
  const QPoint gaze(3500, 200);
  // A key down carrying DO_LEFT_CLICK becomes a press at the gaze, and its key up becomes the
  // release.
  overlay().handleHook(gaze, kHakmarProgressNone, HAKMAR_EVENT_KEY_DOWN, 32, DO_LEFT_CLICK,
                       HAKMAR_SOURCE_KEYBOARD, HAKMAR_FLAG_NONE);
  overlay().handleHook(gaze, kHakmarProgressEnded, HAKMAR_EVENT_KEY_UP, 32, DO_LEFT_CLICK,
                       HAKMAR_SOURCE_KEYBOARD, HAKMAR_FLAG_NONE);
  ASSERT_EQ(actions.count(), 2);
  EXPECT_EQ(actions.at(0).at(0).value<Hakmar_Action>(), DO_LEFT_DOWN);
  EXPECT_EQ(actions.at(0).at(1).toPoint(), gaze);
  EXPECT_EQ(actions.at(1).at(0).value<Hakmar_Action>(), DO_LEFT_UP);
  // No move follows the release right away. The cursor goes back to the parking place only once
  // the event loop has run.
  EXPECT_EQ(moves.count(), 0) << "the cursor left the click before its release settled";
  ASSERT_TRUE(processEventsUntil([&] { return moves.count() == 1; }, 10'000))
      << "the cursor never went back to the parking place";
  EXPECT_EQ(moves.at(0).at(0).toPoint(), kScreenCentre);
}

TEST_F(ScrollWidgetTest, TheScrollIntervalIsNeverShorterThanOneMillisecond) {
  const struct {
    int stored;
    int intervalMs;
  } cases[] = {{0, 1}, {1, 1}, {7, 7}, {-3, 5}};  // below the key's range: its default
  for (const auto& c : cases) {
    setScrolling("max_frequency", c.stored);
    overlay().readSettings();
    EXPECT_EQ(overlay().scrollIntervalMs(), c.intervalMs) << "max_frequency " << c.stored;
  }
}

TEST_F(ScrollWidgetTest, AFormulaThatDoesNotParseIsShownOnceAndTheOtherDirectionStillScrolls) {
  // Written before the overlay is built, so the constructor's readSettings already opens the box.
  setScrolling("v_scroll_expression", "10*y+");
  // Creating this spy builds the overlay, so the first box opens before the spy is connected. The
  // count checked at the end comes from the second box.
  QSignalSpy allowed(&overlay(), &ScrollWidget::allowClicksOnProcess);
  QList<QMessageBox*> boxes = shownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes.at(0)->windowTitle(), QStringLiteral("Syntax Error"));
  EXPECT_EQ(boxes.at(0)->text(), QStringLiteral("Failed to evaluate:\n10*y+"));

  overlay().readSettings();
  // The same broken text has been told already, so reading it twice more opens no new box.
  overlay().readSettings();
  EXPECT_EQ(shownMessageBoxes().size(), 1) << "the same error was shown again";

  QSignalSpy wheel(&overlay(), &ScrollWidget::doMouseScroll);
  QSignalSpy hWheel(&overlay(), &ScrollWidget::doMouseHScroll);
  overlay().setVerticalScrolling(true);
  overlay().setHorizontalScrolling(true);
  // x and y are both 1 at this corner. The horizontal formula gives 10 × 1 × 3 = 30 to the right,
  // while the broken vertical one gives 0.
  gazeAt(QPoint(4159, 1259));  // the outer bottom right corner
  EXPECT_EQ(overlay().verticalSpeed(), 0);
  EXPECT_DOUBLE_EQ(overlay().horizontalSpeed(), 30);
  ASSERT_TRUE(processEventsUntil([&] { return hWheel.count() >= 2; }, 10'000))
      << "the horizontal formula stopped working with the vertical one";
  EXPECT_EQ(wheel.count(), 0);

  // A changed text is told again, even though the old broken text was already told.
  setScrolling("v_scroll_expression", "10*z");
  overlay().readSettings();
  boxes = shownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1) << "a changed broken formula was not shown";
  EXPECT_EQ(boxes.at(0)->text(), QStringLiteral("Failed to evaluate:\n10*z"));
  EXPECT_GE(allowed.count(), 1) << "the gaze cannot close the box";
}

TEST_F(ScrollWidgetTest, AFormulaThatGivesNoNumberIsShownOnceAndScrollsNothing) {
  // Each formula parses but gives no finite number below the dead zone, where y > 0. 1/0 is
  // infinite, sqrt of a negative is NaN, and 10^400 overflows a double.
  const char* formulas[] = {"1/(y-y)", "sqrt(-y)", "10^400*y"};
  for (const char* text : formulas) {
    // The previous formula's box is cleared so this one's box is counted alone.
    for (QMessageBox* box : shownMessageBoxes()) delete box;
    setScrolling("v_scroll_expression", text);
    overlay().readSettings();
    // No box opens on reading: the error shows only when a sample is evaluated.
    ASSERT_TRUE(shownMessageBoxes().isEmpty()) << text << " parses";
    overlay().setVerticalScrolling(true);
    QSignalSpy wheel(&overlay(), &ScrollWidget::doMouseScroll);
    // Ten samples from y 900 to 990, all below the dead zone's bottom edge at 808.
    for (int y = 900; y < 1000; y += 10) {
      gazeAt(QPoint(2879, y));
      EXPECT_EQ(overlay().verticalSpeed(), 0) << text;
    }
    // A watch that the wheel stays still over two scroll-timer ticks and a repaint.
    processEventsFor(2 * overlay().scrollIntervalMs() + ScrollWidget::kRepaintIntervalMs);
    EXPECT_EQ(wheel.count(), 0) << text << " turned the wheel";
    const QList<QMessageBox*> boxes = shownMessageBoxes();
    // Ten failing samples still give just one box, since each formula text is told once.
    ASSERT_EQ(boxes.size(), 1) << text << " was not shown once";
    EXPECT_EQ(boxes.at(0)->text(), QStringLiteral("Failed to evaluate:\n") + QLatin1String(text));
    // Hidden again so the next formula starts from a fresh show.
    overlay().setVerticalScrolling(false);
  }
}

}  // namespace
}  // namespace ravix
