// Frames per second of the tracker's frame thread with image processing off, both sides of the
// hand-over: one pass (option pull, grab from a camera that has its frame ready, flags, click
// decision, statistics), the hand-over of the frame with a copy of its image to the window on
// top of the window stack, and that window's handling of it on the user-interface thread, which
// draws the image and the eye marks into a 360 x 270 image control as the main window does. The
// pass ends when the window has handled the frame (the frame thread waits for it), so one
// iteration is the frame's whole way from the camera to the drawn picture. The pacing sleep is
// left out, so the figure is what the two threads could do, not what the thread is allowed to do
// (500 a second). items_per_second is frames per second; to_handler_us is the mean time from the
// pass's start to the window's handler beginning, where the main window moves the cursor. Passes
// in a row find the window still painting the frame before; the paced rows (range(3) 1) let it
// finish first, untimed, as a camera's frame period does, so their to_handler_us is the frame's
// way to the cursor move in the running tracker.
//
// The benchmark runs on a thread of its own, which plays the frame thread, while the main
// thread runs the user-interface event loop; without a display Qt's offscreen platform is used.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "BenchmarksBesideEventLoop.h"
#include "CImageDraw.h"
#include "FrameThread.h"
#include "FrameThreadStandIns.h"
#include "LiveImageWindow.h"
#include "ProcessClock.h"
#include "WindowStack.h"

namespace {

using namespace vistrel;

class BenchCamera : public FrameCamera {
 public:
  BenchCamera(std::int32_t w, std::int32_t h) : w_(w), h_(h), pixels_(w * h, 128) {}
  bool GrabNewImage() override { return true; }
  void UseFullFrame() override {}
  bool CameraFrameIndex(std::int64_t&) override { return false; }
  const std::uint8_t* Image(std::int32_t& w, std::int32_t& h) const override {
    w = w_;
    h = h_;
    return pixels_.data();
  }
  double NominalFrameRate() const override { return 500.0; }

 private:
  std::int32_t w_;
  std::int32_t h_;
  std::vector<std::uint8_t> pixels_;
};

class NoRecords : public SharedOptionRecords {
 public:
  bool TakeChangedFlag() override { return false; }
  bool SetChangedFlag() override { return true; }
  bool Get(ClickingOptions&) override { return true; }
  bool Get(CalibrationOptions&) override { return true; }
  bool Get(ProcessingOptions&) override { return true; }
  bool Get(CameraOptions&) override { return true; }
  bool Get(ToolbarOptions&) override { return true; }
  bool Set(const ClickingOptions&) override { return true; }
  bool Set(const CalibrationOptions&) override { return true; }
  bool Set(const ProcessingOptions&) override { return true; }
  bool Set(const CameraOptions&) override { return true; }
  bool Set(const ToolbarOptions&) override { return true; }
};

class AllCalibrated : public CalibrationGate {
 public:
  bool CalibrationActive() override { return false; }
  bool LeftValid() override { return true; }
  bool RightValid() override { return true; }
};

// A shown window that draws every frame it is handed, as the main window draws the live image.
class Window : public bench::LiveImageWindow {
 public:
  using LiveImageWindow::LiveImageWindow;
  int framesDrawn() const { return framesDrawn_; }
  // When the handler of the latest frame began (steady clock, ns).
  std::int64_t handlerBeganNs() const { return handlerBeganNs_.load(); }

 protected:
  void OnFrame(FrameHandOver& frame) override {
    handlerBeganNs_.store(std::chrono::steady_clock::now().time_since_epoch().count());
    DrawLiveImage(frame);
    ++framesDrawn_;
  }

 private:
  int framesDrawn_ = 0;
  std::atomic<std::int64_t> handlerBeganNs_{0};
};

Window* g_window = nullptr;
CImageDraw* g_display = nullptr;

// One pass, its hand-over and the window's drawing; range(0) x range(1) is the image size (0 x 0:
// the display is off, no image is copied or drawn); range(2) 0 runs without a window on the
// stack (no hand-over); range(3) 1 paces the passes (see above).
void BM_FramePassWithHandOver(benchmark::State& state) {
  const auto w = static_cast<std::int32_t>(state.range(0));
  const auto h = static_cast<std::int32_t>(state.range(1));
  const bool withWindow = state.range(2) != 0;
  const bool paced = state.range(3) != 0;
  LiveOptions live{};
  live.processing.Processing_EnableCapture = true;
  live.processing.Processing_EnableProcessing = false;
  live.processing.Processing_EnableDisplay = w > 0;
  live.processing.Processing_EyesToProcess = 2;
  std::timed_mutex mutex;
  NoRecords records;
  WindowStack stack(*g_display);
  OptionExchangeLinks optionLinks;
  optionLinks.records = &records;
  optionLinks.target = &stack;
  OptionExchange options(live, mutex, optionLinks);
  BenchCamera camera(w > 0 ? w : 640, h > 0 ? h : 480);
  NoImageProcessing processor;
  NoFrameClicks clicks;
  AllCalibrated calibration;
  FrameThreadEvents events;
  SystemProcessClock clock;
  FrameThread thread(events, {&camera, &processor, &clicks, &calibration, &options,
                              withWindow ? &stack : nullptr, &clock});

  // The stack's push and pop belong to the user-interface thread.
  QMetaObject::invokeMethod(
      g_window, [&] { stack.PushWindow(g_window); }, Qt::BlockingQueuedConnection);
  const int drawnBefore = g_window->framesDrawn();

  double toHandlerNs = 0.0;
  for (auto _ : state) {
    if (paced) {
      state.PauseTiming();
      // Posted after the previous frame's repaint request: returns once the window is idle.
      QMetaObject::invokeMethod(
          g_window, [] {}, Qt::BlockingQueuedConnection);
      state.ResumeTiming();
    }
    const std::int64_t startNs = std::chrono::steady_clock::now().time_since_epoch().count();
    thread.RunPass();
    if (withWindow) toHandlerNs += static_cast<double>(g_window->handlerBeganNs() - startNs);
  }
  state.SetItemsProcessed(state.iterations());
  if (withWindow) {
    state.counters["to_handler_us"] =
        benchmark::Counter(toHandlerNs / 1000.0, benchmark::Counter::kAvgIterations);
  }

  QMetaObject::invokeMethod(
      g_window, [&] { stack.PopWindowStack(); }, Qt::BlockingQueuedConnection);
  int drawn = 0;
  QMetaObject::invokeMethod(
      g_window, [&] { drawn = g_window->framesDrawn() - drawnBefore; },
      Qt::BlockingQueuedConnection);
  // Frames the window drew: 1 a pass when the hand-over and the drawing keep up.
  state.counters["drawn"] = benchmark::Counter(drawn, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FramePassWithHandOver)
    ->Args({0, 0, 0, 0})
    ->Args({0, 0, 1, 0})
    ->Args({640, 480, 1, 0})
    ->Args({1280, 960, 1, 0})
    ->Args({1280, 960, 1, 1})
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CImageDraw display(25'000'000);
  Window window(display);
  window.show();
  g_window = &window;
  g_display = &display;
  vistrel::bench::RunBenchmarksBesideEventLoop(application);
  benchmark::Shutdown();
  return 0;
}
