// Where one eye's features fall in the image for a given user state: the physical eye model
// (rotation centre, cornea, pupil, iris, lids) projected through the camera. The renderer
// draws exactly these shapes, and the frame truth is read from them.
#pragma once

#include "eyesim/CameraModel.h"
#include "eyesim/Rig.h"
#include "eyesim/Scenario.h"
#include "eyesim/UserState.h"

namespace eyesim {

// The pinhole projection of one frame geometry (the sensor at a decimation).
struct Projection {
  double focalPix = 1.0;  // Focal length in frame pixels.
  double cx = 0.0;        // Principal point, frame pixels.
  double cy = 0.0;
  int widthPix = 0;  // Frame size.
  int heightPix = 0;
};

Projection makeProjection(const CameraModel& camera, int decimation);

// Fixed dimensions of the eye model, millimetres and degrees.
struct EyeModel {
  double rotationToCorneaMm = 5.3;  // Rotation centre to the cornea's centre of curvature.
  double corneaRadiusMm = 7.8;
  double corneaToPupilMm = 4.2;  // Cornea centre to the apparent pupil plane.
  double irisRadiusMm = 6.0;
  double kappaHorizontalDeg = 5.0;  // Optical axis turned temporally from the line of sight.
  double kappaVerticalDeg = 1.0;
  double lidHalfWidthMm = 14.5;  // Corner to corner / 2.
  double upperLidMm = 4.6;       // Height of the open upper lid above the lid centre.
  double lowerLidMm = 5.6;       // Depth of the lower lid below it.
  double glintRadiusMm = 0.3;    // Apparent size of a light's reflection.
};

struct EyeLayout {
  bool inFront = false;   // The eye lies in front of the camera.
  double scalePix = 0.0;  // Frame pixels per millimetre at the eye.
  double edgePix = 1.0;   // Width of the edge ramp (antialiasing plus defocus).
  Vec3 rotationCentreMm;
  // Pupil and iris: concentric ellipses; (axisCos, axisSin) is the major axis direction.
  Point2 pupil;
  double pupilA = 0.0;
  double pupilB = 0.0;
  double irisA = 0.0;
  double irisB = 0.0;
  double axisCos = 1.0;
  double axisSin = 0.0;
  double pupilRadiusMm = 0.0;
  // Glints ordered by image x.
  Point2 glint[2];
  bool glintOnCornea[2] = {false, false};
  double glintRadiusPix = 0.0;
  // Lids: the opening lies between yc - upper * q(x) and yc + lower * q(x), with
  // q(x) = 1 - ((x - xc) / halfWidth)^2; upper is negative while the lids close past the centre.
  Point2 lidCentre;
  double lidHalfWidth = 0.0;
  double upperPix = 0.0;
  double lowerPix = 0.0;
  double closure = 0.0;

  // Upper and lower lid rows at column x (equal where the lids meet or outside the corners).
  double upperLidY(double x) const;
  double lowerLidY(double x) const;
  // Whether (x, y) lies inside the lid opening.
  bool insideOpening(double x, double y) const;
};

// eye: kImageLeftEye or kImageRightEye.
EyeLayout layoutEye(const Rig& rig, const CameraModel& camera, const Projection& projection,
                    const Appearance& look, const UserState& user, int eye,
                    const EyeModel& model = EyeModel());

// The projection of a world point into frame pixels; false when it lies behind the camera.
bool projectPoint(const Rig& rig, const Projection& projection, Vec3 p, Point2* out,
                  double* depthMm = nullptr);

}  // namespace eyesim
