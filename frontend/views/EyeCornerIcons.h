// The eye-state icons at the live view's corners: while switched on, each corner of the window
// holds a block of three icon places, the left eye's icon first and the right eye's third, grey
// while the eye is not found and green while it is. The middle place stays empty.
//
// The icons are "eIcon_l_gray.png", "eIcon_l_yellow.png", "eIcon_l_green.png" and the same with
// "_r_" of the given images folder, scaled to the icon height (smooth); a picture that cannot be
// read draws nothing. GUI thread only.
#pragma once

#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <array>

#include "EyeSide.h"

class QPainter;

namespace ravix {

inline constexpr int kEyeIconSize = 50;

// An eye's state as the corner icons show it.
enum class EyeState : int { NotFound = 0, Partly = 1, Found = 2 };

struct CornerIconPlace {
  QPoint topLeft;
  EyeSide eye;
};

// The eight icon places of an area w x h with icons of size p: the left eye's at (0, 0),
// (w - 3p, 0), (0, h - p), (w - 3p, h - p), the right eye's at (2p, 0), (w - p, 0), (2p, h - p),
// (w - p, h - p).
std::array<CornerIconPlace, 8> cornerIconPlaces(QSize area, int iconSize = kEyeIconSize);

// The icon file of an eye in a state: "eIcon_l_gray.png", "eIcon_r_green.png", ...
QString eyeIconFile(EyeSide eye, EyeState state);

class EyeCornerIcons {
 public:
  explicit EyeCornerIcons(const QString& imagesFolder, int iconSize = kEyeIconSize);

  bool isShown() const { return shown_; }
  void setShown(bool shown) { shown_ = shown; }
  int iconSize() const { return iconSize_; }

  // Sets both eyes' states; true when one of them changed.
  bool setEyeStates(EyeState left, EyeState right);
  EyeState eyeState(EyeSide eye) const;

  // Draws the icons over an area of `area` size (smooth pixmap transform) while shown.
  void paint(QPainter& painter, QSize area) const;

 private:
  const QPixmap& icon(EyeSide eye, EyeState state) const;

  int iconSize_;
  bool shown_ = false;
  EyeState left_ = EyeState::NotFound;
  EyeState right_ = EyeState::NotFound;
  std::array<QPixmap, 6> icons_;  // left gray, yellow, green, right gray, yellow, green
};

}  // namespace ravix
