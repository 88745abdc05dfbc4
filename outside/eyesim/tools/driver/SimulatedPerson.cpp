// The simulated person's looks and toolbar steps.
#include "SimulatedPerson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "eyesim/ControlChannel.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>

#include "DwellWindow.h"
#include "ScreenGrab.h"
#include "ToolbarWindow.h"

namespace eyesim::journey {
namespace {

using driver::PixelRect;
using driver::ScreenEdge;
using driver::TargetSpot;
using std::chrono::milliseconds;
using std::chrono::seconds;

double alongEdge(ScreenEdge edge, TargetSpot point) {
  return edge == ScreenEdge::Left || edge == ScreenEdge::Right ? point.yPix : point.xPix;
}

bool sameRect(const PixelRect& a, const PixelRect& b) {
  return a.xPix == b.xPix && a.yPix == b.yPix && a.widthPix == b.widthPix &&
         a.heightPix == b.heightPix;
}

std::string pointText(double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)", x, y);
  return text;
}

std::string rectText(const PixelRect& r) {
  char text[80];
  std::snprintf(text, sizeof text, "(%d, %d) %d x %d", r.xPix, r.yPix, r.widthPix, r.heightPix);
  return text;
}

std::string secondsText(Clock::duration limit) {
  char text[32];
  std::snprintf(text, sizeof text, "%g s", std::chrono::duration<double>(limit).count());
  return text;
}

// Windows come and go while the person looks at them (a tool tip, the dwell ring): a request about
// one that has just gone fails, and the person passes over it.
int ignoreXErrors(Display*, XErrorEvent*) { return 0; }

// The topmost viewable window at a screen point, named for a report: "\"title\" (x, y) w x h".
std::string topWindowAt(Display* display, double x, double y) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::string found = "no window";
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return found;
  }
  for (unsigned int i = count; i-- > 0;) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable) continue;
    if (x < a.x || y < a.y || x >= a.x + a.width || y >= a.y + a.height) continue;
    char* name = nullptr;
    std::string title = "(untitled)";
    if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
      title = "\"" + std::string(name) + "\"";
      XFree(name);
    }
    found = "the window " + title + " at " + rectText({a.x, a.y, a.width, a.height});
    break;
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

TargetSpot lookBeyondEdge(const driver::LayoutHotSpot& spot, int w, int h) {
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

std::unique_ptr<SimulatedPerson> SimulatedPerson::start(const std::string& layoutPath,
                                                        std::string* whyNot,
                                                        const PersonOptions& options) {
  auto layout = driver::readToolbarLayout(layoutPath);
  if (!layout) {
    if (whyNot) *whyNot = "cannot read the layout file " + layoutPath;
    return nullptr;
  }
  return startWith(std::move(*layout), whyNot, options);
}

std::unique_ptr<SimulatedPerson> SimulatedPerson::startWithoutToolbars(
    std::string* whyNot, const PersonOptions& options) {
  return startWith(driver::ToolbarLayout{}, whyNot, options);
}

std::unique_ptr<SimulatedPerson> SimulatedPerson::startWith(driver::ToolbarLayout layout,
                                                            std::string* whyNot,
                                                            const PersonOptions& options) {
  auto channel = ControlChannel::open();
  if (!channel) {
    if (whyNot) *whyNot = "cannot open eyesim's control channel";
    return nullptr;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    if (whyNot) *whyNot = "cannot open the X display";
    return nullptr;
  }
  XSetErrorHandler(ignoreXErrors);
  return std::unique_ptr<SimulatedPerson>(
      new SimulatedPerson(display, std::move(channel), std::move(layout), options));
}

SimulatedPerson::SimulatedPerson(Display* display, std::unique_ptr<ControlChannel> channel,
                                 driver::ToolbarLayout layout, const PersonOptions& options)
    : display_(display),
      channel_(std::move(channel)),
      layout_(std::move(layout)),
      options_(options),
      screen_(std::make_unique<driver::ScreenWatcher>(display)),
      screenW_(DisplayWidth(display, DefaultScreen(display))),
      screenH_(DisplayHeight(display, DefaultScreen(display))),
      started_(Clock::now()) {
  if (options.withRestWindow) {
    restWindow_ = std::make_unique<driver::DwellWindow>(display, options.restXFraction,
                                                        options.restYFraction);
  }
}

SimulatedPerson::~SimulatedPerson() {
  channel_->followScenario();
  restWindow_.reset();
  screen_.reset();  // its shared segment goes before the display it was attached through
  XCloseDisplay(display_);
}

// ---- Journal ----

Step SimulatedPerson::note(const std::string& step, const std::string& what) {
  char at[32];
  std::snprintf(at, sizeof at, "%7.1f s  ",
                std::chrono::duration<double>(Clock::now() - started_).count());
  journal_ += at + step + ": " + what + "\n";
  return Step::done(step + ": " + what);
}

Step SimulatedPerson::fail(const std::string& step, const std::string& what) {
  note(step, "FAILED: " + what);
  return Step::failed(step + ": " + what);
}

std::string SimulatedPerson::journal() const {
  if (journal_.empty()) return "\nthe person has taken no steps of their own so far\n";
  return "\nthe person's steps so far:\n" + journal_;
}

// ---- Looks ----

void SimulatedPerson::lookAt(double xPix, double yPix) { channel_->lookAt(xPix, yPix); }

TargetSpot SimulatedPerson::restingPlace() const {
  if (restWindow_) return {restWindow_->centreXPix(), restWindow_->centreYPix()};
  return {screenW_ / 2.0, screenH_ / 2.0};
}

void SimulatedPerson::rest() { lookAt(restingPlace()); }

Step SimulatedPerson::lookUntil(const TargetSpot& point, const Sign& sign, Clock::duration limit) {
  const std::string step = "look at " + pointText(point.xPix, point.yPix);
  lookAt(point);
  if (!pollUntil(sign.seen, limit)) {
    const TargetSpot at = cursor();
    return fail(step, "waited " + secondsText(limit) + " for " + sign.what + "; the cursor is at " +
                          pointText(at.xPix, at.yPix));
  }
  return note(step, sign.what);
}

void SimulatedPerson::keepLooking(Clock::duration duration) {
  std::this_thread::sleep_for(duration);
}

TargetSpot SimulatedPerson::cursor() const {
  Window root = 0, child = 0;
  int x = 0, y = 0, winX = 0, winY = 0;
  unsigned int mask = 0;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &winX, &winY, &mask);
  return {static_cast<double>(x), static_cast<double>(y)};
}

unsigned long SimulatedPerson::ignoredWindow() const {
  return restWindow_ ? restWindow_->window() : 0;
}

// ---- Toolbars ----

void SimulatedPerson::lookBeyondEdgeAt(const std::string& buttonId) {
  const auto place = layout_.find(buttonId);
  if (!place) return;
  lookAt(lookBeyondEdge(*layout_.tabs[place->tab].hotSpot, screenW_, screenH_));
}

// A toolbar still out from an earlier look would pass for a panel of the desktop: when none
// slides in, the gaze goes to the resting place until it has slid out, and comes back.
std::optional<PixelRect> SimulatedPerson::waitForToolbar(const driver::LayoutHotSpot& spot) {
  const TargetSpot beyond = lookBeyondEdge(spot, screenW_, screenH_);
  const double along = alongEdge(spot.edge, beyond);
  const auto edgeWindowsNow = [&] {
    return driver::edgeWindows(display_, spot.edge, along, ignoredWindow());
  };
  for (int attempt = 0; attempt < options_.toolbarTries; ++attempt) {
    if (attempt > 0) {
      rest();
      std::this_thread::sleep_for(milliseconds(1300));
    }
    const auto before = edgeWindowsNow();
    lookAt(beyond);
    std::optional<PixelRect> seen;
    const bool open = pollUntil(
        [&] {
          const auto now = driver::newestToolbar(before, edgeWindowsNow());
          const bool settled = now && seen && sameRect(*now, *seen);
          seen = now;
          if (!settled) std::this_thread::sleep_for(milliseconds(150));
          return settled;
        },
        options_.toolbarLimit);
    if (open) return seen;
    const TargetSpot at = cursor();
    char text[320];
    std::snprintf(text, sizeof text,
                  "no toolbar slid in on look %d beyond the edge at %s; %zu window(s) were at that "
                  "edge before, %d reach beyond it (a shown hot spot does); the cursor is at %s",
                  attempt + 1, pointText(beyond.xPix, beyond.yPix).c_str(), before.size(),
                  driver::windowsBeyondEdge(display_, spot.edge, along),
                  pointText(at.xPix, at.yPix).c_str());
    note("open toolbar", text);
  }
  return std::nullopt;
}

std::optional<PixelRect> SimulatedPerson::toolbarNowOf(const std::string& buttonId) const {
  const auto place = layout_.find(buttonId);
  if (!place) return std::nullopt;
  const driver::LayoutHotSpot& spot = *layout_.tabs[place->tab].hotSpot;
  const double along = alongEdge(spot.edge, lookBeyondEdge(spot, screenW_, screenH_));
  std::optional<PixelRect> largest;
  for (const PixelRect& r : driver::edgeWindows(display_, spot.edge, along, ignoredWindow())) {
    if (!largest || r.widthPix * r.heightPix > largest->widthPix * largest->heightPix) largest = r;
  }
  return largest;
}

Step SimulatedPerson::openToolbarOf(const std::string& buttonId) {
  const std::string step = "open the toolbar of " + buttonId;
  toolbar_.reset();
  const auto place = layout_.find(buttonId);
  if (!place)
    return fail(step, "the layout has no button " + buttonId + " on a tab with a hot spot");
  toolbar_ = waitForToolbar(*layout_.tabs[place->tab].hotSpot);
  if (!toolbar_) {
    return fail(step, "waited " + std::to_string(options_.toolbarTries) + " times " +
                          secondsText(options_.toolbarLimit) +
                          " for the toolbar to slide in after looking beyond the screen edge at "
                          "its hot spot");
  }
  return note(step, "toolbar open at " + rectText(*toolbar_));
}

// Each look shows more of the row (a button seen alone shows its full length), so the gaze moves
// until the frame it finds holds the middle of the wanted button's uncovered part: the wanted
// button is then under the gaze (alone, or with a neighbour that overlaps it), and the gaze goes to
// that middle. The dwell that selects it may already run meanwhile (moving within one button does
// not restart it), so the button is not looked for again once the gaze is on it.
// The dwell may even end before the person has seen the frame hold still (each look at the screen
// takes its time, and longer on a busy machine): once they saw the wanted button's frame under
// their gaze and then `selected` came (or the toolbar went, as it does after a selection), they
// found it and it is chosen. Without that frame seen, a selection proves nothing of the button.
Step SimulatedPerson::findButton(const std::string& id, const driver::ButtonQuery& query,
                                 const std::function<bool()>& selected) {
  const std::string step = "find " + id;
  TargetSpot look = driver::firstGuess(query);
  lookAt(look);
  std::optional<PixelRect> frame;
  // What the person saw during one look, for the report and for a dwell that outran them.
  struct Sight {
    Clock::time_point since;
    int grabs = 0;
    int framed = 0;
    std::optional<Clock::duration> wantedSeenAfter;  // the wanted button's frame under the gaze
  } sight;
  bool chosenUnseen = false;
  const auto toolbarWent = [&] {
    const auto now =
        driver::edgeWindows(display_, query.edge, alongEdge(query.edge, look), ignoredWindow());
    return std::none_of(now.begin(), now.end(),
                        [&](const PixelRect& r) { return sameRect(r, query.toolbar); });
  };
  // The frame once it has stayed the same for two looks at the screen in a row: buttons the gaze
  // crossed on its way have let go of their hover by then. Without a green frame, the red rim of
  // a marked button in the row (which hides its hover frame) is the frame. A frame that fits no
  // arrangement of the row's buttons is one still being drawn, or partly covered (by the dwell
  // ring, say): looked at again.
  const auto hoverFrame = [&] {
    std::optional<PixelRect> last;
    for (int same = 0; same < 2;) {
      std::this_thread::sleep_for(milliseconds(100));
      const auto picture = screen_->take();
      frame = picture ? driver::findHoverFrame(*picture, query) : std::nullopt;
      if (picture && !frame) frame = driver::findMarkFrame(*picture, query);
      ++sight.grabs;
      const auto centre = frame ? driver::buttonCentreFrom(*frame, query) : std::nullopt;
      if (frame) ++sight.framed;
      if (centre && !sight.wantedSeenAfter && frame->contains(look.xPix, look.yPix) &&
          frame->contains(centre->xPix, centre->yPix)) {
        sight.wantedSeenAfter = Clock::now() - sight.since;
      }
      if (!centre) {
        chosenUnseen = sight.wantedSeenAfter && (toolbarWent() || (selected && selected()));
        return chosenUnseen;
      }
      same = last && sameRect(*last, *frame) ? same + 1 : 1;
      last = frame;
    }
    return true;
  };
  const auto sightText = [&] {
    char text[200];
    std::snprintf(text, sizeof text, "%d look(s) at the screen, %d with a frame", sight.grabs,
                  sight.framed);
    std::string said = text;
    if (sight.wantedSeenAfter) {
      said += ", the wanted button's under the gaze after " + secondsText(*sight.wantedSeenAfter);
    }
    return said;
  };
  for (int move = 0; move < 4; ++move) {
    sight = Sight{};
    sight.since = Clock::now();
    if (!pollUntil(hoverFrame, seconds(move == 0 ? 5 : 8))) {
      std::string seen = "; none was seen";
      if (frame) {
        seen = "; the last one seen was at " + rectText(*frame) +
               (driver::buttonCentreFrom(*frame, query)
                    ? " (it kept changing)"
                    : ", which fits no arrangement of the row's buttons");
      }
      return fail(step,
                  "waited " + std::to_string(move == 0 ? 5 : 8) +
                      " s for a button of the toolbar's row to show its hover frame (or a marked "
                      "one its rim) under "
                      "the gaze at " +
                      pointText(look.xPix, look.yPix) + seen + " (" + sightText() +
                      (toolbarWent() ? "; the toolbar has gone" : "") + "); on top there is " +
                      topWindowAt(display_, look.xPix, look.yPix));
    }
    if (chosenUnseen) {
      buttonLook_ = look;
      return note(step, "selected by the dwell at " + pointText(look.xPix, look.yPix) +
                            " before its frame held still (" + sightText() + ")");
    }
    note(step, "hover frame at " + rectText(*frame) + " under the look at " +
                   pointText(look.xPix, look.yPix));
    const auto centre = driver::buttonCentreFrom(*frame, query);
    const bool onIt =
        frame->contains(look.xPix, look.yPix) && frame->contains(centre->xPix, centre->yPix);
    look = *centre;
    lookAt(look);
    if (onIt) {
      buttonLook_ = look;
      return note(step, "on it at " + pointText(look.xPix, look.yPix));
    }
  }
  return fail(step, "the button " + id + " did not show its hover frame under the gaze at " +
                        pointText(look.xPix, look.yPix));
}

Step SimulatedPerson::selectButton(const std::string& buttonId) {
  // Filled in once the toolbar is open: the sign needs its window.
  return selectButton(buttonId, Sign{});
}

Step SimulatedPerson::selectButton(const std::string& buttonId, const Sign& selected) {
  const std::string step = "select " + buttonId;
  buttonLook_.reset();
  if (Step opened = openToolbarOf(buttonId); !opened) return fail(step, opened.report());
  const auto place = layout_.find(buttonId);
  const driver::LayoutTab& tab = layout_.tabs[place->tab];
  std::size_t longestRow = 0;
  for (const auto& row : tab.rows) longestRow = std::max(longestRow, row.buttonIds.size());
  const driver::ButtonQuery query{tab.hotSpot->edge,
                                  *toolbar_,
                                  static_cast<int>(tab.rows.size()),
                                  place->row,
                                  static_cast<int>(tab.rows[place->row].buttonIds.size()),
                                  place->button,
                                  static_cast<int>(longestRow)};
  if (Step found = findButton(buttonId, query, selected.seen); !found) {
    return fail(step, found.report());
  }
  Sign sign = selected;
  if (!sign.seen) {
    const PixelRect shown = *toolbar_;
    const ScreenEdge edge = tab.hotSpot->edge;
    const double along = alongEdge(edge, *buttonLook_);
    sign.what = "its toolbar to slide out, as it does once a button was selected";
    sign.seen = [this, shown, edge, along] {
      const auto now = driver::edgeWindows(display_, edge, along, ignoredWindow());
      return std::none_of(now.begin(), now.end(),
                          [&](const PixelRect& r) { return sameRect(r, shown); });
    };
  }
  if (!pollUntil(sign.seen, options_.selectLimit)) {
    return fail(step, "dwelt on it at " + pointText(buttonLook_->xPix, buttonLook_->yPix) +
                          " and waited " + secondsText(options_.selectLimit) + " for " + sign.what);
  }
  return note(step, "selected at " + pointText(buttonLook_->xPix, buttonLook_->yPix));
}

}  // namespace eyesim::journey
