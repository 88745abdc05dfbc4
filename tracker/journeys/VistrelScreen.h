// What the simulated person sees of Vistrel's windows: the buttons in a window, found on the
// screen as a person finds them, by their outline, and named by where they stand, as the person
// knows the window's arrangement:
// - the main view: the live image at the top left, and to its right a column of Calibrate,
//   Play/Pause, Eye Tools and Exit; below the image the Enable Eye Control check box, then View
//   Full Size and Settings side by side;
// - the Eye Tools panel: a grid of three rows of seven cells, the live image and the user-distance
//   bar in the last two cells of the first two rows;
// - a question ("Exit?"): its buttons in a row, Yes first;
// - the settings sheet: its tabs above, and in the bottom row the Advanced Options check box, then
//   OK, Cancel and Apply.
// Only the screen is read: a picture of it, and where the window manager shows the window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TargetFinder.h"
#include "ToolbarButtonFinder.h"

typedef struct _XDisplay Display;

namespace eyesim::driver {
class ScreenWatcher;
}

namespace vistrel::journeys {

using eyesim::driver::PixelRect;
using eyesim::driver::ScreenPicture;
using eyesim::driver::TargetSpot;

inline TargetSpot centreOf(const PixelRect& r) {
  return {r.xPix + r.widthPix / 2.0, r.yPix + r.heightPix / 2.0};
}

// A window's place for a report: "WxH+X+Y".
std::string rectText(const PixelRect& r);

// The push buttons (outlined rectangles at least 24 x 14 px) that lie wholly inside `area` of the
// picture, in reading order: top to bottom, left to right within a row.
std::vector<PixelRect> findButtons(const ScreenPicture& picture, const PixelRect& area);

// The same on the screen now (a picture taken by `screen`: the simulated person's eyes).
std::vector<PixelRect> findButtonsOnScreen(eyesim::driver::ScreenWatcher& screen,
                                           const PixelRect& area);

// The main view's buttons, named by their places.
struct MainViewButtons {
  PixelRect calibrate, playPause, eyeTools, exit, viewFullSize, settings;
};

// The main view's buttons among the buttons found in the main window's area: the column of four
// right of the rest (top to bottom), and the two side by side below the image. Nothing, with
// `whyNot` said (what was found), when the window does not show that arrangement.
std::optional<MainViewButtons> mainViewButtons(const std::vector<PixelRect>& found,
                                               std::string* whyNot);

// A cell of the Eye Tools panel standing at `panel` on the screen (three rows of seven cells of
// one size with small gaps; without the help panel), row and column counted from 0: the cell's
// place less the gaps, which make a twentieth of the pitch at most.
PixelRect eyeToolsCell(const PixelRect& panel, int row, int column);
inline constexpr int kEyeToolsRows = 3;
inline constexpr int kEyeToolsColumns = 7;

// The target of the calibration update dialog standing at `area`: the middle of its outer disc
// (grey 120, at least `minPixels` of them); nothing when the dialog shows none.
std::optional<TargetSpot> findUpdateTarget(eyesim::driver::ScreenWatcher& screen,
                                           const PixelRect& area, int minPixels = 200);

// The middle of a button, a quarter of its width and height in from each side: where its caption
// or picture stands, clear of its frame, its focus mark and its hover shading.
PixelRect middleOf(const PixelRect& button);

// A list of rectangles for a report.
std::string rectsText(const std::vector<PixelRect>& rects);

// How many pixels of two pictures of one place on the screen changed their colour by more than a
// trace (a button that shows another picture or state).
int changedPixels(const std::vector<std::uint32_t>& before,
                  const std::vector<std::uint32_t>& after);

// The pixels of `area` (wholly on the screen) now, row by row; empty when they cannot be read.
std::vector<std::uint32_t> pixelsOf(Display* display, const PixelRect& area);

}  // namespace vistrel::journeys
