// The tips panel on the X display: the real pointer is moved onto its next button and a gaze
// event selects it, and a real mouse click on its previous button pages back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "EventLoopWaits.h"
#include "RavixWidget.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"
#include "TipWidget.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

// One deadline serves every wait here: the window being exposed, the pointer reaching the button,
// and the page turning back.
constexpr int kDeadlineMs = 10000;

// XTest works in desktop pixels, so the widget's own centre is mapped to global coordinates before
// it is handed to the synthetic input.
platform::PixelPoint centreOf(const QWidget& widget) {
  const QPoint centre = widget.mapToGlobal(widget.rect().center());
  return {centre.x(), centre.y()};
}

// Each test gets three 300x200 pictures in a fresh temporary folder and a shown panel. Any failed
// assertion in SetUp stops the test before its body runs.
class TipWidgetOnDisplay : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    ASSERT_TRUE(help_.isValid());
    for (const char* name : {"Tip01.jpg", "Tip02.jpg", "Tip03.jpg"}) {
      QImage picture(300, 200, QImage::Format_RGB32);
      picture.fill(Qt::darkCyan);
      ASSERT_TRUE(picture.save(help_.filePath(QLatin1String(name)), "JPG"));
    }
    tips_ = std::make_unique<TipWidget>(QStringList{QStringLiteral("Tip*.jpg")}, false,
                                        QStringLiteral("Hub/tip_index"), nullptr, QString(),
                                        help_.path());
    tips_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tips_.get(), kDeadlineMs))
        << "the tips panel was not shown on the display";
    // Without the XTest extension no real pointer can be moved, so the test stops here.
    ASSERT_TRUE(input_.isAvailable()) << "no XTest on the display";
  }
  // The panel is destroyed first, so it is gone before the settings folder it was built on is torn
  // down.
  void TearDown() override {
    tips_.reset();
    SettingsTestFolder::TearDown();
  }

  QTemporaryDir help_;
  std::unique_ptr<TipWidget> tips_;
  // display_ is declared before input_, so it is built first and is ready when input_ takes it.
  platform::X11Display display_;
  platform::SyntheticInput input_{display_};
};

// The real pointer is moved onto the next button first, and the test waits until Qt reports it as
// under the mouse. Only then is the gaze dwell sent, so page 1 is expected. A real left press and
// release on the back button should then bring the index back to 0.
TEST_F(TipWidgetOnDisplay, AGazeOnNextAndAClickOnPreviousPageTheTips) {
  RavixWidget& next = *tips_->button(TipWidget::Button::Forward);
  ASSERT_EQ(input_.moveCursorTo(centreOf(next)), platform::X11Result::Ok);
  ASSERT_TRUE(processEventsUntil([&] { return next.testAttribute(Qt::WA_UnderMouse); },
                                 kDeadlineMs))
      << "the pointer did not reach the next button";
  const QPoint at = next.mapToGlobal(next.rect().center());
  // These are the same three progress values that TipButtonsTest's dwellOn sends at the button's
  // centre.
  for (qreal progress : {-100.0, 100.0, -200.0}) {
    emit tips_->passOnHook(at, progress, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                           HAKMAR_FLAG_NONE);
  }
  EXPECT_EQ(tips_->pageIndex(), 1) << "a gaze selection on next";

  RavixWidget& back = *tips_->button(TipWidget::Button::Back);
  const platform::ButtonStep click[] = {{platform::MouseButton::Left, true},
                                        {platform::MouseButton::Left, false}};
  ASSERT_EQ(input_.sendButtons(centreOf(back), click), platform::X11Result::Ok);
  // The XTest click reaches Qt only through the event loop, so the index is polled rather than
  // read at once.
  EXPECT_TRUE(processEventsUntil([&] { return tips_->pageIndex() == 0; }, kDeadlineMs))
      << "the mouse click on previous did not page back; index " << tips_->pageIndex();
}

}  // namespace
}  // namespace ravix
