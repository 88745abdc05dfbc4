// The Hub's live view over the simulated device: built with the started device, shown with the
// camera image at start, fed by the hook thread's events (which reach its buttons), toggled by
// doLiveViewShow, and its Settings button shows the Hub; with its tips it fits the smallest screen
// it is made for.
#include <QScreen>
#include <QSettings>
#include <cstdlib>
#include <optional>
#include <string>

#include "CursorScreen.h"
#include "HubTesting.h"
#include "LiveViewWidget.h"
#include "TipWidget.h"
#include "UnderPointer.h"

namespace ravix {
namespace {

class HubWithItsLiveView : public Hub {
 public:
  LiveViewWidget* view() const { return qobject_cast<LiveViewWidget*>(liveView()); }
};

using HubLiveViewTest = HubTestBase;

TEST_F(HubLiveViewTest, TheLiveViewShowsAtStartHearsTheHookThreadAndIsToggledByTheHub) {
  QSettings().setValue(QStringLiteral("LiveView/show_tips"), false);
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
  QSettings().setValue(QStringLiteral("LiveView/show_tips"), true);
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
