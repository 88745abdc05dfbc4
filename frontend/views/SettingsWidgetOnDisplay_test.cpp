// The setting editor on the X display: a real mouse click (XTest) on its tile asks the owner to
// open it, and a real click on the apply button of the open editor asks to close it.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "EventLoopWaits.h"
#include "SettingsTestFolder.h"
#include "SettingsWidget.h"
#include "TestApplication.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

constexpr int kEditorDeadlineMs = 10000;

class SettingsWidgetOnDisplay : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
    window_ = std::make_unique<QWidget>();
    window_->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window_->setGeometry(100, 100, 400, 300);
    editor_ = std::make_unique<SettingsWidget>(
        window_.get(), QStringList{"small", "medium", "large"}, 1, 1, QStringLiteral("size"),
        QStringLiteral("Toolbar/widget_size"), QString());
    editor_->setGeometry(50, 50, 300, 200);
    editor_->setActiveTrue();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get(), kEditorDeadlineMs))
        << "the editor's window was not shown on the display";
    ASSERT_TRUE(input_.isAvailable()) << "no XTest on the display";
  }
  void TearDown() override {
    editor_->cleanUp();
    editor_.reset();
    window_.reset();
    SettingsTestFolder::TearDown();
  }

  // A real left click at `local`, a point of the editor.
  void clickAt(QPoint local) {
    const QPoint global = editor_->mapToGlobal(local);
    const platform::ButtonStep click[] = {{platform::MouseButton::Left, true},
                                          {platform::MouseButton::Left, false}};
    ASSERT_EQ(input_.sendButtons(platform::PixelPoint{global.x(), global.y()}, click),
              platform::X11Result::Ok);
  }

  std::unique_ptr<QWidget> window_;
  std::unique_ptr<SettingsWidget> editor_;
  platform::X11Display display_;
  platform::SyntheticInput input_{display_};
};

TEST_F(SettingsWidgetOnDisplay, ARealClickOnTheTileAndThenOnApplyAsksToOpenAndToClose) {
  QSignalSpy editMe(editor_.get(), &SettingsWidget::editMe);
  clickAt(editor_->currentLayout().dialArea.center());
  ASSERT_TRUE(processEventsUntil([&] { return editMe.count() == 1; }, kEditorDeadlineMs))
      << "a click on the tile did not emit editMe";
  EXPECT_EQ(editMe.at(0).at(0).value<SettingsWidget*>(), editor_.get());

  editor_->setEditProgress(1.0);
  clickAt(editor_->currentLayout().apply.center());
  EXPECT_TRUE(processEventsUntil([&] { return editMe.count() == 2; }, kEditorDeadlineMs))
      << "a click on apply did not emit editMe; " << editMe.count() << " so far";
}

}  // namespace
}  // namespace ravix
