// The command-line pupil finder eyeproc, one frame at a time as it runs over a folder of frames:
// eyesim's frames tool writes 100 frames of the tour scenario with their truth files (640 x 480
// and 1280 x 960, the reference test's cameras) into a temporary folder once, and one iteration is
// one frame file, read from the page cache as a second run over the same frames reads it.
// BM_EyeprocFrame: the file read into the image, its truth file read and the image processed, as
// eyeproc does for each file. BM_ReadPgmFrame: the read alone, in one read into the image's own
// buffer (0) or as eyeproc read before (1: the whole file into a string through a 64 KiB buffer,
// then byte by byte into an image filled with zeros first), for the ratio of the two.
//   taskset -c 7 build/bin/eyeproc_bench --benchmark_repetitions=5
//       --benchmark_report_aggregates_only=true   (one command line)
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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
constexpr double kClockBaseMs = 1'000'000.0;
constexpr double kDensityPixPerMm = 7.76;  // eyeproc's default field of view

struct Camera {
  const char* model;
  int widthPix;
};
const Camera kCameras[] = {{"Dragonfly2 VGA", 640}, {"Dragonfly2 DR2-13S2M", 1280}};

// The frames of one camera, written once for the whole program; empty when the tool failed.
const std::vector<std::string>& FrameFiles(int cameraIndex) {
  static std::vector<std::string> files[std::size(kCameras)];
  static const fs::path folder =
      fs::temp_directory_path() / ("eyeproc_bench." + std::to_string(getpid()));
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } cleanup;
  std::vector<std::string>& list = files[cameraIndex];
  if (!list.empty()) return list;
  const fs::path out = folder / std::to_string(cameraIndex);
  const std::string tool =
      (fs::read_symlink("/proc/self/exe").parent_path() / "eyesim-frames").string();
  std::vector<std::string> args = {tool,
                                   "--scenario",
                                   "tour",
                                   "--camera",
                                   kCameras[cameraIndex].model,
                                   "--count",
                                   std::to_string(kFrames),
                                   "--interval",
                                   "50",
                                   "--out",
                                   out.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  int status = -1;
  if (posix_spawn(&pid, tool.c_str(), &quiet, nullptr, argv.data(), environ) == 0) {
    waitpid(pid, &status, 0);
  }
  posix_spawn_file_actions_destroy(&quiet);
  if (status != 0) return list;
  for (int i = 0; i < kFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.pgm", i);
    list.push_back((out / name).string());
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

}  // namespace

BENCHMARK_MAIN();
