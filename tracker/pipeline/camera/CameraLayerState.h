// The state the camera layer's facade (CVideoCap) shares with the backend of the device in use:
// the device-type table, the image, the own image buffer, the frame window's geometry, the grab
// counters and what the rest of the program lends the camera layer (live options, the stored
// camera choice). One plain record, owned by CVideoCap; each backend works on it by reference.
//
// Threads: as CVideoCap (the frame thread, or user-interface code while it is parked);
// frameCounter alone may be read from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "CameraImage.h"
#include "DeviceTypeTable.h"
#include "FrameWindow.h"
#include "LiveOptions.h"
#include "VideoCapSettings.h"

namespace vistrel {

// The frame window: what the camera grabs now and where it lies in the image.
struct FrameWindowGeometry {
  bool trackingWindow = false;  // grabbing a band around the eyes instead of the full frame
  double windowFraction = 0.25;
  double eyeCentreYPix = 972.0;  // the centre of a 2592 x 1944 sensor until the eyes are found
  double eyeCentreXPix = 1296.0;
  std::int32_t grabWidth = 0;  // what the camera delivers now
  std::int32_t grabHeight = 0;
  std::int32_t requestedTop = 0;  // where the window was asked to be, camera coordinates
  std::int32_t requestedLeft = 0;
  std::int32_t placedTop = 0;  // where the window lies in the image
  std::int32_t placedLeft = 0;
  std::int32_t pixelUnitX = 1;  // the camera's units of window size and position
  std::int32_t pixelUnitY = 1;
  std::int32_t offsetUnitX = 1;
  std::int32_t offsetUnitY = 1;
  std::int32_t countdown = 0;  // frames until a moved window is where it was asked to be
  std::int32_t bandWidth = 0;  // the band while tracking (its width only where windows have one)
  std::int32_t bandHeight = 0;
  std::int32_t deliveredTop = 0;  // where the camera's window lies now, camera coordinates
  std::int32_t deliveredLeft = 0;
  bool previousTracking = false;  // the previous frame was placed as a window
  PixelRect previousWindow;       // and there
};

struct CameraLayerState {
  DeviceTypeTable table = MakeDeviceTypeTable();
  CameraImage image;
  const LiveOptions* options = nullptr;  // never null once CVideoCap is built
  VideoCapSettings* stored = nullptr;    // never null once CVideoCap is built

  std::unique_ptr<std::uint8_t[]> ownBuffer;  // width x height + 16,384 bytes of the row
  int selectedRow = kRowNone;                 // the row initialisation detected
  std::atomic<std::int32_t> frameCounter{0};  // grabs since the last connection
  double frameTimeMs = 0.0;
  FrameWindowGeometry window;
  double autoGainPercent = 30.0;  // the tracker's automatic gain, 0..100

  // Grab statistics since the last good frame.
  std::int32_t badFrames = 0;
  std::int32_t grabFailures = 0;
  std::int32_t matchingFrames = 0;
  double lastGrabFailureLogMs = -1e9;

  // The row in use: the stored current device, kRowNone when the stored index is not a row.
  int CurrentIndex() const;
  // |CustomParams_Binning|, a binning of 0 counted as 1.
  std::int32_t Binning() const;
  // The image's pixel density in each direction (the image processor's scales): the image size
  // over the stored field of view.
  void ImageDensity(double& densityXPixPerMm, double& densityYPixPerMm) const;
  // Counts a frame grab.
  void CountGrab() { frameCounter.fetch_add(1, std::memory_order_relaxed); }
  // A failed grab: counted, and the line logged at most once a second.
  void GrabFailed(const std::string& line);
};

// Logs the line unless a line was logged through lastLogMs less than a second ago.
void LogAtMostOncePerSecond(double& lastLogMs, const std::string& line);

}  // namespace vistrel
