// The live camera view's display modes (normal, full screen, one-to-one), its camera frames, the
// frame-size changes of the device and the calibration-failure view's still picture.
#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QLayout>

#include "LiveViewWidget.h"
#include "RavixWidget.h"
#include "Sondrel2Thread.h"
#include "TransparentQLabel.h"

namespace ravix {

// The scene rectangle follows only when asSceneRect is true. Callers that pass false
// (setViewRectFromFrame, on_newImageFrameSize, on_oneToOneButton) set the scene rectangle
// themselves later.
void LiveViewWidget::setViewRect(const QRectF& rect, bool asSceneRect) {
  viewRect_ = rect;
  if (viewRectItem_) viewRectItem_->setRect(viewRect_);
  if (asSceneRect) scene_->setSceneRect(viewRect_);
}

void LiveViewWidget::setViewRectFromFrame() {
  // The frame size divided by the display scale: a 1280 x 1024 frame at scale 4 gives a 320 x 256
  // rectangle.
  setViewRect(viewRectFor({thread_->frameWidth(), thread_->frameHeight()}, thread_->displayScale()),
              false);
}

void LiveViewWidget::fitView() {
  if (viewRectItem_) cameraView_->fitInView(viewRectItem_, Qt::KeepAspectRatio);
}

// ---- Frames ----

void LiveViewWidget::handleImage(QImage image) {
  // A frame that arrives while one is still being handled is dropped, and so is every frame while
  // imagesOn_ is false, as during on_oneToOneButton and clickOnImage. busy_ is set only after this
  // check, so an early return never leaves it set.
  if (busy_ || !imagesOn_) return;
  busy_ = true;
  if (imageType_ == CameraImage) {
    const QPixmap pixmap = QPixmap::fromImage(image);
    if (avatarItem_->isVisible()) avatarItem_->hide();
    if (!pixmap.isNull()) {
      // The still picture is taken once, from the first frame at full sensor width; clearing the
      // flag keeps later frames from replacing it. max(1, ...) avoids scaling to a height of 0
      // before the view is laid out.
      if (stillImagePending_ && image.width() == thread_->sensorWidth()) {
        stillImagePending_ = false;
        stillImage_ = pixmap;
        stillImageLabel_->setPixmap(stillImage_.scaledToHeight(std::max(1, cameraView_->height()),
                                                               Qt::SmoothTransformation));
      }
      if (displayMode_ == DisplayMode::OneToOne) {
        cameraItem_->setPixmap(pixmap);
      } else {
        // Whatever size the frame has, it is scaled to the view, and the scene follows a frame
        // of another width.
        const int height = cameraView_->height();
        // A view with no height yet shows the frame unscaled instead of scaling it to nothing.
        const QPixmap shown =
            height > 0 ? pixmap.scaledToHeight(height, Qt::FastTransformation) : pixmap;
        cameraItem_->setPixmap(shown);
        // A frame whose scaled width differs from the view rectangle resets the rectangle and the
        // scene to the shown picture and fits the view to it.
        if (viewRect_.width() != shown.width()) {
          if (viewRect_.width() == 0) qDebug() << "ViewRect width was zero?";
          if (imagesOn_) {
            setViewRect(QRectF(0, 0, shown.width(), shown.height()), true);
            fitView();
          }
        }
      }
      // Counts only non-null frames shown as the camera image.
      ++framesShown_;
    }
  }
  busy_ = false;
}

void LiveViewWidget::on_newImageFrameSize(int width, int height) {
  qDebug() << "void __thiscall LiveViewWidget::on_newImageFrameSize(int,int)" << width << height;
  // Ignored while hidden, in calibration-failure mode or outside normal mode, where the other
  // display modes set their own rectangles.
  if (!isVisible() || calibrationFailureMode_ || displayMode_ != DisplayMode::Normal) return;
  thread_->enableOneToOne();
  setViewRect(viewRectFor({width, height}, thread_->displayScale()), false);
  fitView();
  recenter();
  scene_->setSceneRect(viewRect_);
}

// ---- Display modes ----

void LiveViewWidget::on_zoomOutButton() {
  // Returns to normal mode. The corners are turned off through their own toggle, and the window is
  // resized before the view rectangle is taken from the frame. processEvents lets the new sizes
  // settle before the mode becomes Normal, so applyLiveViewWidth runs with the mode already set.
  qDebug() << "void __thiscall LiveViewWidget::on_zoomOutButton(void)";
  using B = LiveViewButton;
  showLeds();
  for (B which : {B::Zoom, B::CrossHairs, B::Corners, B::DelayedLiveView}) button(which)->hide();
  if (cornersShown_) on_cornersToolButton();
  thread_->enableOneToOne();
  showNormal();
  resizeView(kNormalViewShareOfMonitor);
  setViewRectFromFrame();
  scene_->setSceneRect(viewRect_);
  if (calibrationFailureMode_) {
    for (B which : {B::Restart, B::Continue, B::Cancel}) button(which)->show();
  } else {
    button(B::FullScreen)->show();
  }
  recenter();
  QCoreApplication::processEvents();
  displayMode_ = DisplayMode::Normal;
  applyLiveViewWidth();
  recenter();
}

void LiveViewWidget::on_fullScreenButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_fullScreenButton(void)";
  using B = LiveViewButton;
  // The mode is set first, before any of the calls below run.
  displayMode_ = DisplayMode::FullScreen;
  hideLeds();
  button(B::FullScreen)->hide();
  thread_->disableOneToOne();
  setViewRectFromFrame();
  if (calibrationFailureMode_) {
    for (B which : {B::Restart, B::Continue, B::Cancel}) button(which)->hide();
    applyLiveViewWidth();
  } else if (settings_.onlyFullScreen) {
    applyLiveViewWidth();
  } else {
    button(B::Camera)->hide();
    button(B::Avatar)->show();
    on_cameraButton();
  }
  layout()->activate();  // what was just hidden no longer holds the window wider
  // The window takes the monitor's rectangle, and the camera view's maximum size is lifted so it
  // can fill it.
  setGeometry(settings_.monitor);
  cameraView_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  QCoreApplication::processEvents();
  // The OneToOne and Corners buttons are shown only after processEvents, once the full-screen
  // layout is in place.
  if (!calibrationFailureMode_) {
    if (!settings_.onlyFullScreen) button(B::OneToOne)->show();
    if (!settings_.cornersToolActive) button(B::Corners)->show();
  }
}

void LiveViewWidget::on_oneToOneButton() {
  qDebug() << "void __thiscall LiveViewWidget::on_oneToOneButton(void)";
  using B = LiveViewButton;
  // A switch made while images were already off leaves them off and skips centring. clickOnImage
  // turns images off before calling this, then centres on the clicked point itself.
  const bool imagesWereOn = imagesOn_;
  imagesOn_ = false;  // frames arriving during the switch are dropped
  button(B::OneToOne)->hide();
  thread_->disableOneToOne();
  setViewRect(viewRectFor(sensorSize(), thread_->displayScale()), false);
  layout()->activate();  // what was just hidden no longer holds the window wider
  setGeometry(settings_.monitor);
  if (!calibrationFailureMode_) button(B::Zoom)->show();
  // resetTransform undoes fitView's scaling so that one frame pixel shows as one screen pixel.
  cameraView_->resetTransform();
  scene_->setSceneRect(viewRect_);
  QCoreApplication::processEvents();
  displayMode_ = DisplayMode::OneToOne;
  if (imagesWereOn) {
    cameraView_->centerOn(eyeRegion_.center());
    imagesOn_ = true;
  }
  applyLiveViewWidth();
}

// ---- The calibration-failure view's still picture ----

void LiveViewWidget::on_staticImageFullscreen() {
  qDebug() << "void __thiscall LiveViewWidget::on_staticImageFullscreen(void)";
  using B = LiveViewButton;
  // Toggles the still picture. For example, a 1200 x 100 label on a 1280 x 1024 monitor counts as
  // enlarged because 1200 > 1152, so it goes back to normal size.
  if (stillImageIsEnlarged(stillImageLabel_->size(), settings_.monitor.size())) {
    qDebug() << "is fullscreen!";
    stillImageLabel_->showNormal();
    if (!stillImage_.isNull()) {
      stillImageLabel_->setPixmap(
          stillImage_.scaledToHeight(std::max(1, cameraView_->height()), Qt::SmoothTransformation));
    }
    // Clears the fixed size set by the enlarging branch below; without this the label would stay
    // monitor-sized.
    stillImageLabel_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    stillImageLabel_->setMinimumSize(0, 0);
    stillImageLabel_->adjustSize();
    cameraView_->show();
    for (B which : {B::Continue, B::Cancel, B::Restart}) button(which)->show();
    showLeds();
    return;
  }
  qDebug() << "is NOT fullscreen!";
  cameraView_->hide();
  for (B which : {B::Continue, B::Cancel, B::Restart}) button(which)->hide();
  hideLeds();
  if (!stillImage_.isNull()) {
    stillImageLabel_->setPixmap(stillImage_.scaled(settings_.monitor.size(), Qt::KeepAspectRatio,
                                                   Qt::SmoothTransformation));
  }
  // The label fills the view's window, which covers the monitor in this mode.
  stillImageLabel_->setFixedSize(settings_.monitor.size());
}

}  // namespace ravix
