// eyesim-calibration-driver plays the user of the demo and the end-to-end tests: it looks at
// the X screen (a capture of the root window every 20 ms) and, while a calibration screen shows
// a target, tells the simulated user through eyesim's control channel to look at it; when no
// calibration screen is up it gives the gaze back to the scenario. It knows nothing of the
// tracker: only the screen and the channel of the run's MORVANE_IPC_PREFIX.
//
// Command line: eyesim-calibration-driver [--seconds N] (run N seconds; default until killed).
// It prints "look <x> <y>" for every new look point and "follow" when it gives the gaze back.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "TargetFinder.h"
#include "eyesim/ControlChannel.h"

namespace {

using Clock = std::chrono::steady_clock;

// A picture of the whole screen; nothing when it cannot be taken as 32-bit pixels.
struct Capture {
  XImage* image = nullptr;
  ~Capture() {
    if (image != nullptr) XDestroyImage(image);
  }
};

std::optional<eyesim::driver::TargetSpot> LookAtScreen(Display* display) {
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, root, &attributes) == 0) return std::nullopt;
  Capture capture;
  capture.image =
      XGetImage(display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
  if (capture.image == nullptr || capture.image->bits_per_pixel != 32) return std::nullopt;
  eyesim::driver::ScreenPicture picture;
  picture.pixels = reinterpret_cast<const std::uint32_t*>(capture.image->data);
  picture.widthPix = capture.image->width;
  picture.heightPix = capture.image->height;
  picture.strideWords = capture.image->bytes_per_line / 4;
  return eyesim::driver::FindTarget(picture);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = -1.0;
  if (argc == 3 && std::strcmp(argv[1], "--seconds") == 0) {
    seconds = std::atof(argv[2]);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: eyesim-calibration-driver [--seconds N]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "eyesim-calibration-driver: no X display\n");
    return 1;
  }
  auto channel = eyesim::ControlChannel::open();
  if (!channel) {
    std::fprintf(stderr, "eyesim-calibration-driver: no control channel\n");
    XCloseDisplay(display);
    return 1;
  }

  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  std::optional<eyesim::driver::TargetSpot> looking;
  bool following = true;
  while (seconds < 0 || Clock::now() < end) {
    const auto target = LookAtScreen(display);
    if (target) {
      const bool moved =
          !looking || std::hypot(target->xPix - looking->xPix, target->yPix - looking->yPix) > 1.0;
      if (moved) {
        channel->lookAt(target->xPix, target->yPix);
        std::printf("look %.1f %.1f\n", target->xPix, target->yPix);
        std::fflush(stdout);
        looking = target;
        following = false;
      }
    } else if (!following) {
      channel->followScenario();
      std::printf("follow\n");
      std::fflush(stdout);
      looking.reset();
      following = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  XCloseDisplay(display);
  return 0;
}
