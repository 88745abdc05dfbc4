// The exact ground truth of one rendered frame: what the renderer drew, so that image
// processing can be checked against it. Positions are in frame pixels: the full sensor at the
// frame's decimation, with pixel centres at integer coordinates (Geometry.h). A frame that
// covers only a window of the sensor keeps these coordinates; subtract window.left/top to
// index the window's own buffer.
#pragma once

#include <cstdint>

#include "eyesim/Geometry.h"

namespace eyesim {

// Index of an eye in FrameTruth::eyes. The camera faces the user, so in its (unmirrored) image
// the user's right eye is on the left.
enum EyeIndex : int { kImageLeftEye = 0, kImageRightEye = 1 };

struct EyeTruth {
  // Pupil: an ellipse (a disk seen at an angle) centred at pupilCentre.
  Point2 pupilCentre;
  double pupilRadiusPix = 0.0;  // Radius of the disk of the same area: sqrt(major * minor).
  double pupilMajorPix = 0.0;   // Semi-major axis.
  double pupilMinorPix = 0.0;   // Semi-minor axis.
  double pupilAngleDeg = 0.0;   // Direction of the major axis, from +x toward +y.
  double pupilRadiusMm = 0.0;   // The physical radius behind the cornea.
  // Corneal reflections of the two lights, ordered by image x (glints[0] is the left one).
  Point2 glints[2];
  bool glintVisible[2] = {false, false};  // On the cornea, inside the lid opening, in the frame.
  // Lids: 0 open .. 1 closed; `open` is lidClosure < 0.5.
  double lidClosure = 0.0;
  bool open = true;
  // Share of the pupil's area not covered by the lids (0 .. 1).
  double pupilVisibleFraction = 1.0;
  // The whole pupil ellipse lies inside the full frame.
  bool pupilInFrame = true;
  // Pixels per millimetre at this eye (changes with the head's distance).
  double densityPixPerMm = 0.0;
};

struct FrameTruth {
  double timeMs = 0.0;           // Scenario time of the frame.
  std::uint64_t frameIndex = 0;  // Seeds the sensor noise.
  EyeTruth eyes[2];
  Point2 gazePix;  // Where the user looks, screen pixels.
  bool gazeOnScreen = true;
  double cameraDistanceMm = 0.0;  // Camera to the eyes' midpoint.
  double screenDistanceMm = 0.0;  // Screen plane to the eyes' midpoint.
  int decimation = 1;             // Sensor pixels per frame pixel along each axis.
  PixelRect window;               // Part of the frame that was rendered.
};

}  // namespace eyesim
