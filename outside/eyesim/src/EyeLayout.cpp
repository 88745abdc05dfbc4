// The physical eye model: each eye rotates about its centre so that its line of sight meets the
// gaze point on the screen; the optical axis differs from it by the angle kappa. The cornea is
// a sphere whose reflections of the two lights are the glints (the point where the surface
// normal bisects the directions to the light and to the camera); the pupil and iris are disks
// in a plane behind the cornea, seen as ellipses. The lids are fixed to the head and follow
// the eye's elevation a little.
#include "EyeLayout.h"

#include <algorithm>
#include <cmath>

#include "eyesim/FrameTruth.h"

namespace eyesim {

Projection makeProjection(const CameraModel& camera, int decimation) {
  Projection p;
  p.widthPix = camera.widthPix / decimation;
  p.heightPix = camera.heightPix / decimation;
  p.focalPix = camera.focalLengthPix() / decimation;
  p.cx = (p.widthPix - 1) / 2.0;
  p.cy = (p.heightPix - 1) / 2.0;
  return p;
}

bool projectPoint(const Rig& rig, const Projection& projection, Vec3 p, Point2* out,
                  double* depthMm) {
  const Vec3 q = p - rig.cameraMm;
  const double z = dot(q, rig.axis);
  if (depthMm != nullptr) *depthMm = z;
  if (z <= 1.0) return false;
  out->x = projection.cx + projection.focalPix * dot(q, rig.right) / z;
  out->y = projection.cy + projection.focalPix * dot(q, rig.down) / z;
  return true;
}

double EyeLayout::upperLidY(double x) const {
  const double u = (x - lidCentre.x) / lidHalfWidth;
  const double q = std::max(0.0, 1.0 - u * u);
  return lidCentre.y - upperPix * q;
}

double EyeLayout::lowerLidY(double x) const {
  const double u = (x - lidCentre.x) / lidHalfWidth;
  const double q = std::max(0.0, 1.0 - u * u);
  return lidCentre.y + lowerPix * q;
}

bool EyeLayout::insideOpening(double x, double y) const {
  return y > upperLidY(x) && y < lowerLidY(x);
}

namespace {

// Direction angles: yaw toward +x, pitch toward +y, both from the direction toward the screen.
Vec3 fromAngles(double yaw, double pitch) {
  return {std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch)};
}

}  // namespace

EyeLayout layoutEye(const Rig& rig, const CameraModel& camera, const Projection& projection,
                    const Appearance& look, const UserState& user, int eye, const EyeModel& model) {
  EyeLayout e;
  // The image's left eye is the user's right eye, which lies toward the screen's right (+x).
  const double side = eye == kImageLeftEye ? 1.0 : -1.0;
  const Vec3 mid = rig.eyesMidMm + user.headOffsetMm;
  const Vec3 centre = mid + Vec3{side * rig.ipdMm / 2.0, 0.0, 0.0};
  e.rotationCentreMm = centre;

  double depth = 0.0;
  Point2 centrePix;
  if (!projectPoint(rig, projection, centre, &centrePix, &depth)) return e;
  e.inFront = true;
  e.scalePix = projection.focalPix / depth;

  // Line of sight to the gaze point, then the optical axis.
  const Vec3 target = rig.screenPointMm(user.gazePix.x, user.gazePix.y);
  const Vec3 sight = normalized(target - centre);
  const double yaw = std::atan2(sight.x, -sight.z);
  const double pitch = std::atan2(sight.y, std::hypot(sight.x, sight.z));
  const Vec3 g = fromAngles(yaw + side * degToRad(model.kappaHorizontalDeg),
                            pitch + degToRad(model.kappaVerticalDeg));

  const Vec3 cornea = centre + g * model.rotationToCorneaMm;
  const Vec3 pupil = cornea + g * model.corneaToPupilMm;
  double pupilDepth = depth;
  projectPoint(rig, projection, pupil, &e.pupil, &pupilDepth);
  const double pupilScale = projection.focalPix / pupilDepth;

  // The pupil disk seen at an angle: its minor axis lies along the image direction of the
  // optical axis' tilt away from the line of view.
  const Vec3 view = normalized(rig.cameraMm - pupil);
  const double cosTilt = std::clamp(std::abs(dot(g, view)), 0.05, 1.0);
  const Vec3 tilt = g - view * dot(g, view);
  const double tr = dot(tilt, rig.right);
  const double td = dot(tilt, rig.down);
  const double tiltLen = std::hypot(tr, td);
  if (tiltLen > 1e-9) {
    // Major axis is perpendicular to the tilt direction.
    e.axisCos = -td / tiltLen;
    e.axisSin = tr / tiltLen;
  }
  e.pupilRadiusMm = user.pupilRadiusMm;
  e.pupilA = user.pupilRadiusMm * pupilScale;
  e.pupilB = e.pupilA * cosTilt;
  e.irisA = model.irisRadiusMm * pupilScale;
  e.irisB = e.irisA * cosTilt;

  // Glints: reflections of the two lights on the corneal sphere.
  for (int i = 0; i < 2; ++i) {
    const Vec3 toLight = normalized(rig.lightsMm[i] - cornea);
    const Vec3 toCamera = normalized(rig.cameraMm - cornea);
    const Vec3 normal = normalized(toLight + toCamera);
    projectPoint(rig, projection, cornea + normal * model.corneaRadiusMm, &e.glint[i]);
  }
  if (e.glint[1].x < e.glint[0].x) std::swap(e.glint[0], e.glint[1]);
  for (int i = 0; i < 2; ++i) {
    const double dx = e.glint[i].x - e.pupil.x;
    const double dy = e.glint[i].y - e.pupil.y;
    const double u = dx * e.axisCos + dy * e.axisSin;
    const double v = -dx * e.axisSin + dy * e.axisCos;
    e.glintOnCornea[i] = (u * u) / (e.irisA * e.irisA) + (v * v) / (e.irisB * e.irisB) < 0.92;
  }
  e.glintRadiusPix = model.glintRadiusMm * pupilScale;

  // Defocus: blur circle of the lens at this depth, plus the scenario's own blur.
  const double f = camera.focalLengthMm;
  const double focus = camera.workingDistanceMm;
  const double blurMm = (f / camera.fNumber) * (f / (focus - f)) * std::abs(depth - focus) / depth;
  const double defocusPix =
      blurMm / camera.pixelPitchMm * (projection.focalPix / camera.focalLengthPix());
  e.edgePix = std::sqrt(1.0 + defocusPix * defocusPix + look.blurPix * look.blurPix);

  // Lids: fixed to the head in front of the eye; the upper lid rises when the eye looks up.
  projectPoint(rig, projection, centre + Vec3{0.0, 0.4, -11.0}, &e.lidCentre);
  const double elevation = -(pitch + degToRad(model.kappaVerticalDeg));  // Up is positive.
  const double upper = model.upperLidMm + 7.0 * std::sin(elevation);
  const double lower = model.lowerLidMm - 3.0 * std::sin(elevation);
  const double closure = std::clamp(user.lidClosure[eye], 0.0, 1.0);
  e.closure = closure;
  const double lowerNow = lower * (1.0 - 0.2 * closure);
  e.lidHalfWidth = model.lidHalfWidthMm * e.scalePix;
  e.lowerPix = lowerNow * e.scalePix;
  e.upperPix = (upper * (1.0 - closure) - lowerNow * closure) * e.scalePix;

  // An eye whose image lies absurdly far off the frame (or a state that is not a number) is
  // treated like one behind the camera: nothing is drawn for it.
  constexpr double kFar = 1e6;
  const double checks[] = {e.pupil.x,    e.pupil.y,    e.lidCentre.x, e.lidCentre.y,  e.glint[0].x,
                           e.glint[0].y, e.glint[1].x, e.glint[1].y,  e.lidHalfWidth, e.upperPix,
                           e.lowerPix,   e.pupilA,     e.irisA,       e.edgePix};
  for (double v : checks) {
    if (!std::isfinite(v) || std::abs(v) > kFar) e.inFront = false;
  }
  return e;
}

}  // namespace eyesim
