// The live image as shown, sampled on the frame thread (see ShownImage.h).
#include "ShownImage.h"

#include <algorithm>

namespace vistrel {

namespace {

// Rows are fetched this many shown rows ahead: the camera's thread wrote the frame moments ago,
// so its rows are in no cache of this core, and a row's few cache lines are too short a run for
// the processor's own prefetching to hide the wait for each.
constexpr std::size_t kRowsAhead = 4;
constexpr std::size_t kCacheLine = 64;

}  // namespace

void SampleShownImage(const std::uint8_t* pixels, const ShownImageSampling& sampling,
                      std::vector<std::uint32_t>& shown) {
  const auto width = static_cast<std::size_t>(sampling.areaWidthPix);
  const auto height = static_cast<std::size_t>(sampling.areaHeightPix);
  shown.resize(width * height);
  const auto imageWidth = static_cast<std::size_t>(sampling.imageWidthPix);
  const std::int32_t* __restrict columns = sampling.imageColumn.data();
  const auto [lowest, highest] =
      std::minmax_element(sampling.imageColumn.begin(), sampling.imageColumn.end());
  const std::size_t firstLine = static_cast<std::size_t>(*lowest) & ~(kCacheLine - 1);
  const auto lastByte = static_cast<std::size_t>(*highest);
  const auto rowStart = [&](std::size_t y) {
    return pixels + static_cast<std::size_t>(sampling.imageRow[y]) * imageWidth;
  };
  const auto fetch = [&](std::size_t y) {
    const std::uint8_t* row = rowStart(y);
    for (std::size_t at = firstLine; at <= lastByte; at += kCacheLine) __builtin_prefetch(row + at);
  };
  for (std::size_t y = 0; y < std::min(kRowsAhead, height); ++y) fetch(y);
  std::uint32_t* out = shown.data();
  for (std::size_t y = 0; y < height; ++y, out += width) {
    if (y + kRowsAhead < height) fetch(y + kRowsAhead);
    const std::uint8_t* __restrict row = rowStart(y);
    std::uint32_t* __restrict to = out;
    // The shown image is mirrored: its last column reads the row's lowest address, so reading
    // from the last column back goes through the row forwards.
    for (std::size_t x = width; x-- > 0;) to[x] = 0xFF000000u | (0x010101u * row[columns[x]]);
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
