// The distance estimate from the glint distances.
#include "DistanceEstimator.h"

#include "EyeChannel.h"

namespace vistrel {

// Each call handles one frame in order: sampling during calibration, fixing the reference when
// calibration ends, re-anchoring on a sharper focus, then the per-side deltas and their weighted
// mean.
void DistanceEstimator::Update(const Inputs& in, const EyeChannel& first,
                               const EyeChannel& second) {
  const EyeChannel* channels[2] = {&first, &second};
  if (in.calibrationActive) {
    // The sums restart only on the first frame of a calibration, so the mean covers that
    // calibration's frames alone.
    if (!wasActive_) {
      leftSum_ = rightSum_ = 0.0;
      leftCount_ = rightCount_ = 0;
    }
    for (const EyeChannel* c : channels) {
      // Only found channels are sampled, and a channel of any side other than left is summed as
      // right.
      if (c->track.state != kEyeFound) continue;
      if (c->track.side == kLeftEye) {
        leftSum_ += c->result.glintDistancePix;
        ++leftCount_;
      } else {
        rightSum_ += c->result.glintDistancePix;
        ++rightCount_;
      }
    }
  } else if (wasActive_) {
    // A side without samples of the calibration keeps its reference.
    if (leftCount_ > 0) {
      // This runs on the first frame after calibration ends: for example, samples 48 and 52 give a
      // reference of 50, with that frame's focus as the reference focus.
      leftReference_ = leftSum_ / leftCount_;
      leftReferenceFocus_ = in.leftFocus;
    }
    if (rightCount_ > 0) {
      rightReference_ = rightSum_ / rightCount_;
      rightReferenceFocus_ = in.rightFocus;
    }
  }
  // Stored after both branches, so the end of a calibration is seen on exactly one frame.
  wasActive_ = in.calibrationActive;

  // A sharper image than at the reference re-anchors it (side 0 left, any other side right).
  const bool reanchorLeft = leftReferenceFocus_ < in.leftFocus;
  const bool reanchorRight = rightReferenceFocus_ < in.rightFocus;
  // Reference focus starts at 0, so the first found frame with a positive focus sets the
  // reference; after that only a strictly higher focus replaces it.
  for (const EyeChannel* c : channels) {
    if (c->track.state != kEyeFound) continue;
    if (c->track.side == kLeftEye && reanchorLeft) {
      leftReference_ = c->result.glintDistancePix;
      leftReferenceFocus_ = in.leftFocus;
    } else if (c->track.side != kLeftEye && reanchorRight) {
      rightReference_ = c->result.glintDistancePix;
      rightReferenceFocus_ = in.rightFocus;
    }
  }

  for (const EyeChannel* c : channels) {
    if (c->track.state != kEyeFound) continue;
    const double reference = c->track.side == kLeftEye ? leftReference_ : rightReference_;
    // A zero reference means none has been set, which gives kAbsent. Otherwise a distance of 52
    // against a reference of 50 gives (52 - 50) * -20 = -40.
    const double delta =
        reference != 0.0 ? (c->result.glintDistancePix - reference) * -20.0 : kAbsent;
    (c->track.side == kLeftEye ? leftDelta_ : rightDelta_) = delta;
  }

  // A side whose delta was not set this frame keeps its last delta and still counts with its found
  // rate.
  const double leftWeight = leftDelta_ == kAbsent ? 0.0 : in.leftFoundRate;
  const double rightWeight = rightDelta_ == kAbsent ? 0.0 : in.rightFoundRate;
  if (leftWeight != 0.0 || rightWeight != 0.0) {
    // For example, left -40 at rate 1.0 and right -20 at rate 0.5 give (-40 - 10) / 1.5 ≈ -33.3.
    distance_ = (leftDelta_ * leftWeight + rightDelta_ * rightWeight) / (leftWeight + rightWeight);
  } else {
    // Both weights are zero, so there is nothing to average and no division is made.
    distance_ = kAbsent;
  }
}

}  // namespace vistrel
