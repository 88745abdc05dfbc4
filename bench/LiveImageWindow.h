// For the benchmarks with windows: a window on the user-interface thread that takes each frame
// handed over to it (OnFrame) and draws the live image as the main window's frame handler does:
// the mirrored image scaled into its 360 x 270 image control, then the pupil and glint marks. As
// the main window, it publishes how it shows the image (shownImage), which a window pushed with
// it then gets made at that size by the frame thread.
#pragma once

#include <QEvent>
#include <QWidget>

#include "CImageDraw.h"
#include "FrameHandOver.h"
#include "ImageControl.h"
#include "ShownImage.h"
#include "WindowStackEvents.h"

namespace vistrel::bench {

class LiveImageWindow : public QWidget {
 public:
  explicit LiveImageWindow(CImageDraw& display)
      : display_(display), image_(new ImageControl(this)) {
    image_->setGeometry(0, 0, 360, 270);
    resize(360, 270);
  }

 public:
  ShownImageSlot shownImage;

 protected:
  virtual void OnFrame(FrameHandOver& frame) = 0;

  // Draws the frame's image and marks; nothing for a frame handed over without its image.
  void DrawLiveImage(FrameHandOver& frame) {
    // The image as shown becomes the canvas, as in the main window.
    FrameImage& image = frame.Image();
    if (image.widthPix <= 0) return;
    const DisplayOptions options{true, 2, 0};
    const QRect area = image_->rect();
    display_.DrawCameraImage(image, frame.results, options, *image_, *this, false, area);
    display_.DrawOverlays(frame.results, image.widthPix, image.heightPix, options, *image_, area);
    shownImage.Publish(display_.Sampling(image.widthPix, image.heightPix, *image_, area));
  }

  bool event(QEvent* event) override {
    if (FrameEvent::Handle(event, [this](FrameHandOver& frame) { OnFrame(frame); })) {
      return true;
    }
    return QWidget::event(event);
  }

 private:
  CImageDraw& display_;
  ImageControl* image_;  // owned by the window
};

}  // namespace vistrel::bench
