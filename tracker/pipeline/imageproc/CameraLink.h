// What the image processor needs from the camera layer: the frame to process and its time, the
// kind of the current device and what its device-table row says, the camera's tracking window
// (a band or rectangle around the eyes that the processor switches on, moves and switches off),
// a fresh grab for the retry on the other side, and the outside device library's frame record.
//
// The camera layer implements it over CVideoCap (VideoCapCameraLink); StillFrameCamera gives
// the diagnostic tool and the tests a still frame. Called on the frame thread only.
#pragma once

#include <cstdint>

#include "ImageView.h"

struct SondrelFrameData;

namespace vistrel {

// Device kinds of the camera layer's device table.
enum DeviceKind : std::int32_t {
  kDeviceNone = 0,
  kDeviceTestImage = 1,
  kDeviceFlyCapture = 3,
  kDeviceMightex = 5,
  kDeviceLibrary = 6,
  kDeviceSumix = 7,
};

// The camera's tracking window: owned by the camera layer, read and set by the processor.
struct TrackingWindowState {
  bool active = false;      // the camera grabs the window instead of the full frame
  double centreXPix = 0.0;  // the eye centre the window follows
  double centreYPix = 0.0;
  std::int32_t leftPix = 0;  // where the window lies now
  std::int32_t topPix = 0;
  std::int32_t widthPix = 0;
  std::int32_t heightPix = 0;
  std::int32_t configuredWidthPix = 0;
  std::int32_t marginXPix = 0;
  std::int32_t marginYPix = 0;
  std::int32_t settlingFrames = 0;  // frames until a moved window is trusted
  bool forceUpdate = false;
};

class CameraLink {
 public:
  virtual ~CameraLink() = default;
  virtual DeviceKind Kind() const = 0;
  // The device-table row: the camera can grab a tracking window.
  virtual bool WindowCapable() const = 0;
  // The device-table row: the device finds pupils and glints itself (the device library).
  virtual bool DeviceProcesses() const = 0;
  // The image to process and the camera's frame time (ms of the tracker's clock, 0: none).
  virtual ImageView Frame() const = 0;
  virtual double FrameTimeMs() const = 0;
  virtual TrackingWindowState& TrackingWindow() = 0;
  // Applies the frame window (full frame, or the tracking window around its centre).
  virtual bool SetCameraRate() = 0;
  // Moves the tracking window to its centre.
  virtual bool MoveTrackingWindow() = 0;
  // Grabs the next frame; Frame() then returns it.
  virtual bool GetNewImage() = 0;
  // The device library's current frame record; null unless Kind() is kDeviceLibrary.
  virtual const SondrelFrameData* DeviceFrame() const = 0;
};

// A camera that shows one image at a time, set by its owner: no tracking window, no device
// library. The diagnostic tool feeds image files through it; tests feed rendered frames.
class StillFrameCamera final : public CameraLink {
 public:
  void SetFrame(const ImageView& image, double frameTimeMs) {
    image_ = image;
    frameTimeMs_ = frameTimeMs;
  }
  DeviceKind Kind() const override { return kDeviceTestImage; }
  bool WindowCapable() const override { return false; }
  bool DeviceProcesses() const override { return false; }
  ImageView Frame() const override { return image_; }
  double FrameTimeMs() const override { return frameTimeMs_; }
  TrackingWindowState& TrackingWindow() override { return window_; }
  bool SetCameraRate() override { return true; }
  bool MoveTrackingWindow() override { return true; }
  bool GetNewImage() override { return true; }
  const SondrelFrameData* DeviceFrame() const override { return nullptr; }

 private:
  ImageView image_;
  double frameTimeMs_ = 0.0;
  TrackingWindowState window_;
};

}  // namespace vistrel
