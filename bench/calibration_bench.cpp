// Speed of the calibration engine's two hot spots: the sixteen-target biquadratic fit (run for
// every score, redo and finish) and one interpolation (run for each eye on every frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "CLeastSquares.h"
#include "CTargetPosition.h"
#include "CalibrationEngine.h"

namespace {

const PixelRect kScreen{0, 0, 1280, 1024};

EyeVector eyeLookingAt(LPoint p) {
  const double x = (p.x - 640) / 1000.0, y = (p.y - 512) / 1000.0;
  return {x + 0.05 * x * y, y + 0.03 * x * x};  // mildly curved, as a real eye is
}

void BM_SixteenTargetFit(benchmark::State& state) {
  CTargetPosition layout;
  layout.layoutGrid(16, 30, kScreen);
  std::vector<EyeVector> eyes;
  for (const LPoint p : layout.absolute()) eyes.push_back(eyeLookingAt(p));
  CLeastSquares fit;
  fit.setUp(16, kScreen, layout.relative());
  for (auto _ : state) {
    benchmark::DoNotOptimize(fit.fit(eyes));
  }
}
BENCHMARK(BM_SixteenTargetFit);

void BM_Interpolation(benchmark::State& state) {
  auto object = std::make_unique<CCalibration>();
  double nowMs = 0;
  CalibrationEngine engine(*object, {[&] { return nowMs; }, [] { return LPoint{1280, 1024}; }});
  engine.initializeGrid(true, true, 16, 30, 285, 215);
  std::uint32_t index = 0;
  while (engine.getNextUncalibratedTargetIndex(index)) {
    std::int32_t x = 0, y = 0;
    engine.getTargetPosition(index, x, y);
    const EyeVector e = eyeLookingAt({x, y});
    engine.calibrateTarget(index, 10);
    engine.sendImageData({{e.x, e.y, true, {}}, {e.x, e.y, true, {}}});
    nowMs += 20;
    engine.sendImageData({});
  }
  engine.finish(1280, 1024);
  const EyeVector e = eyeLookingAt({700, 300});
  for (auto _ : state) {
    benchmark::DoNotOptimize(engine.interpolate(Eye::Left, e.x, e.y));
  }
}
BENCHMARK(BM_Interpolation);

}  // namespace

BENCHMARK_MAIN();
