// sondrel2-stream: loads the device library by name, as the tracker and the front end do,
// starts the first device and prints a line a frame (frame number, time stamp, eyes, gaze) for
// the given number of seconds (default 3). With --calibrate it first runs a 9-target calibration,
// telling the simulated user through eyesim's control channel to look at each target, as a
// person would follow a calibration screen. With --pgm FILE the last frame's image is written
// there as a PGM picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "eyesim/ControlChannel.h"
#include "eyesim/Scenario.h"
#include "platform/Clock.h"
#include "platform/Library.h"
#include "sondrel2/Sondrel2.h"

namespace {

// Looks the entry point up with its function type (the pointer type with the pointer removed).
// When the name is missing it ends the process with status 1, so the caller never gets a null
// function.
template <class Pointer>
Pointer bind(const platform::Library& library, const char* name) {
  auto* function = library.function<std::remove_pointer_t<Pointer>>(name);
  if (!function) {
    std::fprintf(stderr, "sondrel2-stream: %s is missing\n", name);
    std::exit(1);
  }
  return function;
}

// Declares a const local named after the entry point, typed by its name_t pointer type from the
// header. It needs a variable called library in scope.
#define BIND(name) const auto name = bind<name##_t>(library, #name)

// Runs a 9-target calibration with the simulated user and applies it; false on failure.
bool calibrate(const platform::Library& library, int device) {
  BIND(SondrelCalibration_Create);
  BIND(SondrelCalibration_Initialize);
  BIND(SondrelCalibration_GetTargets);
  BIND(SondrelCalibration_Calibrate);
  BIND(SondrelCalibration_GetStatus);
  BIND(SondrelCalibration_GetScoring);
  BIND(SondrelCalibration_Finalize);
  BIND(SondrelDevice_ApplyCalibration);

  auto control = eyesim::ControlChannel::open();
  eyesim::ScenarioResult scenario = eyesim::scenarioFromEnvironment();
  // Steering needs both eyesim's control channel and a valid scenario. The error text is the
  // scenario's own and may be empty when only the channel is missing.
  if (!control || !scenario.ok()) {
    std::fprintf(stderr, "sondrel2-stream: no simulated user to steer: %s\n",
                 scenario.error.c_str());
    return false;
  }
  // The screen size turns the targets' percentages into pixels for lookAt.
  eyesim::Screen screen = scenario.scenario->screen.value_or(eyesim::detectScreen());
  int calibration = 0;
  SondrelCalibrationTarget targets[16];
  // count goes in as the capacity, 16, which is the largest run (kind 2), and comes out as the
  // number of targets, 9 here.
  int count = 16;
  if (SondrelCalibration_Create(0, &calibration) != 0 ||
      SondrelCalibration_Initialize(device, calibration, Sondrel_CALIBRATION_9_TARGETS) != 0 ||
      SondrelCalibration_GetTargets(calibration, &count, targets) != 0) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    // For example, a target at 50 % of a 1920-pixel-wide screen makes the simulated user look at x
    // = 960.
    control->lookAt(targets[i].xPercent * screen.widthPix / 100.0,
                    targets[i].yPercent * screen.heightPix / 100.0);
    int status = -1;
    // Collects for 800 ms and blocks until the collection ended. Its result is not checked.
    // GetStatus leaves status at -1 when it fails, and that -1 is then printed.
    SondrelCalibration_Calibrate(calibration, targets[i].id, 800, true);
    SondrelCalibration_GetStatus(calibration, targets[i].id, &status);
    std::printf("target %d at %.0f %% %.0f %%: status %d\n", targets[i].id, targets[i].xPercent,
                targets[i].yPercent, status);
  }
  // Hands the simulated user back to its scenario once every target is collected, before the fit.
  control->followScenario();
  if (SondrelCalibration_Finalize(calibration) != 0) return false;
  for (int i = 0; i < count; ++i) {
    // Starts at zero; for an eye with no data at a target the library reports a zero score, so
    // zeros are printed.
    SondrelCalibrationScore left{}, right{};
    SondrelCalibration_GetScoring(calibration, targets[i].id, Sondrel_EYE_LEFT, &left);
    SondrelCalibration_GetScoring(calibration, targets[i].id, Sondrel_EYE_RIGHT, &right);
    std::printf("target %d score: left %+.2f %+.2f, right %+.2f %+.2f (%% of the screen)\n",
                targets[i].id, left.xPercent, left.yPercent, right.xPercent, right.yPercent);
  }
  return SondrelDevice_ApplyCalibration(device, calibration) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  bool runCalibration = false;
  const char* pgmPath = nullptr;
  // --help prints the usage and exits. Any other argument is taken as the seconds by atof: text
  // that is not a number, or a trailing --pgm with no file after it, gives 0, so no frame is read.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: sondrel2-stream [--calibrate] [--pgm FILE] [seconds]\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--calibrate") == 0) {
      runCalibration = true;
    } else if (std::strcmp(argv[i], "--pgm") == 0 && i + 1 < argc) {
      pgmPath = argv[++i];
    } else {
      seconds = std::atof(argv[i]);
    }
  }
  platform::Library library = platform::Library::load("Sondrel2.dll");
  if (!library.isLoaded()) {
    std::fprintf(stderr, "sondrel2-stream: %s\n", library.errorText().c_str());
    return 1;
  }
  BIND(SondrelDevice_Enumerate);
  BIND(SondrelDevice_GetInfo);
  BIND(SondrelDevice_Start);
  BIND(SondrelDevice_Stop);
  BIND(SondrelDevice_GetFrame);

  int ids[128];
  int count = 128;
  // Any nonzero result ends the program, including 11 when there are more than 128 devices.
  if (int result = SondrelDevice_Enumerate(&count, ids); result != 0 || count == 0) {
    std::fprintf(stderr, "sondrel2-stream: no device (result %d)\n", result);
    return 1;
  }
  SondrelDeviceInfo info{};
  SondrelDevice_GetInfo(ids[0], &info);
  std::printf("device %d: %s, serial %s, %d x %d\n", ids[0], info.modelName, info.serialNumber,
              info.sensorWidthPix, info.sensorHeightPix);
  // Start blocks until the first frame can be read, so the loop below does not begin on a device
  // that is not ready.
  if (int result = SondrelDevice_Start(ids[0]); result != 0) {
    std::fprintf(stderr, "sondrel2-stream: start failed (result %d)\n", result);
    return 1;
  }
  // A failed calibration is reported, but streaming goes on with whatever mapping the device
  // already had.
  if (runCalibration && !calibrate(library, ids[0])) {
    std::fprintf(stderr, "sondrel2-stream: the calibration failed\n");
  }
  SondrelFrameData frame{};
  double endMs = platform::nowMs() + seconds * 1000;
  // Each GetFrame waits up to 1000 ms, so the loop can run up to about a second past endMs.
  while (platform::nowMs() < endMs) {
    int result = SondrelDevice_GetFrame(ids[0], 1000, &frame);
    if (result != 0) {
      std::printf("no frame (result %d)\n", result);
      // A failed read (9 on time-out, 13 when the device stopped) is printed, and the loop checks
      // the time again.
      continue;
    }
    std::printf("frame %6d  %.1f ms  %dx%d  left %s (%.1f, %.1f)  right %s (%.1f, %.1f)  ",
                frame.frameNumber, frame.timestampMs, frame.widthPix, frame.heightPix,
                frame.leftEye.found ? "found" : "-    ", frame.leftEye.pupilXPix,
                frame.leftEye.pupilYPix, frame.rightEye.found ? "found" : "-    ",
                frame.rightEye.pupilXPix, frame.rightEye.pupilYPix);
    if (frame.gazeValid) {
      std::printf("gaze %.1f %% %.1f %%  distance %.1f cm\n", frame.gazeXPercent,
                  frame.gazeYPercent, frame.distanceCm);
    } else {
      std::printf("gaze -  distance %.1f cm\n", frame.distanceCm);
    }
  }
  // frame keeps the last record that was filled, and its image stays valid until this thread's
  // next GetFrame call. pixels is null when no frame was ever read, since the record was zeroed.
  if (pgmPath && frame.pixels) {
    if (std::FILE* file = std::fopen(pgmPath, "wb")) {
      std::fprintf(file, "P5\n%d %d\n255\n", frame.widthPix, frame.heightPix);
      // Writes one byte a pixel after a P5 header with maxval 255. The size_t cast keeps width
      // times height from being computed in int.
      std::fwrite(frame.pixels, 1, static_cast<std::size_t>(frame.widthPix) * frame.heightPix,
                  file);
      std::fclose(file);
    }
  }
  SondrelDevice_Stop(ids[0]);
  return 0;
}
