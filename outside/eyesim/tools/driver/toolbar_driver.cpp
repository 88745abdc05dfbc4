// eyesim-toolbar-driver plays the person at the front end's screen-edge toolbars in the demo and
// the end-to-end test. It knows the toolbars only as a person does: the layout file that ships
// with the front end (which tab's hot spot sits where, which buttons each row holds) and the
// screen (the toolbar window that slides in, the green frame of the button under the gaze). It
// steers the simulated user's gaze through eyesim's control channel of the run's
// MORVANE_IPC_PREFIX, and holds it from the first step to the last, so the simulated user's own
// wanderings click nothing in between; at the end it gives the gaze back to the scenario.
//
// Command lines:
//   eyesim-toolbar-driver --hot-key <keys>
//       Presses a key combination ("Ctrl+Alt+K") through XTest, as a switch would.
//   eyesim-toolbar-driver --layout <file> <step>...
//       Steps, in order:
//       --select <BUTTON_ID>  looks beyond the screen edge at the hot spot of the button's tab
//                             until its toolbar slides in, finds the button and dwells on it
//                             until the toolbar slides out again (it hides once a button was
//                             selected). Prints "selected <id> at (<x>, <y>)".
//       --hold-target         keeps looking at the blue window until the driver is ended
//                             (SIGTERM or SIGINT): the simulated user's dwell clicks then land
//                             in that window only. Prints "holding the gaze on the window".
//       --click-target <s>    looks at the centre of a small blue window in the screen's lower
//                             right quarter (open from the start of the run to its end, so a
//                             dwell never clicks what lies beneath) until a click lands in it,
//                             or <s> seconds passed. Prints "<left|right|middle> click received
//                             at (<x>, <y>), <d> px (<a> deg) from where the simulated user
//                             looked at (<x>, <y>)".
// Every step that fails prints what it waited for and the run ends with exit code 1; a command
// line or layout file that cannot be used ends it with exit code 2.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "GazeAngles.h"
#include "ToolbarLayout.h"
#include "eyesim/CameraCatalog.h"
#include "eyesim/ControlChannel.h"
#include "eyesim/Rig.h"
#include "eyesim/Screen.h"

// Xlib last: its macros (None, ...) clash with names in the headers above.
#include <X11/Xlib.h>

#include "DwellWindow.h"
#include "HotKey.h"
#include "ScreenGrab.h"
#include "ToolbarButtonFinder.h"
#include "ToolbarWindow.h"

namespace {

using eyesim::driver::PixelRect;
using eyesim::driver::ScreenEdge;
using eyesim::driver::TargetSpot;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

volatile std::sig_atomic_t endRequested = 0;
void requestEnd(int) { endRequested = 1; }

struct Step {
  enum class Kind { Select, ClickTarget, HoldTarget } kind;
  std::string buttonId;
  double seconds = 0.0;
};

struct Run {
  Display* display = nullptr;
  eyesim::ControlChannel* channel = nullptr;
  const eyesim::driver::ToolbarLayout* layout = nullptr;
  eyesim::driver::DwellWindow* target = nullptr;
  int screenW = 0;
  int screenH = 0;
};

bool fail(const std::string& what) {
  std::printf("FAILED: %s\n", what.c_str());
  std::fflush(stdout);
  return false;
}

// The point beyond the edge where the simulated user looks to open the hot spot's toolbar: in
// the middle of the hot spot's length, half its depth beyond the edge (at least 20 pixels, well
// past the activation offset).
TargetSpot lookBeyondEdge(const eyesim::driver::LayoutHotSpot& spot, int w, int h) {
  const double alongV = (spot.posPercent + spot.edgePercent / 2.0) * h;
  const double alongH = (spot.posPercent + spot.edgePercent / 2.0) * w;
  const double beyondX = std::max(spot.offScreenPercent * w / 2.0, 20.0);
  const double beyondY = std::max(spot.offScreenPercent * h / 2.0, 20.0);
  switch (spot.edge) {
    case ScreenEdge::Left:
      return {-beyondX, alongV};
    case ScreenEdge::Right:
      return {w + beyondX, alongV};
    case ScreenEdge::Top:
      return {alongH, -beyondY};
    case ScreenEdge::Bottom:
      return {alongH, h + beyondY};
  }
  return {};
}

double alongEdge(ScreenEdge edge, TargetSpot point) {
  return edge == ScreenEdge::Left || edge == ScreenEdge::Right ? point.yPix : point.xPix;
}

bool sameRect(const PixelRect& a, const PixelRect& b) {
  return a.xPix == b.xPix && a.yPix == b.yPix && a.widthPix == b.widthPix &&
         a.heightPix == b.heightPix;
}

// Polls every 50 ms until `done` or `limit`; done's last answer.
template <typename Done>
bool pollUntil(Done done, Clock::duration limit) {
  const auto end = Clock::now() + limit;
  while (true) {
    if (done()) return true;
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(milliseconds(50));
  }
}

std::pair<int, int> cursorAt(Display* display) {
  Window root = 0, child = 0;
  int x = 0, y = 0, winX = 0, winY = 0;
  unsigned int mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &winX, &winY, &mask);
  return {x, y};
}

Window targetWindowId(const Run& run) { return run.target ? run.target->window() : 0; }

// Opens the toolbar of the button's tab and returns its window's place, once it has stopped
// sliding (the same place twice, 200 ms apart).
std::optional<PixelRect> openToolbar(const Run& run, const eyesim::driver::LayoutHotSpot& spot) {
  const TargetSpot beyond = lookBeyondEdge(spot, run.screenW, run.screenH);
  const double along = alongEdge(spot.edge, beyond);
  const auto edgeWindowsNow = [&] {
    return eyesim::driver::edgeWindows(run.display, spot.edge, along, targetWindowId(run));
  };
  // A toolbar still out from an earlier look would pass for a panel of the desktop: when none
  // slides in, the gaze goes away (to the blue window, if one is open) until it has slid out,
  // and comes back.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (attempt > 0) {
      const TargetSpot away = run.target
                                  ? TargetSpot{run.target->centreXPix(), run.target->centreYPix()}
                                  : TargetSpot{run.screenW / 2.0, run.screenH / 2.0};
      run.channel->lookAt(away.xPix, away.yPix);
      std::this_thread::sleep_for(milliseconds(1300));
    }
    const auto before = edgeWindowsNow();
    run.channel->lookAt(beyond.xPix, beyond.yPix);
    std::optional<PixelRect> seen;
    const bool open = pollUntil(
        [&] {
          const auto now = eyesim::driver::newestToolbar(before, edgeWindowsNow());
          const bool settled = now && seen && sameRect(*now, *seen);
          seen = now;
          if (!settled) std::this_thread::sleep_for(milliseconds(150));
          return settled;
        },
        seconds(8));
    if (open) return seen;
    const std::pair<int, int> cursor = cursorAt(run.display);
    std::printf(
        "no toolbar slid in on look %d beyond the edge at (%.0f, %.0f); %zu window(s) were at "
        "that edge before, %d reach beyond it (a shown hot spot does); the cursor is at (%d, %d)\n",
        attempt + 1, beyond.xPix, beyond.yPix, before.size(),
        eyesim::driver::windowsBeyondEdge(run.display, spot.edge, along), cursor.first,
        cursor.second);
    std::fflush(stdout);
  }
  return std::nullopt;
}

bool selectButton(const Run& run, const std::string& id) {
  const auto place = run.layout->find(id);
  if (!place) return fail("the layout has no button " + id + " on a tab with a hot spot");
  const auto& tab = run.layout->tabs[place->tab];
  const auto toolbar = openToolbar(run, *tab.hotSpot);
  if (!toolbar) {
    return fail(
        "waited 3 times 8 s for the toolbar to slide in after looking beyond the screen edge "
        "at its hot spot");
  }
  const eyesim::driver::ButtonQuery query{tab.hotSpot->edge,
                                          *toolbar,
                                          static_cast<int>(tab.rows.size()),
                                          place->row,
                                          static_cast<int>(tab.rows[place->row].buttonIds.size()),
                                          place->button};
  std::printf("toolbar open at (%d, %d) %d x %d\n", toolbar->xPix, toolbar->yPix, toolbar->widthPix,
              toolbar->heightPix);
  TargetSpot look = eyesim::driver::firstGuess(query);
  run.channel->lookAt(look.xPix, look.yPix);
  std::optional<PixelRect> frame;
  // The frame once it has stayed the same for two looks at the screen in a row: buttons the
  // gaze crossed on its way have let go of their hover by then.
  const auto hoverFrame = [&] {
    std::optional<PixelRect> last;
    for (int same = 0; same < 2;) {
      std::this_thread::sleep_for(milliseconds(100));
      const auto grab = eyesim::driver::ScreenGrab::take(run.display);
      frame = grab ? eyesim::driver::findHoverFrame(grab->picture(), query) : std::nullopt;
      if (!frame) return false;
      same = last && sameRect(*last, *frame) ? same + 1 : 1;
      last = frame;
    }
    return true;
  };
  if (!pollUntil(hoverFrame, seconds(5))) {
    return fail(
        "waited 5 s for a button of the toolbar's row to show its hover frame under "
        "the gaze");
  }
  std::printf("hover frame at (%d, %d) %d x %d under the look at (%.0f, %.0f)\n", frame->xPix,
              frame->yPix, frame->widthPix, frame->heightPix, look.xPix, look.yPix);
  std::fflush(stdout);
  // Each look shows more of the row (a button seen alone shows its full length), so the gaze
  // moves until the frame it finds is the wanted button's own, seen from its middle.
  bool onIt = false;
  for (int move = 0; move < 4 && !onIt; ++move) {
    const auto centre = eyesim::driver::buttonCentreFrom(*frame, query);
    if (!centre) return fail("the hover frame fits no arrangement of the row's buttons");
    onIt = frame->contains(look.xPix, look.yPix) &&
           std::hypot(centre->xPix - look.xPix, centre->yPix - look.yPix) <= 3.0;
    if (onIt) break;
    look = *centre;
    run.channel->lookAt(look.xPix, look.yPix);
    if (!pollUntil(hoverFrame, seconds(8))) break;
  }
  if (!onIt) {
    return fail("the button " + id + " did not show its hover frame alone under the gaze at (" +
                std::to_string(static_cast<int>(look.xPix)) + ", " +
                std::to_string(static_cast<int>(look.yPix)) + ")");
  }
  // The dwell selects the button, and the toolbar then slides out.
  const bool selected = pollUntil(
      [&] {
        const auto now =
            eyesim::driver::edgeWindows(run.display, tab.hotSpot->edge,
                                        alongEdge(tab.hotSpot->edge, look), targetWindowId(run));
        return std::none_of(now.begin(), now.end(),
                            [&](const PixelRect& r) { return sameRect(r, *toolbar); });
      },
      seconds(15));
  if (!selected) return fail("waited 15 s for a dwell on " + id + " to select it");
  std::printf("selected %s at (%.0f, %.0f)\n", id.c_str(), look.xPix, look.yPix);
  std::fflush(stdout);
  return true;
}

bool clickTarget(const Run& run, double limitS) {
  const double x = run.target->centreXPix();
  const double y = run.target->centreYPix();
  run.channel->lookAt(x, y);
  const auto click =
      run.target->waitForClick(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(limitS)));
  if (!click) {
    return fail("waited " + std::to_string(static_cast<int>(limitS)) +
                " s for a click in the blue window the simulated user looked at");
  }
  const double pix = std::hypot(click->xPix - x, click->yPix - y);
  double deg = -1.0;
  const auto cameras = eyesim::camerasFromEnvironment();
  if (cameras.ok() && !cameras.cameras.empty()) {
    const eyesim::Rig rig =
        eyesim::makeRig(cameras.cameras.front().model, eyesim::detectScreen(), 400.0);
    deg = eyesim::driver::screenAngleDeg(rig, x, y, click->xPix, click->yPix);
  }
  std::printf(
      "%s click received at (%d, %d), %.1f px (%.2f deg) from where the simulated user "
      "looked at (%.0f, %.0f)\n",
      eyesim::driver::buttonName(click->button), click->xPix, click->yPix, pix, deg, x, y);
  std::fflush(stdout);
  return true;
}

// Windows come and go while the driver looks at them (a tool tip, the dwell ring): a request about
// one that has just gone fails, and the driver passes over it rather than end.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

bool holdTarget(const Run& run) {
  std::signal(SIGTERM, requestEnd);
  std::signal(SIGINT, requestEnd);
  run.channel->lookAt(run.target->centreXPix(), run.target->centreYPix());
  std::printf("holding the gaze on the window\n");
  std::fflush(stdout);
  while (endRequested == 0) {
    run.target->waitForClick(Clock::now() + milliseconds(200));
  }
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: eyesim-toolbar-driver --hot-key <keys>\n"
               "       eyesim-toolbar-driver --layout <file> (--select <BUTTON_ID> | "
               "--click-target <seconds> | --hold-target)...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string hotKey;
  std::string layoutPath;
  std::vector<Step> steps;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--hot-key" && hasValue) {
      hotKey = args[++i];
    } else if (args[i] == "--layout" && hasValue) {
      layoutPath = args[++i];
    } else if (args[i] == "--select" && hasValue) {
      steps.push_back({Step::Kind::Select, args[++i], 0.0});
    } else if (args[i] == "--hold-target") {
      steps.push_back({Step::Kind::HoldTarget, {}, 0.0});
    } else if (args[i] == "--click-target" && hasValue) {
      const double limitS = std::atof(args[++i].c_str());
      if (!(limitS > 0.0)) return usage();
      steps.push_back({Step::Kind::ClickTarget, {}, limitS});
    } else {
      return usage();
    }
  }
  if (hotKey.empty() == (layoutPath.empty() || steps.empty())) return usage();

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "eyesim-toolbar-driver: no X display\n");
    return 2;
  }
  XSetErrorHandler(ignoreXErrors);
  if (!hotKey.empty()) {
    const bool pressed = eyesim::driver::pressHotKey(display, hotKey);
    XCloseDisplay(display);
    if (!pressed) std::fprintf(stderr, "eyesim-toolbar-driver: cannot press %s\n", hotKey.c_str());
    return pressed ? 0 : 2;
  }

  const auto layout = eyesim::driver::readToolbarLayout(layoutPath);
  auto channel = eyesim::ControlChannel::open();
  if (!layout || !channel) {
    std::fprintf(stderr, "eyesim-toolbar-driver: %s\n",
                 !layout ? ("cannot read the layout " + layoutPath).c_str() : "no control channel");
    XCloseDisplay(display);
    return 2;
  }
  Run run;
  run.display = display;
  run.channel = channel.get();
  run.layout = &*layout;
  run.screenW = DisplayWidth(display, DefaultScreen(display));
  run.screenH = DisplayHeight(display, DefaultScreen(display));
  std::unique_ptr<eyesim::driver::DwellWindow> target;
  bool ok = true;
  {
    for (const Step& step : steps) {
      if (step.kind != Step::Kind::Select && !target) {
        target = std::make_unique<eyesim::driver::DwellWindow>(display);
        run.target = target.get();
      }
    }
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::Kind::Select:
          ok = selectButton(run, step.buttonId);
          break;
        case Step::Kind::ClickTarget:
          ok = clickTarget(run, step.seconds);
          break;
        case Step::Kind::HoldTarget:
          ok = holdTarget(run);
          break;
      }
      if (!ok) break;
    }
  }
  channel->followScenario();
  target.reset();
  XCloseDisplay(display);
  return ok ? 0 : 1;
}
