// The Hub's tips and overview panels: built from the program's help pages, fed the Hub's hook
// events and settings refreshes, and the overview's end opens the tips panel; each of the
// overview's shortcut buttons runs its Hub command.
#include <gtest/gtest.h>

#include "Settings.h"
#include <functional>

#include "HubTesting.h"
#include "RavixMessageWidget.h"
#include "TipWidget.h"
#include "UnderPointer.h"
#include "ZuntCal.h"

namespace ravix {
namespace {

class HubTipsTest : public HubTestBase {};

// A Hub whose live view the test sees.
class HubShowingItsLiveView : public Hub {
 public:
  QWidget* view() const { return liveView(); }
};

TEST_F(HubTipsTest, TheHubsPanelsShowItsPagesAndFollowItsEventsAndSettings) {
  for (int page = 0; page < 10; ++page) {
    Settings().setValue(QStringLiteral("Overview/buttons_%1").arg(page),
                         QStringLiteral("calibration"));
  }
  Hub hub;
  ASSERT_NE(hub.tipsPanel(), nullptr);
  ASSERT_NE(hub.overviewPanel(), nullptr);
  TipWidget& tips = *hub.tipsPanel();
  TipWidget& overview = *hub.overviewPanel();
  EXPECT_FALSE(tips.isOverview());
  EXPECT_TRUE(overview.isOverview());
  EXPECT_EQ(tips.pageCount(), hub.tipPages().size());
  ASSERT_GE(tips.pageCount(), 2) << "the build draws several tip pages";
  EXPECT_EQ(overview.pageCount(), hub.overviewPages().size());

  // A settings refresh of the Hub reaches the panel: it shows the stored page.
  Settings().setValue(QStringLiteral("Hub/tip_index"), 1);
  emit hub.doReadSettings();
  EXPECT_EQ(tips.pageIndex(), 1);

  // A hook event of the Hub reaches the panel's buttons.
  tips.show();
  ScopedUnderPointerForTesting gaze([](const QWidget&) { return true; }, [] { return QPoint(); });
  RavixWidget& next = *tips.button(TipWidget::Button::Forward);
  const QPoint at = next.mapToGlobal(next.rect().center());
  for (qreal progress : {-100.0, 100.0, -200.0}) {
    emit hub.passOnHookUnMapped(at, progress, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                                HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  }
  EXPECT_EQ(tips.pageIndex(), 2 % tips.pageCount());
  tips.hide();

  // The overview's last step hands over to the tips panel.
  overview.show();
  for (int step = 0; step <= overview.pageCount() && overview.isVisible(); ++step) {
    overview.advance();
  }
  EXPECT_FALSE(overview.isVisible());
  EXPECT_TRUE(tips.isVisible()) << "the overview's end opens the tips panel";

  // The overview's calibration shortcut starts a calibration, which puts the tips panel away.
  overview.show();
  RavixWidget& calibrate = *overview.button(TipWidget::Button::Calibration);
  ASSERT_TRUE(calibrate.isVisible());
  const QPoint on = calibrate.mapToGlobal(calibrate.rect().center());
  for (qreal progress : {-100.0, 100.0, -200.0}) {
    emit hub.passOnHookUnMapped(on, progress, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                                HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  }
  EXPECT_FALSE(tips.isVisible()) << "a calibration launched from the overview hides the tips";
}

TEST_F(HubTipsTest, EachOverviewShortcutRunsItsHubCommand) {
  Settings().setValue(
      QStringLiteral("Overview/buttons_0"),
      QStringList{QStringLiteral("calibration"), QStringLiteral("update_calibration"),
                  QStringLiteral("live_view")});
  Settings().setValue(QStringLiteral("Hub/show_live_view_on_start"), false);
  HubShowingItsLiveView hub;
  ASSERT_TRUE(hub.eyeTrackerStarted());
  ASSERT_NE(hub.view(), nullptr) << "a started device gives the Hub a live view";
  ASSERT_FALSE(hub.deviceThread()->isCalibrated()) << "a fresh profile holds no calibration";
  TipWidget& overview = *hub.overviewPanel();
  ScopedUnderPointerForTesting gaze([](const QWidget&) { return true; }, [] { return QPoint(); });

  using B = TipWidget::Button;
  const struct {
    B button;
    const char* command;
    std::function<bool()> ran;
  } cases[] = {
      {B::CalibrationUpdate, "the update's message that a full calibration comes first",
       [&] { return hub.messageBanner()->isVisible(); }},
      {B::LiveView, "the live view", [&] { return hub.view()->isVisible(); }},
      {B::Calibration, "the calibration screen",
       [&] { return hub.calibrationScreen()->isVisible(); }},
  };
  for (const auto& c : cases) {
    overview.show();
    RavixWidget& shortcut = *overview.button(c.button);
    ASSERT_TRUE(shortcut.isVisible()) << "the overview page asks for the button of " << c.command;
    const QPoint on = shortcut.mapToGlobal(shortcut.rect().center());
    for (qreal progress : {-100.0, 100.0, -200.0}) {
      emit hub.passOnHookUnMapped(on, progress, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                                  HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
    }
    EXPECT_TRUE(processEventsUntil(c.ran, 10'000))
        << "waited 10 s for the shortcut's command to show " << c.command;
  }
  hub.calibrationScreen()->close();
  hub.close();
}

}  // namespace
}  // namespace ravix
