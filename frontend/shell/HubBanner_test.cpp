// The message banner and the start-up splash on the real display with the real hook library: the
// Hub shows the banner over its screen with a message (handleDisplayMessage), a real click on it
// (XTest, through the hook library's mouse hook) or a dwell of the gaze on it dismisses it (also
// while Qt holds a wrong frame for the banner), and a click away from it does not. Once dismissed
// it is gone from the screen (a grab shows the window below) and the next click reaches the
// window below. The splash stands in the middle of the Hub's screen and counts the start-up steps.
#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "HubTesting.h"
#include "OnePixelFrame.h"
#include "RavixMessageWidget.h"
#include "hakmar/HakmarTesting.h"
#include "platform/Clock.h"
#include "platform/x11/QtWindowId.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/WindowFrame.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

// A white window that writes down where the left button went down.
class PressRecorder : public QWidget {
 public:
  PressRecorder() : QWidget(nullptr, Qt::FramelessWindowHint) {
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
  }
  std::vector<QPoint> presses;

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    presses.push_back(event->globalPosition().toPoint());
  }
};

bool windowIsExposed(const QWidget& widget) {
  return widget.isVisible() && widget.windowHandle() && widget.windowHandle()->isExposed();
}

QColor screenColourAt(QPoint point) {
  return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(point);
}

std::string describe(const QColor& colour) { return colour.name(QColor::HexArgb).toStdString(); }

class HubBannerTest : public HubTestBase {
 protected:
  void SetUp() override {
    HubTestBase::SetUp();
    clickOnlyByFedGazeDwell();
    below_ = std::make_unique<PressRecorder>();
    hub_ = std::make_unique<Hub>();
    ASSERT_TRUE(hub_->showToolbar());
    // The Hub's window and first panel would cover the middle of the screen.
    hub_->hide();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      widget->hide();
    }
    ASSERT_TRUE(
        processEventsUntil([] { return (hakmarState() & HAKMAR_STATE_MOUSE_HOOK) != 0; }, kWaitMs))
        << "the hook thread never started its mouse hook";
    ASSERT_NE(hub_->messageBanner(), nullptr);
    // The clicks the hook library reports as completed (performed or completed on the front
    // end's own window), in the order they arrive.
    QObject::connect(hub_->hookThread(), &HakmarThread::HakmarEvent,
                     [this](QPoint, qreal progress, Hakmar_Event, VKeyCode, Hakmar_Action action,
                            Hakmar_Source, Hakmar_Flags) {
                       if (action != HAKMAR_NO_ACTION && progress != kHakmarProgressNone) {
                         actions_.push_back(action);
                       }
                     });
    below().setGeometry(QRect(hub_->desktopRect().center() - QPoint(200, 150), QSize(400, 300)));
    below().show();
    ASSERT_TRUE(processEventsUntil([&] { return windowIsExposed(below()); }, kWaitMs))
        << "the window below was never shown";
  }
  void TearDown() override {
    below_.reset();
    hub_.reset();
    HubTestBase::TearDown();
  }

  RavixMessageWidget& banner() { return *hub_->messageBanner(); }

  // Shows the message through the Hub and waits until the banner stands over the window below.
  ::testing::AssertionResult showBanner(const QString& message) {
    hub_->handleDisplayMessage(message);
    if (!banner().isVisible()) return ::testing::AssertionFailure() << "the banner was not shown";
    if (banner().message() != message) {
      return ::testing::AssertionFailure() << "the banner shows another message";
    }
    const QPoint point = below().geometry().center();
    if (!processEventsUntil(
            [&] { return windowIsExposed(banner()) && screenColourAt(point) != Qt::white; },
            kWaitMs)) {
      return ::testing::AssertionFailure()
             << "waited 10 s for the banner to cover the window below; the screen shows "
             << describe(screenColourAt(point)) << ", exposed " << windowIsExposed(banner());
    }
    return ::testing::AssertionSuccess();
  }

  // A real left click at `point`, as the person's mouse would make it.
  void clickAt(QPoint point) {
    platform::SyntheticInput input(display_);
    ASSERT_TRUE(input.isAvailable());
    const platform::ButtonStep steps[] = {{platform::MouseButton::Left, true},
                                          {platform::MouseButton::Left, false}};
    ASSERT_EQ(input.sendButtons(platform::PixelPoint{point.x(), point.y()}, steps),
              platform::X11Result::Ok);
  }

  // After the banner went: the grab shows the window below, and a click there reaches it.
  void expectGoneFromTheScreen() {
    const QPoint point = below().geometry().center();
    EXPECT_TRUE(processEventsUntil([&] { return screenColourAt(point) == Qt::white; }, kWaitMs))
        << "waited 10 s for the grab to show the window below; it shows "
        << describe(screenColourAt(point));
    below().presses.clear();
    actions_.clear();
    clickAt(point);
    EXPECT_TRUE(processEventsUntil([&] { return !below().presses.empty(); }, kWaitMs))
        << "waited 10 s for the click after the banner to reach the window below";
    // The hook library's report of that click arrives before anything else runs.
    EXPECT_TRUE(processEventsUntil(
        [&] { return std::count(actions_.begin(), actions_.end(), DO_LEFT_CLICK) > 0; }, kWaitMs))
        << "waited 10 s for the hook library to report the click; clicks reported: "
        << actionsSeen();
    below().presses.clear();
    EXPECT_FALSE(banner().isVisible());
  }

  // Feeds the hook library a gaze at `gaze` until the banner goes; false after 10 s.
  bool dwellUntilDismissed(QPoint gaze) {
    auto* inject =
        hakmarLibrary().function<decltype(HakmarTest_Inject_Gaze)>("HakmarTest_Inject_Gaze");
    if (inject == nullptr) return false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout,
                     [&] { inject(platform::nowMs(), gaze.x(), gaze.y(), true, true, true); });
    look.start(20);
    const bool dismissed = processEventsUntil([&] { return !banner().isVisible(); }, kWaitMs);
    look.stop();
    return dismissed;
  }

  std::string actionsSeen() const {
    std::string seen;
    for (Hakmar_Action action : actions_) seen += std::to_string(action) + " ";
    return seen;
  }

  PressRecorder& below() { return *below_; }
  std::unique_ptr<PressRecorder> below_;
  std::unique_ptr<Hub> hub_;
  std::vector<Hakmar_Action> actions_;  // completed clicks
  platform::X11Display display_;
};

TEST_F(HubBannerTest, ARealClickOnTheBannerDismissesItWithoutClickingTheWindowBelow) {
  ASSERT_TRUE(showBanner(QStringLiteral("Calibration saved")));
  EXPECT_EQ(banner().geometry(), hub_->desktopRect()) << "the banner is not over the Hub's screen";
  clickAt(below().geometry().center());
  EXPECT_TRUE(processEventsUntil([&] { return !banner().isVisible(); }, kWaitMs))
      << "waited 10 s for the click to dismiss the banner; clicks reported: " << actionsSeen();
  EXPECT_TRUE(below().presses.empty()) << "the click on the banner also clicked the window below";
  expectGoneFromTheScreen();
}

TEST_F(HubBannerTest, AClickAwayFromTheBannerLeavesItShown) {
  // The banner over the top left corner of the screen only; the window below is outside it.
  ASSERT_TRUE(showBanner(QString()));
  banner().setGeometry(QRect(hub_->desktopRect().topLeft(), QSize(200, 150)));
  // Qt sends the new size on its own connection: a click sent before the X server took it would
  // still land on the banner.
  const QPoint point = below().geometry().center();
  ASSERT_TRUE(processEventsUntil([&] { return screenColourAt(point) == Qt::white; }, kWaitMs))
      << "waited 10 s for the smaller banner to uncover the window below; the screen shows "
      << describe(screenColourAt(point));
  actions_.clear();
  clickAt(point);
  ASSERT_TRUE(
      processEventsUntil([&] { return !actions_.empty() && !below().presses.empty(); }, kWaitMs))
      << "waited 10 s for the click away from the banner to reach the Hub and the window";
  // A watch over a tick of the Hub's timer that the banner stays.
  processEventsFor(Hub::kHubTimerMs);
  EXPECT_TRUE(banner().isVisible()) << "a click away from the banner dismissed it";
}

// The click that asks for a message (a button pressed, the message shown, the button released)
// must not take the banner away before the person has seen it.
TEST_F(HubBannerTest, AClickBegunBeforeTheBannerCameUpLeavesItShown) {
  platform::SyntheticInput input(display_);
  ASSERT_TRUE(input.isAvailable());
  const QPoint point = below().geometry().center();
  ASSERT_EQ(input.moveCursorTo({point.x(), point.y()}), platform::X11Result::Ok);
  ASSERT_EQ(input.pressButton(platform::MouseButton::Left), platform::X11Result::Ok);
  ASSERT_TRUE(processEventsUntil([&] { return !below().presses.empty(); }, kWaitMs))
      << "waited 10 s for the press to reach the window below";
  ASSERT_TRUE(showBanner(QStringLiteral("Complete a full calibration first")));
  actions_.clear();
  ASSERT_EQ(input.releaseButton(platform::MouseButton::Left), platform::X11Result::Ok);
  ASSERT_TRUE(processEventsUntil([&] { return !actions_.empty(); }, kWaitMs))
      << "waited 10 s for the hook library to report the released click";
  // A watch over a tick of the Hub's timer that the banner stays.
  processEventsFor(Hub::kHubTimerMs);
  EXPECT_TRUE(banner().isVisible()) << "the click that came before the banner dismissed it";

  clickAt(point);
  EXPECT_TRUE(processEventsUntil([&] { return !banner().isVisible(); }, kWaitMs))
      << "waited 10 s for a click on the banner to dismiss it; clicks reported: " << actionsSeen();
}

// A dwell on the banner is not performed (the banner is the front end's own window): the hook
// library reports the action next in queue 1, which is a left click only when the person chose
// no other. Whichever it is, the dwell dismisses the banner.
TEST_F(HubBannerTest, ADwellOfTheGazeOnTheBannerDismissesItWhateverClickIsNext) {
  struct Case {
    const char* name;
    std::optional<Hakmar_Action> chosen;
  };
  const Case cases[] = {{"the default click", std::nullopt},
                        {"a right click chosen", DO_RIGHT_CLICK},
                        {"a double click chosen", DO_DOUBLE_LEFT_CLICK}};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each dwell at a point of its own on the window below: the hook library does not dwell
    // twice in a row on one spot.
    const QPoint gaze = below().geometry().center() + QPoint(80 * index++ - 80, 0);
    if (c.chosen) hub_->handleEnqueueAction(1, *c.chosen, true);
    ASSERT_TRUE(showBanner(QStringLiteral("Look here to go on")));
    actions_.clear();
    EXPECT_TRUE(dwellUntilDismissed(gaze))
        << "looked at the banner for 10 s waiting for a dwell to dismiss it; "
           "clicks reported: "
        << actionsSeen();
    EXPECT_TRUE(below().presses.empty()) << "the dwell on the banner clicked the window below";
    expectGoneFromTheScreen();
    if (c.chosen) hub_->handleEnqueueAction(1, DO_LEFT_CLICK, true);
  }
}

// A banner that Qt met while openbox was still framing it keeps a 1 x 1 frame rectangle.
TEST_F(HubBannerTest, ADwellDismissesTheBannerWhileQtHoldsAOnePixelFrameForIt) {
  ASSERT_TRUE(showBanner(QStringLiteral("Look here to go on")));
  ASSERT_TRUE(holdOnePixelFrame(banner()));
  EXPECT_TRUE(dwellUntilDismissed(below().geometry().center()))
      << "looked at the banner for 10 s waiting for a dwell to dismiss it; clicks reported: "
      << actionsSeen();
}

// The start-up splash of a Hub built on the display: the program's own picture scaled into two
// thirds of the Hub's screen and standing in its middle as the X server places it, its bar moved
// on by each start-up step and never past its end.
class HubSplashTest : public HubTestBase {};

TEST_F(HubSplashTest, TheStartUpSplashStandsInTheMiddleOfTheHubsScreenAndCountsTheSteps) {
  partialIntegration = true;
  Hub hub;
  CSplashScreen* splash = hub.startupSplash();
  ASSERT_NE(splash, nullptr);
  const QRect screen = hub.desktopRect();
  const QSize box(qRound(0.66 * screen.width()), qRound(0.66 * screen.height()));
  EXPECT_EQ(splash->size(), QSize(930, 660).scaled(box, Qt::KeepAspectRatio))
      << "the 930 x 660 picture is not scaled into two thirds of the screen";
  const QRect expected(screen.center() - QRect(QPoint(0, 0), splash->size()).center(),
                       splash->size());
  platform::X11Display display;
  const platform::WindowId window = platform::windowIdOf(*splash);
  std::optional<platform::PixelRect> frame;
  EXPECT_TRUE(processEventsUntil(
      [&] {
        frame = platform::windowFrameRect(display, window);
        return frame && QRect(frame->topLeft.xPix, frame->topLeft.yPix, frame->size.widthPix,
                              frame->size.heightPix) == expected;
      },
      kWaitMs))
      << "waited 10 s for the splash to stand in the middle of the screen";

  const int steps = splash->stepCount();
  EXPECT_GT(steps, 0) << "the start-up steps were not shown on the splash";
  const int maximum = splash->progressBar()->maximum();
  for (int i = 0; i < maximum + 5; ++i) hub.startupDebug(QStringLiteral("one more step"));
  EXPECT_EQ(splash->stepCount(), steps + maximum + 5);
  EXPECT_EQ(splash->progressBar()->value(), maximum) << "the bar is not full at its end";
  EXPECT_EQ(splash->message(), "one more step");

  ASSERT_TRUE(hub.showToolbar());
  EXPECT_EQ(hub.startupSplash(), nullptr) << "the splash outlived the start";
}

}  // namespace
}  // namespace ravix
