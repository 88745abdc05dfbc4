// The Hub's live view over the simulated device: built with the started device, shown with the
// camera image at start, fed by the hook thread's events (which reach its buttons), toggled by
// doLiveViewShow, and its Settings button shows the Hub.
#include <QSettings>

#include "HubTesting.h"
#include "LiveViewWidget.h"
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

}  // namespace
}  // namespace ravix
