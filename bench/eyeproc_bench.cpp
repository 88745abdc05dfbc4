// The command-line pupil finder eyeproc. eyesim's frames tool writes frames of the tour
// scenario with their truth files (640 x 480 and 1280 x 960, the reference test's cameras) into a
// temporary folder once.
// BM_WholeRunAgainstOpenCv: the goal as a ratio from one run: eyeproc as a whole process over 200
// frames without truth files, against the OpenCV pupil finder built beside it
// (opencv-pupil-finder) on the same frames, run alternately, best of 5 of each in wall and CPU
// time (x_opencv, x_opencv_cpu).
// One frame at a time inside this process, from the page cache as a second run over the same
// frames reads it: BM_EyeprocFrame the file read into the image, its truth file read and the image
// processed, as eyeproc does for each file. BM_ReadPgmFrame: the read alone, in one read into the
// image's own buffer (0) or as eyeproc read before (1: the whole file into a string through a
// 64 KiB buffer, then byte by byte into an image filled with zeros first), for the ratio of the two.
// BM_FramePass: a pass over the frame read into the image (mapped 0) or mapped in place (1).
//   taskset -c 6,7 build/bin/eyeproc_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "CImageProc.h"
#include "FrameTruthRecord.h"
#include "PgmImage.h"
#include "platform/FileContents.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 100;
// The whole runs: so many frames, and the best of so many runs of each program.
constexpr int kWholeRunFrames = 200;
constexpr int kWholeRunsEach = 5;
constexpr double kClockBaseMs = 1'000'000.0;
constexpr double kDensityPixPerMm = 7.76;  // eyeproc's default field of view

struct Camera {
  const char* model;
  int widthPix;
};
const Camera kCameras[] = {{"Dragonfly2 VGA", 640}, {"Dragonfly2 DR2-13S2M", 1280}};

// The folder of this run's frames, removed when the program ends.
const fs::path& FramesFolder() {
  static const fs::path folder =
      fs::temp_directory_path() / ("eyeproc_bench." + std::to_string(getpid()));
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup;
  return folder;
}

// A program of this build, beside the bench.
std::string ProgramBeside(const char* name) {
  return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Starts `args` (args[0] the program) with its standard output to /dev/null and waits for it:
// its exit status (-1 when it could not start) and, in `usage`, its CPU time.
int RunQuietly(std::vector<std::string> args, rusage* usage = nullptr) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  int status = -1;
  if (posix_spawn(&pid, args[0].c_str(), &quiet, nullptr, argv.data(), environ) == 0) {
    rusage ignored{};
    wait4(pid, &status, 0, usage != nullptr ? usage : &ignored);
  }
  posix_spawn_file_actions_destroy(&quiet);
  return status;
}

// `count` frames of the tour for one camera, written by eyesim's frames tool into `out` with their
// truth files; empty when the tool failed.
std::vector<std::string> WriteFrames(int cameraIndex, int count, const fs::path& out) {
  std::vector<std::string> list;
  const int status = RunQuietly({ProgramBeside("eyesim-frames"), "--scenario", "tour", "--camera",
                                 kCameras[cameraIndex].model, "--count", std::to_string(count),
                                 "--interval", "50", "--out", out.string()});
  if (status != 0) return list;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.pgm", i);
    list.push_back((out / name).string());
  }
  return list;
}

// The frames of one camera, written once for the whole program; empty when the tool failed.
const std::vector<std::string>& FrameFiles(int cameraIndex) {
  static std::vector<std::string> files[std::size(kCameras)];
  std::vector<std::string>& list = files[cameraIndex];
  if (list.empty()) {
    list = WriteFrames(cameraIndex, kFrames, FramesFolder() / std::to_string(cameraIndex));
  }
  return list;
}

// As eyeproc read a binary frame before: three copies and a fill.
bool ReadPgmAsBefore(const std::string& path, vistrel::GreyImage& image, std::size_t count) {
  const platform::FileBytes read = platform::readRegularFile(path, vistrel::kMaxPgmFileBytes);
  if (!read || read.bytes.size() < count) return false;
  const std::size_t pos = read.bytes.size() - count;
  image.pixels.assign(count, 0);
  for (std::size_t i = 0; i < count; ++i)
    image.pixels[i] = static_cast<std::uint8_t>(read.bytes[pos + i]);
  return true;
}

void BM_ReadPgmFrame(benchmark::State& state) {
  const std::vector<std::string>& files = FrameFiles(static_cast<int>(state.range(0)));
  if (files.empty()) return state.SkipWithError("eyesim-frames wrote no frames");
  const bool asBefore = state.range(1) != 0;
  vistrel::GreyImage image;
  std::string error;
  if (!vistrel::ReadPgm(files[0], image, error)) return state.SkipWithError(error.c_str());
  const std::size_t count = image.pixels.size();
  std::size_t next = 0;
  for (auto _ : state) {
    const std::string& file = files[next++ % files.size()];
    const bool read =
        asBefore ? ReadPgmAsBefore(file, image, count) : vistrel::ReadPgm(file, image, error);
    if (!read) return state.SkipWithError(("cannot read " + file).c_str());
    benchmark::DoNotOptimize(image.pixels.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * count));
}
BENCHMARK(BM_ReadPgmFrame)
    ->ArgNames({"camera", "as_before"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// A pass over each byte of the file's frame, read from the page cache into the image's own
// buffer (mapped 0), as eyeproc reads, or mapped instead of copied (mapped 1: mmap with its pages
// mapped at once, read in place, unmapped). The mapping spares the copy but maps the file's pages
// anew for every frame; which costs less depends on what a new mapping costs on the machine.
void BM_FramePass(benchmark::State& state) {
  const std::vector<std::string>& files = FrameFiles(static_cast<int>(state.range(0)));
  if (files.empty()) return state.SkipWithError("eyesim-frames wrote no frames");
  const bool mapped = state.range(1) != 0;
  vistrel::GreyImage image;
  std::string error;
  std::size_t next = 0;
  std::uint64_t sum = 0;
  for (auto _ : state) {
    const std::string& file = files[next++ % files.size()];
    if (!mapped) {
      if (!vistrel::ReadPgm(file, image, error)) return state.SkipWithError(error.c_str());
      for (std::size_t i = 0; i < image.pixels.size(); i += 64) sum += image.pixels[i];
      continue;
    }
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) return state.SkipWithError("cannot open a frame");
    const auto bytes = static_cast<std::size_t>(status.st_size);
    void* map = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED) return state.SkipWithError("cannot map a frame");
    const auto* frame = static_cast<const std::uint8_t*>(map);
    for (std::size_t i = 0; i < bytes; i += 64) sum += frame[i];
    munmap(map, bytes);
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FramePass)
    ->ArgNames({"camera", "mapped"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

void BM_EyeprocFrame(benchmark::State& state) {
  const std::vector<std::string>& files = FrameFiles(static_cast<int>(state.range(0)));
  if (files.empty()) return state.SkipWithError("eyesim-frames wrote no frames");
  vistrel::ManualProcessClock clock(kClockBaseMs);
  vistrel::StillFrameCamera camera;
  vistrel::NullCalibrationLink calibration;
  vistrel::CImageProc processor(clock, camera, calibration);
  vistrel::GreyImage image;
  std::string error;
  if (!vistrel::ReadPgm(files[0], image, error)) return state.SkipWithError(error.c_str());
  processor.SetFieldOfView(image.widthPix / kDensityPixPerMm, image.heightPix / kDensityPixPerMm);
  if (!processor.Init(image.widthPix, image.heightPix)) {
    return state.SkipWithError("the image processor did not start");
  }
  std::size_t next = 0;
  double timeMs = 0.0;
  for (auto _ : state) {
    const std::string& file = files[next++ % files.size()];
    if (!vistrel::ReadPgm(file, image, error)) return state.SkipWithError(error.c_str());
    const std::optional<vistrel::FrameTruthRecord> truth = vistrel::ReadTruthBeside(file);
    // The frames' own times, going on from one pass over the files to the next.
    timeMs += 50.0;
    clock.SetMs(kClockBaseMs + timeMs);
    camera.SetFrame(vistrel::PackedImage(image.pixels.data(), image.widthPix, image.heightPix),
                    kClockBaseMs + timeMs);
    processor.ProcessFrame();
    benchmark::DoNotOptimize(truth);
  }
}
BENCHMARK(BM_EyeprocFrame)->ArgName("camera")->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// Frames of the tour without truth files beside them, as frames from elsewhere come: both
// programs read only the images.
const std::vector<std::string>& HeldOutFrames(int cameraIndex) {
  static std::vector<std::string> files[std::size(kCameras)];
  std::vector<std::string>& list = files[cameraIndex];
  if (!list.empty()) return list;
  list = WriteFrames(cameraIndex, kWholeRunFrames,
                     FramesFolder() / ("held-out" + std::to_string(cameraIndex)));
  for (const std::string& frame : list) {
    std::error_code ignored;
    fs::remove(fs::path(frame).replace_extension(".txt"), ignored);
  }
  return list;
}

double CpuMs(const rusage& usage) {
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// One whole run of `program` over `frames`: wall time, CPU time; false when it failed.
bool TimeWholeRun(const std::string& program, const std::vector<std::string>& frames,
                  double& wallMs, double& cpuMs) {
  std::vector<std::string> args = {program};
  args.insert(args.end(), frames.begin(), frames.end());
  rusage usage{};
  const auto start = std::chrono::steady_clock::now();
  const int status = RunQuietly(args, &usage);
  wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
               .count();
  cpuMs = CpuMs(usage);
  return status == 0;
}

// The goal as a ratio from one run: eyeproc as a process over the held-out frames against the
// OpenCV pupil finder built beside it, on the same frames, run alternately, the best of
// kWholeRunsEach runs of each (wall time; the CPU time of the run with the best wall time beside
// it). An iteration's time is eyeproc's run.
void BM_WholeRunAgainstOpenCv(benchmark::State& state) {
  const std::vector<std::string>& frames = HeldOutFrames(static_cast<int>(state.range(0)));
  if (frames.empty()) return state.SkipWithError("eyesim-frames wrote no frames");
  const std::string eyeproc = ProgramBeside("eyeproc");
  const std::string finder = ProgramBeside("opencv-pupil-finder");
  if (!fs::exists(finder)) {
    return state.SkipWithError("no opencv-pupil-finder: install libopencv-imgproc-dev");
  }
  // Both read their frames from the page cache.
  double ignoredWall = 0.0;
  double ignoredCpu = 0.0;
  TimeWholeRun(eyeproc, frames, ignoredWall, ignoredCpu);
  TimeWholeRun(finder, frames, ignoredWall, ignoredCpu);
  double bestEyeprocMs = 1e30, eyeprocCpuMs = 0.0, bestFinderMs = 1e30, finderCpuMs = 0.0;
  for (auto _ : state) {
    double wallMs = 0.0;
    double cpuMs = 0.0;
    if (!TimeWholeRun(eyeproc, frames, wallMs, cpuMs)) return state.SkipWithError("eyeproc failed");
    state.SetIterationTime(wallMs / 1e3);
    if (wallMs < bestEyeprocMs) bestEyeprocMs = wallMs, eyeprocCpuMs = cpuMs;
    if (!TimeWholeRun(finder, frames, wallMs, cpuMs)) {
      return state.SkipWithError("opencv-pupil-finder failed");
    }
    if (wallMs < bestFinderMs) bestFinderMs = wallMs, finderCpuMs = cpuMs;
  }
  state.counters["eyeproc_ms"] = bestEyeprocMs;
  state.counters["opencv_ms"] = bestFinderMs;
  state.counters["eyeproc_cpu_ms"] = eyeprocCpuMs;
  state.counters["opencv_cpu_ms"] = finderCpuMs;
  state.counters["x_opencv"] = bestFinderMs / bestEyeprocMs;
  state.counters["x_opencv_cpu"] = finderCpuMs / eyeprocCpuMs;
}
BENCHMARK(BM_WholeRunAgainstOpenCv)
    ->ArgName("camera")
    ->DenseRange(0, 1)
    ->Iterations(kWholeRunsEach)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
