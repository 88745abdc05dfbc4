// The three image buffers of kImageBufferBytes each that start-up allocates once for the image
// processing (work images of the camera layer and the image processor). Zero-filled; the memory
// is taken from the system only where it is written.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "CameraImage.h"

namespace vistrel {

class ImageBuffers {
 public:
  static constexpr int kCount = 3;

  // Allocates the three buffers; false (none allocated) when the memory is not there.
  bool Allocate();
  bool allocated() const { return buffers_[0] != nullptr; }
  // Buffer 0, 1 or 2 (null before Allocate).
  std::uint8_t* buffer(int index) const { return buffers_[index].get(); }
  // Buffer 1, the spare image buffer: images are saved from it and opened into it (the camera
  // layer's work image is buffer 0).
  std::uint8_t* spare() const { return buffer(kSpareIndex); }
  static constexpr int kSpareIndex = 1;

 private:
  struct Free {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
  };
  std::unique_ptr<std::uint8_t, Free> buffers_[kCount];
};

}  // namespace vistrel
