// The camera's output lines (see CVideoCap.h): the writes the frame results make when a line
// changes.
#include "CVideoCap.h"

namespace vistrel {
namespace {

constexpr int kExpanderOutputRegister = 1;

}  // namespace

void CVideoCap::WriteOutputLineRegister(std::uint32_t address, std::uint32_t value) {
  if (currentRow().kind != kDeviceFlyCapture || !contextCreated_ || !fly_.isLoaded()) return;
  fly_.flycaptureSetCameraRegister(context_, address, value);
}

void CVideoCap::WriteOutputLineExpander(std::uint8_t value) {
  if (currentRow().kind != kDeviceSumix || sumixHandle_ < 0 || !sumix_.isLoaded()) return;
  sumix_.CxWritePCA9536(sumixHandle_, kExpanderOutputRegister, value);
}

}  // namespace vistrel
