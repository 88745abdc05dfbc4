// The eye-state icons at the live view's corners.
#include "EyeCornerIcons.h"

#include <QPainter>

namespace ravix {
namespace {

// Matches the order of icons_: the left eye's states take 0..2 and the right eye's 3..5, so a
// found right eye is 3 + 2 = 5.
std::size_t iconIndex(EyeSide eye, EyeState state) {
  return (eye == EyeSide::Left ? 0 : 3) + static_cast<std::size_t>(state);
}

}  // namespace

// Each corner block is three icons wide, so the right-hand blocks start at w - 3p; the left eye
// takes a block's first place and the right eye its third, 2p further on. For 1920 x 1080 with p =
// 50, the top-right block holds the left icon at 1770 and the right icon at 1870.
std::array<CornerIconPlace, 8> cornerIconPlaces(QSize area, int iconSize) {
  const int w = area.width();
  const int h = area.height();
  const int p = iconSize;
  return {{
      {{0, 0}, EyeSide::Left},
      {{w - 3 * p, 0}, EyeSide::Left},
      {{0, h - p}, EyeSide::Left},
      {{w - 3 * p, h - p}, EyeSide::Left},
      {{2 * p, 0}, EyeSide::Right},
      {{w - p, 0}, EyeSide::Right},
      {{2 * p, h - p}, EyeSide::Right},
      {{w - p, h - p}, EyeSide::Right},
  }};
}

QString eyeIconFile(EyeSide eye, EyeState state) {
  // Indexed by the state's value 0..2, so NotFound is gray, Partly is yellow and Found is green.
  static const char* const kColours[] = {"gray", "yellow", "green"};
  return QStringLiteral("eIcon_%1_%2.png")
      .arg(eye == EyeSide::Left ? QLatin1Char('l') : QLatin1Char('r'))
      .arg(QLatin1String(kColours[static_cast<int>(state)]));
}

EyeCornerIcons::EyeCornerIcons(const QString& imagesFolder, int iconSize) : iconSize_(iconSize) {
  for (EyeSide eye : {EyeSide::Left, EyeSide::Right}) {
    for (EyeState state : {EyeState::NotFound, EyeState::Partly, EyeState::Found}) {
      QPixmap loaded(imagesFolder + QLatin1Char('/') + eyeIconFile(eye, state));
      // A file that fails to load stays a null pixmap and is not scaled; paint skips it.
      if (!loaded.isNull()) loaded = loaded.scaledToHeight(iconSize, Qt::SmoothTransformation);
      icons_[iconIndex(eye, state)] = loaded;
    }
  }
}

bool EyeCornerIcons::setEyeStates(EyeState left, EyeState right) {
  // Compared before the new states are stored, so a repeated call with the same states returns
  // false.
  const bool changed = left != left_ || right != right_;
  left_ = left;
  right_ = right;
  return changed;
}

EyeState EyeCornerIcons::eyeState(EyeSide eye) const {
  return eye == EyeSide::Left ? left_ : right_;
}

const QPixmap& EyeCornerIcons::icon(EyeSide eye, EyeState state) const {
  return icons_[iconIndex(eye, state)];
}

void EyeCornerIcons::paint(QPainter& painter, QSize area) const {
  if (!shown_) return;
  // Saved and restored so the render hint does not stay set on the caller's painter.
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const CornerIconPlace& place : cornerIconPlaces(area, iconSize_)) {
    // Each place uses its eye's current state, so all four icons of one eye change together.
    const QPixmap& pixmap = icon(place.eye, eyeState(place.eye));
    if (!pixmap.isNull()) painter.drawPixmap(place.topLeft, pixmap);
  }
  painter.restore();
}

}  // namespace ravix
