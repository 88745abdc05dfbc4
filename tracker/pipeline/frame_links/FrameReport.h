// What one pass of the frame thread hands to the window on top of the window stack: a copy of
// the frame's per-frame flags, pending click, gaze point, eye marks and statistics, and of the
// camera image. The window works on this copy alone, so it never reads the frame thread's own
// state while the thread goes on with the next frame.
#pragma once

#include <cstdint>
#include <vector>

#include "BlinkState.h"
#include "EyeCodes.h"
#include "FrameState.h"

namespace vistrel {

// Pending clicks the click engine leaves for the window.
enum FrameClick : std::int32_t {
  kFrameNoClick = 0,
  kFrameBlinkPrimaryClick = 1,
  kFrameBlinkSecondaryClick = 2,
  kFrameDwellClick = 3,
};

// One eye channel as the image display draws it. Positions in image pixels; the pupil radius
// in field-of-view units (millimetres).
struct EyeMark {
  EyeState state = kEyeLost;
  EyeSide side = kSideUndetermined;
  double pupilXPix = 0.0;
  double pupilYPix = 0.0;
  double glint1XPix = 0.0;
  double glint1YPix = 0.0;
  double glint2XPix = 0.0;
  double glint2YPix = 0.0;
  double pupilRadiusMm = 0.0;
  std::int32_t gazeXPix = 0;  // this eye's own gaze point (the device library's), screen pixels
  std::int32_t gazeYPix = 0;
};

// The frame thread's per-second figures.
struct FrameStatistics {
  double trackerFramesPerSecond = 0.0;  // loop passes a second
  double cameraFramesPerSecond = 0.0;   // camera frames a second (device kinds 6 and 7 only)
  double leftFoundPercent = 0.0;        // of loop passes, passes without an image included
  double rightFoundPercent = 0.0;
};

struct FrameReport {
  // What the window needs to move the cursor and click: image-ready, cursor-move and click
  // flags, pending click, blink states, gaze point, dwell progress and start, tracking state,
  // focus and distance.
  FrameState frame;
  std::uint64_t pass = 0;  // loop passes since the thread started, this one included
  EyeMark channels[2];
  double densityXPixPerMm = 1.0;  // horizontal pixel density of the image
  bool leftCalibrated = false;    // the applied calibration of each eye is valid
  bool rightCalibrated = false;
  FrameStatistics statistics;
};

// The camera image of the pass: widthPix x heightPix bytes, rows top to bottom. Empty when the
// pass had no image or the display is switched off. For a window that published how it shows
// the image (ShownImageSampling) only the image as shown is handed over: shownPixels, mirrored
// and scaled to the window's area and already in the 32-bit pixels a window's canvas holds
// (0xffRRGGBB, each grey level in the three colours), with pixels empty; widthPix and heightPix
// still give the camera image's size (the eye marks are mapped from it). A window may take the
// shown pixels into its canvas, giving the record its old canvas in exchange (the frame thread
// then writes the next image there, with no allocation).
struct FrameImage {
  std::int32_t widthPix = 0;
  std::int32_t heightPix = 0;
  std::vector<std::uint8_t> pixels;
  std::int32_t shownWidthPix = 0;  // 0: no image as shown
  std::int32_t shownHeightPix = 0;
  std::vector<std::uint32_t> shownPixels;  // shownWidthPix x shownHeightPix, rows top down
  // The image was left out because a screen would not show it (FrameTarget::PacesImage): the
  // window keeps the picture it has. Such an image is empty.
  bool withheld = false;

  bool empty() const { return widthPix <= 0 || heightPix <= 0; }
  // The image as shown is here, for a shownWidthPix x shownHeightPix area.
  bool shown() const {
    return shownWidthPix > 0 && shownHeightPix > 0 &&
           shownPixels.size() ==
               static_cast<std::size_t>(shownWidthPix) * static_cast<std::size_t>(shownHeightPix);
  }
};

}  // namespace vistrel
