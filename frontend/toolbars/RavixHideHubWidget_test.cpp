// Tests of the settings window's close button.
#include "RavixHideHubWidget.h"

#include <gtest/gtest.h>

#include <memory>

#include "ToolbarManagerForTesting.h"
#include "ToolbarPassState.h"
#include "UnderPointer.h"

namespace ravix {
namespace {

class RavixHideHubWidgetTest : public ::testing::Test {
 protected:
  // The pass state is reset at both ends, so help mode set by one test does not reach another.
  void SetUp() override {
    ensureTestApplication();
    resetToolbarPassState();
    button_ = std::make_unique<RavixHideHubWidget>(QString(), nullptr);
    button_->setAttribute(Qt::WA_TransparentForMouseEvents);
    button_->setGeometry(40, 40, 80, 80);
    button_->show();
    // Counts the requests to hide, so a gesture that selects twice would show up as 2.
    QObject::connect(button_.get(), &RavixHideHubWidget::hideHub, [this] { ++hideRequests_; });
  }
  void TearDown() override { resetToolbarPassState(); }

  // A dwell that starts and completes on the button, then ends.
  void dwellOnButton() {
    // A point 10 pixels into the button, in global coordinates, as the hook events carry it.
    const QPoint in = button_->mapToGlobal(QPoint(10, 10));
    // The progress values give, in order, the dwell's start on the button, its completion, and its
    // end.
    for (qreal progress : {-100.0, 100.0, -200.0}) {
      button_->handleHook(in, progress, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE);
    }
  }

  // Every widget counts as under the pointer, and the pointer stands at (50, 50), inside the
  // button's rectangle (40, 40, 80, 80).
  ScopedUnderPointerForTesting underPointer_{[](const QWidget&) { return true; },
                                             [] { return QPoint(50, 50); }};
  std::unique_ptr<RavixHideHubWidget> button_;
  int hideRequests_ = 0;
};

TEST_F(RavixHideHubWidgetTest, ADwellOnTheButtonAsksOnceToHideTheSettingsWindow) {
  EXPECT_EQ(button_->objectName(), QStringLiteral("Hide Settings"));
  EXPECT_EQ(button_->getId(), QStringLiteral("HIDE_SETTINGS"));
  dwellOnButton();
  // Exactly one request: the completion selects, and the end adds nothing.
  EXPECT_EQ(hideRequests_, 1) << "the gesture's end must not count as a second selection";
}

TEST_F(RavixHideHubWidgetTest, InHelpModeTheButtonShowsItsHelpAndTheWindowStays) {
  // In help mode the same dwell shows the button's help instead of selecting it.
  toolbarPassState().helpMode = true;
  dwellOnButton();
  EXPECT_EQ(hideRequests_, 0);
  // A help text starting with '<' shows that it was wrapped as markup before being shown.
  EXPECT_TRUE(button_->whatsThis().startsWith(QLatin1Char('<')))
      << "the help shown is the wrapped help text";
}

}  // namespace
}  // namespace ravix
