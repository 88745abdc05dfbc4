// The image control of the tracker's windows: the area that shows the live camera image and
// its eye marks. CImageDraw draws into its canvas, an image of the control's size, and the
// control shows the canvas when it paints. User-interface thread only.
#pragma once

#include <QImage>
#include <QWidget>

namespace vistrel {

class ImageControl : public QWidget {
  Q_OBJECT

 public:
  explicit ImageControl(QWidget* parent = nullptr);

  // The canvas, resized (and cleared to black) to the control's current size when that has
  // changed.
  QImage& canvas();
  const QImage& shownCanvas() const { return canvas_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage canvas_;
};

}  // namespace vistrel
