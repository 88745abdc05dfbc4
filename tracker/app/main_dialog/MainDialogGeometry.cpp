// The main dialog's geometry (see MainDialogGeometry.h).
#include "MainDialogGeometry.h"

#include <algorithm>

namespace vistrel {
namespace {

// Control sizes of the main view (client pixels).
constexpr int kGapPix = 3;
constexpr QSize kImageSize(360, 270);
constexpr QSize kColumnButtonSize(130, 75);
constexpr int kCheckBoxWidthPix = 150;  // its height follows the column of buttons
constexpr int kRowButtonHeightPix = 40;
constexpr int kLabelHeightPix = 20;
constexpr double kCornerMarginMm = 10.0;

QPoint RightOf(const QRect& r) { return QPoint(r.right() + 1 + kGapPix, r.top()); }
QPoint Below(const QRect& r) { return QPoint(r.left(), r.bottom() + 1 + kGapPix); }

// A window's top-left kept on the screen: never above or left of its origin.
QPoint OnScreen(QPoint at) { return QPoint(std::max(at.x(), 0), std::max(at.y(), 0)); }

}  // namespace

MainViewLayout MainDialogGeometry::LayoutMainView() {
  MainViewLayout l;
  l.image = QRect(QPoint(kGapPix, kGapPix), kImageSize);
  l.calibrate = QRect(RightOf(l.image), kColumnButtonSize);
  l.playPause = QRect(Below(l.calibrate), kColumnButtonSize);
  l.eyeTools = QRect(Below(l.playPause), kColumnButtonSize);
  l.exit = QRect(Below(l.eyeTools), kColumnButtonSize);
  const QPoint checkTop = Below(l.image);
  l.enableEyeControl =
      QRect(checkTop, QPoint(checkTop.x() + kCheckBoxWidthPix - 1, l.exit.bottom()));
  // View Full Size and Settings end with Exit, at most kRowButtonHeightPix tall and never
  // closer than the gap below the image (the check box's height when the column is short).
  const int rowWidth = (l.exit.left() - (l.enableEyeControl.right() + 1) - 9) / 2;
  const int rowTop = std::max(l.exit.bottom() + 1 - kRowButtonHeightPix, Below(l.image).y());
  l.viewFullSize = QRect(QPoint(RightOf(l.enableEyeControl).x(), rowTop),
                         QPoint(RightOf(l.enableEyeControl).x() + rowWidth - 1, l.exit.bottom()));
  l.settings = QRect(RightOf(l.viewFullSize), l.viewFullSize.size());
  l.currentUser =
      QRect(Below(l.enableEyeControl),
            QSize(l.settings.left() - l.enableEyeControl.left() - kGapPix, kLabelHeightPix));
  const QPoint statusTop = Below(l.settings);
  l.liveImage = QRect(statusTop, QSize(l.exit.right() + 1 - statusTop.x(), kLabelHeightPix));
  l.client = QSize(l.exit.right() + 1 + kGapPix, l.liveImage.bottom() + 1 + kGapPix);
  return l;
}

QRect MainDialogGeometry::MainViewFrameRect(QSize client, QSize nonClient) const {
  const int a = client.width();
  const int b = client.height();
  const int n = nonClient.width();
  const int m = nonClient.height();
  const int left = screen_.widthPix / 2 - a / 2 - n / 2;
  const int top = screen_.heightPix / 2 - b / 2 + n / 2 - m;
  return QRect(OnScreen(QPoint(left, top)), QSize(a + n, b + m));
}

QPoint MainDialogGeometry::CornerPosition(std::int32_t corner, QSize window) const {
  const int w = window.width();
  const int h = window.height();
  const int mx = screen_.NearestPixX(kCornerMarginMm);
  const int my = screen_.NearestPixY(kCornerMarginMm);
  const int right = screen_.widthPix - w - mx;
  const int bottom = screen_.heightPix - h - my;
  switch (corner) {
    case kTopRightCorner:
      return OnScreen(QPoint(right, my));
    case kTopLeftCorner:
      return OnScreen(QPoint(mx, my));
    case kBottomLeftCorner:
      return OnScreen(QPoint(mx, bottom));
    default:
      return OnScreen(QPoint(right, bottom));
  }
}

QRect MainDialogGeometry::PlaceAtCorner(QSize window) {
  toolWindowRect_ = QRect(CornerPosition(corner_, window), window);
  return toolWindowRect_;
}

}  // namespace vistrel
