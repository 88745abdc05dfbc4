// Render rates of the simulated eye: a full 640 x 480 and 1280 x 1024 frame, the tracker's
// usual window of a large frame, and the largest sensor binned by 2. Rendering must never be
// what limits the tracker.
#include <benchmark/benchmark.h>

#include <vector>

#include "eyesim/CameraCatalog.h"
#include "eyesim/Renderer.h"
#include "eyesim/Rig.h"
#include "eyesim/Scenario.h"
#include "eyesim/ScenarioPlayer.h"

namespace {

// Sets up one camera from its catalog entry, the tour scenario on a 1280 x 1024 screen of 285 x
// 215 mm, the rig and a renderer at the given decimation, then renders one frame per iteration
// into a single reused buffer.
void renderFrames(benchmark::State& state, const char* model, int decimation,
                  eyesim::PixelRect window) {
  const eyesim::SimulatedCamera camera = eyesim::parseCameraList(model).cameras.at(0);
  eyesim::Scenario scenario = *eyesim::builtinScenario("tour").scenario;
  scenario.screen = eyesim::Screen{1280, 1024, 285.0, 215.0};
  const eyesim::Rig rig =
      eyesim::makeRig(camera.model, *scenario.screen, scenario.look.lightSeparationMm);
  const eyesim::Renderer renderer(camera.model, rig, scenario.look, scenario.seed, decimation);
  const eyesim::ScenarioPlayer player(scenario, *scenario.screen);
  // An empty window stands for the renderer's whole frame, so the decimation is already included
  // in its size.
  if (window.empty()) window = {0, 0, renderer.frameWidth(), renderer.frameHeight()};
  // One byte per pixel, rows window.width apart: the band {0, 360, 1280, 216} needs 276,480 bytes.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(window.width) * window.height);
  std::uint64_t frame = 0;
  for (auto _ : state) {
    // The scenario advances 8 ms per iteration, so each frame shows a new pose and frame number.
    const eyesim::UserState user = player.stateAt(frame * 8.0);
    benchmark::DoNotOptimize(
        renderer.render(user, frame++, window, 1.0, pixels.data(), window.width));
    // Makes the pixel writes count as used, so the rendering cannot be dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pixels.size()));
}

void BM_Render640x480(benchmark::State& state) { renderFrames(state, "Dragonfly2 VGA", 1, {}); }
void BM_Render1280x1024(benchmark::State& state) {
  renderFrames(state, "Grasshopper GRAS-14S5M", 1, {});
}
void BM_RenderTrackingBand1280x216(benchmark::State& state) {
  // A 216-row band starting at row 360 of the 1280-wide frame.
  renderFrames(state, "Dragonfly2 DR2-13S2M", 1, {0, 360, 1280, 216});
}
void BM_Render2592x1944Binned2(benchmark::State& state) { renderFrames(state, "SMX-11MX", 2, {}); }

BENCHMARK(BM_Render640x480)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render1280x1024)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderTrackingBand1280x216)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render2592x1944Binned2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
