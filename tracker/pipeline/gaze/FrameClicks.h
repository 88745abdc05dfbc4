// The frame thread's blink and dwell clicks: the tracker's click engine seen through the frame
// thread's FrameClickEngine link. The blink state follows the eyes the image processing found
// this pass; the dwell detector watches the smoothed gaze point while eye control is on.
//
// Ownership: uses the engine, the gaze history and the image processing given to it, which
// must outlive it.
// Threads: frame thread only, or the user-interface thread while the frame thread is parked;
// SetCalibrationScreenOpen from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "ClickEngine.h"
#include "FeatureFlags.h"
#include "FrameImageProcessor.h"
#include "FrameThreadLinks.h"
#include "GazeHistory.h"

namespace vistrel {

// The click engine's options from the live options block and the feature flags.
ClickEngineOptions MakeClickEngineOptions(const LiveOptions& options, const FeatureFlags& flags);

class FrameClicks final : public FrameClickEngine {
 public:
  using Clock = std::function<double()>;
  using Switch = std::function<bool()>;

  // nowMs: the tracker's clock. eyeControl: the main dialog's "Enable Eye Control" check box
  // as the frame thread knows it (empty: off).
  FrameClicks(ClickEngine& engine, const GazeHistory& gaze, const FrameImageProcessor& eyes,
              FeatureFlags flags, Clock nowMs, Switch eyeControl)
      : engine_(engine),
        gaze_(gaze),
        eyes_(eyes),
        flags_(flags),
        nowMs_(std::move(nowMs)),
        eyeControl_(std::move(eyeControl)) {}

  // The calibration target screen is shown: no dwell completes.
  void SetCalibrationScreenOpen(bool open) { calibrationScreenOpen_.store(open); }

  void UseOptions(const LiveOptions& options) override;
  std::int32_t UpdateBlinkState(std::int32_t blinkState) override;
  bool UpdateDwellClick() override;
  void FillResults(FrameReport& report) const override;

 private:
  ClickEngine& engine_;
  const GazeHistory& gaze_;
  const FrameImageProcessor& eyes_;
  FeatureFlags flags_;
  Clock nowMs_;
  Switch eyeControl_;
  std::atomic<bool> calibrationScreenOpen_{false};
};

}  // namespace vistrel
