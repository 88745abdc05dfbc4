// The live image made at the size a window shows it, where the frame is: the frame thread samples
// the camera image through the window's published ShownImageSampling straight into the 32-bit
// pixels of the window's canvas, reading only the pixels shown and writing each shown pixel once.
// ShownImageSlot is where a window publishes its sampling.
//
// Threads: SampleShownImage is a pure function (any thread). ShownImageSlot: Publish on the
// window's thread, Latest on the frame thread; a lock held only to swap or copy one pointer.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "ShownImageSampling.h"

namespace vistrel {

// Fills `shown` with the areaWidthPix x areaHeightPix image as shown (rows top to bottom, each
// pixel 0xffRRGGBB with the grey level in each colour) from the image's pixels
// (sampling.imageWidthPix wide, rows top to bottom, packed). The sampling must sample the image
// (ShownImageSampling::Samples).
void SampleShownImage(const std::uint8_t* pixels, const ShownImageSampling& sampling,
                      std::vector<std::uint32_t>& shown);

class ShownImageSlot {
 public:
  // Window's thread: how it shows the image from now on; null: it wants whole frames.
  void Publish(std::shared_ptr<const ShownImageSampling> sampling);
  // Frame thread: the latest published sampling, or null.
  std::shared_ptr<const ShownImageSampling> Latest() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const ShownImageSampling> sampling_;
};

}  // namespace vistrel
