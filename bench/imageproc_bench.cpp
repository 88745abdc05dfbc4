// Time the tracker's image processor takes for one camera frame of eyesim's simulated user, at
// 640 x 480 and 1280 x 1024: while both eyes are tracked, on the frame after both were lost
// (the whole-image search finds the first eye, the pupil search takes it), and while the eyes
// stay closed (the whole-image search finds nothing). The camera layer paces for 500 frames a
// second, so a frame has 2 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "CImageProc.h"
#include "eyesim/Simulator.h"

namespace {

using vistrel::CImageProc;

constexpr double kPeriodMs = 2.0;  // 500 frames a second
constexpr double kClockBaseMs = 1'000'000.0;

// Frames of a scenario, rendered once before timing.
struct Recording {
  eyesim::CameraModel camera;
  std::vector<std::vector<std::uint8_t>> frames;
};

Recording Record(const char* scenarioText, int width, int height, int count, double startMs,
                 double stepMs) {
  Recording r;
  r.camera.widthPix = width;
  r.camera.heightPix = height;
  eyesim::Scenario scenario = *eyesim::parseScenario(scenarioText, "bench").scenario;
  scenario.screen = eyesim::Screen{};
  eyesim::Simulator sim(scenario, r.camera, false);
  for (int i = 0; i < count; ++i) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * height);
    const double t = startMs + i * stepMs;
    sim.render(t, t, i, 1, {}, 1.0, pixels.data(), width);
    r.frames.push_back(std::move(pixels));
  }
  return r;
}

// A processor set up for a recording's camera, fed its frames in turn.
class Player {
 public:
  explicit Player(const Recording& r) : r_(r) {
    processor_ = std::make_unique<CImageProc>(clock_, camera_, calibration_);
    processor_->SetFieldOfView(r.camera.fieldOfViewXMm(), r.camera.fieldOfViewYMm());
    processor_->Init(r.camera.widthPix, r.camera.heightPix);
  }
  void Next() {
    const std::vector<std::uint8_t>& f = r_.frames[index_++ % r_.frames.size()];
    clock_.AdvanceMs(kPeriodMs);
    camera_.SetFrame(vistrel::PackedImage(f.data(), r_.camera.widthPix, r_.camera.heightPix),
                     clock_.NowMs());
    processor_->ProcessFrame();
  }
  CImageProc& processor() { return *processor_; }

 private:
  const Recording& r_;
  vistrel::ManualProcessClock clock_{kClockBaseMs};
  vistrel::StillFrameCamera camera_;
  vistrel::NullCalibrationLink calibration_;
  std::unique_ptr<CImageProc> processor_;
  std::size_t index_ = 0;
};

const char* const kTour =
    "noise 2\nfixate 50% 50% 300\npursuit 10% 10% 400\npursuit 90% 20% 400\n"
    "pursuit 80% 90% 400\n";

void BM_TrackedFrame(benchmark::State& state) {
  const Recording r = Record(kTour, state.range(0), state.range(1), 200, 0.0, 7.5);
  Player player(r);
  for (int i = 0; i < 5; ++i) player.Next();
  int found = 0;
  for (auto _ : state) {
    player.Next();
    found += player.processor().trackingState() == vistrel::kTrackingFound;
  }
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrackedFrame)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);

void BM_FrameAfterALoss(benchmark::State& state) {
  const Recording r = Record(kTour, state.range(0), state.range(1), 20, 0.0, 60.0);
  int found = 0;
  std::size_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Player player(r);  // both eyes lost
    for (std::size_t k = 0; k < i % r.frames.size(); ++k) player.Next();
    state.ResumeTiming();
    player.Next();
    found += player.processor().channel(0).track.state == vistrel::kEyeFound;
    ++i;
  }
  state.counters["found"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameAfterALoss)->Args({640, 480})->Args({1280, 1024})->Unit(benchmark::kMicrosecond);

void BM_LostFrameEyesClosed(benchmark::State& state) {
  const Recording r = Record("fixate 50% 50% 9000\nblink 0 8000\n", state.range(0), state.range(1),
                             10, 500.0, 10.0);
  Player player(r);
  for (auto _ : state) player.Next();
  state.counters["lost"] = player.processor().trackingState() == vistrel::kTrackingLost;
}
BENCHMARK(BM_LostFrameEyesClosed)
    ->Args({640, 480})
    ->Args({1280, 1024})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
