// The frame thread's image processing: the tracker's image processor with its frame results,
// seen through the frame thread's FrameProcessor link. Each pass adopts the processing options
// of the frame thread's snapshot of the live options block, processes the camera's frame, and
// copies gaze point, tracking state, focus, distance, eye marks and pixel density into the
// frame's report; once a statistics interval the frame thread takes the found counters.
//
// Ownership: uses the processor and the frame results given to it, which must outlive it.
// Threads: frame thread only, or the user-interface thread while the frame thread is parked.
#pragma once

#include <cstdint>

#include "CImageProc.h"
#include "FeatureFlags.h"
#include "FrameResults.h"
#include "FrameThreadLinks.h"

namespace vistrel {

// The image processor's options from the live options block and the feature flags.
ImageProcOptions MakeImageProcOptions(const LiveOptions& options, const FeatureFlags& flags);

class FrameImageProcessor final : public FrameProcessor {
 public:
  // portExpander: the camera is a Sumix camera (device kind 7), whose output lines sit on a
  // port expander.
  FrameImageProcessor(CImageProc& processor, FrameResults& results, FeatureFlags flags,
                      bool portExpander)
      : processor_(processor), results_(results), flags_(flags), portExpander_(portExpander) {}

  void UseOptions(const LiveOptions& options) override;
  void ProcessFrame() override { processor_.ProcessFrame(); }
  void MarkEyesNotFound() override;
  void HoldPreviousGazePoint() override { results_.gaze().HoldPreviousPoint(); }
  void TakeFoundCounters(std::int32_t& left, std::int32_t& right) override;
  void FillResults(FrameReport& report) const override;

  // Whether a channel found the eye of the side (0 left, 1 right) in the current frame.
  bool EyeFound(std::int32_t side) const;

 private:
  CImageProc& processor_;
  FrameResults& results_;
  FeatureFlags flags_;
  bool portExpander_;
};

}  // namespace vistrel
