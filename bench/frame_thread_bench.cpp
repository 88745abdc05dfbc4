// Frames per second of the tracker's frame thread with image processing off: one pass (option
// pull, grab from a camera that has its frame ready, flags, click decision, statistics) and the
// hand-over of the frame, with a copy of its image, to a window on the window stack whose event
// loop runs on another thread, as the user-interface thread's does. The pacing sleep is left out,
// so the figure is what the thread could do, not what it is allowed to do (500 a second).
// items_per_second is frames per second.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>
#include <memory>
#include <mutex>
#include <vector>

#include "CImageDraw.h"
#include "FrameThread.h"
#include "FrameThreadStandIns.h"
#include "ProcessClock.h"
#include "WindowStack.h"
#include "WindowStackEvents.h"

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

// A window that handles every frame and does nothing with it.
class Window : public QObject {
 public:
  bool event(QEvent* event) override {
    if (FrameEvent::Handle(event, [](const FrameHandOver& frame) {
          benchmark::DoNotOptimize(frame.results.pass);
        })) {
      return true;
    }
    return QObject::event(event);
  }
};

// One pass and its hand-over; range(0) x range(1) is the image size (0 x 0: the display is
// off, no image is copied); range(2) 0 runs without a window on the stack.
void BM_FramePassWithHandOver(benchmark::State& state) {
  const auto w = static_cast<std::int32_t>(state.range(0));
  const auto h = static_cast<std::int32_t>(state.range(1));
  const bool withWindow = state.range(2) != 0;
  LiveOptions live{};
  live.processing.Processing_EnableCapture = true;
  live.processing.Processing_EnableProcessing = false;
  live.processing.Processing_EnableDisplay = w > 0;
  live.processing.Processing_EyesToProcess = 2;
  std::timed_mutex mutex;
  NoRecords records;
  CImageDraw display(1024);
  WindowStack stack(display);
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

  QThread windowThread;
  auto window = std::make_unique<Window>();
  window->moveToThread(&windowThread);
  windowThread.start();
  stack.PushWindow(window.get());

  for (auto _ : state) thread.RunPass();
  state.SetItemsProcessed(state.iterations());

  stack.PopWindowStack();
  windowThread.quit();
  windowThread.wait();
}
BENCHMARK(BM_FramePassWithHandOver)
    ->Args({0, 0, 0})
    ->Args({0, 0, 1})
    ->Args({640, 480, 1})
    ->Args({1280, 960, 1})
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
