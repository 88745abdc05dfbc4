// The resize buttons' window regions.
#include "WindowArrangement.h"

namespace ravix {
namespace {

// Exactly the five horizontal bits of Qt::AlignmentFlag (left, right, h-centre, justify, absolute)
// OR-ed together, and after it the three vertical ones; they are compared with ==, so any extra or
// missing bit leads to the per-flag branch instead.
constexpr int kAllHorizontal = 0x1f;
constexpr int kAllVertical = 0xe0;
constexpr double kCentredShare = 0.66;
constexpr double kCentredHalfShare = 0.33;

// Integer division truncates toward zero: (0 + 1279) / 2 = 639, and (-1024 + -1) / 2 = -512.
int middle(int low, int high) { return (low + high) / 2; }

// Left (or top) edge and length of the centred share of [low, high] of `length` pixels.
int centredStart(int low, int high, int length) {
  // On 0..1279, 1280 wide: 639 - 422.4 = 216.6, cast to 216; at a negative origin the cast also
  // truncates toward zero, so -849.92 gives -849.
  return static_cast<int>(middle(low, high) - kCentredHalfShare * length);
}
int centredLength(int length) { return static_cast<int>(kCentredShare * length); }

void keepClearOfPanel(QRect& frame, const QRect& panel) {
  // A null panel means no panel; a frame that does not touch the panel keeps its edges.
  if (panel.isNull() || !frame.intersects(panel)) return;
  const QPoint panelCentre = panel.center();
  const QPoint frameCentre = frame.center();
  // A square panel counts as standing and cuts the frame's left or right.
  if (panel.height() < panel.width()) {
    if (panelCentre.y() < frameCentre.y()) {
      frame.setTop(panel.bottom());
    } else {
      frame.setBottom(panel.top());
    }
  } else if (panelCentre.x() < frameCentre.x()) {
    frame.setLeft(panel.right());
  } else {
    frame.setRight(panel.left());
  }
}

}  // namespace

WindowArrangement arrangeWindow(const QRect& desktop, const QRect& current, const QRect& panel,
                                Qt::Alignment alignment) {
  const int flags = static_cast<int>(alignment);
  const int dx1 = desktop.left();
  const int dy1 = desktop.top();
  const int dx2 = desktop.right();
  const int dy2 = desktop.bottom();
  const int dw = desktop.width();
  const int dh = desktop.height();
  QRect frame = current;
  QString label;

  // The exact masks are tested first, since each of them also holds single flags that the last
  // branch would act on.
  if (flags == kAllHorizontal) {
    label = QStringLiteral("  Align Wide");
    frame.setLeft(dx1);
    frame.setRight(dx2);
  } else if (flags == kAllVertical) {
    label = QStringLiteral("  Align Tall");
    frame.setTop(dy1);
    frame.setBottom(dy2);
  } else if (flags == Qt::AlignCenter) {
    label = QStringLiteral("  Align Center");
    frame = QRect(centredStart(dx1, dx2, dw), centredStart(dy1, dy2, dh), centredLength(dw),
                  centredLength(dh));
  } else {
    // A vertical flag below replaces this frame wholly, while the label keeps both lines; with no
    // flag of either kind the frame stays `current` and the label stays empty.
    if (flags & Qt::AlignLeft) {
      label = QStringLiteral("  Align Left");
      frame = QRect(QPoint(dx1, dy1), QPoint(middle(dx1, dx2), dy2));
    } else if (flags & Qt::AlignRight) {
      label = QStringLiteral("  Align Right");
      frame = QRect(QPoint(middle(dx1, dx2), dy1), QPoint(dx2, dy2));
    } else if (flags & Qt::AlignHCenter) {
      label = QStringLiteral("  Align HCenter");
      frame = QRect(centredStart(dx1, dx2, dw), dy1, centredLength(dw), dh);
    }
    if (flags & Qt::AlignTop) {
      label += (label.isEmpty() ? "" : "\n") + QStringLiteral("  Align Top");
      frame = QRect(QPoint(dx1, dy1), QPoint(dx2, middle(dy1, dy2)));
    } else if (flags & Qt::AlignBottom) {
      label += (label.isEmpty() ? "" : "\n") + QStringLiteral("  Align Bottom");
      frame = QRect(QPoint(dx1, middle(dy1, dy2)), QPoint(dx2, dy2));
    } else if (flags & Qt::AlignVCenter) {
      label += (label.isEmpty() ? "" : "\n") + QStringLiteral("  Align VCenter");
      frame = QRect(dx1, centredStart(dy1, dy2, dh), dw, centredLength(dh));
    }
  }
  // Runs for every result, the unchanged `current` frame included.
  keepClearOfPanel(frame, panel);
  return {frame, label};
}

}  // namespace ravix
