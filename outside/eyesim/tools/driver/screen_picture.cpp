// eyesim-screen-picture saves what the X screen shows as a PNG file: the pictures of the front
// end in the suite's documentation are taken with it from a real run.
//
// Command line: eyesim-screen-picture [--when-target <seconds>] <file.png>
//   Without --when-target the picture is taken at once. With it, the screen is looked at every
//   50 ms until a calibration screen shows a target (TargetFinder.h), and that screen is saved;
//   after <seconds> without one it prints "no calibration target appeared within <s> s" and ends
//   with exit code 1. Prints "saved <file>" once the file is whole; a command line that cannot
//   be used, no display or a file that cannot be written ends it with exit code 2.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScreenPng.h"
#include "TargetFinder.h"

// Xlib last: its macros (None, ...) clash with names in the headers above.
#include <X11/Xlib.h>

#include "ScreenGrab.h"

namespace {

using Clock = std::chrono::steady_clock;

int usage() {
  std::fprintf(stderr, "usage: eyesim-screen-picture [--when-target <seconds>] <file.png>\n");
  return 2;
}

// The screen once a calibration target shows on it, or nothing after `limit`.
std::unique_ptr<eyesim::driver::ScreenGrab> GrabWhenTarget(Display* display,
                                                           Clock::duration limit) {
  const Clock::time_point end = Clock::now() + limit;
  while (Clock::now() < end) {
    auto grab = eyesim::driver::ScreenGrab::take(display);
    if (grab && eyesim::driver::FindAnyTarget(grab->picture())) return grab;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  double waitS = 0.0;
  std::string path;
  if (args.size() == 3 && args[0] == "--when-target") {
    waitS = std::atof(args[1].c_str());
    if (!(waitS > 0.0)) return usage();
    path = args[2];
  } else if (args.size() == 1 && args[0].rfind("--", 0) != 0) {
    path = args[0];
  } else {
    return usage();
  }

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "eyesim-screen-picture: no X display\n");
    return 2;
  }
  std::unique_ptr<eyesim::driver::ScreenGrab> grab;
  if (waitS > 0.0) {
    grab = GrabWhenTarget(
        display, std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(waitS)));
    if (!grab) {
      std::printf("no calibration target appeared within %.0f s\n", waitS);
      XCloseDisplay(display);
      return 1;
    }
  } else {
    grab = eyesim::driver::ScreenGrab::take(display);
  }
  std::string whyNot = "the screen cannot be read as 32-bit pixels";
  const bool saved = grab && eyesim::driver::SaveScreenPng(grab->picture(), path, &whyNot);
  grab.reset();
  XCloseDisplay(display);
  if (!saved) {
    std::fprintf(stderr, "eyesim-screen-picture: %s\n", whyNot.c_str());
    return 2;
  }
  std::printf("saved %s\n", path.c_str());
  return 0;
}
