// The distance value the main dialog shows: how much each eye's glint distance has changed
// since a reference (the mean during the last calibration, or the distance at the sharpest
// focus seen), weighted by the eyes' found rates. 10000.0 marks an absent value.
#pragma once

namespace vistrel {

class EyeChannel;

class DistanceEstimator {
 public:
  static constexpr double kAbsent = 10000.0;

  struct Inputs {
    bool calibrationActive = false;
    double leftFocus = 0.0;
    double rightFocus = 0.0;
    double leftFoundRate = 0.0;
    double rightFoundRate = 0.0;
  };

  void Update(const Inputs& in, const EyeChannel& first, const EyeChannel& second);

  double distance() const { return distance_; }
  double leftDelta() const { return leftDelta_; }
  double rightDelta() const { return rightDelta_; }
  double leftReference() const { return leftReference_; }
  double rightReference() const { return rightReference_; }

 private:
  double leftReference_ = 0.0;
  double rightReference_ = 0.0;
  double leftReferenceFocus_ = 0.0;
  double rightReferenceFocus_ = 0.0;
  double leftSum_ = 0.0;
  double rightSum_ = 0.0;
  int leftCount_ = 0;
  int rightCount_ = 0;
  bool wasActive_ = false;
  double leftDelta_ = kAbsent;
  double rightDelta_ = kAbsent;
  double distance_ = kAbsent;
};

}  // namespace vistrel
