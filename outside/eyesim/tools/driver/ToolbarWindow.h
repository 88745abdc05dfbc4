// Finds an open screen-edge toolbar among the X screen's top-level windows, as a person sees
// one: a window flush with the screen edge, wholly on the screen, reaching across the point of
// the edge where its hot spot was looked at, smaller than half the screen across the edge, and
// not there before the hot spot was looked at (a desktop's panel on that edge stays out). A
// toolbar sliding in or out is not yet (or no longer) flush with the edge. One thread per
// display connection.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "ToolbarButtonFinder.h"
#include "ToolbarLayout.h"

namespace eyesim::driver {

// The viewable windows flush with `edge` whose extent along the edge holds `alongPix` (a y for
// the left and right edges, an x for the top and bottom ones); `ignore` is never listed.
std::vector<PixelRect> edgeWindows(Display* display, ScreenEdge edge, double alongPix,
                                   Window ignore);

// How many viewable windows reach beyond `edge` at `alongPix` (a shown hot spot does): a toolbar
// that will not slide in is told apart from a hot spot that is not there.
int windowsBeyondEdge(Display* display, ScreenEdge edge, double alongPix);

// The largest of `now` that is not in `before`.
std::optional<PixelRect> newestToolbar(const std::vector<PixelRect>& before,
                                       const std::vector<PixelRect>& now);

}  // namespace eyesim::driver
