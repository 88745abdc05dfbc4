// The dwell and click indicator driven by hook events played through the Hub on the real display:
// the dwell ring stands where the gaze dwells (as the X server places its window), starts from
// the progress the dwell already made, turns red at the click, goes when the gaze moves on, and
// leaves the window below it visible and clickable; after other clicks it flashes in the colour of
// the action, at the drag's points for drags, and hides 500 ms later; while the calibration
// screen is shown, neither the ring nor a flash appears over it; and a zoom opened by a dwell
// magnifies the point looked at without the ring that stood over it.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include "Settings.h"
#include <QWindow>
#include <vector>

#include "HubTesting.h"
#include "ProgramSound.h"
#include "VisualIndicator.h"
#include "ZoomWidget.h"
#include "ZuntCal.h"
#include "platform/x11/QtWindowId.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/WindowFrame.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

// A window that writes down where the left button went down.
class PressRecorder : public QWidget {
 public:
  PressRecorder() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {}
  std::vector<QPoint> presses;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    presses.push_back(event->globalPosition().toPoint());
  }
};

class HubIndicatorTest : public HubPlayingHookEventsTest {
 protected:
  void SetUp() override {
    HubPlayingHookEventsTest::SetUp();
    if (HasFatalFailure()) return;
    // The simulated eye clicks nothing while the test plays its own events.
    hooks().pauseEyeTracking();
    ASSERT_NE(hub_->visualIndicator(), nullptr);
  }
  VisualIndicator& indicator() { return *hub_->visualIndicator(); }

  // Writes the profile's keys and lets the Hub and its parts read them again.
  void useSettings(bool dwellAnimation, double dwellTimeSeconds) {
    Settings profile;
    profile.setValue("Eye_Dwell/enable_eye_dwell_click", true);
    profile.setValue("Eye_Dwell/animation", dwellAnimation);
    profile.setValue("Eye_Dwell/eye_dwell_time", dwellTimeSeconds);
    profile.setValue("Hub/visual_indicator_size", 41);
    profile.setValue("play_double_click_sound", true);
    profile.sync();
    hub_->readSettings();
  }

  void play(QPoint pos, qreal progress, Hakmar_Event eventType, Hakmar_Action action,
            Hakmar_Source source = HAKMAR_SOURCE_EYE, Hakmar_Flags flags = HAKMAR_FLAG_NONE) {
    hub_->handleHook(pos, progress, eventType, 0, action, source, flags);
  }

  // Where the X server has the indicator's window, once it stands centred on `centre`.
  bool standsOnScreenAt(QPoint centre) {
    const platform::WindowId window = platform::windowIdOf(indicator());
    const QRect expected =
        QRect(QPoint(0, 0), indicator().size())
            .translated(centre - QRect(QPoint(0, 0), indicator().size()).center());
    return processEventsUntil(
        [&] {
          const auto frame = platform::windowFrameRect(display_, window);
          return frame && QRect(frame->topLeft.xPix, frame->topLeft.yPix, frame->size.widthPix,
                                frame->size.heightPix) == expected;
        },
        10'000);
  }

  platform::X11Display display_;
};

TEST_F(HubIndicatorTest, TheDwellRingStandsWhereTheGazeDwellsAndGoesWhenTheGazeMovesOn) {
  useSettings(true, 5);  // the longest dwell the hook library takes: still filling as it looks
  ASSERT_EQ(indicator().size(), QSize(40, 40)) << "Hub/visual_indicator_size 41 gives 40 x 40";
  const QPoint first(300, 260);
  play(first, kHakmarProgressNone, HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION);
  ASSERT_TRUE(indicator().isVisible());
  EXPECT_TRUE(standsOnScreenAt(first)) << "the ring never stood at the first dwell";
  EXPECT_EQ(indicator().dwell(), 0.0) << "a dwell just begun starts an empty ring";
  EXPECT_TRUE(indicator().isFilling());

  // The gaze moves on: the ring goes. A dwell elsewhere, first heard of at half its time,
  // starts half full and fills over the half still to come.
  play(QPoint(700, 500), kHakmarProgressNone, HAKMAR_EVENT_MOVE, HAKMAR_NO_ACTION);
  EXPECT_FALSE(indicator().isVisible()) << "the ring stayed after the gaze moved on";
  const QPoint second(900, 640);
  play(second, 50, HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION);
  ASSERT_TRUE(indicator().isVisible());
  EXPECT_TRUE(standsOnScreenAt(second)) << "the ring never followed the gaze to the second dwell";
  EXPECT_GE(indicator().dwell(), 0.3) << "the ring did not start from the progress made";
  EXPECT_EQ(indicator().fillDurationMs(), 2'500);
  // A watch over a twenty-fifth of the fill that it does not go back.
  processEventsFor(indicator().fillDurationMs() / 25);
  EXPECT_GE(indicator().dwell(), 0.3) << "the fill went back to the start";
  EXPECT_FALSE(indicator().isClicked());

  // Further progress of the same dwell changes nothing; its click turns the ring red.
  play(second, 80, HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION);
  EXPECT_FALSE(indicator().isClicked());
  play(second, 100, HAKMAR_EVENT_DWELL, DO_LEFT_CLICK);
  EXPECT_TRUE(indicator().isClicked());
  EXPECT_TRUE(indicator().isVisible()) << "the red ring is shown until it is full";
}

TEST_F(HubIndicatorTest, TheRingLeavesTheWindowBelowItVisibleAndClickable) {
  useSettings(true, 5);
  PressRecorder below;
  below.setAutoFillBackground(true);
  QPalette white = below.palette();
  white.setColor(QPalette::Window, Qt::white);
  below.setPalette(white);
  below.setGeometry(200, 200, 400, 300);
  below.show();
  ASSERT_TRUE(processEventsUntil(
      [&] { return below.windowHandle() && below.windowHandle()->isExposed(); }, 10'000))
      << "the window below was never shown";
  const QPoint gaze(400, 350);
  play(gaze, kHakmarProgressNone, HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION);
  ASSERT_TRUE(standsOnScreenAt(gaze)) << "the ring never stood at the dwell";

  // Only the ring is drawn on the screen: the point looked at, in its middle, and the corners of
  // its square show the window below, with or without a compositing manager.
  const QRect square = indicator().geometry();
  const QPoint visible[] = {gaze, square.topLeft(), square.bottomRight()};
  // The ring is on the screen once a pixel of its square is not the window below's white.
  QImage screen;
  ASSERT_TRUE(processEventsUntil(
      [&] {
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        for (int y = square.top(); y <= square.bottom(); ++y) {
          for (int x = square.left(); x <= square.right(); ++x) {
            if (screen.pixelColor(x, y) != QColor(Qt::white)) return true;
          }
        }
        return false;
      },
      10'000))
      << "waited 10 s for the ring to be drawn on the screen";
  for (const QPoint& point : visible) {
    EXPECT_EQ(screen.pixelColor(point), QColor(Qt::white))
        << "the indicator covers " << point.x() << ", " << point.y();
  }

  platform::SyntheticInput input(display_);
  ASSERT_TRUE(input.isAvailable());
  ASSERT_EQ(input.moveCursorTo({gaze.x(), gaze.y()}), platform::X11Result::Ok);
  ASSERT_EQ(input.pressButton(platform::MouseButton::Left), platform::X11Result::Ok);
  ASSERT_EQ(input.releaseButton(platform::MouseButton::Left), platform::X11Result::Ok);
  EXPECT_TRUE(processEventsUntil([&] { return !below.presses.empty(); }, 10'000))
      << "the click at the ring never reached the window below it";
  if (!below.presses.empty()) {
    EXPECT_EQ(below.presses.front(), gaze);
  }
}

TEST_F(HubIndicatorTest, AZoomMagnifiesThePointLookedAtWithoutTheDwellRingOverIt) {
  useSettings(true, 5);
  // A white window with an 8 x 8 blue target where the person looks.
  const QPoint gaze(400, 350);
  const QPoint elsewhere(520, 420);
  const QRect target(gaze - QPoint(4, 4), QSize(8, 8));
  PressRecorder below;
  below.setGeometry(200, 200, 400, 300);
  QPixmap page(below.size());
  page.fill(Qt::white);
  QPainter(&page).fillRect(target.translated(-below.pos()), Qt::blue);
  QPalette palette = below.palette();
  palette.setBrush(QPalette::Window, page);
  below.setPalette(palette);
  below.setAutoFillBackground(true);
  below.show();
  ASSERT_TRUE(processEventsUntil(
      [&] { return below.windowHandle() && below.windowHandle()->isExposed(); }, 10'000))
      << "the window below was never shown";

  struct Event {
    QPoint pos;
    qreal progress;
    Hakmar_Action action;
  };
  // What the hook library reported before the dwell that opens the zoom: whatever came before,
  // that dwell's begin is no click and its ring starts at its begin, after the screen is taken.
  const struct {
    const char* name;
    std::vector<Event> before;
  } histories[] = {
      {"nothing", {}},
      {"a dwell elsewhere broken off",
       {{elsewhere, kHakmarProgressNone, DO_CUSTOM_ACTION_2},
        {elsewhere, 40, HAKMAR_NO_ACTION},
        {elsewhere, kHakmarProgressEnded, HAKMAR_NO_ACTION}}},
      {"the end of a dwell whose ring had already gone",
       {{elsewhere, kHakmarProgressEnded, HAKMAR_NO_ACTION}}},
      {"the zoom dwell's begin heard twice", {{gaze, kHakmarProgressNone, DO_CUSTOM_ACTION_2}}},
  };
  const QRect square(gaze - QPoint(20, 20), QSize(40, 40));
  const auto onlyThePage = [&](const QImage& image, QPoint imageOrigin) {
    for (int y = square.top(); y <= square.bottom(); ++y) {
      for (int x = square.left(); x <= square.right(); ++x) {
        const QColor want = target.contains(x, y) ? QColor(Qt::blue) : QColor(Qt::white);
        if (image.pixelColor(QPoint(x, y) - imageOrigin) != want) return false;
      }
    }
    return true;
  };
  for (const auto& history : histories) {
    SCOPED_TRACE(history.name);
    for (const Event& event : history.before) {
      play(event.pos, event.progress, HAKMAR_EVENT_DWELL, event.action);
    }
    // The dwell that is to open the zoom: its ring stands on the screen over the target.
    play(gaze, kHakmarProgressNone, HAKMAR_EVENT_DWELL, DO_CUSTOM_ACTION_2);
    play(gaze, 30, HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION);
    ASSERT_TRUE(standsOnScreenAt(gaze)) << "the ring never stood at the dwell";
    EXPECT_FALSE(indicator().isClicked()) << "the dwell's begin was taken for a click";
    ASSERT_TRUE(processEventsUntil(
        [&] {
          const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
          return !onlyThePage(screen, QPoint(0, 0));
        },
        10'000))
        << "the ring was never drawn on the screen";

    play(gaze, 100, HAKMAR_EVENT_DWELL, DO_CUSTOM_ACTION_2);
    ASSERT_TRUE(hub_->isZoomActive());
    ASSERT_NE(hub_->zoomWidget()->picture(), nullptr);
    const QImage picture = hub_->zoomWidget()->picture()->toImage();
    EXPECT_TRUE(onlyThePage(picture, hub_->zoomOriginRect().topLeft()))
        << "the magnified picture shows more than the window's white page and its blue target "
           "around the point looked at";
    hub_->escapeZoomClick();
    // The gaze moves on, the ring goes and the magnifier closes before the next history.
    play(QPoint(100, 100), kHakmarProgressNone, HAKMAR_EVENT_MOVE, HAKMAR_NO_ACTION);
    ASSERT_TRUE(processEventsUntil(
        [&] {
          return !hub_->zoomWidget()->isVisible() && !indicator().isVisible() &&
                 onlyThePage(QGuiApplication::primaryScreen()->grabWindow(0).toImage(),
                             QPoint(0, 0));
        },
        10'000))
        << "the page did not show again after the zoom was escaped and the gaze moved on";
  }
}

TEST_F(HubIndicatorTest, WhileTheCalibrationScreenIsShownNeitherTheRingNorAFlashAppears) {
  ZuntCal& screen = *hub_->calibrationScreen();
  int clickWaits = 0;
  QObject::connect(hub_.get(), &Hub::startWaitForClickTimer, [&] { ++clickWaits; });

  // A ring begun before the screen showed goes when the gaze moves on to the screen's target.
  useSettings(true, 5);
  play(QPoint(300, 260), kHakmarProgressNone, HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION);
  ASSERT_TRUE(indicator().isVisible());
  screen.show();
  ASSERT_TRUE(screen.isVisible());
  const QPoint target(640, 400);
  play(target, kHakmarProgressNone, HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION);
  EXPECT_FALSE(indicator().isVisible()) << "a dwell ring showed over the calibration screen";
  play(target, 100, HAKMAR_EVENT_DWELL, DO_LEFT_CLICK);
  EXPECT_FALSE(indicator().isVisible()) << "a dwell's click showed a ring over the screen";

  useSettings(false, 1.5);
  play(target, 100, HAKMAR_EVENT_DWELL, DO_RIGHT_CLICK);
  EXPECT_FALSE(indicator().isVisible()) << "a click flashed over the calibration screen";
  EXPECT_EQ(clickWaits, 1) << "the wait for the click did not run for the click";

  // Once the screen has gone, the same click flashes again.
  screen.hide();
  play(target, 100, HAKMAR_EVENT_DWELL, DO_RIGHT_CLICK);
  EXPECT_TRUE(indicator().isVisible()) << "no flash after the calibration screen had gone";
  EXPECT_EQ(clickWaits, 2);
}

TEST_F(HubIndicatorTest, EachClickFlashesInTheColourOfItsActionAndHidesAfterHalfASecond) {
  useSettings(false, 1.5);  // no dwell ring: every click flashes
  const QColor unchanged(Qt::green);
  const QPoint dragStart(150, 120);
  const struct {
    const char* name;
    Hakmar_Action action;
    Hakmar_Event eventType;
    Hakmar_Source source;
    Hakmar_Flags flags;
    QColor color;
    QPoint shownAt;  // null: not shown
    bool hides;
    int sounds;
  } cases[] = {
      {"double click",
       DO_DOUBLE_LEFT_CLICK,
       HAKMAR_EVENT_BLINK,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_NONE,
       Qt::red,
       {400, 300},
       true,
       1},
      {"double click by a long blink",
       DO_DOUBLE_LEFT_CLICK,
       HAKMAR_EVENT_LONG_BLINK,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_NONE,
       Qt::red,
       {400, 300},
       true,
       0},
      {"right click by the eye",
       DO_RIGHT_CLICK,
       HAKMAR_EVENT_DWELL,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_NONE,
       Qt::blue,
       {400, 300},
       true,
       0},
      {"right click by the mouse",
       DO_RIGHT_CLICK,
       HAKMAR_EVENT_MOUSE_CLICK,
       HAKMAR_SOURCE_MOUSE,
       HAKMAR_FLAG_NONE,
       unchanged,
       {400, 300},
       true,
       0},
      {"drag start on the front end",
       DO_SLD_A,
       HAKMAR_EVENT_DWELL,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_ON_THIS_PROCESS,
       Qt::yellow,
       {},
       true,
       0},
      {"drag start", DO_SLD_A, HAKMAR_EVENT_DWELL, HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE, Qt::yellow,
       dragStart, false, 0},
      {"drag end",
       DO_SLD_B,
       HAKMAR_EVENT_DWELL,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_NONE,
       Qt::green,
       {400, 300},
       true,
       0},
      {"left button down",
       DO_LEFT_DOWN,
       HAKMAR_EVENT_DWELL,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_NONE,
       Qt::yellow,
       {400, 300},
       false,
       0},
      {"left button down on the front end",
       DO_LEFT_DOWN,
       HAKMAR_EVENT_DWELL,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_ON_THIS_PROCESS,
       Qt::yellow,
       {400, 300},
       true,
       0},
      {"hot key",
       DO_MIDDLE_CLICK,
       HAKMAR_EVENT_HOT_KEY,
       HAKMAR_SOURCE_KEYBOARD,
       HAKMAR_FLAG_NONE,
       Qt::yellow,
       {400, 300},
       true,
       0},
      {"zoom",
       DO_CUSTOM_ACTION_2,
       HAKMAR_EVENT_DWELL,
       HAKMAR_SOURCE_SYNTHETIC,
       HAKMAR_FLAG_NONE,
       QColor("#ff8300"),
       {400, 300},
       true,
       0},
      {"scrolling target",
       DO_CUSTOM_ACTION_3,
       HAKMAR_EVENT_DWELL,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_NONE,
       Qt::black,
       {400, 300},
       true,
       0},
      {"no action elsewhere",
       DO_NOTHING,
       HAKMAR_EVENT_DWELL,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_NONE,
       unchanged,
       {},
       true,
       0},
      {"no action on the front end",
       DO_NOTHING,
       HAKMAR_EVENT_DWELL,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_ON_THIS_PROCESS,
       unchanged,
       {400, 300},
       true,
       0},
      {"middle click",
       DO_MIDDLE_CLICK,
       HAKMAR_EVENT_DWELL,
       HAKMAR_SOURCE_EYE,
       HAKMAR_FLAG_NONE,
       unchanged,
       {400, 300},
       true,
       0},
      {"left click by the mouse",
       DO_LEFT_CLICK,
       HAKMAR_EVENT_MOUSE_CLICK,
       HAKMAR_SOURCE_MOUSE,
       HAKMAR_FLAG_NONE,
       unchanged,
       {},
       false,
       0},
  };
  int soundsBefore = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    indicator().hide();
    hub_->indicatorHideTimer().stop();
    // A drag's start is where the flash of its start stands; its end where the drag ended.
    const QPoint pos = c.action == DO_SLD_A ? dragStart : QPoint(400, 300);
    play(pos, 100, c.eventType, c.action, c.source, c.flags);
    EXPECT_EQ(indicator().isVisible(), !c.shownAt.isNull());
    if (!c.shownAt.isNull()) {
      EXPECT_EQ(indicator().ringColor(), c.color) << qPrintable(indicator().ringColor().name());
      EXPECT_EQ(indicator().geometry().center(), c.shownAt);
    }
    EXPECT_EQ(hub_->indicatorHideTimer().isActive(), c.hides);
    const auto* sound = hub_->doubleClickSoundPlayer();
    const int sounds = sound ? sound->requests() : 0;
    EXPECT_EQ(sounds - soundsBefore, c.sounds) << "double-click sounds asked for";
    soundsBefore = sounds;
  }

  // A flash goes 500 ms later, and the ring is green again.
  indicator().hide();
  play(QPoint(500, 400), 100, HAKMAR_EVENT_DWELL, DO_RIGHT_CLICK);
  ASSERT_TRUE(indicator().isVisible());
  EXPECT_TRUE(processEventsUntil([&] { return !indicator().isVisible(); }, 10'000))
      << "the flash never hid";
  EXPECT_EQ(indicator().ringColor(), QColor(Qt::green));
}

TEST_F(HubIndicatorTest, TheHubHidesTheIndicatorWhenItCloses) {
  useSettings(true, 5);
  play(QPoint(300, 300), kHakmarProgressNone, HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION);
  ASSERT_TRUE(indicator().isVisible());
  hub_->close();
  EXPECT_FALSE(indicator().isVisible());
}

}  // namespace
}  // namespace ravix
