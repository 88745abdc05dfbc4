// The eye statistics overlay: its table, its figures and its loose following of the gaze.
#include "StatWidget.h"

#include <QDebug>
#include <QEasingCurve>
#include <QHeaderView>
#include <QPropertyAnimation>
#include "Settings.h"
#include <cmath>

#include "GazeWindow.h"
#include "ScreenChoice.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

// Each row holds two label/value pairs: the even columns are labels and the odd columns are
// figures.
constexpr int kRows = 3;
constexpr int kColumns = 4;
constexpr Qt::Alignment kLabelAlignment = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kValueAlignment = Qt::AlignRight | Qt::AlignVCenter;

struct Label {
  int row;
  int column;
  const char* text;
};
// Every label sits in an even column, so writing the figures to the odd columns never overwrites a
// label.
constexpr Label kLabels[] = {{0, 0, "FPS"},  {0, 2, "SW %"}, {1, 0, "LE %"},
                             {1, 2, "RE %"}, {2, 0, "Dist"}, {2, 2, "Focus"}};

// One decimal, rounded: 55.26 gives "55.3" and 59.96 gives "60.0".
QString figure(qreal value) { return QString::number(value, 'f', 1); }

}  // namespace

std::optional<QPoint> StatWidget::followingTopLeft(const QRect& geometry, QPoint topLeft,
                                                   QPoint gaze) {
  const QPoint centre((geometry.left() + geometry.right()) / 2,
                      (geometry.top() + geometry.bottom()) / 2);
  const QPoint v = gaze - centre;
  // The straight-line distance from the table's centre to the gaze.
  const double e = std::hypot(double(v.x()), double(v.y()));
  // At 150 or less nothing moves, so a gaze exactly 150 away is left alone.
  if (e <= kFollowDistancePix) return std::nullopt;
  // The share of the offset that leaves the gaze exactly kFollowDistancePix away. For an offset
  // (300, 400), e = 500 and share = 0.7, so the step is (210, 280).
  const double share = (e - kFollowDistancePix) / e;
  return topLeft + QPoint(static_cast<int>(v.x() * share), static_cast<int>(v.y() * share));
}

StatWidget::StatWidget(QWidget* parent)
    : QTableWidget(parent), moveAnimation_(new QPropertyAnimation(this, "pos", this)) {
  qDebug() << "__thiscall StatWidget::StatWidget(class QWidget *)";
  moveAnimation_->setDuration(kMoveAnimationMs);
  moveAnimation_->setEasingCurve(QEasingCurve::InOutCubic);
  setRowCount(kRows);
  setColumnCount(kColumns);
  setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
  // It follows the gaze over the person's program, which keeps the keyboard.
  keepKeyboardFocusAway(*this);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // Every cell gets an item up front, so the item() calls below and in handleStats never find
      // a null cell.
      auto* item = new QTableWidgetItem;  // the table owns its items
      item->setTextAlignment(column % 2 == 0 ? kLabelAlignment : kValueAlignment);
      setItem(row, column, item);
    }
  }
  for (const Label& label : kLabels)
    item(label.row, label.column)->setText(QString::fromLatin1(label.text));
  // Only the frame rate and software cells get a placeholder. The other figure cells stay empty
  // until the first statistics arrive.
  item(kFpsCell.row, kFpsCell.column)->setText(QString::fromLatin1(kNoValueYet));
  item(kSoftwarePercentCell.row, kSoftwarePercentCell.column)
      ->setText(QString::fromLatin1(kNoValueYet));
  resizeColumnsToContents();
  resizeRowsToContents();
  // The window size is the sum of the fitted columns and rows plus 2 pixels. With the scroll bars
  // turned off, the table shows all its cells at that size.
  int width = 2;
  for (int column = 0; column < kColumns; ++column) width += columnWidth(column);
  int height = 2;
  for (int row = 0; row < kRows; ++row) height += rowHeight(row);
  resize(width, height);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // ScreenId is read once here, so a later change of the setting does not move the table's area.
  allowedArea_ = screenIdGeometry(readIntSetting(Settings(), QStringLiteral("ScreenId")));
}

QString StatWidget::cellText(Cell cell) const {
  const QTableWidgetItem* cellItem = item(cell.row, cell.column);
  // A cell outside the 3 x 4 table has no item and gives an empty string.
  return cellItem ? cellItem->text() : QString();
}

bool StatWidget::isMoving() const { return moveAnimation_->state() == QAbstractAnimation::Running; }

void StatWidget::handleHook(QPoint pos, qreal prog, Hakmar_Event, VKeyCode, Hakmar_Action act,
                            Hakmar_Source, Hakmar_Flags) {
  // A hidden table neither moves nor reports a click.
  if (!isVisible()) return;
  // The target is worked out from the table's current position, so each gaze sample re-aims from
  // wherever the move has got to.
  const std::optional<QPoint> target = followingTopLeft(geometry(), this->pos(), pos);
  if (!target) {
    // Once the gaze is close enough, a running move halts where it is.
    if (isMoving()) moveAnimation_->stop();
  } else if (allowedArea_.contains(*target)) {
    // A running move only gets its new end value. start() and raise() happen only when the table
    // is idle.
    moveAnimation_->setEndValue(*target);
    if (!isMoving()) {
      moveAnimation_->start();
      raise();
    }
  }
  // A click is reported for any action whose progress is not kHakmarProgressNone, whatever the
  // event type, and even when the table also moved.
  if (act != HAKMAR_NO_ACTION && prog != kHakmarProgressNone) emit clicked();
}

void StatWidget::handleStats(qreal dist, qreal focus, qreal software_percent,
                             qreal left_eye_percent, qreal right_eye_percent, qreal fps) {
  // The arguments come in a different order from the cells; each is written to its own named cell.
  item(kFpsCell.row, kFpsCell.column)->setText(figure(fps));
  item(kSoftwarePercentCell.row, kSoftwarePercentCell.column)->setText(figure(software_percent));
  item(kLeftEyePercentCell.row, kLeftEyePercentCell.column)->setText(figure(left_eye_percent));
  item(kRightEyePercentCell.row, kRightEyePercentCell.column)->setText(figure(right_eye_percent));
  item(kDistanceCell.row, kDistanceCell.column)->setText(figure(dist));
  item(kFocusCell.row, kFocusCell.column)->setText(figure(focus));
}

}  // namespace ravix
