// One frame a device produced, and its image drawn on demand.
#include "DeviceFrame.h"

namespace sondrel2 {

// Pixels are written row by row at index y * widthPix + x, so the buffer must hold at least
// widthPix * heightPix bytes.
void drawTestPattern(int widthPix, int heightPix, std::uint8_t* pixels) {
  for (int y = 0; y < heightPix; ++y) {
    for (int x = 0; x < widthPix; ++x) {
      // Grid lines fall on every column and every row whose index is a multiple of 64 (0, 64, 128,
      // ...), and they are drawn at 255.
      bool grid = x % 64 == 0 || y % 64 == 0;
      // Off the grid the value is (x + y) / 8 mod 200, plus 20, so it stays within 20..219 and
      // never equals the grid's 255; for example x = 10, y = 30 gives 40 / 8 = 5, then 25.
      pixels[static_cast<std::size_t>(y) * widthPix + x] =
          grid ? 255 : static_cast<std::uint8_t>((x + y) / 8 % 200 + 20);
    }
  }
}

const std::vector<std::uint8_t>& DeviceFrame::image() const {
  // Only the first caller runs draw; callers that arrive at the same time wait until it returns,
  // so no reader ever sees a half-written image_.
  std::call_once(drawn_, [this] { draw(); });
  return image_;
}

void DeviceFrame::draw() const {
  int width = record_.widthPix;
  int height = record_.heightPix;
  // With a non-positive size or scale nothing is drawn and image_ stays empty.
  if (width <= 0 || height <= 0 || picture_.scale <= 0) return;
  int sensorWidth = picture_.sensorWidthPix;
  int sensorHeight = picture_.sensorHeightPix;
  std::vector<std::uint8_t> full(static_cast<std::size_t>(sensorWidth) * sensorHeight);
  if (picture_.source) {
    picture_.source->render(picture_.sample, full.data());
  } else {
    drawTestPattern(sensorWidth, sensorHeight, full.data());
  }
  // Each image pixel takes the sensor pixel nearest to its centre.
  std::vector<int> columns(width);
  for (int i = 0; i < width; ++i) {
    // For example, at scale 2 image column 3 samples sensor column (3 + 0.5) * 2 = 7; the clamp on
    // the next line keeps the last columns inside the sensor when width * scale goes past it.
    int x = static_cast<int>((i + 0.5f) * picture_.scale);
    x = x < sensorWidth ? x : sensorWidth - 1;
    columns[i] = picture_.flipX ? sensorWidth - 1 - x : x;
  }
  image_.resize(static_cast<std::size_t>(width) * height);
  for (int j = 0; j < height; ++j) {
    int y = static_cast<int>((j + 0.5f) * picture_.scale);
    y = y < sensorHeight ? y : sensorHeight - 1;
    if (picture_.flipY) y = sensorHeight - 1 - y;
    const std::uint8_t* row = full.data() + static_cast<std::size_t>(y) * sensorWidth;
    std::uint8_t* out = image_.data() + static_cast<std::size_t>(j) * width;
    for (int i = 0; i < width; ++i) out[i] = row[columns[i]];
  }
}

}  // namespace sondrel2
