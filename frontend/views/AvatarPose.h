// Where the live view's avatar stands, how far it turns and how large it is, from the pupils in
// the view; and how much it blurs with the camera's focus. The eye distance and the head angle
// are kept from frame to frame (an implausible measure keeps the last good one), so a frame with
// one eye still places the face. Pure functions over the kept state; GUI thread.
#pragma once

#include <QPointF>
#include <optional>

namespace ravix {

// What both live views keep across frames for the program's life (one copy for the program).
struct HeadPoseMemory {
  double eyeDistance = 200.0;   // view units between the pupils, the last plausible one
  double headAngleRad = 0.0;    // the last plausible tilt of the line between the pupils
  float lastFrameScale = 0.0f;  // the frame scale of the last eye data
};

// The one copy that the live views share; reset by resetSharedHeadPoseMemory() at the start of
// every pass of the restart loop.
HeadPoseMemory& sharedHeadPoseMemory();
void resetSharedHeadPoseMemory();

// Eye distances within (10, 2000) view units and head angles within (-0.25, 0.25) radians are
// taken; others keep the kept value.
inline constexpr double kMinEyeDistance = 10.0;
inline constexpr double kMaxEyeDistance = 2000.0;
inline constexpr double kMaxHeadAngleRad = 0.25;
// The avatar picture's distance between its pupils, in picture pixels: eye distance / this is
// the avatar's scale.
inline constexpr double kAvatarEyeDistancePix = 290.0;

struct AvatarPose {
  std::optional<QPointF> position;    // the point between the avatar's eyes; nothing: stays
  std::optional<double> rotationDeg;  // only when both eyes were found
  std::optional<double> scale;        // only when both eyes were found
};

// Both pupils: the midpoint, the measured distance and tilt (each kept when implausible),
// rotation -(head angle) in degrees and scale eye distance / 290. One pupil: the position half
// the kept eye distance to the side of it, along the kept head angle. None: no change.
AvatarPose avatarPoseFor(std::optional<QPointF> left, std::optional<QPointF> right,
                         HeadPoseMemory& memory);

// The avatar's blur for a focus value: `maximumFocus` grows to the largest focus seen; the
// radius is maximumFocus - focus when that is above 3, else 2. A focus that is not a number
// changes nothing and gives 2.
double avatarBlurRadius(float focus, float& maximumFocus);

}  // namespace ravix
