// How a themed image button is drawn: which face the theme draws for the button's state, and
// where its picture goes on that face. Used by CImageButtonWithStyle.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

namespace vistrel {

// The push-button faces a theme draws.
enum class ButtonFace : int {
  kNormal = 1,
  kHot = 2,
  kPressed = 3,
  kDisabled = 4,
  kDefaulted = 5,
};

struct ButtonFaceState {
  bool disabled = false;  // the button is disabled
  bool selected = false;  // held down
  bool hot = false;       // under the mouse
  bool pushLike = false;  // a check button drawn as a push button
  bool checked = false;
  bool isDefault = false;  // the dialog's default button
};

// Disabled before pressed before hot; otherwise a checked push-like button is pressed, and any
// button is defaulted when it is the default button, else normal.
ButtonFace ChooseButtonFace(const ButtonFaceState& state);

// Where a picture of the given size goes in the face's content rectangle: horizontally at the
// left edge when wider than the content or left-aligned, at the right edge for right-aligned,
// else centred; vertically at the top for top-aligned, at the bottom for bottom-aligned, else
// centred, a picture taller than the content counting as high as the content (it is still drawn
// at its own size). A pressed face moves the picture by (+1, +1).
QPoint PlacePicture(const QRect& content, const QSize& picture, Qt::Alignment alignment,
                    bool pressed);

}  // namespace vistrel
