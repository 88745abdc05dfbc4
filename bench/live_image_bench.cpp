// The front end's live image: how long the device thread takes to turn one 1280 x 1024 device
// frame into the mirrored RGB image of the live view, at full size and decimated to the live
// view of a 1920-wide screen (the frame loop builds at most 30 of these a second).
#include <benchmark/benchmark.h>

#include <vector>

#include "DisplayImage.h"
#include "LiveViewScale.h"

namespace {

struct Frame {
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(1280 * 1024);
  SondrelFrameData record{};
  Frame() {
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    record.pixels = pixels.data();
    record.widthPix = 1280;
    record.heightPix = 1024;
  }
};

void BM_FullSizeLiveImage(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) {
    auto built = ravix::displayImageOf(frame.record, false, {});
    benchmark::DoNotOptimize(built.image.constBits());
  }
}
BENCHMARK(BM_FullSizeLiveImage)->Unit(benchmark::kMicrosecond);

void BM_DecimatedLiveImage(benchmark::State& state) {
  Frame frame;
  const ravix::LiveViewScale scale = ravix::liveViewScaleFor(1280, 1024, 1920);
  for (auto _ : state) {
    auto built = ravix::displayImageOf(frame.record, true, scale);
    benchmark::DoNotOptimize(built.image.constBits());
  }
}
BENCHMARK(BM_DecimatedLiveImage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
