// The whole running tracker: Vistrel started on the simulated camera (its own image processing,
// eyesim's default user and camera), its main window shown (BM_TrackerWindowShown) or minimised
// (BM_TrackerWindowMinimised), or in use (BM_TrackerInUse): the user's calibration applied (a
// copy of the one the tracker journeys' calibration fixture made, which must have run:
// `tools/with-x11 ctest --test-dir build -R TrackerJourneyCalibration`), eye control on, the cursor
// following the gaze through XTest, clicking off (no dwell lands on anything), the window shown;
// its counter cursor_moves is how many of 50 looks at the cursor found it moved. One iteration is a
// measuring stretch of 5 s after 3 s of settling; the counters are the frames a second it ran (its
// frame thread's own rate over its last second of the stretch, as its log shows it in the FPS
// column of the lines it writes as it ends) and shares of one core (from /proc): its whole
// process's (all threads), the simulated camera's (its threads named "eyesim-camera", which render
// each frame as a real camera's hardware would make it), and the tracker's own (the process's
// without the camera's), which is what the tracker costs with a real camera; the process's and the
// tracker's also per 100 frames a second. Run it with a display:
//   tools/with-x11 build/bin/tracker_cpu_bench --benchmark_repetitions=3
// Pinning the tracker to cores is the caller's (taskset on this program passes to Vistrel).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/x11/SyntheticInput.h"
#include "platform/x11/WindowCommands.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kSettle = 3s;
constexpr auto kStretch = 5s;

std::string Beside(const std::string& name) {
  return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

pid_t Spawn(const std::string& program, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

bool WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < giveUp) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// User and system time in seconds from a /proc stat file (a process's: all its threads).
double CpuSecondsOfStat(const fs::path& statFile) {
  std::ifstream in(statFile);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0.0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0;
  unsigned long long stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU time of the process and, of it, that of the simulated camera's threads.
struct CpuTimes {
  double processSeconds = 0.0;
  double cameraSeconds = 0.0;
};

// The simulated camera renders its frames on threads of this name (the FlyCapture stand-in's).
constexpr const char* kCameraThreadName = "eyesim-camera";

CpuTimes ReadCpuTimes(pid_t pid) {
  const fs::path process = fs::path("/proc") / std::to_string(pid);
  CpuTimes times;
  times.processSeconds = CpuSecondsOfStat(process / "stat");
  std::error_code error;
  for (const fs::directory_entry& task : fs::directory_iterator(process / "task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == kCameraThreadName) times.cameraSeconds += CpuSecondsOfStat(task.path() / "stat");
  }
  return times;
}

// The calibration the tracker journeys' fixture leaves for the user Ann.
constexpr const char* kJourneyCalibration = VISTREL_JOURNEY_CALIBRATION_FILE;

// A running Vistrel in a data folder and shared-block prefix of its own; ended by the remote end
// message (killed if it does not end). In use: with the journeys' calibration, eye control on and
// clicking off.
class RunningTracker {
 public:
  explicit RunningTracker(bool inUse) {
    folder_ = fs::temp_directory_path() / ("tracker_cpu_bench." + std::to_string(getpid()));
    fs::create_directories(folder_);
    setenv("MORVANE_DATA_DIR", folder_.c_str(), 1);
    setenv("MORVANE_IPC_PREFIX", ("cpubench" + std::to_string(getpid()) + "_").c_str(), 1);
    setenv("SONDREL2_SIM_DEVICES", "0", 1);
    unsetenv("EYESIM_CAMERAS");
    unsetenv("EYESIM_SCENARIO");
    const pid_t prepare = Spawn(Beside("vistrel-prepare-data"),
                                {"--user", "Ann", "--camera", "Dragonfly2 DR2-13S2M", "--lens-mm",
                                 "16", "--distance-cm", "55", "--eye-control", inUse ? "1" : "0"});
    if (prepare <= 0 || !WaitForExit(prepare, 30s)) return;
    if (inUse) {
      const fs::path user = folder_ / "Morvane" / "Vistrel";
      std::error_code error;
      fs::copy_file(kJourneyCalibration, user / "Calibration_Ann.cal",
                    fs::copy_options::overwrite_existing, error);
      if (error) {
        problem_ = std::string("no calibration at ") + kJourneyCalibration +
                   ": run the calibration fixture first (TrackerJourneyCalibration)";
        return;
      }
      std::ofstream(user / "Settings_Ann.txt")
          << "[Calibration_Style] 1\n[AC302] false\n[Click_Method] 0\n";
    }
    pid_ = Spawn(Beside("Vistrel"), {});
    if (pid_ <= 0) return;
    const auto giveUp = std::chrono::steady_clock::now() + 30s;
    while (window_ == platform::kNoWindow && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(100ms);
      window_ = platform::findTopLevelWindowByTitle(display_, "Vistrel");
    }
  }
  ~RunningTracker() {
    End();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Ends the tracker by the remote end message (kills it when it does not end) and returns the
  // frame rate of the last line of its log with one, which is the rate of the frame thread's
  // last second before the end (0 when there is none).
  double End() {
    if (pid_ <= 0) return 0.0;
    if (window_ != platform::kNoWindow) {
      platform::postWindowMessage(display_, window_, {platform::kAppMessageBase + 9, 0, 0});
    }
    if (!WaitForExit(pid_, 30s)) {
      kill(pid_, SIGKILL);
      WaitForExit(pid_, 10s);
    }
    pid_ = -1;
    std::ifstream log(folder_ / "Morvane" / "Vistrel" / "Log.txt");
    double fps = 0.0;
    for (std::string line; std::getline(log, line);) {
      const std::size_t at = line.rfind("FPS: ");
      if (at == std::string::npos) continue;
      const double value = std::strtod(line.c_str() + at + 5, nullptr);
      if (value > 0.0) fps = value;
    }
    return fps;
  }
  bool ready() const { return window_ != platform::kNoWindow; }
  // Why it did not start; empty when it started or the reason is not known.
  const std::string& problem() const { return problem_; }
  std::optional<platform::PixelPoint> Cursor() { return input_.cursorPosition(); }
  pid_t pid() const { return pid_; }
  bool Minimise() { return platform::minimiseWindow(display_, window_) == platform::X11Result::Ok; }

 private:
  fs::path folder_;
  platform::X11Display display_;
  platform::SyntheticInput input_{display_};
  std::string problem_;
  pid_t pid_ = -1;
  platform::WindowId window_ = platform::kNoWindow;
};

enum class Use { WindowShown, WindowMinimised, InUse };

void MeasureTracker(benchmark::State& state, Use use) {
  RunningTracker tracker(use == Use::InUse);
  if (!tracker.problem().empty()) {
    state.SkipWithError(tracker.problem().c_str());
    return;
  }
  if (!tracker.ready()) {
    state.SkipWithError("Vistrel did not show its window (is there a display?)");
    return;
  }
  const bool minimised = use == Use::WindowMinimised;
  if (minimised && !tracker.Minimise()) {
    state.SkipWithError("the window could not be minimised");
    return;
  }
  std::this_thread::sleep_for(kSettle);
  double processShare = 0.0;
  double cameraShare = 0.0;
  int cursorMoves = 0;
  for (auto _ : state) {
    const CpuTimes before = ReadCpuTimes(tracker.pid());
    const auto start = std::chrono::steady_clock::now();
    std::optional<platform::PixelPoint> cursor = tracker.Cursor();
    for (int look = 0; look < 50; ++look) {
      std::this_thread::sleep_until(start + kStretch * (look + 1) / 50);
      const std::optional<platform::PixelPoint> now = tracker.Cursor();
      if (now && cursor && *now != *cursor) ++cursorMoves;
      cursor = now;
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const CpuTimes after = ReadCpuTimes(tracker.pid());
    processShare = (after.processSeconds - before.processSeconds) / wallSeconds;
    cameraShare = (after.cameraSeconds - before.cameraSeconds) / wallSeconds;
    state.SetIterationTime(wallSeconds);
  }
  const double fps = tracker.End();
  const double trackerShare = processShare - cameraShare;
  const auto per100Fps = [fps](double share) {
    return fps > 0.0 ? share * 100.0 / (fps / 100.0) : 0.0;
  };
  state.counters["fps"] = fps;
  state.counters["cursor_moves"] = cursorMoves;
  state.counters["process_cpu_percent"] = processShare * 100.0;
  state.counters["camera_cpu_percent"] = cameraShare * 100.0;
  state.counters["tracker_cpu_percent"] = trackerShare * 100.0;
  state.counters["process_cpu_percent_per_100fps"] = per100Fps(processShare);
  state.counters["tracker_cpu_percent_per_100fps"] = per100Fps(trackerShare);
}

void BM_TrackerWindowShown(benchmark::State& state) { MeasureTracker(state, Use::WindowShown); }
void BM_TrackerWindowMinimised(benchmark::State& state) {
  MeasureTracker(state, Use::WindowMinimised);
}
void BM_TrackerInUse(benchmark::State& state) { MeasureTracker(state, Use::InUse); }

}  // namespace

BENCHMARK(BM_TrackerWindowShown)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TrackerWindowMinimised)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TrackerInUse)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
