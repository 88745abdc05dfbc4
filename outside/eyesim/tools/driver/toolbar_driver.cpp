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
//       --open <BUTTON_ID>    looks beyond the screen edge at the hot spot of the button's tab
//                             until its toolbar slides in and stands still, and keeps looking
//                             there. Prints "toolbar open at (<x>, <y>) <w> x <h>".
//       --picture <file>      saves what the screen shows now as a PNG file (the README's
//                             picture of a toolbar). Prints "saved <file>".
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
#include "eyesim/CameraCatalog.h"
#include "eyesim/Rig.h"
#include "eyesim/Screen.h"

// Xlib last: its macros (None, ...) clash with names in the headers above.
#include <X11/Xlib.h>

#include "DwellWindow.h"
#include "HotKey.h"
#include "ScreenGrab.h"
#include "ScreenPng.h"
#include "SimulatedPerson.h"

namespace {

using eyesim::journey::Clock;
using eyesim::journey::SimulatedPerson;
using std::chrono::milliseconds;

volatile std::sig_atomic_t endRequested = 0;
void requestEnd(int) { endRequested = 1; }

struct Step {
  enum class Kind { Select, Open, Picture, ClickTarget, HoldTarget } kind;
  std::string buttonId;  // or the picture's file
  double seconds = 0.0;
};

bool fail(const std::string& what) {
  std::printf("FAILED: %s\n", what.c_str());
  std::fflush(stdout);
  return false;
}

void printOpenToolbar(const SimulatedPerson& person) {
  if (const auto toolbar = person.openToolbar()) {
    std::printf("toolbar open at (%d, %d) %d x %d\n", toolbar->xPix, toolbar->yPix,
                toolbar->widthPix, toolbar->heightPix);
  }
}

bool openToolbar(SimulatedPerson& person, const std::string& id) {
  const eyesim::journey::Step opened = person.openToolbarOf(id);
  if (!opened) return fail(opened.report() + person.journal());
  printOpenToolbar(person);
  std::fflush(stdout);
  return true;
}

bool savePicture(const SimulatedPerson& person, const std::string& path) {
  const auto picture = person.screen().take();
  std::string whyNot = "the screen cannot be read as 32-bit pixels";
  if (!picture || !eyesim::driver::SaveScreenPng(*picture, path, &whyNot)) {
    return fail("the screen's picture: " + whyNot);
  }
  std::printf("saved %s\n", path.c_str());
  std::fflush(stdout);
  return true;
}

bool selectButton(SimulatedPerson& person, const std::string& id) {
  const eyesim::journey::Step selected = person.selectButton(id);
  if (!selected) return fail(selected.report() + person.journal());
  printOpenToolbar(person);
  const auto look = *person.lastButtonLook();
  std::printf("selected %s at (%.0f, %.0f)\n", id.c_str(), look.xPix, look.yPix);
  std::fflush(stdout);
  return true;
}

bool clickTarget(SimulatedPerson& person, double limitS) {
  eyesim::driver::DwellWindow& target = *person.restWindow();
  const double x = target.centreXPix();
  const double y = target.centreYPix();
  person.lookAt(x, y);
  const auto click = target.waitForClick(Clock::now() + std::chrono::duration_cast<Clock::duration>(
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

bool holdTarget(SimulatedPerson& person) {
  std::signal(SIGTERM, requestEnd);
  std::signal(SIGINT, requestEnd);
  person.rest();
  std::printf("holding the gaze on the window\n");
  std::fflush(stdout);
  while (endRequested == 0) {
    person.restWindow()->waitForClick(Clock::now() + milliseconds(200));
  }
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: eyesim-toolbar-driver --hot-key <keys>\n"
               "       eyesim-toolbar-driver --layout <file> (--select <BUTTON_ID> | "
               "--open <BUTTON_ID> | --picture <file.png> | --click-target <seconds> | "
               "--hold-target)...\n");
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
    } else if (args[i] == "--open" && hasValue) {
      steps.push_back({Step::Kind::Open, args[++i], 0.0});
    } else if (args[i] == "--picture" && hasValue) {
      steps.push_back({Step::Kind::Picture, args[++i], 0.0});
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

  if (!hotKey.empty()) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      std::fprintf(stderr, "eyesim-toolbar-driver: no X display\n");
      return 2;
    }
    const bool pressed = eyesim::driver::pressHotKey(display, hotKey);
    XCloseDisplay(display);
    if (!pressed) std::fprintf(stderr, "eyesim-toolbar-driver: cannot press %s\n", hotKey.c_str());
    return pressed ? 0 : 2;
  }

  eyesim::journey::PersonOptions options;
  options.withRestWindow = std::any_of(steps.begin(), steps.end(), [](const Step& step) {
    return step.kind == Step::Kind::ClickTarget || step.kind == Step::Kind::HoldTarget;
  });
  std::string whyNot;
  auto person = SimulatedPerson::start(layoutPath, &whyNot, options);
  if (!person) {
    std::fprintf(stderr, "eyesim-toolbar-driver: %s\n", whyNot.c_str());
    return 2;
  }
  bool ok = true;
  for (const Step& step : steps) {
    switch (step.kind) {
      case Step::Kind::Select:
        ok = selectButton(*person, step.buttonId);
        break;
      case Step::Kind::Open:
        ok = openToolbar(*person, step.buttonId);
        break;
      case Step::Kind::Picture:
        ok = savePicture(*person, step.buttonId);
        break;
      case Step::Kind::ClickTarget:
        ok = clickTarget(*person, step.seconds);
        break;
      case Step::Kind::HoldTarget:
        ok = holdTarget(*person);
        break;
    }
    if (!ok) break;
  }
  return ok ? 0 : 1;
}
