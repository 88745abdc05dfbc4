// The live image as shown, sampled on the frame thread (see ShownImage.h).
#include "ShownImage.h"

namespace vistrel {

void SampleShownImage(const std::uint8_t* pixels, const ShownImageSampling& sampling,
                      std::vector<std::uint8_t>& shown) {
  const auto width = static_cast<std::size_t>(sampling.areaWidthPix);
  const auto height = static_cast<std::size_t>(sampling.areaHeightPix);
  shown.resize(width * height);
  const auto imageWidth = static_cast<std::size_t>(sampling.imageWidthPix);
  const std::int32_t* columns = sampling.imageColumn.data();
  std::uint8_t* out = shown.data();
  for (std::size_t y = 0; y < height; ++y, out += width) {
    const std::uint8_t* row = pixels + static_cast<std::size_t>(sampling.imageRow[y]) * imageWidth;
    for (std::size_t x = 0; x < width; ++x) out[x] = row[columns[x]];
  }
}

void ShownImageSlot::Publish(std::shared_ptr<const ShownImageSampling> sampling) {
  std::lock_guard lock(mutex_);
  sampling_ = std::move(sampling);
}

std::shared_ptr<const ShownImageSampling> ShownImageSlot::Latest() const {
  std::lock_guard lock(mutex_);
  return sampling_;
}

}  // namespace vistrel
