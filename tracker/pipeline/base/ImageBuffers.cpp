// Allocation of the image processing's three image buffers.
#include "ImageBuffers.h"

namespace vistrel {

bool ImageBuffers::Allocate() {
  for (auto& buffer : buffers_) {
    buffer.reset(static_cast<std::uint8_t*>(std::calloc(kImageBufferBytes, 1)));
    if (buffer == nullptr) {
      for (auto& other : buffers_) other.reset();
      return false;
    }
  }
  return true;
}

}  // namespace vistrel
