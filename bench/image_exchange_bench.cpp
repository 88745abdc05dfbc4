// Latency of the image exchange between processes: from WriteImgDataEx in this process to
// GetImageDataEx returning the image in a reader process, for a header alone and for a camera
// frame of 1280 x 960 pixels copied into the block.
//
// One iteration is a batch of kImagesPerBatch images; its time (manual time) is the median
// latency of the batch, so the Time column is the mean of the batches' medians, and a machine's
// occasional slow wake-up moves it no more than it moves a median. Over all images of the run
// (one repetition): median_us, the median latency, and write_us, the median time of the
// WriteImgDataEx call itself. For the camera frame, the yardstick of the same run: memcpy_us, the
// median of a warm memcpy of its bytes in this process (kImagesPerBatch copies before each
// batch), and x_memcpy, median_us over memcpy_us. With --benchmark_repetitions the aggregates
// give the median of the repetitions' figures (x_memcpy's median row is the figure to read).
//
// The reader is this program started again with --reader: it waits for each image and writes
// the latency it saw (now minus the image's time stamp, both on the monotonic clock) to its
// standard output, which this process reads before it writes the next image. An image with a
// negative time stamp ends it.
//
// The library maps its shared block when it loads, under MORVANE_IPC_PREFIX. So that a run never
// touches the block of a running tracker and leaves nothing behind, the program runs in a child
// under a prefix of its own (OwnExchangeBlock.cpp); the reader inherits it.
#include <SondrelAPI.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Images in one iteration, and the yardstick's warm copies before each batch.
constexpr int kImagesPerBatch = 50;
// Iterations of a run: 1000 images.
constexpr int kBatches = 20;

double medianOf(std::vector<double>& values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

double nowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int runReader() {
  while (true) {
    ImageDataEx image{};
    if (!GetImageDataEx(1000, &image)) continue;
    const double latencyMs = nowMs() - image.Time;
    if (image.Time < 0) return 0;
    if (write(STDOUT_FILENO, &latencyMs, sizeof latencyMs) != sizeof latencyMs) return 1;
  }
}

// The reader process and the pipe its latencies come through.
class Reader {
 public:
  Reader() {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    std::string program = "/proc/self/exe";
    std::string flag = "--reader";
    char* argv[] = {program.data(), flag.data(), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    latencies_ = output[0];
  }

  ~Reader() {
    if (pid_ > 0) {
      ImageDataEx stop{};
      stop.Time = -1;
      stop.Width = 1;
      stop.Height = 1;
      WriteImgDataEx(stop, 0, 0);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (latencies_ >= 0) close(latencies_);
  }

  bool running() const { return pid_ > 0; }

  // The latency of the image just written; a negative value when the reader is gone.
  double nextLatencyMs() {
    double latencyMs = -1;
    if (read(latencies_, &latencyMs, sizeof latencyMs) != sizeof latencyMs) return -1;
    return latencyMs;
  }

 private:
  pid_t pid_ = -1;
  int latencies_ = -1;
};

void BM_WriteToReadInAnotherProcess(benchmark::State& state) {
  const auto width = static_cast<std::int32_t>(state.range(0));
  const auto height = static_cast<std::int32_t>(state.range(1));
  const bool copyPixels = width * height > 4;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height, 128);
  SetCopyImageFlag(copyPixels);
  Reader reader;
  if (!reader.running()) {
    state.SkipWithError("the reader process did not start");
    return;
  }
  ImageDataEx image{};
  image.Width = width;
  image.Height = height;
  image.Pixels = pixels.data();
  // The yardstick: the same bytes copied by memcpy between two buffers of this process that the
  // copies before left in the cache.
  std::vector<std::uint8_t> copied(pixels.size());
  std::vector<double> copiesMs;
  std::vector<double> latenciesMs;
  std::vector<double> writesMs;
  std::vector<double> batchMs;
  for (auto _ : state) {
    for (int i = 0; copyPixels && i < kImagesPerBatch; ++i) {
      const double startMs = nowMs();
      std::memcpy(copied.data(), pixels.data(), pixels.size());
      benchmark::ClobberMemory();
      copiesMs.push_back(nowMs() - startMs);
    }
    batchMs.clear();
    for (int i = 0; i < kImagesPerBatch; ++i) {
      image.Time = nowMs();
      WriteImgDataEx(image, 0, 0);
      writesMs.push_back(nowMs() - image.Time);
      const double latencyMs = reader.nextLatencyMs();
      if (latencyMs < 0) {
        state.SkipWithError("the reader process ended");
        return;
      }
      batchMs.push_back(latencyMs);
    }
    latenciesMs.insert(latenciesMs.end(), batchMs.begin(), batchMs.end());
    state.SetIterationTime(medianOf(batchMs) / 1000.0);
  }
  if (latenciesMs.empty()) return;
  const double latencyMs = medianOf(latenciesMs);
  state.counters["median_us"] = latencyMs * 1000.0;
  state.counters["write_us"] = medianOf(writesMs) * 1000.0;
  if (!copyPixels) return;
  const double copyMs = medianOf(copiesMs);
  state.counters["memcpy_us"] = copyMs * 1000.0;
  state.counters["x_memcpy"] = latencyMs / copyMs;
}
BENCHMARK(BM_WriteToReadInAnotherProcess)
    ->Args({2, 2})
    ->Args({1280, 960})
    ->Iterations(kBatches)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--reader") == 0) return runReader();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
