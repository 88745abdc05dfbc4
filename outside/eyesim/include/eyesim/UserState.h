// What the simulated user does at one instant: where the eyes look, where the head is, how far
// each eye's lids are closed and how wide the pupils are. A scenario (or the control channel)
// produces it; the renderer turns it into an image.
#pragma once

#include "eyesim/Geometry.h"

namespace eyesim {

struct UserState {
  Point2 gazePix{640.0, 512.0};  // Point on the screen the eyes fixate, screen pixels.
  Vec3 headOffsetMm;             // Eyes' midpoint relative to its set-up position, world frame.
  double lidClosure[2] = {0.0, 0.0};  // Per eye (FrameTruth's order): 0 open .. 1 closed.
  double pupilRadiusMm = 2.5;         // Radius of the (apparent) pupil of both eyes.
};

}  // namespace eyesim
