// eyesim-calibration-driver plays the user of the demo and the end-to-end tests: it looks at
// the X screen (a capture of the root window every 20 ms, through shared memory: ScreenWatcher
// in ScreenGrab.h) and, while a calibration screen shows a target (the tracker's, Tarnwell's or
// Ravix's: TargetFinder.h), tells the simulated user through eyesim's control channel to look
// at it; when no calibration screen is up it gives the gaze back to the scenario. It knows
// nothing of the tracker or of Ravix: only the screen and the channel of the run's
// MORVANE_IPC_PREFIX.
//
// Command line: eyesim-calibration-driver [--seconds N] (run N seconds; default until killed).
// It prints "look <x> <y>" for every new look point and "follow" when it gives the gaze back.
// With --look-away-at X,Y (given once or more) the simulated user is a person whose look strays
// at those targets: while a target stands within 40 px of such a point, they look --look-away-by
// D px (default 300) to its side, towards the middle of the screen, instead of at it.
//
// eyesim-calibration-driver --measure: the accuracy the tracker reached. The simulated user
// looks at nine points of the screen in turn (10%, 50% and 90% of its width and height, where a
// nine-target calibration puts its targets) and then at nine points between those targets, each
// until the cursor rests, in time while the tracker films (RestingPointer below); the distance
// between where it rests and that point is averaged in pixels and in degrees of visual angle
// from the simulated eyes' set-up position (the simulated camera's working distance), once for
// each set. Prints "accuracy <px> px <deg>
// deg" for the target points, then "accuracy between targets <px> px <deg> deg", then the
// median and the largest distance at one point between the targets, "median between targets
// <px> px <deg> deg" and "worst between targets <px> px <deg> deg",
// then gives the gaze back to the scenario.
//
// eyesim-calibration-driver --measure-between: the same for the nine points between the targets
// alone (the "between targets" lines), for a check that asks only how the cursor follows a
// gaze the calibration never sampled.
//
// eyesim-calibration-driver --reach N: how quickly the cursor follows large jumps of the gaze.
// The simulated user looks at N points in turn, each 400 px or more from the one before, and the
// driver prints "reach <i> at (<x>, <y>): <ms> ms filming, <ms> ms, <n> frames filmed" for the
// time from the look until the cursor first stood within a degree of it, counted as the accuracy
// is (only while the cameras film: a tracker a busy machine stalled is waited for, not measured)
// and on the wall clock, with the frames filmed meanwhile; then "median reach <ms> ms filming"
// and "slowest reach <ms> ms filming". Exit code 0 when the cursor reached
// every point within 5 s.
//
// eyesim-calibration-driver --dwell-click N: shows the simulated user's dwell click. It opens a
// small blue window in the screen's lower right quarter (the window manager does not place it)
// and makes the simulated user look at its centre until a mouse button is pressed and released
// in it, or N seconds passed. Prints "dwell click received at (<x>, <y>)" (where the press
// landed) or "no dwell click within <N> s", then gives the gaze back to the scenario and closes
// the window. Exit code 0 only when the click arrived.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GazeAngles.h"
#include "RestingCursor.h"
#include "TargetFinder.h"
#include "eyesim/CameraCatalog.h"
#include "eyesim/ControlChannel.h"
#include "eyesim/Rig.h"
#include "eyesim/Screen.h"

// Xlib last: its macros (None, ...) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "DwellWindow.h"
#include "ScreenGrab.h"

namespace {

using Clock = std::chrono::steady_clock;

std::optional<eyesim::driver::TargetSpot> LookAtScreen(eyesim::driver::ScreenWatcher& screen) {
  const auto picture = screen.take();
  if (!picture) return std::nullopt;
  return eyesim::driver::FindAnyTarget(*picture);
}

struct PointerSample {
  int x = 0;
  int y = 0;
};

struct Accuracy {
  double meanPix = 0.0;
  double meanDeg = 0.0;
  double medianPix = 0.0;  // of the point with the median angle
  double medianDeg = 0.0;
  double worstPix = 0.0;
  double worstDeg = 0.0;
  PointerSample worstLook;    // the point looked at where the cursor was farthest off
  PointerSample worstCursor;  // where the cursor rested then
};

PointerSample ReadPointer(Display* display) {
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, winX = 0, winY = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &winX, &winY,
                &mask);
  return {rootX, rootY};
}

// Where the cursor rests once the simulated user has looked at a point (RestingCursor.h): the
// cursor and the cameras' frame count are read every 20 ms while the cursor settles and every
// 50 ms afterwards; only time while the tracker films counts, so a tracker stalled by a busy
// machine is waited for and its still cursor not taken for one at rest. 11.5 s after the look
// the driver takes what it has.
PointerSample RestingPointer(Display* display, const eyesim::ControlChannel& channel,
                             Clock::time_point lookedAt, std::uint32_t framesAtLook) {
  const auto sinceLookMs = [&] {
    return std::chrono::duration<double, std::milli>(Clock::now() - lookedAt).count();
  };
  const auto read = [&] {
    const std::uint32_t frames = channel.framesFilmed();
    const PointerSample cursor = ReadPointer(display);
    return eyesim::driver::CursorReading{sinceLookMs(), cursor.x, cursor.y, frames};
  };
  eyesim::driver::RestingCursor rest(eyesim::driver::CursorReading{0.0, 0, 0, framesAtLook});
  bool settled = false;
  while (true) {
    if (rest.add(read()) || sinceLookMs() >= 11'500.0) break;
    settled = settled || rest.filmedMs() >= eyesim::driver::RestingCursor::Rule{}.settleMs;
    std::this_thread::sleep_for(std::chrono::milliseconds(settled ? 50 : 20));
  }
  const eyesim::driver::CursorReading where = rest.rest();
  return {where.xPix, where.yPix};
}

// The mean distance between the cursor and each point (fractions of the screen's width and
// height) where the cursor rests after the simulated user looked at it.
Accuracy MeasureAt(Display* display, eyesim::ControlChannel& channel, const eyesim::Rig& rig,
                   const std::vector<std::pair<double, double>>& points) {
  Accuracy sum;
  std::vector<std::pair<double, double>> errors;  // degrees, pixels
  for (const auto& [fx, fy] : points) {
    const double x = fx * rig.screen.widthPix;
    const double y = fy * rig.screen.heightPix;
    const Clock::time_point lookedAt = Clock::now();
    const std::uint32_t framesAtLook = channel.framesFilmed();
    channel.lookAt(x, y);
    const PointerSample cursor = RestingPointer(display, channel, lookedAt, framesAtLook);
    const double pix = std::hypot(cursor.x - x, cursor.y - y);
    const double deg = eyesim::driver::screenAngleDeg(rig, x, y, cursor.x, cursor.y);
    sum.meanPix += pix;
    sum.meanDeg += deg;
    errors.emplace_back(deg, pix);
    if (deg >= sum.worstDeg) {
      sum.worstPix = pix;
      sum.worstDeg = deg;
      sum.worstLook = {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
      sum.worstCursor = cursor;
    }
  }
  const auto count = static_cast<double>(points.size());
  sum.meanPix /= count;
  sum.meanDeg /= count;
  if (!errors.empty()) {
    // The middle one (the upper of the two middle ones for an even count).
    const auto middle = errors.begin() + static_cast<long>(errors.size() / 2);
    std::nth_element(errors.begin(), middle, errors.end());
    sum.medianDeg = middle->first;
    sum.medianPix = middle->second;
  }
  return sum;
}

int Measure(Display* display, eyesim::ControlChannel& channel, bool atTargetsToo) {
  const auto cameras = eyesim::camerasFromEnvironment();
  if (!cameras.ok() || cameras.cameras.empty()) return 1;
  const eyesim::Rig rig =
      eyesim::makeRig(cameras.cameras.front().model, eyesim::detectScreen(), 400.0);
  std::vector<std::pair<double, double>> targets;
  for (double fy : {0.1, 0.5, 0.9}) {
    for (double fx : {0.1, 0.5, 0.9}) targets.emplace_back(fx, fy);
  }
  // Halfway between neighbouring targets and off both of the targets' rows and columns.
  const std::vector<std::pair<double, double>> betweenTargets = {
      {0.3, 0.3}, {0.7, 0.3}, {0.3, 0.7}, {0.7, 0.7}, {0.2, 0.6},
      {0.8, 0.4}, {0.4, 0.2}, {0.6, 0.8}, {0.4, 0.6}};
  if (atTargetsToo) {
    const Accuracy atTargets = MeasureAt(display, channel, rig, targets);
    std::printf("accuracy %.1f px %.2f deg\n", atTargets.meanPix, atTargets.meanDeg);
  }
  const Accuracy between = MeasureAt(display, channel, rig, betweenTargets);
  channel.followScenario();
  std::printf("accuracy between targets %.1f px %.2f deg\n", between.meanPix, between.meanDeg);
  std::printf("median between targets %.1f px %.2f deg\n", between.medianPix, between.medianDeg);
  std::printf("worst between targets %.1f px %.2f deg\n", between.worstPix, between.worstDeg);
  std::printf("the worst point between targets (%d, %d): the cursor rested at (%d, %d)\n",
              between.worstLook.x, between.worstLook.y, between.worstCursor.x,
              between.worstCursor.y);
  return 0;
}

// How quickly the cursor follows a large jump of the gaze: the simulated user looks at `looks`
// points in turn, each 400 px or more from the one before, and the time from each look until
// the cursor first stands within kReachDeg of the point is read every 5 ms, while the cameras
// film and on the wall clock, with the frames they filmed meanwhile.
// After each reach the eyes stay until the cursor has stood there for 300 ms.
constexpr double kReachDeg = 1.0;

int Reach(Display* display, eyesim::ControlChannel& channel, int looks) {
  const auto cameras = eyesim::camerasFromEnvironment();
  if (!cameras.ok() || cameras.cameras.empty()) return 1;
  const eyesim::Rig rig =
      eyesim::makeRig(cameras.cameras.front().model, eyesim::detectScreen(), 400.0);
  const std::vector<std::pair<double, double>> points = {
      {0.2, 0.2},  {0.8, 0.8},  {0.8, 0.2},  {0.2, 0.8}, {0.5, 0.15},
      {0.5, 0.85}, {0.15, 0.5}, {0.85, 0.5}, {0.3, 0.7}, {0.7, 0.3}};
  const auto since = [](Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
  };
  // Looks at the point until the cursor first stands within kReachDeg of it (then: the time on
  // the wall clock and while the cameras filmed, and the frames filmed meanwhile; nothing within
  // `limitMs`), then until it has stood there for `holdMs`. Filming time, as RestingCursor
  // counts it: while the cameras' last frame is at most its stall time old.
  struct Reached {
    double ms = 0.0;
    double filmedMs = 0.0;
    std::uint32_t frames = 0;
  };
  const double stallMs = eyesim::driver::RestingCursor::Rule{}.stallMs;
  const auto lookUntilThere = [&](double x, double y, double limitMs, double holdMs) {
    const Clock::time_point lookedAt = Clock::now();
    const std::uint32_t framesAtLook = channel.framesFilmed();
    std::uint32_t framesSeen = framesAtLook;
    double lastFrameMs = 0.0, lastReadMs = 0.0, filmedMs = 0.0;
    channel.lookAt(x, y);
    std::optional<Reached> reached;
    std::optional<Clock::time_point> thereSince;
    while (since(lookedAt) < limitMs) {
      const PointerSample cursor = ReadPointer(display);
      const double nowMs = since(lookedAt);
      const std::uint32_t frames = channel.framesFilmed();
      if (frames != framesSeen) {
        framesSeen = frames;
        lastFrameMs = nowMs;
      }
      if (nowMs - lastFrameMs <= stallMs) filmedMs += nowMs - lastReadMs;
      lastReadMs = nowMs;
      const bool there = eyesim::driver::screenAngleDeg(rig, x, y, cursor.x, cursor.y) <= kReachDeg;
      if (there && !reached) reached = Reached{nowMs, filmedMs, frames - framesAtLook};
      if (!there) thereSince.reset();
      if (there && !thereSince) thereSince = Clock::now();
      if (thereSince && since(*thereSince) >= holdMs) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return reached;
  };
  const auto& [startX, startY] = points.back();
  lookUntilThere(startX * rig.screen.widthPix, startY * rig.screen.heightPix, 5000.0, 300.0);
  std::vector<double> times;
  bool allReached = true;
  for (int i = 0; i < looks; ++i) {
    const auto& [fx, fy] = points[static_cast<std::size_t>(i) % points.size()];
    const double x = fx * rig.screen.widthPix, y = fy * rig.screen.heightPix;
    const std::optional<Reached> reached = lookUntilThere(x, y, 5000.0, 300.0);
    if (!reached) {
      allReached = false;
      std::printf("reach %d at (%.0f, %.0f): not within 5000 ms\n", i + 1, x, y);
      continue;
    }
    times.push_back(reached->filmedMs);
    std::printf("reach %d at (%.0f, %.0f): %.0f ms filming, %.0f ms, %u frames filmed\n", i + 1, x,
                y, reached->filmedMs, reached->ms, reached->frames);
  }
  channel.followScenario();
  if (times.empty()) return 1;
  std::sort(times.begin(), times.end());
  std::printf("median reach %.0f ms filming\n", times[times.size() / 2]);
  std::printf("slowest reach %.0f ms filming%s\n", times.back(),
              allReached ? "" : " (and some never)");
  return allReached ? 0 : 1;
}

int DwellClick(Display* display, eyesim::ControlChannel& channel, double seconds) {
  eyesim::driver::DwellWindow window(display);
  // The window is up before the user looks at it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  channel.lookAt(window.centreXPix(), window.centreYPix());
  const auto click =
      window.waitForClick(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds)));
  channel.followScenario();
  if (!click) {
    std::printf("no dwell click within %.0f s\n", seconds);
    return 1;
  }
  std::printf("dwell click received at (%d, %d)\n", click->xPix, click->yPix);
  return 0;
}

// Set by SIGTERM or SIGINT (Ctrl+C in the demo's terminal reaches every program of it): the
// looks end in order, so the control channel's name goes with the last program that had it
// open rather than staying behind.
volatile std::sig_atomic_t endRequested = 0;
extern "C" void requestEnd(int) { endRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
  double seconds = -1.0;
  bool measure = false;
  bool measureAtTargets = true;
  bool dwellClick = false;
  int reachLooks = 0;
  std::vector<eyesim::driver::TargetSpot> awayAt;
  double awayPix = 300.0;
  bool plainLooks = argc >= 3 && (std::strcmp(argv[1], "--seconds") == 0 ||
                                  std::strcmp(argv[1], "--look-away-at") == 0);
  for (int i = 1; plainLooks && i + 1 < argc; i += 2) {
    eyesim::driver::TargetSpot spot;
    if (std::strcmp(argv[i], "--seconds") == 0) {
      seconds = std::atof(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--look-away-by") == 0) {
      awayPix = std::atof(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--look-away-at") == 0 &&
               std::sscanf(argv[i + 1], "%lf,%lf", &spot.xPix, &spot.yPix) == 2) {
      awayAt.push_back(spot);
    } else {
      plainLooks = false;
    }
  }
  if (plainLooks && argc % 2 == 1) {
    // The looks at the targets, below.
  } else if (argc == 3 && std::strcmp(argv[1], "--dwell-click") == 0) {
    seconds = std::atof(argv[2]);
    dwellClick = true;
  } else if (argc == 3 && std::strcmp(argv[1], "--reach") == 0) {
    reachLooks = std::atoi(argv[2]);
  } else if (argc == 2 && std::strcmp(argv[1], "--measure") == 0) {
    measure = true;
  } else if (argc == 2 && std::strcmp(argv[1], "--measure-between") == 0) {
    measure = true;
    measureAtTargets = false;
  } else if (argc != 1) {
    std::fprintf(stderr,
                 "usage: eyesim-calibration-driver [--seconds N] [--look-away-at X,Y ...] "
                 "[--look-away-by D] | --measure | --measure-between | --reach N | "
                 "--dwell-click N\n");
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

  if (reachLooks > 0) {
    const int result = Reach(display, *channel, reachLooks);
    XCloseDisplay(display);
    return result;
  }
  if (measure || dwellClick) {
    const int result = measure ? Measure(display, *channel, measureAtTargets)
                               : DwellClick(display, *channel, seconds);
    XCloseDisplay(display);
    return result;
  }

  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  std::optional<eyesim::driver::TargetSpot> looking;
  bool following = true;
  std::optional<eyesim::driver::ScreenWatcher> screen(std::in_place, display);
  std::signal(SIGTERM, requestEnd);
  std::signal(SIGINT, requestEnd);
  while (endRequested == 0 && (seconds < 0 || Clock::now() < end)) {
    const auto target = LookAtScreen(*screen);
    if (target) {
      const bool moved =
          !looking || std::hypot(target->xPix - looking->xPix, target->yPix - looking->yPix) > 1.0;
      if (moved) {
        double lookX = target->xPix;
        for (const auto& away : awayAt) {
          if (std::hypot(target->xPix - away.xPix, target->yPix - away.yPix) <= 40.0) {
            const int middle = DisplayWidth(display, DefaultScreen(display)) / 2;
            lookX += target->xPix > middle ? -awayPix : awayPix;
            break;
          }
        }
        channel->lookAt(lookX, target->yPix);
        std::printf("look %.1f %.1f\n", lookX, target->yPix);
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
  screen.reset();  // its shared picture is let go of while the display is open
  XCloseDisplay(display);
  return 0;
}
