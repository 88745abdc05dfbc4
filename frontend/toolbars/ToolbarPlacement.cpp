// A toolbar's hidden and shown positions on its edge.
#include "ToolbarPlacement.h"

#include <algorithm>

namespace ravix {
namespace {

// `start` kept within lower .. upper; when the window is longer than the screen (upper below
// lower) its start stays on the screen.
int keptOnScreen(int start, int lower, int upper) {
  return std::max(lower, std::min(start, upper));
}

}  // namespace

std::optional<ToolbarPositions> toolbarPositions(int edge, QSize size, const QRect& screen,
                                                 QPoint spotCentre) {
  const int w = size.width();
  const int h = size.height();
  const int y = keptOnScreen(spotCentre.y() - h / 2, screen.top(), screen.bottom() - h);
  const int x = keptOnScreen(spotCentre.x() - w / 2, screen.left(), screen.right() - w);
  switch (edge) {
    case 0:  // left
      return ToolbarPositions{{screen.left() - w, y}, {screen.left(), y}};
    case 1:  // right
      return ToolbarPositions{{screen.right(), y}, {screen.right() - w, y}};
    case 2:  // top
      return ToolbarPositions{{x, screen.top() - h}, {x, screen.top()}};
    case 3:  // bottom
      return ToolbarPositions{{x, screen.bottom()}, {x, screen.bottom() - h}};
    default:
      return std::nullopt;
  }
}

}  // namespace ravix
