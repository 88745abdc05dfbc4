// Latency from a camera frame in the tracker's image buffer to the moved X cursor, on eyesim's
// simulated user (1280 x 960, the default camera): the image processor finds the eyes, the frame
// results smooth the gaze into the ring, the frame thread's click link decides the frame's click,
// and the mouse input moves the cursor on the X server (XTest: one request sent at once, on the
// screen size kept from the server's events, not waited for). The hand-over to the main
// dialog's thread is not part of it. Counters: the median frame's processing and cursor move
// (wall time of each step); with frame_cached 1 each frame is read once before its iteration,
// untimed, so the processing reads it from the cache instead of memory. BM_CursorMove is the
// cursor step alone: in a row (server_idle 0), or each move to a server that has gone idle since
// the last one (server_idle 1, as at a frame's move). Run it with a display (tools/with-x11);
// without one the cursor step is skipped with an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "BenchGazePath.h"
#include "DesktopInput.h"
#include "EyesimFrames.h"
#include "GazeLinkFakes.h"

namespace {

using namespace vistrel;

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr double kPeriodMs = 2.0;

using BenchClock = std::chrono::steady_clock;

double MicrosecondsBetween(BenchClock::time_point from, BenchClock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return *middle;
}

void BM_FrameToCursor(benchmark::State& state) {
  DesktopInput desktop;
  if (!desktop.available()) {
    state.SkipWithError("no X display with XTest");
    return;
  }
  MouseInput mouse(desktop);

  const std::vector<std::vector<std::uint8_t>> frames = bench::RenderEyesimFrames(
      kWidth, kHeight, "noise 2\nfixate 30% 40% 200\npursuit 70% 60% 400\n", 100);

  ManualProcessClock clock(1'000'000.0);
  test::SilentOutputLines lines;
  bench::BenchGazePath path(clock, lines, kWidth, kHeight);
  StillFrameCamera& still = path.still;
  FrameImageProcessor& processing = path.processing;
  FrameClicks& clicks = path.clicks;
  const LiveOptions options = bench::BenchGazePath::TrackingOptions();

  std::size_t index = 0;
  int moved = 0;
  std::int32_t blinkState = 0;
  const bool frameCached = state.range(0) != 0;
  std::vector<double> processingUs;
  std::vector<double> moveUs;
  unsigned cachedSum = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t>& frame = frames[index++ % frames.size()];
    if (frameCached) {
      state.PauseTiming();
      for (std::size_t i = 0; i < frame.size(); i += 64) cachedSum += frame[i];
      state.ResumeTiming();
    }
    clock.AdvanceMs(kPeriodMs);
    still.SetFrame(PackedImage(frame.data(), kWidth, kHeight), clock.NowMs());
    processing.UseOptions(options);
    clicks.UseOptions(options);
    const BenchClock::time_point processingStart = BenchClock::now();
    processing.ProcessFrame();
    processingUs.push_back(MicrosecondsBetween(processingStart, BenchClock::now()));
    blinkState = clicks.UpdateBlinkState(blinkState);
    benchmark::DoNotOptimize(clicks.UpdateDwellClick());
    FrameReport report;
    processing.FillResults(report);
    clicks.FillResults(report);
    if (report.frame.trackingState == 2) {
      const BenchClock::time_point moveStart = BenchClock::now();
      mouse.MoveCursorAbsolute(report.frame.gaze, true);
      moveUs.push_back(MicrosecondsBetween(moveStart, BenchClock::now()));
      ++moved;
    }
  }
  benchmark::DoNotOptimize(cachedSum);
  state.counters["moved"] = benchmark::Counter(moved, benchmark::Counter::kAvgIterations);
  state.counters["processing_us"] = Median(std::move(processingUs));
  state.counters["move_us"] = Median(std::move(moveUs));
}

// The cursor step alone: the move from the gaze point to the X server.
void BM_CursorMove(benchmark::State& state) {
  DesktopInput desktop;
  if (!desktop.available()) {
    state.SkipWithError("no X display with XTest");
    return;
  }
  MouseInput mouse(desktop);
  const bool serverIdle = state.range(0) != 0;
  int i = 0;
  for (auto _ : state) {
    if (serverIdle) {
      // Long enough for the server to have handled the last move and gone back to waiting.
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::microseconds(500));
      state.ResumeTiming();
    }
    mouse.MoveCursorAbsolute({100 + (i & 511), 100 + ((i >> 9) & 511)}, true);
    ++i;
  }
}

}  // namespace

BENCHMARK(BM_FrameToCursor)->ArgName("frame_cached")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMove)->ArgName("server_idle")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
