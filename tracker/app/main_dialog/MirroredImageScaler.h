// The live camera image put into an image control's canvas, mirrored left to right and scaled to
// the area with nearest-pixel sampling, in one pass over the area: each canvas pixel reads the one
// image pixel it shows and is written once. Which image pixel that is comes from Qt's own raster
// sampling, learned once per image size and area by drawing index images through the same
// QPainter call that draws a mirrored copy of the image, so the picture is the one Qt draws from
// such a copy, to the byte, without the copy, the format conversion or the scaling passes.
//
// The learned sampling (ShownImageSampling) is also what the frame thread makes the live image
// with, at the size it is shown, for a window that publishes it; DrawShown puts such an image
// into the canvas.
//
// Threads: the thread that owns the canvas (the user-interface thread).
#pragma once

#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

#include "ShownImageSampling.h"

class QImage;

namespace vistrel {

class MirroredImageScaler {
 public:
  // Draws the widthPix x heightPix image (rows top to bottom, packed) into the area of the
  // canvas. False, drawing nothing, when the canvas is not 32-bit RGB, the area is empty or
  // does not lie inside the canvas, or the image is empty: the caller then draws another way.
  bool Draw(const std::uint8_t* pixels, int widthPix, int heightPix, QImage& canvas,
            const QRect& area);

  // Draws the image the way the display used to: a mirrored copy drawn by QPainter into the
  // area (nearest-pixel sampling). The reference for the learned sampling, and the way for a
  // canvas or area that Draw refuses.
  static void DrawThroughCopy(const std::uint8_t* pixels, int widthPix, int heightPix,
                              QImage& canvas, const QRect& area);

  // The sampling Draw uses for a widthPix x heightPix image in the area, learned when it is not
  // the one in hand; null when Draw would refuse the canvas or the area, or the image is empty.
  std::shared_ptr<const ShownImageSampling> Sampling(int widthPix, int heightPix,
                                                     const QImage& canvas, const QRect& area);

  // Puts an image made with the sampling of this area (shown: area width x height 32-bit pixels
  // as the canvas holds them, rows top to bottom) into the canvas, pixel for pixel as Draw draws
  // it. False, drawing nothing, when the canvas is not 32-bit RGB, the area is empty or does not
  // lie inside it, or `shown` is not of the area's size.
  static bool DrawShown(const std::vector<std::uint32_t>& shown, int shownWidthPix,
                        int shownHeightPix, QImage& canvas, const QRect& area);

 private:
  static bool Drawable(const QImage& canvas, const QRect& area);
  void Learn(int widthPix, int heightPix, const QRect& area);

  std::shared_ptr<const ShownImageSampling> sampling_;  // the last one learned
};

}  // namespace vistrel
