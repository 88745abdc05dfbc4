// The camera layer as the image processor sees it: the frame to process, the device kind and
// row, the tracking window (whose switch and centre the processor sets and the camera layer
// applies), a fresh grab, and the device library's frame record.
//
// Threads: the frame thread, or the user-interface thread while the frame thread is parked.
#pragma once

#include "CVideoCap.h"
#include "CameraLink.h"

namespace vistrel {

class VideoCapCameraLink final : public CameraLink {
 public:
  explicit VideoCapCameraLink(CVideoCap& camera) : camera_(camera) {}

  DeviceKind Kind() const override { return camera_.currentRow().kind; }
  bool WindowCapable() const override { return camera_.currentRow().windowCapable; }
  bool DeviceProcesses() const override { return camera_.currentRow().deviceProcesses; }
  // The processing image; with the device library's frame, at the frame's own size. Also takes
  // over the camera's tracking-window state, which the frame's grab may have changed.
  ImageView Frame() const override;
  double FrameTimeMs() const override { return camera_.frameTimeMs(); }
  // The window as the camera layer placed it, with the switch and centre the processor set.
  TrackingWindowState& TrackingWindow() override;
  // Apply the processor's switch and centre: the whole frame window, or the window moved.
  bool SetCameraRate() override;
  bool MoveTrackingWindow() override;
  bool GetNewImage() override;
  const SondrelFrameData* DeviceFrame() const override;

 private:
  void TakeGeometry() const;
  void TakeSwitchAndCentre() const;
  void Apply();

  CVideoCap& camera_;
  mutable TrackingWindowState window_;
};

}  // namespace vistrel
