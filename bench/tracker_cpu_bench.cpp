// The whole running tracker: Vistrel started on the simulated camera (its own image processing,
// eyesim's default user and camera), its main window shown (BM_TrackerWindowShown) or minimised
// (BM_TrackerWindowMinimised), or in use (BM_TrackerInUse): the user's calibration applied (a
// copy of the one the tracker journeys' calibration fixture made; in a build without it yet the
// bench runs the fixture's program first, about a minute), eye control on, the cursor following
// the gaze through XTest, clicking off (no dwell lands on anything), the window shown, and the
// simulated person looking at a new point every second through eyesim's control channel. One
// iteration is a measuring stretch of 5 s after 3 s of settling. In use, each look must bring the
// cursor at least half the way to the point looked at within its second (looks_followed), or the
// run fails: an idle tracker, or a cursor that no longer follows, gives no figure;
// looks_on_target counts the looks that ended with the cursor within 80 pixels of the point.
// cursor_moves counts the readings of the cursor, every 100 ms, that found it moved. The other
// counters are the frames a second it ran (its frame thread's own rate over its last second of the
// stretch, as its log shows it in the FPS column of the lines it writes as it ends) and shares of
// one core (from /proc): its whole process's (all threads), the simulated camera's (its threads
// named "eyesim-camera", which render each frame as a real camera's hardware would make it), and
// the tracker's own (the process's without the camera's), which is what the tracker costs with a
// real camera; the process's and the tracker's also per 100 frames a second. Run it with a
// display:
//   tools/with-x11 build/bin/tracker_cpu_bench --benchmark_repetitions=3
// Pinning the tracker to cores is the caller's (taskset on this program passes to Vistrel).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "eyesim/ControlChannel.h"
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

// Starts the program with the arguments; its output goes to `output` when one is named.
pid_t Spawn(const std::string& program, std::vector<std::string> arguments,
            const fs::path& output = {}) {
  arguments.insert(arguments.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed != 0 ? -1 : pid;
}

// Waits for the process to end; its exit code, or nothing when it did not end within `limit`.
std::optional<int> WaitForExit(pid_t pid, std::chrono::seconds limit) {
  const auto giveUp = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < giveUp) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(50ms);
  }
  return std::nullopt;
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
// The fixture's program, which makes it: the simulated person calibrates a new user in the
// running tracker (about a minute, with the machine to itself).
constexpr const char* kJourneyCalibrationProgram = "vistrel_journey_calibration";
constexpr auto kCalibrationLimit = 300s;

// Makes the journeys' calibration when the build has none yet (a fresh build), as the journeys'
// fixture makes it; why it could not, or empty when it is there.
std::string EnsureJourneyCalibration() {
  if (fs::exists(kJourneyCalibration)) return {};
  const fs::path output = fs::path(kJourneyCalibration).parent_path() / "calibration_run.txt";
  std::error_code ignored;
  fs::create_directories(output.parent_path(), ignored);
  std::fprintf(stderr, "tracker_cpu_bench: no calibration at %s yet; %s makes it\n",
               kJourneyCalibration, kJourneyCalibrationProgram);
  const pid_t maker = Spawn(Beside(kJourneyCalibrationProgram), {}, output);
  if (maker <= 0) return std::string("cannot start ") + kJourneyCalibrationProgram;
  const std::optional<int> exitCode = WaitForExit(maker, kCalibrationLimit);
  if (!exitCode) {
    kill(maker, SIGKILL);
    WaitForExit(maker, 10s);
  }
  if (exitCode == 0 && fs::exists(kJourneyCalibration)) return {};
  return std::string("no calibration at ") + kJourneyCalibration + ": " +
         kJourneyCalibrationProgram +
         (exitCode ? " failed (exit code " + std::to_string(*exitCode) + ")"
                   : " did not end within " + std::to_string(kCalibrationLimit.count()) + " s") +
         ", its output is in " + output.string();
}

// A running Vistrel in a data folder and shared-block prefix of its own; ended by the remote end
// message (killed if it does not end). In use: with the journeys' calibration, eye control on and
// clicking off.
class RunningTracker {
 public:
  explicit RunningTracker(bool inUse) {
    if (inUse) {
      problem_ = EnsureJourneyCalibration();
      if (!problem_.empty()) return;
    }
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
        problem_ = std::string("cannot copy the calibration ") + kJourneyCalibration + ": " +
                   error.message();
        return;
      }
      std::ofstream(user / "Settings_Ann.txt")
          << "[Calibration_Style] 1\n[AC302] false\n[Click_Method] 0\n";
    }
    if (inUse) {
      control_ = eyesim::ControlChannel::open();
      if (!control_) {
        problem_ = "the simulated person's control channel cannot be opened";
        return;
      }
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
  // The simulated person's eyes (in use only).
  eyesim::ControlChannel& control() { return *control_; }
  std::optional<platform::PixelSize> ScreenSize() const { return display_.screenSize(); }
  bool Minimise() { return platform::minimiseWindow(display_, window_) == platform::X11Result::Ok; }

 private:
  fs::path folder_;
  platform::X11Display display_;
  platform::SyntheticInput input_{display_};
  std::unique_ptr<eyesim::ControlChannel> control_;
  std::string problem_;
  pid_t pid_ = -1;
  platform::WindowId window_ = platform::kNoWindow;
};

enum class Use { WindowShown, WindowMinimised, InUse };

// How often the cursor is read in a stretch (every 100 ms); cursor_moves counts the readings
// that found it moved.
constexpr int kReadings = 50;
// In use, the person looks at a new point every second, as a person's gaze goes from one thing to
// the next: time for the gaze smoothing's median (65 frames by default, 0.7 s at 90 frames a
// second) to take the new point in; each look must move the cursor.
constexpr int kLooks = 5;
constexpr int kReadingsPerLook = kReadings / kLooks;

// Where the person looks at a look, in use: the corners of a rectangle within the screen's middle
// half and its middle, in turn, so that each look is a saccade of a quarter of the screen or more.
// Before the first the person looks at the last.
platform::PixelPoint LookPoint(int look, std::optional<platform::PixelSize> screen) {
  constexpr double kFractions[][2] = {
      {0.25, 0.25}, {0.75, 0.25}, {0.5, 0.5}, {0.75, 0.75}, {0.25, 0.75}};
  const platform::PixelSize size = screen.value_or(platform::PixelSize{1280, 1024});
  const auto& f = kFractions[look % std::size(kFractions)];
  return {static_cast<int>(f[0] * size.widthPix), static_cast<int>(f[1] * size.heightPix)};
}

double Distance(platform::PixelPoint a, platform::PixelPoint b) {
  return std::hypot(a.xPix - b.xPix, a.yPix - b.yPix);
}

// Whether the cursor followed a look: from where it stood when the look began it went at least
// half the way to the point looked at (a cursor that only trembles, or stands still, did not).
bool Followed(platform::PixelPoint from, platform::PixelPoint to, platform::PixelPoint target) {
  return Distance(to, target) <= Distance(from, target) / 2.0;
}

// Whether the cursor stands where the person looks, within the accuracy the calibration is held
// to (about one degree at 55 cm: 40 pixels of the test display) and as much again for the
// smoothing's last step.
bool Near(platform::PixelPoint cursor, platform::PixelPoint target) {
  return Distance(cursor, target) <= 80.0;
}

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
  const bool inUse = use == Use::InUse;
  const std::optional<platform::PixelSize> screen = tracker.ScreenSize();
  if (inUse) {
    const platform::PixelPoint before = LookPoint(kLooks - 1, screen);
    tracker.control().lookAt(before.xPix, before.yPix);
  }
  std::this_thread::sleep_for(kSettle);
  double processShare = 0.0;
  double cameraShare = 0.0;
  int cursorMoves = 0;
  int looksFollowed = 0;
  int looksOnTarget = 0;
  for (auto _ : state) {
    const CpuTimes before = ReadCpuTimes(tracker.pid());
    const auto start = std::chrono::steady_clock::now();
    std::optional<platform::PixelPoint> cursor = tracker.Cursor();
    std::optional<platform::PixelPoint> lookStart;
    for (int reading = 0; reading < kReadings; ++reading) {
      const int look = reading / kReadingsPerLook;
      const platform::PixelPoint target = LookPoint(look, screen);
      if (inUse && reading % kReadingsPerLook == 0) {
        tracker.control().lookAt(target.xPix, target.yPix);
        lookStart = cursor;
      }
      std::this_thread::sleep_until(start + kStretch * (reading + 1) / kReadings);
      const std::optional<platform::PixelPoint> now = tracker.Cursor();
      if (now && cursor && *now != *cursor) ++cursorMoves;
      if (inUse && reading % kReadingsPerLook == kReadingsPerLook - 1) {
        if (now && lookStart && Followed(*lookStart, *now, target)) ++looksFollowed;
        if (now && Near(*now, target)) ++looksOnTarget;
      }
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
  if (inUse) {
    state.counters["looks_followed"] = looksFollowed;
    state.counters["looks_on_target"] = looksOnTarget;
    // An idle tracker, or one whose cursor stopped following, measures nothing worth a figure.
    if (looksFollowed < kLooks * state.iterations()) {
      const std::string why = "the cursor followed " + std::to_string(looksFollowed) + " of " +
                              std::to_string(kLooks * state.iterations()) + " looks";
      state.SkipWithError(why.c_str());
    }
  }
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
