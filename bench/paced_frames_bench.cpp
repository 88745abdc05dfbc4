// The tracker's frame path in use, with frames coming at a person's pace: the camera delivers
// eyesim's frames (1280 x 960, the default user looking about) back to back, or 100 or 500 a
// second with the frame thread idle in between, as a camera paces them. Each frame takes the
// tracker's own way: the frame thread's pass (options from the exchange library, the image
// processor with gaze smoothing and the linear map standing in for an applied calibration, eye
// control on, the output lines with the client switches read from the exchange library, the click
// decision, the cursor's decision and its move through XTest, the live image made at the size the
// window shows it), the hand-over to the window on top of the window stack, and that window, shown
// on the display, drawing the live image (no more often than the screen shows it, as the main
// window is given it) on the user-interface thread. Meanwhile a client thread reads the exchange
// library's state every 10 ms (eye control, focus and distance, the switches) and sets a switch
// every second.
//
// One row (argument: frames a second, 0 back to back) measures a stretch of frames; counters:
// process_us_per_frame and frame_thread_us_per_frame (CPU time of the whole process and of the
// frame thread, per frame), page_faults_per_frame (the process's), frame_thread_switches_per_frame
// (the frame thread's context switches), process_p50_us/process_p90_us (ProcessFrame's wall time),
// to_cursor_p50_us/to_cursor_p90_us (from the camera's frame to the cursor request) and
// to_window_p50_us (from the camera's frame to the window's handler beginning), and for the paced
// rows the same as ratios to the back-to-back row of the same run (*_x). Run it with a display, on
// one core:
//   tools/with-x11 taskset -c 7 build/bin/paced_frames_bench
#include <SondrelAPI.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchGazePath.h"
#include "BenchmarksBesideEventLoop.h"
#include "CImageDraw.h"
#include "DesktopCursor.h"
#include "DesktopInput.h"
#include "ExchangeOptionRecords.h"
#include "EyesimFrames.h"
#include "FrameThread.h"
#include "FrameThreadFakes.h"
#include "LiveImageWindow.h"
#include "ProcessClock.h"
#include "SondrelGazeLinks.h"
#include "WindowStack.h"

namespace {

using namespace vistrel;
using namespace std::chrono_literals;
using BenchClock = std::chrono::steady_clock;

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr std::size_t kFramesKept = 4096;  // grab times kept, by pass

std::int64_t NowNs() { return BenchClock::now().time_since_epoch().count(); }

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0.0;
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * (values.size() - 1));
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

double ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

double ProcessCpuUs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 + usage.ru_utime.tv_usec +
         usage.ru_stime.tv_usec;
}

// Page faults of the process so far (minor and major), and context switches of this thread.
double ProcessPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_minflt + usage.ru_majflt);
}
double ThreadContextSwitches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_nvcsw + usage.ru_nivcsw);
}

// eyesim's frames, rendered once.
const std::vector<std::vector<std::uint8_t>>& Frames() {
  static const std::vector<std::vector<std::uint8_t>> frames = bench::RenderEyesimFrames(
      kWidth, kHeight, "noise 2\nfixate 30% 40% 300\npursuit 70% 60% 600\n", 150);
  return frames;
}

// The camera: each grab waits for the next frame's time (none when back to back), then hands the
// image processor the frame, as a camera layer does with the frame it received.
class PacedCamera : public FrameCamera {
 public:
  PacedCamera(StillFrameCamera& still, ProcessClock& clock, double framesPerSecond)
      : still_(still), clock_(clock), periodNs_(framesPerSecond > 0 ? 1e9 / framesPerSecond : 0) {
    clock_gettime(CLOCK_MONOTONIC, &next_);
  }
  bool GrabNewImage() override {
    if (periodNs_ > 0) {
      next_.tv_nsec += static_cast<long>(periodNs_);
      while (next_.tv_nsec >= 1'000'000'000) {
        next_.tv_nsec -= 1'000'000'000;
        ++next_.tv_sec;
      }
      clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next_, nullptr);
    }
    grabNs_[++grabs_ % kFramesKept] = NowNs();
    const std::vector<std::uint8_t>& frame = Frames()[grabs_ % Frames().size()];
    image_ = frame.data();
    still_.SetFrame(PackedImage(frame.data(), kWidth, kHeight), clock_.NowMs());
    return true;
  }
  void UseFullFrame() override {}
  bool CameraFrameIndex(std::int64_t& index) override {
    index = static_cast<std::int64_t>(grabs_);
    return true;
  }
  const std::uint8_t* Image(std::int32_t& w, std::int32_t& h) const override {
    w = kWidth;
    h = kHeight;
    return image_;
  }
  double NominalFrameRate() const override { return 500.0; }
  // When the frame of pass `pass` was grabbed (the passes count the grabs).
  std::int64_t GrabNs(std::uint64_t pass) const { return grabNs_[pass % kFramesKept]; }
  std::uint64_t grabs() const { return grabs_; }

 private:
  StillFrameCamera& still_;
  ProcessClock& clock_;
  double periodNs_;
  timespec next_{};
  std::uint64_t grabs_ = 0;
  std::vector<std::int64_t> grabNs_ = std::vector<std::int64_t>(kFramesKept, 0);
  const std::uint8_t* image_ = nullptr;
};

// The image processing, its wall time recorded per frame.
class TimedProcessing : public FrameProcessor {
 public:
  explicit TimedProcessing(FrameImageProcessor& processing) : processing_(processing) {}
  void UseOptions(const LiveOptions& options) override { processing_.UseOptions(options); }
  void ProcessFrame() override {
    const std::int64_t start = NowNs();
    processing_.ProcessFrame();
    processUs_.push_back((NowNs() - start) / 1000.0);
  }
  void MarkEyesNotFound() override { processing_.MarkEyesNotFound(); }
  void HoldPreviousGazePoint() override { processing_.HoldPreviousGazePoint(); }
  void TakeFoundCounters(std::int32_t& l, std::int32_t& r) override {
    processing_.TakeFoundCounters(l, r);
  }
  void FillResults(FrameReport& results) const override { processing_.FillResults(results); }
  std::vector<double>& processUs() { return processUs_; }

 private:
  FrameImageProcessor& processing_;
  std::vector<double> processUs_;
};

// The frame thread's cursor on the display, the time of each request kept by pass (the passes
// count the camera's grabs).
class TimedCursor : public FrameCursor {
 public:
  explicit TimedCursor(const PacedCamera& camera) : camera_(camera) {}
  void MoveCursor(LPoint screen) override {
    const std::int64_t requested = NowNs();
    cursor_.MoveCursor(screen);
    requestedNs_[camera_.grabs() % kFramesKept] = requested;
    ++moves_;
  }
  // The request of pass `pass`, 0 when none was made.
  std::int64_t RequestedNs(std::uint64_t pass) const { return requestedNs_[pass % kFramesKept]; }
  void Forget() { std::fill(requestedNs_.begin(), requestedNs_.end(), 0); }

 private:
  const PacedCamera& camera_;
  DesktopCursor cursor_;
  std::vector<std::int64_t> requestedNs_ = std::vector<std::int64_t>(kFramesKept, 0);
  std::uint64_t moves_ = 0;
};

// The shown window on top of the stack: as the main window's frame handler, it draws the live
// image with the eye marks into its image control; the time its handler begins is kept by pass.
class Window : public bench::LiveImageWindow {
 public:
  explicit Window(CImageDraw& display) : LiveImageWindow(display) {}
  bool canMove() const { return desktop_.available(); }
  // Handler starts by pass, taken by the caller.
  std::map<std::uint64_t, std::int64_t> takeHandlerNs() {
    const std::lock_guard lock(mutex_);
    return std::exchange(handlerNs_, {});
  }
  std::atomic<bool> shown{true};

 protected:
  void OnFrame(FrameHandOver& frame) override {
    const std::int64_t begun = NowNs();
    {
      const std::lock_guard lock(mutex_);
      handlerNs_[frame.results.pass] = begun;
    }
    if (frame.results.frame.imageReady) DrawLiveImage(frame);
  }

 private:
  DesktopInput desktop_;  // only to learn whether the display takes XTest input
  std::mutex mutex_;
  std::map<std::uint64_t, std::int64_t> handlerNs_;
};

Window* g_window = nullptr;
CImageDraw* g_display = nullptr;

// A client program: reads what the tracker shares every 10 ms and sets a switch every second.
class Client {
 public:
  Client()
      : thread_([this] {
          for (int i = 0; !stop_; ++i) {
            bool a = false, b = false, c = false;
            double focus = 0.0, distance = 0.0;
            benchmark::DoNotOptimize(GetEyeControl());
            benchmark::DoNotOptimize(GetFocusAndDistance(focus, distance));
            benchmark::DoNotOptimize(GetCustomGPIO(a, b, c));
            if (i % 100 == 0) SetCustomGPIO(i % 200 == 0 ? 1 : 2, 0, 0);
            std::this_thread::sleep_for(10ms);
          }
        }) {}
  ~Client() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Figures {
  double processCpuUs = 0.0;
  double threadCpuUs = 0.0;
  double processP50 = 0.0;
  double processP90 = 0.0;
  double cursorP50 = 0.0;
  double cursorP90 = 0.0;
  double pageFaults = 0.0;
  double threadSwitches = 0.0;
};
Figures g_backToBack;

void BM_TrackerInUse(benchmark::State& state) {
  const auto framesPerSecond = static_cast<double>(state.range(0));
  if (!g_window->canMove()) {
    state.SkipWithError("no X display with XTest");
    return;
  }
  const int frames = framesPerSecond == 0 ? 1500 : framesPerSecond == 100 ? 400 : 1500;
  SystemProcessClock clock;
  SondrelOutputLinePort lines;
  bench::BenchGazePath path(clock, lines, kWidth, kHeight);
  TimedProcessing timed(path.processing);

  LiveOptions live = bench::BenchGazePath::TrackingOptions();
  live.processing.Processing_EnableCapture = true;
  live.processing.Processing_EnableProcessing = true;
  live.processing.Processing_EnableDisplay = true;
  live.processing.Processing_EnableCursorMovement = true;
  live.processing.Processing_EnableClicking = true;
  std::timed_mutex mutex;
  ExchangeOptionRecords records;
  WindowStack stack(*g_display);
  OptionExchangeLinks optionLinks;
  optionLinks.records = &records;
  optionLinks.target = &stack;
  OptionExchange options(live, mutex, optionLinks);
  PacedCamera camera(path.still, clock, framesPerSecond);
  test::FakeCalibration gate;  // both eyes calibrated, no calibration running
  FrameThreadEvents events;
  TimedCursor cursor(camera);
  FrameThread thread(events,
                     {&camera, &timed, &path.clicks, &gate, &options, &stack, &clock, &cursor});
  thread.SetEyeControlChecked(true);
  WindowCursorState window;  // the main window's conditions: eye control on, nothing else
  window.eyeControlOn = true;
  thread.cursorConditions().Publish(window);
  QMetaObject::invokeMethod(
      g_window, [&] { stack.PushWindow(g_window, &g_window->shown, true, &g_window->shownImage); },
      Qt::BlockingQueuedConnection);
  const Client client;

  // A second of frames first, so that the figures are of the tracker running, not starting.
  const int settle = framesPerSecond == 0 ? 300 : static_cast<int>(framesPerSecond);
  for (int i = 0; i < settle; ++i) thread.RunPass();
  timed.processUs().clear();
  g_window->takeHandlerNs();
  cursor.Forget();
  const std::uint64_t firstPass = thread.lastResults().pass + 1;

  Figures figures;
  for (auto _ : state) {
    const double process0 = ProcessCpuUs();
    const double thread0 = ThreadCpuUs();
    const double faults0 = ProcessPageFaults();
    const double switches0 = ThreadContextSwitches();
    for (int i = 0; i < frames; ++i) thread.RunPass();
    figures.threadCpuUs = (ThreadCpuUs() - thread0) / frames;
    figures.processCpuUs = (ProcessCpuUs() - process0) / frames;
    figures.pageFaults = (ProcessPageFaults() - faults0) / frames;
    figures.threadSwitches = (ThreadContextSwitches() - switches0) / frames;
  }
  QMetaObject::invokeMethod(
      g_window, [&] { stack.PopWindowStack(); }, Qt::BlockingQueuedConnection);

  std::vector<double> toCursorUs;
  std::vector<double> toWindowUs;
  const std::uint64_t lastPass = thread.lastResults().pass;
  const std::uint64_t oldestKept = lastPass >= kFramesKept ? lastPass + 1 - kFramesKept : 0;
  for (std::uint64_t pass = std::max(firstPass, oldestKept); pass <= lastPass; ++pass) {
    if (const std::int64_t requested = cursor.RequestedNs(pass); requested != 0) {
      toCursorUs.push_back((requested - camera.GrabNs(pass)) / 1000.0);
    }
  }
  for (const auto& [pass, begun] : g_window->takeHandlerNs()) {
    if (pass >= firstPass && pass + kFramesKept > lastPass) {
      toWindowUs.push_back((begun - camera.GrabNs(pass)) / 1000.0);
    }
  }
  figures.processP50 = Percentile(timed.processUs(), 0.5);
  figures.processP90 = Percentile(timed.processUs(), 0.9);
  figures.cursorP50 = Percentile(toCursorUs, 0.5);
  figures.cursorP90 = Percentile(toCursorUs, 0.9);
  state.counters["frames"] = frames;
  state.counters["moves"] = static_cast<double>(toCursorUs.size());
  state.counters["process_us_per_frame"] = figures.processCpuUs;
  state.counters["frame_thread_us_per_frame"] = figures.threadCpuUs;
  state.counters["page_faults_per_frame"] = figures.pageFaults;
  state.counters["frame_thread_switches_per_frame"] = figures.threadSwitches;
  state.counters["process_p50_us"] = figures.processP50;
  state.counters["process_p90_us"] = figures.processP90;
  state.counters["to_cursor_p50_us"] = figures.cursorP50;
  state.counters["to_cursor_p90_us"] = figures.cursorP90;
  state.counters["to_window_p50_us"] = Percentile(toWindowUs, 0.5);
  if (framesPerSecond == 0) {
    g_backToBack = figures;
  } else if (g_backToBack.processP50 > 0.0) {
    const auto ratio = [](double paced, double backToBack) {
      return backToBack > 0.0 ? paced / backToBack : 0.0;
    };
    state.counters["cpu_per_frame_x"] = ratio(figures.processCpuUs, g_backToBack.processCpuUs);
    state.counters["process_p50_x"] = ratio(figures.processP50, g_backToBack.processP50);
    state.counters["process_p90_x"] = ratio(figures.processP90, g_backToBack.processP90);
    state.counters["to_cursor_p50_x"] = ratio(figures.cursorP50, g_backToBack.cursorP50);
    state.counters["to_cursor_p90_x"] = ratio(figures.cursorP90, g_backToBack.cursorP90);
  }
}
// Back to back first: the paced rows are given as ratios to it.
BENCHMARK(BM_TrackerInUse)
    ->ArgName("fps")
    ->Arg(0)
    ->Arg(100)
    ->Arg(500)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // This process is the tracker for the exchange library (its own block: OwnExchangeBlock).
  CreateNamedMutex();
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Frames();
  CImageDraw display(25'000'000);
  Window window(display);
  window.show();
  g_window = &window;
  g_display = &display;
  vistrel::bench::RunBenchmarksBesideEventLoop(application);
  benchmark::Shutdown();
  return 0;
}
