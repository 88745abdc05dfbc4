// The live view at its first opening after Ravix started, as a person who clicks by dwell meets
// it: shown at start (as a new profile shows it, while the window manager frames the toolbars'
// hot spots and the person's program), its tips paged forward by a dwell on the tips' arrow, and
// the view closed by a dwell on its Hide button.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "GazeJourney.h"
#include "JourneyStep.h"
#include "ScreenColours.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::ColourKind;
using eyesim::journey::ColourPatch;
using eyesim::journey::countPixels;
using eyesim::journey::largestPatch;
using eyesim::journey::pollUntil;

constexpr const char* kLiveViewTitle = "Ravix - Live View";

// Where the person finds the view's buttons on the journeys' screen (1280 x 1024): the tips'
// forward arrow and the Hide button, their middles this far from the view's right and bottom
// edges.
constexpr int kForwardFromRightPix = 85;
constexpr int kForwardFromBottomPix = 81;
constexpr int kHideFromRightPix = 381;
constexpr int kHideFromBottomPix = 72;

// How long a person dwells on a button before they give up on it: several dwell times, and more
// than the 10 s the view once ignored a dwell for.
constexpr auto kDwellLimit = 20s;

// The tip pictures' background (0x1f3b57) and their white text, within what their JPEG coding
// changes of them.
const ColourKind kTipBackground = eyesim::driver::colourNear(0x1f3b57, 12);
const ColourKind kTipText = eyesim::driver::colourBetween(0xc8c8c8, 0xffffff);
constexpr int kTipLeastWidthPix = 100;

class LiveViewFirstOpeningJourney : public GazeJourney {
 protected:
  // Where the live view stands once the window manager has placed it: the same for a second;
  // nothing when it is not shown within 60 s (a start on a busy machine) or does not settle.
  std::optional<PixelRect> settledLiveView() {
    std::optional<PixelRect> view;
    int same = 0;
    const bool settled = pollUntil(
        [&] {
          const std::optional<PixelRect> now = ravix().windowRect(kLiveViewTitle);
          same = now && view && rectText(*now) == rectText(*view) ? same + 1 : 0;
          view = now;
          return same >= 5;
        },
        60s, 200ms);
    if (!settled) return std::nullopt;
    return view;
  }
};

TEST_F(LiveViewFirstOpeningJourney, AtItsFirstOpeningTheTipsArrowAndHideAnswerDwells) {
  JourneySetup setup;
  setup.ravix.profile = {{"Hub/show_live_view_on_start", true}, {"LiveView/show_tips", true}};
  ASSERT_NO_FATAL_FAILURE(begin("live-view-first", setup));
  const std::optional<PixelRect> view = settledLiveView();
  ASSERT_TRUE(view) << "the live view did not show at start, or did not stand still" << journal();
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  ASSERT_TRUE(display) << "cannot open the display";
  std::optional<ColourPatch> tip;
  ASSERT_TRUE(pollUntil(
      [&] {
        return (tip = largestPatch(display.get(), *view, kTipBackground)) &&
               tip->box.widthPix >= kTipLeastWidthPix;
      },
      20s, 200ms))
      << "the live view shows no tip picture" << journal();
  const int firstTipText = countPixels(display.get(), tip->box, kTipText);
  const TargetSpot forward{double(view->xPix + view->widthPix - kForwardFromRightPix),
                           double(view->yPix + view->heightPix - kForwardFromBottomPix)};
  ASSERT_STEP(person().lookUntil(forward,
                                 {"the tips to page forward (the tip picture's text to change)",
                                  [&] {
                                    const int tipText =
                                        countPixels(display.get(), tip->box, kTipText);
                                    return tipText > 0 && tipText != firstTipText;
                                  }},
                                 kDwellLimit));

  const TargetSpot hide{double(view->xPix + view->widthPix - kHideFromRightPix),
                        double(view->yPix + view->heightPix - kHideFromBottomPix)};
  ASSERT_STEP(person().lookUntil(
      hide, {"the live view to close", [&] { return !ravix().windowShown(kLiveViewTitle); }},
      kDwellLimit));
}

}  // namespace
}  // namespace ravix::journeys
