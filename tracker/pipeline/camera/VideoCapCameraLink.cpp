// The image processor's view of the camera layer.
#include "VideoCapCameraLink.h"

#include "Sondrel2Binding.h"

namespace vistrel {

// The height is the camera's grab height, not a placed height, and settlingFrames mirrors the
// camera's window countdown.
void VideoCapCameraLink::TakeGeometry() const {
  window_.leftPix = camera_.placedLeft();
  window_.topPix = camera_.placedTop();
  window_.widthPix = camera_.placedWidth();
  window_.heightPix = camera_.grabHeight();
  window_.configuredWidthPix = camera_.bandWidth();
  window_.settlingFrames = camera_.windowCountdown();
}

void VideoCapCameraLink::TakeSwitchAndCentre() const {
  window_.active = camera_.trackingWindow();
  window_.centreXPix = camera_.eyeCentreXPix();
  window_.centreYPix = camera_.eyeCentreYPix();
}

ImageView VideoCapCameraLink::Frame() const {
  // The switch and centre are read before the geometry, so window_ reflects any change the grab
  // made to the tracking state.
  TakeSwitchAndCentre();
  TakeGeometry();
  const PackedPixels image = camera_.CurrentImage();
  return PackedImage(image.pixels, image.widthPix, image.heightPix);
}

TrackingWindowState& VideoCapCameraLink::TrackingWindow() {
  TakeGeometry();
  return window_;
}

// Every camera operation below calls this first, so the camera layer acts on the switch and centre
// the processor set last in window_.
void VideoCapCameraLink::Apply() {
  camera_.SetTrackingWindow(window_.active);
  camera_.SetEyeCentre(window_.centreXPix, window_.centreYPix);
}

bool VideoCapCameraLink::SetCameraRate() {
  Apply();
  const bool applied = camera_.SetCameraRate(camera_.currentIndex());
  // The geometry is read again because applying the rate can re-place the window.
  TakeGeometry();
  return applied;
}

bool VideoCapCameraLink::MoveTrackingWindow() {
  Apply();
  const bool moved = camera_.MoveTrackingWindow();
  TakeGeometry();
  return moved;
}

bool VideoCapCameraLink::GetNewImage() {
  Apply();
  camera_.GetNewImage();
  TakeGeometry();
  // The result comes from imageReady, which is false for frames the camera layer refused or
  // dropped, such as the two dropped after a Sumix window switch.
  return camera_.imageReady();
}

const SondrelFrameData* VideoCapCameraLink::DeviceFrame() const {
  // Only the device-library kind has a frame record; processing it is left to ProcessSondrel2, and
  // every other kind gets null.
  return Kind() == kDeviceLibrary ? &ProcessSondrel2().frame() : nullptr;
}

}  // namespace vistrel
