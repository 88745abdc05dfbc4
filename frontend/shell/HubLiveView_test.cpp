// The Hub's live view over the simulated device: built with the started device, shown with the
// camera image at start, fed by the hook thread's events (which reach its buttons), toggled by
// doLiveViewShow, and its Settings button shows the Hub; it answers a dwell while Qt has its place
// wrong; with its tips it fits the smallest screen it is made for.
#include <QScreen>
#include "Settings.h"
#include <QWindow>
#include <cstdlib>
#include <optional>
#include <string>

#include "CursorScreen.h"
#include "HubTesting.h"
#include "LiveViewWidget.h"
#include "ManagerPlaceNotice.h"
#include "TipWidget.h"
#include "UnderPointer.h"
#include "platform/x11/QtWindowId.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

class HubWithItsLiveView : public Hub {
 public:
  LiveViewWidget* view() const { return qobject_cast<LiveViewWidget*>(liveView()); }
};

using HubLiveViewTest = HubTestBase;

TEST_F(HubLiveViewTest, TheLiveViewShowsAtStartHearsTheHookThreadAndIsToggledByTheHub) {
  Settings().setValue(QStringLiteral("LiveView/show_tips"), false);
  HubWithItsLiveView hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_NE(hub.view(), nullptr) << "a started device gives the Hub a live view";
  ASSERT_TRUE(hub.showToolbar());
  LiveViewWidget& view = *hub.view();
  ASSERT_TRUE(processEventsUntil([&] { return view.isVisible(); }, 5000))
      << "waited for the live view to show at start";
  EXPECT_EQ(view.imageType(), CameraImage);
  EXPECT_TRUE(hub.deviceThread()->hasViewer(&view));

  // A gaze click on its FullScreen button, as the hook thread reports it.
  QWidget* fullScreen = view.button(LiveViewButton::FullScreen);
  const QPoint centre = fullScreen->mapToGlobal(fullScreen->rect().center());
  {
    ScopedUnderPointerForTesting gaze([fullScreen](const QWidget& w) { return &w == fullScreen; },
                                      [centre] { return centre; });
    emit hub.hookThread()->HakmarEvent(centre, -100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                                       HAKMAR_SOURCE_EYE, Hakmar_Flags{});
    emit hub.hookThread()->HakmarEvent(centre, 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                                       HAKMAR_SOURCE_EYE, Hakmar_Flags{});
    EXPECT_TRUE(
        processEventsUntil([&] { return view.displayMode() == DisplayMode::FullScreen; }, 5000))
        << "waited for the hook thread's click to switch the view to full screen";
  }

  hub.doLiveViewShow();
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(hub.deviceThread()->hasViewer(&view));
  hub.doLiveViewShow();
  EXPECT_TRUE(view.isVisible());

  hub.hide();
  emit view.on_settingsButton();
  EXPECT_TRUE(hub.isVisible()) << "the view's Settings button shows the Hub";
  hub.close();
}

// The live view shown at start while the window manager was busy framing other windows was left,
// in Qt, at the place the manager reported before it placed the view (0, 0); every gaze point
// mapped into the view then missed its buttons, and its Hide button ignored dwells until the view
// was shown again. Here a report of the manager's of a place where the view does not stand is
// sent to the placed view.
TEST_F(HubLiveViewTest, TheLiveViewAnswersADwellOnHideWhileQtHasItsPlaceWrong) {
  constexpr int kPlaceWaitMs = 10'000;
  Settings().setValue(QStringLiteral("LiveView/show_tips"), false);
  HubWithItsLiveView hub;
  ASSERT_NE(hub.view(), nullptr) << "a started device gives the Hub a live view";
  ASSERT_TRUE(hub.showToolbar());
  LiveViewWidget& view = *hub.view();
  ASSERT_TRUE(processEventsUntil(
      [&] { return view.isVisible() && view.windowHandle() && view.windowHandle()->isExposed(); },
      kPlaceWaitMs))
      << "waited for the live view to show at start";
  // Where the view stands, as the X server has it, once the window manager has placed it: the
  // same for half a second.
  platform::X11Display display;
  const auto serverPlace = [&] {
    const std::optional<platform::WindowPlacement> placement =
        platform::windowPlacement(display, platform::windowIdOf(view));
    return placement ? QPoint(placement->topLeft.xPix, placement->topLeft.yPix) : QPoint(-1, -1);
  };
  QPoint placed = serverPlace();
  int same = 0;
  ASSERT_TRUE(processEventsUntil(
      [&] {
        const QPoint now = serverPlace();
        same = now == placed ? same + 1 : 0;
        placed = now;
        return same >= 10;
      },
      kPlaceWaitMs))
      << "the live view did not stand still";

  const QPoint reported = placed == QPoint(0, 0) ? QPoint(150, 100) : QPoint(0, 0);
  ASSERT_TRUE(platform::x11test::sendManagerPlaceNotice(
      platform::windowIdOf(view), {{reported.x(), reported.y()}, {view.width(), view.height()}}));
  ASSERT_TRUE(
      processEventsUntil([&] { return view.mapToGlobal(QPoint(0, 0)) == reported; }, kPlaceWaitMs))
      << "Qt did not take the manager's report of the view's place";

  // The person looks at Hide where it stands; the pointer follows the gaze there.
  QWidget& hide = *view.button(LiveViewButton::Hide);
  const QPoint centre = placed + hide.mapTo(&view, hide.rect().center());
  QCursor::setPos(centre);
  ASSERT_TRUE(
      processEventsUntil([&] { return hide.testAttribute(Qt::WA_UnderMouse); }, kPlaceWaitMs))
      << "the pointer did not reach the Hide button";
  // The gaze rests there: the hook thread reports it, as it does many times a second.
  const bool learnt = processEventsUntil(
      [&] {
        emit hub.hookThread()->HakmarEvent(centre, 0, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION,
                                           HAKMAR_SOURCE_EYE, Hakmar_Flags{});
        return view.mapToGlobal(QPoint(0, 0)) == placed;
      },
      kPlaceWaitMs);
  const QPoint qtHas = view.mapToGlobal(QPoint(0, 0));
  ASSERT_TRUE(learnt) << "the view stands at " << placed.x() << ", " << placed.y()
                      << " and Qt still has it at " << qtHas.x() << ", " << qtHas.y()
                      << " while the gaze rests on it";
  emit hub.hookThread()->HakmarEvent(centre, -100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                                     HAKMAR_SOURCE_EYE, Hakmar_Flags{});
  emit hub.hookThread()->HakmarEvent(centre, 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                                     HAKMAR_SOURCE_EYE, Hakmar_Flags{});
  EXPECT_TRUE(processEventsUntil([&] { return !view.isVisible(); }, kPlaceWaitMs))
      << "a dwell on Hide left the live view up";
  hub.close();
}

// A screen of the smallest size the live view is made for, with a window manager.
class HubLiveViewOnASmallScreenTest : public HubTestBase {
 protected:
  void SetUp() override {
    ASSERT_FALSE(screen_.name().empty()) << "the private Xvfb did not start";
    const char* display = std::getenv("DISPLAY");
    if (display) outerDisplay_ = display;
    setenv("DISPLAY", screen_.name().c_str(), 1);
    HubTestBase::SetUp();
  }
  void TearDown() override {
    HubTestBase::TearDown();
    if (outerDisplay_) setenv("DISPLAY", outerDisplay_->c_str(), 1);
  }

  platform::x11test::CursorScreen screen_{1024, 768, true};
  std::optional<std::string> outerDisplay_;
};

TEST_F(HubLiveViewOnASmallScreenTest, TheLiveViewWithItsTipsFitsA1024By768Screen) {
  Settings().setValue(QStringLiteral("LiveView/show_tips"), true);
  HubWithItsLiveView hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_NE(hub.view(), nullptr);
  ASSERT_TRUE(hub.showToolbar());
  LiveViewWidget& view = *hub.view();
  ASSERT_TRUE(processEventsUntil([&] { return view.isVisible(); }, 5000))
      << "waited for the live view to show at start";
  ASSERT_TRUE(view.tipsPanelVisible());
  EXPECT_GT(view.tipsPanel()->pageCount(), 0) << "no live-view tip pictures were found";
  const QRect screen = view.screen()->geometry();
  ASSERT_EQ(screen.size(), QSize(1024, 768));
  const QRect frame = view.frameGeometry();
  EXPECT_TRUE(screen.contains(frame)) << "the view stands at " << frame.x() << "," << frame.y()
                                      << " " << frame.width() << "x" << frame.height();
  hub.close();
}

}  // namespace
}  // namespace ravix
