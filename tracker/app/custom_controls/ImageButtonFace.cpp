// The face and picture placement of the themed image buttons.
#include "ImageButtonFace.h"

#include <algorithm>

namespace vistrel {

// The first matching rule wins. A disabled button that is held down under the mouse is kDisabled,
// and a checked push-like button is pressed only when it is neither disabled, held nor hot.
ButtonFace ChooseButtonFace(const ButtonFaceState& state) {
  if (state.disabled) return ButtonFace::kDisabled;
  if (state.selected) return ButtonFace::kPressed;
  if (state.hot) return ButtonFace::kHot;
  if (state.pushLike && state.checked) return ButtonFace::kPressed;
  return state.isDefault ? ButtonFace::kDefaulted : ButtonFace::kNormal;
}

QPoint PlacePicture(const QRect& content, const QSize& picture, Qt::Alignment alignment,
                    bool pressed) {
  // Integer division rounds down: with content 40 wide at left 4, a 15-wide picture goes to 4 + 25
  // / 2 = 16.
  int x = content.left() + (content.width() - picture.width()) / 2;
  // A picture wider than the content is pinned to the left edge even when it is right-aligned, so
  // its left part stays visible.
  if (picture.width() > content.width() || (alignment & Qt::AlignLeft)) {
    x = content.left();
  } else if (alignment & Qt::AlignRight) {
    x = content.left() + content.width() - picture.width();
  }
  // A taller picture counts as only content-high, so a 32-high picture on a 24-high content area
  // goes to the top, never above it.
  const int placedHeight = std::min(picture.height(), content.height());
  int y = content.top() + (content.height() - placedHeight) / 2;
  if (alignment & Qt::AlignTop) {
    y = content.top();
  } else if (alignment & Qt::AlignBottom) {
    y = content.top() + content.height() - placedHeight;
  }
  return pressed ? QPoint(x + 1, y + 1) : QPoint(x, y);
}

}  // namespace vistrel
