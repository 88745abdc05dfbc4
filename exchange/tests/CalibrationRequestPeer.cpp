// A program of the exchange library for the request-box tests, in either role: a client that
// calls the *Ex functions, or a process that plays the tracker (it wins the tracker mutex and
// runs a frame thread that hands synthetic eye vectors to Calibrate_SendImageData and serves
// messages 14 and 15 by saving and loading a calibration file). It includes only the public
// header and links only libSondrelAPI.so; it reads one command a line on standard input and
// answers each with one line, and prints "ready" once the library is loaded.
//
// The simulated user looks where shared long values 0 and 1 say (set with "Look x y") with the
// eyes that value 2 lets be seen (0 both, 1 no left eye, 2 none, 3 no right eye).
#include <SondrelAPI.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "PeerCommands.h"

namespace {

using peer::Args;
using peer::Command;
using peer::number;

constexpr std::int32_t kCalibrationFileTag = 1017;

CalibrationEyeSample eyeLookingAt(double x, double y, double gain, bool seen) {
  return {(x - 640) / gain, (y - 512) / gain, seen, {}};
}

// The tracker's frame thread: one frame every 5 ms while serving.
class FrameThread {
 public:
  ~FrameThread() { stop(); }

  void start(const std::string& calibrationFile) {
    stop();
    file_ = calibrationFile;
    running_ = true;
    thread_ = std::thread([this] { run(); });
  }

  // How many frames this process has handed to the library since it started.
  long sent() const { return sent_.load(); }

  void stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    while (running_) {
      const double x = GetLongValue(0), y = GetLongValue(1);
      const std::int32_t hidden = GetLongValue(2);
      Calibrate_SendImageData({eyeLookingAt(x, y, 1000, hidden != 1 && hidden != 2),
                               eyeLookingAt(x, y, 900, hidden != 2 && hidden != 3)});
      ++sent_;
      MsgTemplate message{};
      while (TakeDllMessage(DllMsg_CalibrationApplied, DllMsg_OpenCalibration, message)) {
        if (message.id == DllMsg_CalibrationApplied) {
          Calibrate_WriteData(file_.c_str(), kCalibrationFileTag);
        }
        if (message.id == DllMsg_OpenCalibration) {
          Calibrate_ReadData(file_.c_str(), kCalibrationFileTag);
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string file_;
  std::atomic<bool> running_{false};
  std::atomic<long> sent_{0};
  std::thread thread_;
};

FrameThread frames;

std::string targetAnswer(std::int32_t (*ask)(std::int32_t*, std::int32_t*, std::int32_t*)) {
  std::int32_t x = -7, y = -7, index = -7;
  const std::int32_t result = ask(&x, &y, &index);
  return std::to_string(result) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
         std::to_string(index);
}

std::map<std::string, Command> commands() {
  std::map<std::string, Command> c;
  // The tracker's side.
  c["CreateNamedMutex"] = [](Args&) { return std::string(CreateNamedMutex() ? "1" : "0"); };
  c["Serve"] = [](Args& a) {
    std::string file;
    a >> file;
    frames.start(file);
    return std::string("ok");
  };
  c["Frames"] = [](Args&) { return std::to_string(frames.sent()); };
  c["Pause"] = [](Args&) {
    frames.stop();
    return std::string("ok");
  };
  // Three targets laid out by the tracker itself (no screen needed).
  c["InitializeThreeTargets"] = [](Args&) {
    LPoint targets[] = {{100, 200}, {300, 400}, {500, 600}};
    return std::to_string(Calibrate_Initialize(true, true, 3, targets));
  };
  c["Status"] = [](Args&) {
    CalibrationStatus status{};
    const CalibrationErrorInternal result = Calibrate_GetStatus(status);
    return std::to_string(result) + " " + std::to_string(status);
  };
  c["Applied"] = [](Args&) {
    return std::to_string(Calibrate_CurrentLeftValid()) + " " +
           std::to_string(Calibrate_CurrentRightValid()) + " " +
           number(Calibrate_CurrentLeftScore());
  };

  // The simulated user.
  c["Look"] = [](Args& a) {
    std::int32_t x = 0, y = 0;
    a >> x >> y;
    SetLongValue(0, x);
    SetLongValue(1, y);
    return std::string("ok");
  };
  c["Hide"] = [](Args& a) {
    std::int32_t mode = 0;
    a >> mode;
    SetLongValue(2, mode);
    return std::string("ok");
  };

  // Options the client functions read.
  c["SetCalibrationOptions"] = [](Args& a) {
    std::int32_t tenths = 0, style = 0;
    a >> tenths >> style;
    return std::string(SetCalibrationOptions(tenths, style) ? "1" : "0");
  };
  c["SetEyesToProcess"] = [](Args& a) {
    ProcessingOptions options{};
    GetProcessingOptions(&options);
    a >> options.Processing_EyesToProcess;
    return std::string(SetProcessingOptions(options) ? "1" : "0");
  };

  // The client's side.
  c["InitializeCalibrationEx"] = [](Args& a) {
    std::int32_t id = 0;
    a >> id;
    return std::to_string(InitializeCalibrationEx(id));
  };
  c["GetNewTargetPositionEx"] = [](Args&) { return targetAnswer(GetNewTargetPositionEx); };
  c["GetWorstTargetPositionEx"] = [](Args&) { return targetAnswer(GetWorstTargetPositionEx); };
  c["CalibrateEx"] = [](Args& a) {
    std::int32_t index = 0;
    a >> index;
    return std::to_string(CalibrateEx(index));
  };
  c["GetScoreEx"] = [](Args&) {
    double left = -7, right = -7;
    const std::int32_t result = GetScoreEx(&left, &right);
    return std::to_string(result) + " " + number(left) + " " + number(right);
  };
  c["ExitVistrel"] = [](Args&) {
    ExitVistrel();
    return std::string("ok");
  };
  c["PopDllMessage"] = [](Args&) {
    MsgTemplate m{};
    const bool ok = PopDllMessage(m);
    return std::to_string(ok) + " " + std::to_string(m.id);
  };
  c["ApplyCalibrationEx"] = [](Args&) { return std::to_string(ApplyCalibrationEx()); };
  c["OpenCalibrationEx"] = [](Args& a) {
    std::int32_t id = 0;
    a >> id;
    return std::to_string(OpenCalibrationEx(id));
  };
  return c;
}

}  // namespace

int main() {
  peer::runCommandLoop(commands());
  frames.stop();
  return 0;
}
