// The frame thread's camera over CVideoCap.
#include "VideoCapFrameCamera.h"

#include "CVideoCap.h"
#include "Sondrel2Binding.h"

namespace vistrel {

VideoCapFrameCamera::VideoCapFrameCamera(CVideoCap& camera, Sondrel2Binding& binding)
    : camera_(camera), binding_(binding) {}

bool VideoCapFrameCamera::GrabNewImage() {
  camera_.GetNewImage();
  return camera_.imageReady();
}

void VideoCapFrameCamera::UseFullFrame() {
  camera_.SetTrackingWindow(false);
  camera_.SetCameraRate(camera_.currentIndex());
}

std::int32_t VideoCapFrameCamera::DeviceKind() const { return camera_.currentRow().kind; }

bool VideoCapFrameCamera::CameraFrameIndex(std::int64_t& index) {
  switch (DeviceKind()) {
    case kDeviceSumix: {
      std::int32_t frameIndex = 0;
      double cameraTimeMs = 0.0;
      if (!camera_.SumixFrameIndex(frameIndex, cameraTimeMs)) return false;
      index = frameIndex;
      return true;
    }
    case kDeviceLibrary:
      index = binding_.frame().frameNumber;
      return true;
    default:
      return false;
  }
}

const std::uint8_t* VideoCapFrameCamera::Image(std::int32_t& widthPix,
                                               std::int32_t& heightPix) const {
  const PackedPixels image = camera_.CurrentImage();
  widthPix = image.widthPix;
  heightPix = image.heightPix;
  return image.pixels;
}

double VideoCapFrameCamera::NominalFrameRate() const { return camera_.nominalFrameRate(); }

}  // namespace vistrel
