// The live camera view on the simulated device under a real X display: frames reach a shown view,
// two views share the device thread, a frame of a new size is scaled, the display modes change by
// buttons and by clicks on the image, the calibration-failure view's buttons hide it and tell
// the calibration screen, and every button's picture is drawn by the build. Which widget is "under
// the pointer" is answered by the test (ScopedUnderPointerForTesting), so the display's one pointer
// is never moved.
#include "LiveViewWidget.h"

#include <QSignalSpy>
#include <QTest>

#include "DeviceThreadFixture.h"
#include "ProgramFiles.h"
#include "RavixWidget.h"
#include "StatWidget.h"
#include "TipWidget.h"
#include "TransparentQLabel.h"
#include "UnderPointer.h"
#include "ZuntCalDevice.h"

namespace ravix {
namespace {

class LiveViewTest : public DeviceThreadTest {
 protected:
  void SetUp() override {
    DeviceThreadTest::SetUp();
    makeThread();
    ASSERT_TRUE(thread_->isEyeTrackerStarted());
  }
  void TearDown() override {
    views_.clear();
    DeviceThreadTest::TearDown();
  }

  LiveViewWidget& makeView(bool calibrationFailureMode) {
    views_.push_back(std::make_unique<LiveViewWidget>(thread_.get(), calibrationFailureMode));
    return *views_.back();
  }

  // A completed gaze click where `target` is: the gesture's start arms, its completion clicks.
  void clickOn(LiveViewWidget& view, QWidget* target) {
    const QPoint centre = target->mapToGlobal(target->rect().center());
    underPointer_ = target;
    view.handleHook(centre, -100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                    Hakmar_Flags{});
    view.handleHook(centre, 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                    Hakmar_Flags{});
    underPointer_ = nullptr;
  }

  bool waitForFrames(LiveViewWidget& view, int count, const std::string& what) {
    const int start = view.framesShown();
    return waitFor([&] { return view.framesShown() >= start + count; }, 10000, what);
  }

  QWidget* underPointer_ = nullptr;
  ScopedUnderPointerForTesting pointer_{
      [this](const QWidget& widget) { return &widget == underPointer_; },
      [this] {
        return underPointer_ ? underPointer_->mapToGlobal(underPointer_->rect().center())
                             : QPoint(-1, -1);
      }};
  std::vector<std::unique_ptr<LiveViewWidget>> views_;
};

// Every gaze button of the live view, of its calibration-failure form and of the tips panel
// inside it names a picture the build drew (the program's images folder or its resources).
TEST_F(LiveViewTest, EveryButtonOfTheViewShowsAPictureTheBuildDrew) {
  for (const bool calibrationFailureMode : {false, true}) {
    SCOPED_TRACE(calibrationFailureMode ? "calibration-failure view" : "live view");
    LiveViewWidget& view = makeView(calibrationFailureMode);
    const QList<RavixWidget*> buttons = view.findChildren<RavixWidget*>();
    EXPECT_GE(buttons.size(), 10);
    for (const RavixWidget* button : buttons) {
      const QString path = button->getIconPath();
      EXPECT_FALSE(loadProgramPicture(path).isNull())
          << button->objectName().toStdString() << ": \"" << path.toStdString()
          << "\" is missing or unreadable";
    }
  }
}

TEST_F(LiveViewTest, AShownViewGetsTheCameraFramesAndHidingItStopsTheDeviceThread) {
  LiveViewWidget& view = makeView(false);
  view.setImageType(CameraImage);
  view.show();
  EXPECT_TRUE(thread_->isRunning());
  EXPECT_TRUE(thread_->hasViewer(&view));
  ASSERT_TRUE(waitForFrames(view, 3, "three camera frames in the shown view"));
  EXPECT_FALSE(view.cameraItem()->pixmap().isNull());
  EXPECT_EQ(view.cameraItem()->pixmap().height(), view.cameraView()->height())
      << "frames are scaled to the view's height";
  EXPECT_EQ(view.requestedLiveViewWidth(), view.cameraView()->width());

  view.hide();
  EXPECT_FALSE(thread_->hasViewer(&view));
  EXPECT_FALSE(thread_->isRunning()) << "the only view hid: the frame loop stops";
}

TEST_F(LiveViewTest, TwoViewsShowTheFramesAndTheOneLeftKeepsThemWhenTheOtherCloses) {
  LiveViewWidget& hubView = makeView(false);
  LiveViewWidget& failureView = makeView(true);
  hubView.setImageType(CameraImage);
  hubView.show();
  failureView.show();
  ASSERT_TRUE(waitForFrames(hubView, 2, "frames in the Hub's view"));
  ASSERT_TRUE(waitForFrames(failureView, 2, "frames in the calibration screen's view"));

  failureView.close();
  EXPECT_TRUE(thread_->isRunning()) << "one view closing never stops the other's frames";
  EXPECT_TRUE(thread_->imageSignalOn());
  EXPECT_TRUE(waitForFrames(hubView, 5, "five more frames in the view left open"));

  hubView.hide();
  EXPECT_FALSE(thread_->isRunning());
}

TEST_F(LiveViewTest, TheCalibrationScreensEyeDataEndingLeavesAShownViewItsFrames) {
  LiveViewWidget& view = makeView(false);
  view.setImageType(CameraImage);
  view.show();
  ZuntCalDevice calibrationScreen(thread_.get());
  calibrationScreen.startEyeData();  // a one-point update while the view shows
  ASSERT_TRUE(waitForFrames(view, 2, "frames while the update runs"));
  calibrationScreen.stopEyeData();
  EXPECT_TRUE(thread_->isRunning()) << "the update's end never stops the view's frames";
  EXPECT_TRUE(waitForFrames(view, 3, "three more frames after the update"));
  view.hide();
  EXPECT_FALSE(thread_->isRunning());
}

TEST_F(LiveViewTest, AFrameOfANewSizeIsScaledToTheViewAndTheSceneFollowsIt) {
  LiveViewWidget& view = makeView(false);
  view.setImageType(CameraImage);
  view.show();
  thread_->detachViewer(&view);  // the test feeds the frames itself
  const int viewHeight = view.cameraView()->height();
  ASSERT_GT(viewHeight, 0);
  for (const QSize frame : {QSize(320, 256), QSize(1280, 1024), QSize(480, 384), QSize(7, 3)}) {
    QImage image(frame, QImage::Format_RGB888);
    image.fill(Qt::gray);
    view.handleImage(image);
    const QPixmap shown = view.cameraItem()->pixmap();
    EXPECT_EQ(shown.height(), viewHeight) << frame.width() << " x " << frame.height();
    EXPECT_EQ(view.viewRect(), QRectF(0, 0, shown.width(), shown.height()))
        << "the scene of a " << frame.width() << " x " << frame.height() << " frame";
  }
  const int shownBefore = view.framesShown();
  view.handleImage(QImage());
  EXPECT_EQ(view.framesShown(), shownBefore) << "a null frame is dropped";
}

TEST_F(LiveViewTest, ModesChangeByButtonsAndByClicksOnTheImage) {
  // The tips panel's page is wider than the test display's free room beside a full-screen view.
  Settings().setValue("LiveView/show_tips", false);
  LiveViewWidget& view = makeView(false);
  view.setImageType(CameraImage);
  view.show();
  // The window manager's answer to the mapping comes first, so it cannot undo the full screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, 10'000))
      << "waited 10 s for the view to be mapped and exposed";
  const QRect monitor = view.monitorRect();

  clickOn(view, view.button(LiveViewButton::FullScreen));
  EXPECT_EQ(view.displayMode(), DisplayMode::FullScreen);
  EXPECT_EQ(view.requestedLiveViewWidth(), 480);
  EXPECT_TRUE(waitFor([&] { return view.geometry() == monitor; }, 5000,
                      "the full-screen view to cover its monitor"))
      << "the view stays at " << view.geometry().x() << "," << view.geometry().y() << " "
      << view.geometry().width() << " x " << view.geometry().height();
  EXPECT_TRUE(view.leds().first()->isHidden());
  EXPECT_TRUE(view.button(LiveViewButton::OneToOne)->isVisible());

  clickOn(view, view.button(LiveViewButton::OneToOne));
  EXPECT_EQ(view.displayMode(), DisplayMode::OneToOne);
  EXPECT_EQ(view.requestedLiveViewWidth(), -1);
  EXPECT_TRUE(view.button(LiveViewButton::Zoom)->isVisible());

  clickOn(view, view.button(LiveViewButton::Zoom));
  EXPECT_EQ(view.displayMode(), DisplayMode::Normal);
  EXPECT_EQ(view.requestedLiveViewWidth(), view.cameraView()->width());
  EXPECT_TRUE(view.button(LiveViewButton::FullScreen)->isVisible());

  // A click on the image: full screen -> one-to-one -> normal; a move without a click nothing.
  clickOn(view, view.button(LiveViewButton::FullScreen));
  ASSERT_EQ(view.displayMode(), DisplayMode::FullScreen);
  underPointer_ = view.cameraView();
  view.handleHook(QPoint(500, 400), -100, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE,
                  Hakmar_Flags{});
  view.handleHook(QPoint(500, 400), 50, HAKMAR_EVENT_DWELL, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE,
                  Hakmar_Flags{});
  EXPECT_EQ(view.displayMode(), DisplayMode::FullScreen) << "no click, no change";
  view.handleHook(QPoint(500, 400), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                  Hakmar_Flags{});
  EXPECT_EQ(view.displayMode(), DisplayMode::OneToOne);
  view.handleHook(QPoint(500, 400), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                  Hakmar_Flags{});
  EXPECT_EQ(view.displayMode(), DisplayMode::Normal);
  underPointer_ = nullptr;

  // The avatar asks for no image.
  clickOn(view, view.button(LiveViewButton::Avatar));
  EXPECT_EQ(view.imageType(), AvatarImage);
  EXPECT_EQ(view.requestedLiveViewWidth(), 0);
  EXPECT_FALSE(thread_->imageSignalOn());
  EXPECT_TRUE(thread_->eyeDataSignalOn()) << "the avatar follows the eye data";
}

TEST_F(LiveViewTest, WhileTheStatisticsTableIsOpenTheViewsButtonsAndImageHearNothing) {
  Settings().setValue("LiveView/show_stats", true);
  LiveViewWidget& view = makeView(false);
  view.setImageType(CameraImage);
  view.show();
  ASSERT_TRUE(view.statisticsIcon()->isVisible());
  QSignalSpy passedOn(&view, &LiveViewWidget::passOnHook);

  underPointer_ = view.statisticsIcon();
  view.handleHook(QPoint(10, 10), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                  Hakmar_Flags{});
  underPointer_ = nullptr;
  ASSERT_TRUE(view.statisticsTableVisible());
  EXPECT_TRUE(thread_->statsSignalOn());
  // A move over the image goes to the table (and the tips panel), a button hears nothing.
  passedOn.clear();
  underPointer_ = view.button(LiveViewButton::FullScreen);
  view.handleHook(QPoint(10, 10), -100, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE,
                  Hakmar_Flags{});
  EXPECT_EQ(passedOn.count(), 1);
  EXPECT_FALSE(view.button(LiveViewButton::FullScreen)->isHovered());
  // A click anywhere reaches the table, which closes.
  view.handleHook(QPoint(10, 10), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE,
                  Hakmar_Flags{});
  underPointer_ = nullptr;
  EXPECT_EQ(view.displayMode(), DisplayMode::Normal) << "the click was the table's";
  EXPECT_FALSE(view.statisticsTableVisible());
  EXPECT_FALSE(thread_->statsSignalOn());
}

TEST_F(LiveViewTest, TheCalibrationFailureViewsThreeButtonsHideItAndTellTheCalibrationScreen) {
  struct Case {
    LiveViewButton button;
    void (LiveViewWidget::*signal)();
    const char* name;
  } const cases[] = {
      {LiveViewButton::Restart, &LiveViewWidget::restartCalibration, "Restart"},
      {LiveViewButton::Continue, &LiveViewWidget::continueCalibration, "Continue"},
      {LiveViewButton::Cancel, &LiveViewWidget::cancelCalibration, "Cancel"},
  };
  LiveViewWidget& view = makeView(true);
  EXPECT_EQ(view.objectName(), "CalFailView");
  EXPECT_EQ(view.imageType(), CameraImage);
  for (const Case& c : cases) {
    QSignalSpy chosen(&view, c.signal);
    view.show();
    ASSERT_TRUE(waitFor([&] { return view.isVisible(); }, 5000, "the failure view to show"));
    EXPECT_FALSE(view.stillImage().isNull()) << c.name << ": a still picture of the person";
    EXPECT_EQ(view.geometry(), view.monitorRect()) << c.name;
    for (LiveViewButton other : {LiveViewButton::Camera, LiveViewButton::FullScreen,
                                 LiveViewButton::Hide, LiveViewButton::Calibration}) {
      EXPECT_FALSE(view.button(other)->isVisible()) << c.name << ": only the three buttons";
    }
    clickOn(view, view.button(c.button));
    EXPECT_EQ(chosen.count(), 1) << c.name;
    EXPECT_FALSE(view.isVisible()) << c.name << " hides the view";
    EXPECT_FALSE(thread_->isRunning()) << c.name << ": no view is left";
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }
}

}  // namespace
}  // namespace ravix
