// The paused-eye-tracking notice and its place beside the pause button's hot spot.
#include "PausedNotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace ravix {
namespace {

// The space in pixels between the hot spot and the notice placed beside it.
constexpr int kGapPix = 8;
// The side in pixels of the square the icon is drawn at.
constexpr int kPicturePix = 32;

}  // namespace

QRect pausedNoticeRect(QSize size, const QRect& hotSpot, const QRect& screen) {
  QRect notice(QPoint(0, 0), size);
  if (hotSpot.isEmpty()) {
    // Without a hot spot, the notice's centre stands its own height below the screen's top, so its
    // top edge is about half its height down: height 40 on a screen starting at 0 gives a top of
    // 20.
    notice.moveCenter(QPoint(screen.center().x(), screen.top() + size.height()));
  } else {
    notice.moveCenter(hotSpot.center());
    // The first edge the hot spot crosses, checked left, right, top, then bottom, picks the side;
    // a hot spot wholly on the screen leaves the notice centred on it.
    if (hotSpot.left() < screen.left()) {
      notice.moveLeft(hotSpot.right() + kGapPix);
    } else if (hotSpot.right() > screen.right()) {
      notice.moveRight(hotSpot.left() - kGapPix);
    } else if (hotSpot.top() < screen.top()) {
      notice.moveTop(hotSpot.bottom() + kGapPix);
    } else if (hotSpot.bottom() > screen.bottom()) {
      notice.moveBottom(hotSpot.top() - kGapPix);
    }
  }
  // Clamping keeps the notice whole on the screen. The max keeps the upper bound no lower than the
  // lower one, so a notice larger than the screen sticks to the left or top edge. Width 300 on a
  // screen with left 0 and right 1919 allows lefts 0 to 1620.
  notice.moveLeft(std::clamp(notice.left(), screen.left(),
                             std::max(screen.left(), screen.right() - notice.width() + 1)));
  notice.moveTop(std::clamp(notice.top(), screen.top(),
                            std::max(screen.top(), screen.bottom() - notice.height() + 1)));
  return notice;
}

PausedNotice::PausedNotice(const QIcon& picture, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus) {
  setWindowTitle(QStringLiteral("Ravix - Eye tracking paused"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setStyleSheet(QStringLiteral("background-color: #fff3b0; color: black; font-size: 14pt;"));
  auto* picturePart = new QLabel(this);
  picturePart->setPixmap(picture.pixmap(kPicturePix, kPicturePix));
  auto* text = new QLabel(tr("Eye tracking is paused"), this);
  // showBeside finds this label by its name.
  text->setObjectName(QStringLiteral("text"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 6, 12, 6);
  row->addWidget(picturePart);
  row->addWidget(text);
}

void PausedNotice::showBeside(const QRect& hotSpot, const QRect& screen) {
  auto* text = findChild<QLabel*>(QStringLiteral("text"));
  text->setText(hotSpot.isEmpty()
                    ? tr("Eye tracking is paused")
                    : tr("Eye tracking is paused: look beyond the edge here to resume"));
  // The size is taken after the text is set, so the longer hot-spot text widens the notice.
  adjustSize();
  setGeometry(pausedNoticeRect(sizeHint(), hotSpot, screen));
  show();
  raise();
}

}  // namespace ravix
