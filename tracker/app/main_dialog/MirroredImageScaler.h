// The live camera image put into an image control's canvas, mirrored left to right and scaled to
// the area with nearest-pixel sampling, in one pass over the area: each canvas pixel reads the one
// image pixel it shows and is written once. Which image pixel that is comes from Qt's own raster
// sampling, learned once per image size and area by drawing index images through the same
// QPainter call that draws a mirrored copy of the image, so the picture is the one Qt draws from
// such a copy, to the byte, without the copy, the format conversion or the scaling passes.
//
// Threads: the thread that owns the canvas (the user-interface thread).
#pragma once

#include <QRect>
#include <cstdint>
#include <vector>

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

 private:
  void Learn(int widthPix, int heightPix, const QRect& area);

  int widthPix_ = 0;
  int heightPix_ = 0;
  QRect area_;
  std::vector<std::int32_t> imageColumn_;  // per area column: the image column it shows
  std::vector<std::int32_t> imageRow_;     // per area row: the image row it shows
};

}  // namespace vistrel
