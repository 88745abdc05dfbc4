// Where the eyes rest during a calibration target's collection: the frames since the eyes last
// came to rest, that is since they stayed within a small radius of one place. A look that moves
// on (a few frames in a row away from that place) starts a new rest, and the frames of the old
// one no longer count: a user who comes late to a target is measured where they ended up, not on
// their way there or at the previous target.
#pragma once

#include <optional>
#include <vector>

#include "EyeFit.h"

namespace sondrel2 {

class EyeRest {
 public:
  // `radius`: how far, in eye-vector units, an eye may stray from the mean of its rest and still
  // rest there. `framesToMoveOn`: frames in a row away from the rest that end it (a single bad
  // measurement does not).
  EyeRest(double radius, int framesToMoveOn);

  // One frame at `timeMs`: each eye's vector, or nothing where the eye was not found. A frame
  // without either eye belongs to the rest as it stands (a blink ends no rest).
  void add(double timeMs, std::optional<Vec2> left, std::optional<Vec2> right);

  // Whether the eyes have come to rest at all, and since when (the first frame of the rest).
  bool resting() const { return startMs_.has_value(); }
  double sinceMs() const { return startMs_.value_or(0.0); }
  // Frames of the rest, with or without eyes, and each eye's vectors in it (0 left, 1 right).
  int frames() const { return frames_; }
  const std::vector<Vec2>& vectors(int eye) const { return vectors_[eye]; }
  // How often the eyes moved on to another rest.
  int moves() const { return moves_; }

 private:
  struct Frame {
    double timeMs;
    std::optional<Vec2> eye[2];
  };
  bool near(const Frame& frame) const;
  void join(const Frame& frame);
  void restartAt(const Frame& frame);

  double radius_;
  int framesToMoveOn_;
  std::optional<double> startMs_;
  int frames_ = 0;
  std::vector<Vec2> vectors_[2];
  Vec2 sum_[2];
  // Frames in a row away from the rest.
  std::vector<Frame> away_;
  int moves_ = 0;
};

}  // namespace sondrel2
