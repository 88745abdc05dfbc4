// The frame thread's camera over CVideoCap.
#include "VideoCapFrameCamera.h"

#include "CVideoCap.h"

namespace vistrel {

// The frame thread's image-ready flag comes from the camera's own state after the grab, not from
// GetNewImage.
bool VideoCapFrameCamera::GrabNewImage() {
  camera_.GetNewImage();
  return camera_.imageReady();
}

// The tracking window goes off first, then the rate is set again for the current device row, so
// full frames follow.
void VideoCapFrameCamera::UseFullFrame() {
  camera_.SetTrackingWindow(false);
  camera_.SetCameraRate(camera_.currentIndex());
}

bool VideoCapFrameCamera::CameraFrameIndex(std::int64_t& index) {
  return camera_.CameraFrameIndex(index);
}

const std::uint8_t* VideoCapFrameCamera::Image(std::int32_t& widthPix,
                                               std::int32_t& heightPix) const {
  // Size and pixels come from one snapshot, so a downsampled device frame reports its delivered
  // size.
  const PackedPixels image = camera_.CurrentImage();
  widthPix = image.widthPix;
  heightPix = image.heightPix;
  return image.pixels;
}

double VideoCapFrameCamera::NominalFrameRate() const { return camera_.nominalFrameRate(); }

}  // namespace vistrel
