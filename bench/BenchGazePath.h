// For the benchmarks: the tracker's way from a camera frame to the frame's click decision, put
// together as the tracker puts it (image processor, frame results with gaze smoothing, click
// engine, the frame thread's links to the processing and the clicks), with eye control on, on
// frames the caller hands to `still`, mapped by the linear calibration; the output lines are the
// caller's. TrackingOptions are the live options the benchmarks track with.
#pragma once

#include "CImageProc.h"
#include "CameraLink.h"
#include "ClickEngine.h"
#include "EyesimFrames.h"
#include "FeatureFlags.h"
#include "FrameClicks.h"
#include "FrameImageProcessor.h"
#include "FrameResults.h"
#include "GazeLinkFakes.h"
#include "LinearCalibration.h"
#include "LiveOptions.h"
#include "ProcessClock.h"

namespace vistrel::bench {

struct BenchGazePath {
  BenchGazePath(ProcessClock& clock, OutputLinePort& lines, int widthPix, int heightPix)
      : processor(clock, still, link),
        results(calibration, lines, "."),
        engine(
            results.gaze().ring(), [](double mm) { return mm * 4.5; },
            [](double mm) { return mm * 4.75; }),
        processing(processor, results, FeatureFlags{}, false),
        clicks(
            engine, results.gaze(), processing, FeatureFlags{}, [&clock] { return clock.NowMs(); },
            [] { return true; }) {
    const eyesim::CameraModel camera = EyesimCamera(widthPix, heightPix);
    processor.SetFieldOfView(camera.fieldOfViewXMm(), camera.fieldOfViewYMm());
    processor.Init(widthPix, heightPix);
    processor.SetFrameOutputs(&results);
  }
  BenchGazePath(const BenchGazePath&) = delete;
  BenchGazePath& operator=(const BenchGazePath&) = delete;

  static LiveOptions TrackingOptions() {
    LiveOptions options{};
    options.processing.Processing_SmoothingFactor = 5;
    options.processing.Processing_EyesToProcess = 2;
    options.processing.Processing_MaxProcessTime = 50;
    options.CustomParams_TrackingMoveThresholdPer = 4.0;
    options.clicking.Blink_PrimaryTime = 5;
    options.clicking.Blink_SecondaryTime = 10;
    options.clicking.Blink_CancelTime = 10;
    options.clicking.Dwell_BoxSize = 10;
    options.clicking.Dwell_Time = 10;
    return options;
  }

  StillFrameCamera still;
  LinearCalibration link;
  test::FixedValidityCalibration calibration{true, true};
  CImageProc processor;
  FrameResults results;
  ClickEngine engine;
  FrameImageProcessor processing;
  FrameClicks clicks;
};

}  // namespace vistrel::bench
