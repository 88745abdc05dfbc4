// Building the live image from a device frame.
#include "DisplayImage.h"

#include <cmath>
#include <vector>

namespace ravix {

DisplayImageResult displayImageOf(const SondrelFrameData& frame, bool decimate,
                                  const LiveViewScale& scale) {
  const int frameWidth = frame.widthPix;
  const int frameHeight = frame.heightPix;
  if (frame.pixels == nullptr) return {{}, "frame without pixels dropped"};
  if (frameWidth <= 0 || frameHeight <= 0) return {{}, "frame without size dropped"};

  // factor is frame pixels per live pixel; at full size it is 1, so each frame pixel is read once.
  const float factor = decimate ? scale.decimation : 1.0f;
  const int width = decimate ? scale.width : frameWidth;
  const int height = decimate ? scale.height : frameHeight;
  if (width <= 0 || height <= 0) return {{}, "live view without size: frame dropped"};
  // These are the highest frame column and row the sampling reads. Example: live width 320 at
  // factor 2.0 gives floor(319 × 2) = 638, so the frame needs at least 639 columns.
  const int lastColumn = static_cast<int>(std::floor(static_cast<float>(width - 1) * factor));
  const int lastRow = static_cast<int>(std::floor(static_cast<float>(height - 1) * factor));
  if (factor < 1.0f || lastColumn >= frameWidth || lastRow >= frameHeight) {
    return {{},
            QString("frame of %1 x %2 smaller than the live image of %3 x %4 reads: dropped")
                .arg(frameWidth)
                .arg(frameHeight)
                .arg(width)
                .arg(height)};
  }

  // The source column of each live column, mirrored left to right, worked out once.
  std::vector<int> sourceColumns(static_cast<std::size_t>(width));
  // Live column width-1-i takes frame column floor(i × factor), so live column 0 shows the
  // right-most sampled column.
  for (int i = 0; i < width; ++i) {
    sourceColumns[static_cast<std::size_t>(width - 1 - i)] =
        static_cast<int>(std::floor(static_cast<float>(i) * factor));
  }
  QImage image(width, height, QImage::Format_RGB888);
  for (int j = 0; j < height; ++j) {
    const int sourceRow = static_cast<int>(std::floor(static_cast<float>(j) * factor));
    // Frame rows are one byte per pixel and frameWidth bytes apart.
    const std::uint8_t* source = frame.pixels + static_cast<std::size_t>(sourceRow) * frameWidth;
    uchar* pixel = image.scanLine(j);
    for (int column : sourceColumns) {
      const std::uint8_t grey = source[column];
      // The grey byte goes into the R, G and B bytes of the RGB888 line.
      pixel[0] = pixel[1] = pixel[2] = grey;
      pixel += 3;
    }
  }
  return {image, {}};
}

}  // namespace ravix
