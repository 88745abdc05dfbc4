// The image control of the tracker's windows: the area that shows the live camera image and
// its eye marks. CImageDraw draws into its canvas, an image of the control's size, and the
// control shows the canvas when it paints. The canvas's pixels are the control's own, so that a
// live image made at the control's size elsewhere (the frame thread) can become the canvas
// without being copied (TakeCanvasPixels); the canvas is drawn on, never copied (a copy would
// share pixels that change owner). User-interface thread only.
#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace vistrel {

class ImageControl : public QWidget {
  Q_OBJECT

 public:
  explicit ImageControl(QWidget* parent = nullptr);

  // The canvas, resized (and cleared to black) to the control's current size when that has
  // changed.
  QImage& canvas();
  const QImage& shownCanvas() const { return canvas_; }

  // Makes `pixels` (a picture of `size`, 32-bit 0xffRRGGBB, rows top to bottom, packed) the
  // canvas and hands the canvas's old pixels back in `pixels`, each pixel as the canvas had it.
  // False, taking nothing, when `size` is not the canvas's or `pixels` does not hold it.
  bool TakeCanvasPixels(std::vector<std::uint32_t>& pixels, QSize size);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The canvas over pixels_, of the given size.
  void WrapPixels(QSize size);

  std::vector<std::uint32_t> pixels_;
  QImage canvas_;
};

}  // namespace vistrel
