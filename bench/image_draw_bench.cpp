// The tracker's live image: one camera frame drawn mirrored into an image control's canvas of
// 360 x 270 (the size frame_thread_bench's window shows), per camera image size, the way the
// display draws it now (one pass over the area, BM_DrawInOnePass) and the way it drew it before
// (a mirrored copy of the whole image drawn by QPainter, BM_DrawThroughCopy). No display is
// needed: only images are drawn.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdint>
#include <vector>

#include "MirroredImageScaler.h"

namespace {

using vistrel::MirroredImageScaler;

const QRect kArea(0, 0, 360, 270);

std::vector<std::uint8_t> Frame(int w, int h) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  return pixels;
}

void BM_DrawInOnePass(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const std::vector<std::uint8_t> frame = Frame(w, h);
  QImage canvas(kArea.size(), QImage::Format_RGB32);
  MirroredImageScaler scaler;
  for (auto _ : state) {
    scaler.Draw(frame.data(), w, h, canvas, kArea);
    benchmark::DoNotOptimize(canvas.constBits());
  }
}

void BM_DrawThroughCopy(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const std::vector<std::uint8_t> frame = Frame(w, h);
  QImage canvas(kArea.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    MirroredImageScaler::DrawThroughCopy(frame.data(), w, h, canvas, kArea);
    benchmark::DoNotOptimize(canvas.constBits());
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({640, 480})->Args({1280, 960})->Args({1280, 1024})->Args({2592, 1944});
  b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(BM_DrawInOnePass)->Apply(Sizes);
BENCHMARK(BM_DrawThroughCopy)->Apply(Sizes);

BENCHMARK_MAIN();
