// The Hub's tips and overview panels: built from the program's help pages, fed the Hub's hook
// events and settings refreshes, and the overview's end opens the tips panel.
#include <gtest/gtest.h>

#include <QSettings>

#include "HubTesting.h"
#include "TipWidget.h"
#include "UnderPointer.h"

namespace ravix {
namespace {

class HubTipsTest : public HubTestBase {};

TEST_F(HubTipsTest, TheHubsPanelsShowItsPagesAndFollowItsEventsAndSettings) {
  for (int page = 0; page < 10; ++page) {
    QSettings().setValue(QStringLiteral("Overview/buttons_%1").arg(page),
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
  QSettings().setValue(QStringLiteral("Hub/tip_index"), 1);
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

}  // namespace
}  // namespace ravix
