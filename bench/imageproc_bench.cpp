// Time the tracker's image processor takes for one camera frame of eyesim's simulated user, one
// table row per image size from 640 x 480 to 2592 x 1944 (same pixel density, so the eyes cover
// the same number of pixels at every size). Unless a name says otherwise, each frame is first
// copied into one work image, as the tracker's camera layer does, and only what follows is timed:
//   BM_TrackedFrame        a frame while both eyes are tracked;
//   BM_TrackedFrameFromColdMemory  the same with each frame read where it was recorded, 200
//                          frames apart, so neither the cache nor the address translation holds
//                          it: the cost of a frame that comes straight from memory;
//   BM_WholeImageSearch    the whole-image eye search alone, on a frame with both eyes open;
//   BM_FrameAfterALoss     the first frame a processor sees with both eyes lost (the search, the
//                          pupil search at its hit, then the partner's search beside it; the
//                          counter eyes_found is 2 when both were found); each timed frame goes to
//                          a processor that has seen no frame, so no tracked frame is timed;
//   BM_EyesClosedFrame     a frame while the eyes stay closed (the search finds nothing);
//   BM_TrackedOtherFrame   a tracked frame of eyes drawn here, not by eyesim, at 1280 x 960 with
//                          eyesim's camera: one row per look (pupil size, contrast, noise, how
//                          far the upper lid comes down), so the figure is not one of the
//                          renderer the processor was tuned on.
// The camera layer paces for 500 frames a second, so a frame has 2 ms. Counters say what the
// frames found, so a figure can be read against what was done.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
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

// The recording a row asks for. The benchmark library calls a row's function several times
// (to find how many iterations fill the minimum time, and once a repetition), and rendering 200
// frames of 2592 x 1944 takes seconds and a gigabyte: a row renders its frames once, and only
// the last row's recording is kept.
const Recording& RecordingFor(const char* scenarioText, int width, int height, int count,
                              double startMs, double stepMs) {
  struct Key {
    const char* scenarioText;
    int width, height, count;
    double startMs, stepMs;
    bool operator==(const Key&) const = default;
  };
  static std::optional<Key> kept;
  static Recording recording;
  const Key wanted{scenarioText, width, height, count, startMs, stepMs};
  if (kept != wanted) {
    recording = Recording{};  // the old frames go before the new ones are rendered
    kept.reset();
    recording = Record(scenarioText, width, height, count, startMs, stepMs);
    kept = wanted;
  }
  return recording;
}

vistrel::ImageView ImageOf(const Recording& r, std::size_t index) {
  return vistrel::PackedImage(r.frames[index % r.frames.size()].data(), r.camera.widthPix,
                              r.camera.heightPix);
}

// The time of each frame, handed to the benchmark as its iteration time and reported as the
// median (median_us), which a busy machine's preempted frames do not move.
class FrameTimes {
 public:
  explicit FrameTimes(benchmark::State& state) : state_(state) {}
  ~FrameTimes() {
    if (seconds_.empty()) return;
    std::nth_element(seconds_.begin(), seconds_.begin() + seconds_.size() / 2, seconds_.end());
    state_.counters["median_us"] = seconds_[seconds_.size() / 2] * 1e6;
  }
  template <typename Work>
  void Time(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto stop = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(stop - start).count();
    state_.SetIterationTime(seconds);
    seconds_.push_back(seconds);
  }

 private:
  benchmark::State& state_;
  std::vector<double> seconds_;
};

// Where a player's frames are when the processor reads them.
enum class FrameSource {
  kWorkImage,  // copied into one work image, as the tracker's camera layer does
  kRecording,  // read where they were recorded
};

// A processor set up for a recording's camera, fed its frames in turn.
class Player {
 public:
  explicit Player(const Recording& r, FrameSource source = FrameSource::kRecording)
      : r_(r), source_(source) {
    if (source_ == FrameSource::kWorkImage) workImage_.resize(r.frames.front().size());
    processor_ = std::make_unique<CImageProc>(clock_, camera_, calibration_);
    processor_->SetFieldOfView(r.camera.fieldOfViewXMm(), r.camera.fieldOfViewYMm());
    processor_->Init(r.camera.widthPix, r.camera.heightPix);
  }
  // Hands the next frame to the processor without processing it.
  void Load() {
    clock_.AdvanceMs(kPeriodMs);
    vistrel::ImageView frame = ImageOf(r_, index_++);
    if (source_ == FrameSource::kWorkImage) {
      std::memcpy(workImage_.data(), frame.pixels, workImage_.size());
      frame.pixels = workImage_.data();
    }
    camera_.SetFrame(frame, clock_.NowMs());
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
  FrameSource source_;
  std::vector<std::uint8_t> workImage_;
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

// Frames of a recording while both eyes are tracked; only the processing of each frame is timed.
void TimeTrackedFrames(benchmark::State& state, const Recording& r, FrameSource source) {
  Player player(r, source);
  for (int i = 0; i < 5; ++i) player.Next();
  int eyes = 0;
  FrameTimes times(state);
  for (auto _ : state) {
    player.Load();
    times.Time([&] { player.processor().ProcessFrame(); });
    eyes += player.EyesFound();
  }
  state.counters["eyes_found"] = benchmark::Counter(eyes, benchmark::Counter::kAvgIterations);
}

// The tour's frames.
void TimeTrackedFrames(benchmark::State& state, FrameSource source) {
  TimeTrackedFrames(state, RecordingFor(kTour, state.range(0), state.range(1), 200, 0.0, 7.5),
                    source);
}

void BM_TrackedFrame(benchmark::State& state) { TimeTrackedFrames(state, FrameSource::kWorkImage); }
BENCHMARK(BM_TrackedFrame)->Apply(ImageSizes)->UseManualTime();

void BM_TrackedFrameFromColdMemory(benchmark::State& state) {
  TimeTrackedFrames(state, FrameSource::kRecording);
}
BENCHMARK(BM_TrackedFrameFromColdMemory)->Apply(ImageSizes)->UseManualTime();

void BM_WholeImageSearch(benchmark::State& state) {
  const Recording& r = RecordingFor(kTour, state.range(0), state.range(1), 20, 0.0, 60.0);
  const vistrel::ImageScales scales = vistrel::ImageScales::FromFieldOfView(
      r.camera.widthPix, r.camera.heightPix, r.camera.fieldOfViewXMm(), r.camera.fieldOfViewYMm());
  vistrel::EyeSearchScratch scratch;
  std::vector<std::uint8_t> workImage(r.frames.front().size());
  std::size_t index = 0;
  int hits = 0;
  FrameTimes times(state);
  for (auto _ : state) {
    vistrel::ImageView frame = ImageOf(r, index++);
    std::memcpy(workImage.data(), frame.pixels, workImage.size());
    frame.pixels = workImage.data();
    times.Time([&] {
      vistrel::EyeSearchHit hit;
      hits += vistrel::FindEyesInImage(frame, scales, hit, scratch);
      benchmark::DoNotOptimize(hit);
    });
  }
  state.counters["hits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WholeImageSearch)->Apply(ImageSizes)->UseManualTime();

// Each timed frame is the first frame of a new processor: both eyes are lost when it arrives.
// Setting the processor up is not timed (manual time around ProcessFrame alone).
void BM_FrameAfterALoss(benchmark::State& state) {
  const Recording& r = RecordingFor(kTour, state.range(0), state.range(1), 20, 0.0, 60.0);
  std::size_t index = 0;
  int eyes = 0;
  FrameTimes times(state);
  for (auto _ : state) {
    Player player(r, FrameSource::kWorkImage);
    for (std::size_t k = 0; k <= index % r.frames.size(); ++k) player.Load();
    ++index;
    times.Time([&] { player.processor().ProcessFrame(); });
    eyes += player.EyesFound();
  }
  state.counters["eyes_found"] = benchmark::Counter(eyes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameAfterALoss)->Apply(ImageSizes)->UseManualTime();

// Eyes drawn without eyesim: a skin background with a soft gradient, per eye an iris, a pupil
// of the row's size and contrast, two glints below its centre, an upper lid that covers the
// row's share of the pupil, and the row's noise; both eyes drift over the frames.
struct OtherLook {
  double pupilRadiusMm;
  int pupilGrey;  // the iris is 110, the skin about 160
  double noiseSigma;
  double lidCover;  // share of the pupil's height under the upper lid
};

const OtherLook kOtherLooks[] = {
    {1.4, 40, 2.0, 0.0},  // small pupil
    {3.6, 25, 2.0, 0.0},  // large pupil
    {2.5, 60, 3.0, 0.0},  // weak contrast
    {2.5, 30, 8.0, 0.0},  // strong noise
    {2.5, 35, 2.0, 0.1},  // lid over a tenth of the pupil
};

Recording DrawOtherEyes(const OtherLook& look, int width, int height, int count) {
  Recording r;
  r.camera.widthPix = width;
  r.camera.heightPix = height;
  const double dx = width / r.camera.fieldOfViewXMm();
  const double dy = height / r.camera.fieldOfViewYMm();
  std::mt19937 random(17);
  std::normal_distribution<double> noise(0.0, look.noiseSigma);
  for (int f = 0; f < count; ++f) {
    std::vector<std::uint8_t> pixels(std::size_t(width) * height);
    const double driftX = 6.0 * dx * std::sin(f * 0.05);
    const double driftY = 3.0 * dy * std::cos(f * 0.04);
    struct Eye {
      double x, y;
    } eyes[2] = {{width / 2 - 31.0 * dx + driftX, height / 2 + driftY},
                 {width / 2 + 31.0 * dx + driftX, height / 2 + driftY}};
    const double pupil = look.pupilRadiusMm;
    const double iris = 6.0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        double grey = 150.0 + 20.0 * x / width;
        for (const Eye& e : eyes) {
          const double ex = (x - e.x) / dx;
          const double ey = (y - e.y) / dy;
          const double lidTopMm = -pupil + look.lidCover * 2.0 * pupil;
          if (std::hypot(ex / 1.6, ey) > iris * 1.05 || ey < lidTopMm) continue;
          const double d = std::hypot(ex, ey);
          if (d < iris) grey = 110.0;
          if (d < pupil) grey = look.pupilGrey;
          for (const double gx : {-1.5, 1.5}) {
            if (std::hypot(ex - gx, ey - 0.8) < 0.3) grey = 250.0;
          }
        }
        pixels[std::size_t(y) * width + x] =
            static_cast<std::uint8_t>(std::clamp(grey + noise(random), 0.0, 255.0));
      }
    }
    r.frames.push_back(std::move(pixels));
  }
  return r;
}

void BM_TrackedOtherFrame(benchmark::State& state) {
  static std::optional<Recording> recording;
  static long kept = -1;
  if (kept != state.range(0)) {
    recording.reset();
    recording = DrawOtherEyes(kOtherLooks[state.range(0)], 1280, 960, 100);
    kept = state.range(0);
  }
  TimeTrackedFrames(state, *recording, FrameSource::kWorkImage);
}
BENCHMARK(BM_TrackedOtherFrame)
    ->DenseRange(0, std::size(kOtherLooks) - 1)
    ->ArgName("look")
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

void BM_EyesClosedFrame(benchmark::State& state) {
  const Recording& r = RecordingFor(kEyesClosed, state.range(0), state.range(1), 10, 500.0, 10.0);
  Player player(r, FrameSource::kWorkImage);
  int eyes = 0;
  FrameTimes times(state);
  for (auto _ : state) {
    player.Load();
    times.Time([&] { player.processor().ProcessFrame(); });
    eyes += player.EyesFound();
  }
  state.counters["eyes_found"] = benchmark::Counter(eyes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EyesClosedFrame)->Apply(ImageSizes)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
