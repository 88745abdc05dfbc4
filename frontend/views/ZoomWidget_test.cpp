// The magnifier overlay: its animation and enlargement for given rectangles, on an overlay that
// starts at (0, 0) and on one that does not; which clicks finish, escape or keep the zoom; and
// every way of ending a zoom frees the picture and reports the end exactly once.
#include "ZoomWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>

#include "EventLoopWaits.h"
#include "TestApplication.h"

namespace ravix {
namespace {

// Returns a non-null pixmap of the given size, filled blue, so startZoom has a picture to open
// with; a null image would open nothing.
std::unique_ptr<QPixmap> picture(QSize size) {
  auto image = std::make_unique<QPixmap>(size);
  image->fill(Qt::blue);
  return image;
}

// An overlay over a 1920 x 1080 desktop at `desktopOrigin`, counting what it reports.
struct Overlay {
  // Placing the overlay at `desktopOrigin` makes its own coordinates differ from the global ones
  // whenever the desktop does not start at (0, 0). The three counters are connected before any
  // zoom opens, so every report is counted.
  explicit Overlay(QPoint desktopOrigin = QPoint(0, 0)) {
    widget.setGeometry(QRect(desktopOrigin, QSize(1920, 1080)));
    QObject::connect(&widget, &ZoomWidget::triggerFinishZoom, [this] { ++finishes; });
    QObject::connect(&widget, &ZoomWidget::triggerEscapeZoom, [this] { ++escapes; });
    QObject::connect(&widget, &ZoomWidget::finishedHideAnimation, [this] { ++hidden; });
  }
  // Opens a zoom: by default a 100 x 50 origin shown 4 times as large.
  void open(QRect origin = QRect(100, 100, 100, 50), QRect zoom = QRect(400, 300, 400, 200)) {
    // The picture is made the size of the origin rectangle, as a picture of that rectangle would
    // be.
    widget.startZoom(picture(origin.size()), origin, zoom);
    // The window system places the new window during the next passes of the event loop.
    opened = processEventsUntil(
        [&] {
          // Visible alone is not enough: the window must exist and be exposed before the hook
          // events of a test mean anything.
          const QWindow* window = widget.windowHandle();
          return widget.isVisible() && window != nullptr && window->isExposed();
        },
        5000);
  }
  // Stays false when the window was not exposed within 5 s; the click cases assert it before they
  // send a hook event.
  bool opened = false;
  // Runs the event loop until no finish or report of an end is still to come; the caller says
  // what it waited for.
  bool settled() {
    // False when a delayed finish or a report of an end is still pending after 5 s. Waiting for
    // this keeps a late finishedHideAnimation() from reaching the counters after the checks.
    return processEventsUntil([&] { return !widget.hasPendingEnd(); }, 5000);
  }
  void hook(QPoint pos, qreal progress, Hakmar_Action action,
            Hakmar_Flags flags = HAKMAR_FLAG_NONE) {
    // Every test event is a dwell from the eye with key code 0; only the position, progress,
    // action and flags vary.
    widget.handleHook(pos, progress, HAKMAR_EVENT_DWELL, 0, action, HAKMAR_SOURCE_EYE, flags);
  }
  // Members are built in declaration order, so this comma expression creates the application
  // before `widget`, which as a QWidget needs one.
  bool applicationMade = (testApplication(), true);  // before the widget
  ZoomWidget widget;
  int finishes = 0;
  int escapes = 0;
  int hidden = 0;
};

// The first two checks call the static helpers directly. The loop then checks that the same global
// layout gives the same overlay numbers on a desktop at (0, 0) and on one left of and above it.
TEST(ZoomWidgetTest, AnimationAndEnlargementFollowTheRectangles) {
  // Centres (149, 124) and (599, 399) on 1920 x 1080: trunc(500 x (275 / 1080 + 450 / 1920)).
  EXPECT_EQ(ZoomWidget::animationMs(QRect(100, 100, 100, 50), QRect(400, 300, 400, 200),
                                    QSize(1920, 1080)),
            244);
  // Both rectangles are the same, and the overlay is 0 x 0. The helper must return 0 here instead
  // of dividing by a zero width or height.
  EXPECT_EQ(ZoomWidget::animationMs(QRect(0, 0, 10, 10), QRect(0, 0, 10, 10), QSize(0, 0)), 0)
      << "an overlay with no size divides by nothing";

  // Both rectangles are given globally, so on the desktop at (-1920, -200) the origin is (-1820,
  // -100). The widget must subtract the desktop corner to report (100, 100) again. The enlargement
  // is 400 / 100 = 4, and the cursor half size is 32 x 4 / 2 = 64.
  for (const QPoint desktop : {QPoint(0, 0), QPoint(-1920, -200)}) {
    Overlay overlay(desktop);
    const QRect origin(desktop + QPoint(100, 100), QSize(100, 50));
    const QRect zoom(desktop + QPoint(400, 300), QSize(400, 200));
    overlay.open(origin, zoom);
    const std::string where =
        "desktop at (" + std::to_string(desktop.x()) + ", " + std::to_string(desktop.y()) + ")";
    EXPECT_EQ(overlay.widget.originRect(), QRect(100, 100, 100, 50)) << where;
    EXPECT_EQ(overlay.widget.zoomRect(), QRect(400, 300, 400, 200)) << where;
    EXPECT_EQ(overlay.widget.animationDurationMs(), 244) << where;
    EXPECT_DOUBLE_EQ(overlay.widget.scale(), 4.0) << where;
    EXPECT_EQ(overlay.widget.cursorHalfSize(), 64) << where << ": a 32-pixel cursor, 4 times";
    // For the desktop at (-1920, -200), the zoom (-1520, 100, 400, 200) moved by (1920, 200) is
    // (400, 300, 400, 200), where the show animation must leave the picture.
    const QRect shown = zoom.translated(-desktop);
    EXPECT_TRUE(processEventsUntil([&] { return overlay.widget.pixScale() == shown; }, 5000))
        << where << ": the picture never reached the zoom rectangle";
  }
}

// The zoom rectangle spans x 400 to 799 and y 300 to 499. (600, 400) lies inside it, (400, 400) on
// its left edge, and (50, 50) on the grey.
TEST(ZoomWidgetTest, OnlyACompletedClickEndsTheZoomAndTheGazeDecidesHow) {
  testApplication();
  // A separate frameless top-level window, so its screen position does not depend on any parent.
  QWidget clickKindButton(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  clickKindButton.setGeometry(1100, 500, 60, 60);
  clickKindButton.show();
  // Where the window system put it (a window manager keeps windows on a smaller screen).
  ASSERT_TRUE(processEventsUntil(
      [&] {
        const QWindow* window = clickKindButton.windowHandle();
        return window != nullptr && window->isExposed();
      },
      5000))
      << "waited 5 s for the button's window to show";
  // Taken from where the window actually landed, not from the requested geometry, because the
  // window system may have moved it.
  const QPoint onButton = clickKindButton.mapToGlobal(clickKindButton.rect().center());
  // Each case says how many finishes and escapes one hook event must cause. The last two clicks
  // share the same point and differ only in the flag that says the point is on this process.
  const struct Case {
    const char* name;
    QPoint pos;
    qreal progress;
    Hakmar_Action action;
    Hakmar_Flags flags;
    int finishes;
    int escapes;
  } cases[] = {
      {"a completed click inside the picture finishes it",
       {600, 400},
       100,
       DO_LEFT_CLICK,
       HAKMAR_FLAG_NONE,
       1,
       0},
      {"a completed click on the picture's border escapes",
       {400, 400},
       100,
       DO_LEFT_CLICK,
       HAKMAR_FLAG_NONE,
       0,
       1},
      {"a completed click on the grey area escapes",
       {50, 50},
       100,
       DO_RIGHT_CLICK,
       HAKMAR_FLAG_NONE,
       0,
       1},
      {"a click that only starts never ends the zoom",
       {600, 400},
       kHakmarProgressNone,
       DO_LEFT_CLICK,
       HAKMAR_FLAG_NONE,
       0,
       0},
      {"a plain gaze movement never ends the zoom",
       {50, 50},
       100,
       HAKMAR_NO_ACTION,
       HAKMAR_FLAG_NONE,
       0,
       0},
      {"a click on a toolbar's click-kind button keeps the zoom", onButton, 100, DO_RIGHT_CLICK,
       HAKMAR_FLAG_ON_THIS_PROCESS, 0, 0},
      {"the same point on another program's window escapes", onButton, 100, DO_RIGHT_CLICK,
       HAKMAR_FLAG_NONE, 0, 1},
      {"a zoom action reaching the overlay is only logged",
       {50, 50},
       100,
       DO_CUSTOM_ACTION_2,
       HAKMAR_FLAG_NONE,
       0,
       0},
  };
  // Each case gets a fresh overlay, so counts and ignore lists never carry over. The button is put
  // on the list before the zoom opens.
  for (const Case& c : cases) {
    Overlay overlay;
    overlay.widget.addToIgnoreZoomList(&clickKindButton);
    overlay.open();
    ASSERT_TRUE(overlay.opened) << c.name << ": waited for the magnifier to show";
    overlay.hook(c.pos, c.progress, c.action, c.flags);
    // A finish comes 10 ms after the click and its report 50 ms after the overlay goes. The counts
    // are only read once nothing is pending.
    ASSERT_TRUE(overlay.settled()) << c.name << ": waited 5 s for the zoom's delayed end";
    EXPECT_EQ(overlay.finishes, c.finishes) << c.name;
    EXPECT_EQ(overlay.escapes, c.escapes) << c.name;
  }

  // This overlay never opened a zoom, so the click finds nothing open.
  Overlay closed;
  closed.hook(QPoint(600, 400), 100, DO_LEFT_CLICK);
  ASSERT_TRUE(closed.settled()) << "waited 5 s for the zoom's delayed end";
  EXPECT_EQ(closed.finishes + closed.escapes, 0) << "a click with no zoom open ends nothing";
}

// Each end must leave no picture, a hidden overlay, the Hidden phase and exactly one
// finishedHideAnimation() per zoom opened.
TEST(ZoomWidgetTest, EveryEndOfAZoomFreesItsPictureAndIsReportedOnce) {
  const struct Case {
    const char* name;
    std::function<void(ZoomWidget&)> end;
  } cases[] = {
      {"finished with its animation", [](ZoomWidget& w) { w.finishZoom(true); }},
      {"escaped with its animation", [](ZoomWidget& w) { w.escapeZoom(); }},
      {"finished at once", [](ZoomWidget& w) { w.finishZoom(false); }},
      {"finished twice",
       [](ZoomWidget& w) {
         w.finishZoom(true);
         w.finishZoom(true);
       }},
      {"escaped, then finished at once during the animation",
       [](ZoomWidget& w) {
         w.escapeZoom();
         w.finishZoom(false);
       }},
      {"hidden by someone else", [](ZoomWidget& w) { w.hide(); }},
      {"replaced by a new zoom, which then ends at once",
       [](ZoomWidget& w) {
         w.startZoom(picture(QSize(100, 50)), QRect(10, 10, 100, 50), QRect(900, 500, 400, 200));
         w.finishZoom(false);
       }},
  };
  for (const Case& c : cases) {
    Overlay overlay;
    overlay.open();
    ASSERT_TRUE(overlay.widget.hasPicture()) << c.name;
    c.end(overlay.widget);
    // Starting a zoom over an open one ends the first zoom, so this case opens two zooms and
    // expects two reports.
    const bool replaced = std::string(c.name).find("replaced") != std::string::npos;
    const int zooms = replaced ? 2 : 1;
    // First wait for the expected reports, then for nothing pending, then check the exact count. A
    // second report for the same zoom would otherwise arrive after the check.
    EXPECT_TRUE(processEventsUntil([&] { return overlay.hidden >= zooms; }, 5000))
        << c.name << ": waited for the end of the zoom to be reported";
    ASSERT_TRUE(overlay.settled()) << c.name << ": waited 5 s for the last report of an end";
    EXPECT_EQ(overlay.hidden, zooms) << c.name << ": one report for each zoom";
    EXPECT_FALSE(overlay.widget.hasPicture()) << c.name << ": the picture was kept";
    EXPECT_FALSE(overlay.widget.isVisible()) << c.name;
    EXPECT_EQ(overlay.widget.phase(), ZoomWidget::Phase::Hidden) << c.name;
  }

  // All three ends are asked for with no zoom open or closing, so none of them may emit anything.
  Overlay neverOpened;
  neverOpened.widget.finishZoom(true);
  neverOpened.widget.escapeZoom();
  neverOpened.widget.finishZoom(false);
  ASSERT_TRUE(neverOpened.settled()) << "waited 5 s for the reports of the ends";
  EXPECT_EQ(neverOpened.hidden, 0) << "ending a zoom that never opened reports nothing";
}

// The button is held by a unique_ptr so it can be destroyed at the end while it is still on the
// list.
TEST(ZoomWidgetTest, TheIgnoreListRefusesNullAndForgetsDestroyedButtons) {
  Overlay overlay;
  auto button = std::make_unique<QWidget>(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  button->setGeometry(100, 900, 50, 50);
  button->show();
  overlay.widget.addToIgnoreZoomList(nullptr);
  overlay.widget.removeFromIgnoreZoomList(nullptr);
  QWidget stranger;
  // Removing a widget that was never added is only logged.
  overlay.widget.removeFromIgnoreZoomList(&stranger);
  // Before the button is added, a point on it is not ignored, even though the button is visible.
  EXPECT_FALSE(overlay.widget.isOnIgnoredWidget(QPoint(120, 920)));

  overlay.widget.addToIgnoreZoomList(button.get());
  EXPECT_TRUE(overlay.widget.isOnIgnoredWidget(QPoint(120, 920)));
  // (120, 960) is below the button, whose bottom edge is at y 950, so it lies outside.
  EXPECT_FALSE(overlay.widget.isOnIgnoredWidget(QPoint(120, 960)));
  button->hide();
  // Only visible buttons count.
  EXPECT_FALSE(overlay.widget.isOnIgnoredWidget(QPoint(120, 920))) << "a hidden button";
  button->show();
  overlay.widget.removeFromIgnoreZoomList(button.get());
  EXPECT_FALSE(overlay.widget.isOnIgnoredWidget(QPoint(120, 920))) << "a removed button";
  overlay.widget.addToIgnoreZoomList(button.get());
  // The list's QPointer turns null when the button is destroyed, so the stale entry no longer
  // matches.
  button.reset();
  EXPECT_FALSE(overlay.widget.isOnIgnoredWidget(QPoint(120, 920))) << "a destroyed button";
}

}  // namespace
}  // namespace ravix
