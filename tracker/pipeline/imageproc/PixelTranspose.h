// Copies a rectangle of an image with rows and columns exchanged, so that a finder that scans
// image columns reads each column as one contiguous run of pixels.
#pragma once

#include <cstdint>

#include "ImageView.h"
#include "PixelWindow.h"

namespace vistrel {

// out[(x - window.left) * window.height() + (y - window.top)] := image pixel (x, y) for every
// pixel of the window, which must lie inside the image and not be empty; out holds
// window.width() * window.height() bytes.
void TransposeWindow(const ImageView& image, const PixelWindow& window, std::uint8_t* out);

}  // namespace vistrel
