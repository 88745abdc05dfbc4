// An image processor and a click engine that do nothing, for running the frame thread on a
// camera alone (the camera tests and the frame thread's benchmark): no eye is ever found, the eyes
// are always open and no dwell completes. With them the frame thread still grabs, counts, paces and
// hands every frame to the window on top.
#pragma once

#include "FrameThreadLinks.h"

namespace vistrel {

class NoImageProcessing : public FrameProcessor {
 public:
  void ProcessFrame() override {}
  void MarkEyesNotFound() override {}
  void HoldPreviousGazePoint() override {}
  void TakeFoundCounters(std::int32_t& left, std::int32_t& right) override { left = right = 0; }
  void FillResults(FrameReport&) const override {}
};

class NoFrameClicks : public FrameClickEngine {
 public:
  std::int32_t UpdateBlinkState(std::int32_t) override { return 0; }
  bool UpdateDwellClick() override { return false; }
  void FillResults(FrameReport&) const override {}
};

}  // namespace vistrel
