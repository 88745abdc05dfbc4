// Which camera pixel each pixel of the live image shows, for one camera image size and one area
// of a window's image control: the image mirrored left to right and scaled to the area, each area
// pixel showing one image pixel. The window learns it where it draws (the user-interface thread)
// and publishes it; the frame thread then makes the frame's image at the size it is shown, so
// neither copies nor reads the whole frame for a view a fraction of its size.
#pragma once

#include <cstdint>
#include <vector>

namespace vistrel {

struct ShownImageSampling {
  std::int32_t imageWidthPix = 0;  // the camera image it samples
  std::int32_t imageHeightPix = 0;
  // The area of the window's image control it is for (pixels of the control).
  std::int32_t areaXPix = 0;
  std::int32_t areaYPix = 0;
  std::int32_t areaWidthPix = 0;
  std::int32_t areaHeightPix = 0;
  std::vector<std::int32_t> imageColumn;  // per area column: the image column shown (mirrored)
  std::vector<std::int32_t> imageRow;     // per area row: the image row shown

  // True when it samples a widthPix x heightPix image and its tables are whole: as many
  // entries as the area has columns and rows, each inside the image.
  bool Samples(std::int32_t widthPix, std::int32_t heightPix) const {
    if (widthPix != imageWidthPix || heightPix != imageHeightPix) return false;
    if (areaWidthPix <= 0 || areaHeightPix <= 0) return false;
    if (imageColumn.size() != static_cast<std::size_t>(areaWidthPix)) return false;
    if (imageRow.size() != static_cast<std::size_t>(areaHeightPix)) return false;
    for (const std::int32_t c : imageColumn) {
      if (c < 0 || c >= widthPix) return false;
    }
    for (const std::int32_t r : imageRow) {
      if (r < 0 || r >= heightPix) return false;
    }
    return true;
  }
};

}  // namespace vistrel
