// The dwell ring's cost per frame of its fill, shown on the X display: one iteration sets the
// next of the fill's steps (its shape given to the X server when it changed) and paints the
// window at once. BM_RingFrameOpaque draws the opaque form a desktop without a compositing
// manager gets, its steps made on the first pass and kept; BM_RingFrameOpaqueUncached makes each
// step anew (the ring's colour changes every iteration, as a new size or colour would);
// BM_RingFrameTranslucent draws the translucent form while a client holds the compositing
// selection. Needs a display: `tools/with-x11 taskset -c 3 build/bin/dwell_ring_bench`.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "CompositingSelectionHolder.h"
#include "EventLoopWaits.h"
#include "TestApplication.h"
#include "VisualIndicator.h"

namespace {

using ravix::VisualIndicator;

constexpr int kSide = 100;  // the default Visual_Indicator size's ring

// A shown ring, in the middle of the screen.
std::unique_ptr<VisualIndicator> shownRing() {
  ravix::testApplication();
  auto ring = std::make_unique<VisualIndicator>();
  ring->setSide(kSide);
  ring->show();
  ring->centreOn(QGuiApplication::primaryScreen()->geometry().center());
  ravix::processEventsUntil([&] { return ring->isVisible(); }, 5000);
  return ring;
}

void runFrames(benchmark::State& state, VisualIndicator& ring, bool newColourEachFrame) {
  int step = 1;
  bool red = false;
  for (auto _ : state) {
    if (newColourEachFrame) {
      red = !red;
      ring.setTempColor(red ? Qt::red : Qt::green);
    }
    ring.setDwell(VisualIndicator::kFullDwell * step / VisualIndicator::kOpaqueFillSteps);
    ring.repaint();
    step = step % VisualIndicator::kOpaqueFillSteps + 1;
  }
  QCoreApplication::processEvents();
}

void BM_RingFrameOpaque(benchmark::State& state) {
  auto ring = shownRing();
  if (ring->isTranslucent()) state.SkipWithError("a compositing manager runs on this display");
  runFrames(state, *ring, false);
}

void BM_RingFrameOpaqueUncached(benchmark::State& state) {
  auto ring = shownRing();
  if (ring->isTranslucent()) state.SkipWithError("a compositing manager runs on this display");
  runFrames(state, *ring, true);
}

void BM_RingFrameTranslucent(benchmark::State& state) {
  platform::x11test::CompositingSelectionHolder compositor;
  if (!compositor.held()) state.SkipWithError("the compositing selection could not be taken");
  auto ring = shownRing();
  ring->update();
  ravix::processEventsUntil([&] { return ring->isTranslucent(); }, 5000);
  if (!ring->isTranslucent()) state.SkipWithError("the ring did not turn translucent");
  runFrames(state, *ring, false);
}

BENCHMARK(BM_RingFrameOpaque)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingFrameOpaqueUncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RingFrameTranslucent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
