// Time the tracker's image processor takes for one camera frame of eyesim's simulated user, one
// table row per image size from 640 x 480 to 2592 x 1944 (same pixel density, so the eyes cover
// the same number of pixels at every size):
//   BM_TrackedFrame        a frame while both eyes are tracked;
//   BM_WholeImageSearch    the whole-image eye search alone, on a frame with both eyes open;
//   BM_FrameAfterALoss     the first frame a processor sees with both eyes lost (the search, then
//                          the pupil search at its hit); each timed frame goes to a processor
//                          that has seen no frame, so no tracked frame is timed;
//   BM_EyesClosedFrame     a frame while the eyes stay closed (the search finds nothing).
// The camera layer paces for 500 frames a second, so a frame has 2 ms. Counters say what the
// frames found, so a figure can be read against what was done.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "CImageProc.h"
#include "FindEyesInImage.h"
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

vistrel::ImageView ImageOf(const Recording& r, std::size_t index) {
  return vistrel::PackedImage(r.frames[index % r.frames.size()].data(), r.camera.widthPix,
                              r.camera.heightPix);
}

// A processor set up for a recording's camera, fed its frames in turn.
class Player {
 public:
  explicit Player(const Recording& r) : r_(r) {
    processor_ = std::make_unique<CImageProc>(clock_, camera_, calibration_);
    processor_->SetFieldOfView(r.camera.fieldOfViewXMm(), r.camera.fieldOfViewYMm());
    processor_->Init(r.camera.widthPix, r.camera.heightPix);
  }
  // Hands the next frame to the processor without processing it.
  void Load() {
    clock_.AdvanceMs(kPeriodMs);
    camera_.SetFrame(ImageOf(r_, index_++), clock_.NowMs());
  }
  void Next() {
    Load();
    processor_->ProcessFrame();
  }
  CImageProc& processor() { return *processor_; }
  int EyesFound() const {
    return (processor_->channel(0).track.state == vistrel::kEyeFound) +
           (processor_->channel(1).track.state == vistrel::kEyeFound);
  }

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
const char* const kEyesClosed = "fixate 50% 50% 9000\nblink 0 8000\n";

void ImageSizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})
      ->Args({1280, 960})
      ->Args({1280, 1024})
      ->Args({2048, 1536})
      ->Args({2592, 1944})
      ->ArgNames({"width", "height"})
      ->Unit(benchmark::kMicrosecond);
}

void BM_TrackedFrame(benchmark::State& state) {
  const Recording r = Record(kTour, state.range(0), state.range(1), 200, 0.0, 7.5);
  Player player(r);
  for (int i = 0; i < 5; ++i) player.Next();
  int eyes = 0;
  for (auto _ : state) {
    player.Next();
    eyes += player.EyesFound();
  }
  state.counters["eyes_found"] = benchmark::Counter(eyes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TrackedFrame)->Apply(ImageSizes);

void BM_WholeImageSearch(benchmark::State& state) {
  const Recording r = Record(kTour, state.range(0), state.range(1), 20, 0.0, 60.0);
  const vistrel::ImageScales scales = vistrel::ImageScales::FromFieldOfView(
      r.camera.widthPix, r.camera.heightPix, r.camera.fieldOfViewXMm(), r.camera.fieldOfViewYMm());
  vistrel::EyeSearchScratch scratch;
  std::size_t index = 0;
  int hits = 0;
  for (auto _ : state) {
    vistrel::EyeSearchHit hit;
    hits += vistrel::FindEyesInImage(ImageOf(r, index++), scales, hit, scratch);
    benchmark::DoNotOptimize(hit);
  }
  state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeImageSearch)->Apply(ImageSizes);

// Each timed frame is the first frame of a new processor: both eyes are lost when it arrives.
// Setting the processor up is not timed (manual time around ProcessFrame alone).
void BM_FrameAfterALoss(benchmark::State& state) {
  const Recording r = Record(kTour, state.range(0), state.range(1), 20, 0.0, 60.0);
  std::size_t index = 0;
  int eyes = 0;
  for (auto _ : state) {
    Player player(r);
    for (std::size_t k = 0; k <= index % r.frames.size(); ++k) player.Load();
    ++index;
    const auto start = std::chrono::steady_clock::now();
    player.processor().ProcessFrame();
    const auto stop = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
    eyes += player.EyesFound();
  }
  state.counters["eyes_found"] = benchmark::Counter(eyes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameAfterALoss)->Apply(ImageSizes)->UseManualTime();

void BM_EyesClosedFrame(benchmark::State& state) {
  const Recording r = Record(kEyesClosed, state.range(0), state.range(1), 10, 500.0, 10.0);
  Player player(r);
  int eyes = 0;
  for (auto _ : state) {
    player.Next();
    eyes += player.EyesFound();
  }
  state.counters["eyes_found"] = benchmark::Counter(eyes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EyesClosedFrame)->Apply(ImageSizes);

}  // namespace

BENCHMARK_MAIN();
