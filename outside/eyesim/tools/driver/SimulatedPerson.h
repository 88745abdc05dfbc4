// The simulated person of a gaze journey: someone who can move only their eyes, using the front
// end's screen-edge toolbars. A journey reads as that person's steps:
//
//   auto person = SimulatedPerson::start(layoutFile, &whyNot);   // the layout Ravix was given
//   Step opened = person->selectButton("RIGHT_CLICK");  // open its tab's toolbar, dwell on it
//   ASSERT_TRUE(opened) << opened.report();
//   const std::size_t mark = client.mark();                       // RecordingClient.h
//   person->lookAt(client.screenPoint(200, 150));                 // look at the program
//   const Found press = client.waitFor(buttonPress(3), mark, 20s);
//   ASSERT_TRUE(press) << press.report() << person->journal();
//
// The person knows the front end only as a person does: the layout file (which edge each tab's
// hot spot is on and where, which buttons each row holds, in order) and the X screen (the toolbar
// window that slides in, the green hover frame of the button under the gaze). The gaze goes
// through eyesim's control channel of the run's MORVANE_IPC_PREFIX, so that variable must be the
// one the front end runs with. The gaze stays where the last step put it (a dwell there clicks,
// as it would for a person) until the next step moves it; the object gives the gaze back to the
// scenario when it goes.
//
// A resting place: with `withRestWindow`, a small blue window (override-redirect, so it never
// takes the focus) stands in the screen's lower right quarter (or where the options put it) from
// the start to the end; the
// person looks there to rest without their dwell clicks reaching anything else, and looks there
// between two tries to open a toolbar. Without it the person rests at the screen's middle.
//
// Every step returns a Step whose report names the step, what it waited for and what it saw;
// `journal()` lists every step taken so far, for a journey's failure message. One thread uses an
// object; it owns its own display connection.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "JourneyStep.h"
#include "ToolbarButtonFinder.h"
#include "ToolbarLayout.h"

// Xlib's display, declared as Xlib does, so that this header brings none of Xlib's macros into a
// journey (they clash with Qt's names).
typedef struct _XDisplay Display;

namespace eyesim {
class ControlChannel;
}

namespace eyesim::driver {
class DwellWindow;
class ScreenWatcher;
}

namespace eyesim::journey {

struct PersonOptions {
  bool withRestWindow = false;
  // Where the rest window's middle stands, in fractions of the screen's width and height.
  double restXFraction = 0.75;
  double restYFraction = 0.75;
  // How long a try to see a toolbar slide in lasts, and how many tries a step makes.
  Clock::duration toolbarLimit = std::chrono::seconds(8);
  int toolbarTries = 3;
  // How long a dwell on a button may take to select it (the toolbar then slides out).
  Clock::duration selectLimit = std::chrono::seconds(15);
};

class SimulatedPerson {
 public:
  // Reads the layout file and opens the display ($DISPLAY) and the control channel; nothing,
  // with `whyNot` said, when one of them cannot be had.
  static std::unique_ptr<SimulatedPerson> start(const std::string& layoutPath, std::string* whyNot,
                                                const PersonOptions& options = {});
  // A person who uses no screen-edge toolbars, only the windows on the screen (the tracker's own
  // window, say): the toolbar steps fail, saying the button is on no toolbar.
  static std::unique_ptr<SimulatedPerson> startWithoutToolbars(std::string* whyNot,
                                                               const PersonOptions& options = {});
  ~SimulatedPerson();
  SimulatedPerson(const SimulatedPerson&) = delete;
  SimulatedPerson& operator=(const SimulatedPerson&) = delete;

  // ---- Looks ----
  // Looks at a screen point (beyond the screen too) and keeps looking there.
  void lookAt(double xPix, double yPix);
  void lookAt(const driver::TargetSpot& point) { lookAt(point.xPix, point.yPix); }
  // Looks at the resting place (the rest window's middle, or the screen's).
  void rest();
  driver::TargetSpot restingPlace() const;
  // Looks at `point` until `sign` is seen or `limit` passed: "look at the program until the
  // click lands".
  Step lookUntil(const driver::TargetSpot& point, const Sign& sign, Clock::duration limit);
  // Keeps looking where the gaze is for `duration` (several dwell times, say): a look that must
  // not bring anything about, checked afterwards.
  void keepLooking(Clock::duration duration);

  // ---- Toolbars ----
  // Looks beyond the screen edge at the hot spot of the tab that holds `buttonId` until its
  // toolbar slides in and stands still; the toolbar's window is then `openToolbar()`.
  Step openToolbarOf(const std::string& buttonId);
  // Looks beyond the screen edge at the hot spot of the tab that holds `buttonId` (without
  // waiting for anything): the pause button's hot spot resumes eye tracking this way.
  void lookBeyondEdgeAt(const std::string& buttonId);
  // Opens the toolbar, finds the button by its hover frame and dwells on it until `selected`
  // is seen (by default: its toolbar slides out, as it does once a button was selected).
  Step selectButton(const std::string& buttonId);
  Step selectButton(const std::string& buttonId, const Sign& selected);
  // The toolbar window the last `openToolbarOf` saw, and where the last button found was looked at.
  std::optional<driver::PixelRect> openToolbar() const { return toolbar_; }
  // The toolbar window standing at the edge of the tab that holds `buttonId` now (the largest
  // window flush with that edge where its hot spot is); nothing when none stands there.
  std::optional<driver::PixelRect> toolbarNowOf(const std::string& buttonId) const;
  std::optional<driver::TargetSpot> lastButtonLook() const { return buttonLook_; }

  // ---- What the person sees ----
  // The X cursor's position on the screen.
  driver::TargetSpot cursor() const;
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  const driver::ToolbarLayout& layout() const { return layout_; }
  Display* display() const { return display_; }
  // The person's eyes on the whole screen: pictures through shared memory, as quick as a look.
  driver::ScreenWatcher& screen() const { return *screen_; }
  // The rest window (with `withRestWindow`), which reports the clicks that land in it.
  driver::DwellWindow* restWindow() const { return restWindow_.get(); }

  // Every step taken so far, one a line, with what it saw: for a journey's failure message.
  std::string journal() const;
  // Writes a step of the journey's own (the person found a button, saw a window go) into the
  // journal: done, or failed with what was awaited and seen.
  Step note(const std::string& step, const std::string& what);
  Step fail(const std::string& step, const std::string& what);

 private:
  static std::unique_ptr<SimulatedPerson> startWith(driver::ToolbarLayout layout,
                                                    std::string* whyNot,
                                                    const PersonOptions& options);
  SimulatedPerson(Display* display, std::unique_ptr<ControlChannel> channel,
                  driver::ToolbarLayout layout, const PersonOptions& options);

  std::optional<driver::PixelRect> waitForToolbar(const driver::LayoutHotSpot& spot);
  Step findButton(const std::string& id, const driver::ButtonQuery& query,
                  const std::function<bool()>& selected);
  unsigned long ignoredWindow() const;

  Display* display_;
  std::unique_ptr<ControlChannel> channel_;
  driver::ToolbarLayout layout_;
  PersonOptions options_;
  std::unique_ptr<driver::DwellWindow> restWindow_;
  std::unique_ptr<driver::ScreenWatcher> screen_;
  int screenW_ = 0;
  int screenH_ = 0;
  std::optional<driver::PixelRect> toolbar_;
  std::optional<driver::TargetSpot> buttonLook_;
  std::string journal_;
  Clock::time_point started_;
};

// Where the person looks to open a hot spot's toolbar: in the middle of the hot spot's length,
// half its depth beyond the edge (at least 20 pixels, well past the activation offset).
driver::TargetSpot lookBeyondEdge(const driver::LayoutHotSpot& spot, int screenW, int screenH);

}  // namespace eyesim::journey
