// Where a screen-edge toolbar stands: shown flush with its edge, centred on its hot spot and kept
// on the screen, and hidden just beyond the edge, from where it slides in. The manager places a
// new toolbar with it and the toolbar re-centres itself with it after every resize (rows folded
// or unfolded, buttons resized). Pure; any thread.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

namespace ravix {

struct ToolbarPositions {
  QPoint hidden;
  QPoint shown;
};

// The positions of a toolbar of `size` on edge `edge` (the hot spot's: 0 left, 1 right, 2 top,
// 3 bottom) of `screen`, centred on `spotCentre` along the edge. Along the edge the window is
// kept on the screen (its far side at most at screen.right() or screen.bottom(), its near side at
// least at screen.left() or screen.top(); a window longer than the screen keeps its start on
// the screen). Empty for any other edge value.
std::optional<ToolbarPositions> toolbarPositions(int edge, QSize size, const QRect& screen,
                                                 QPoint spotCentre);

}  // namespace ravix
