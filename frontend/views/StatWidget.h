// The eye statistics overlay of the live view: a small floating table of the device's tracking
// figures (frame rate, the share of frames the software saw, how often each eye was found, the
// user's distance and the focus value). It follows the gaze loosely, staying near where the
// person looks without covering the gaze point, and reports completed clicks so that the live
// view can close it by a click anywhere.
//
// The table is a window of its own (frameless, on top) on the ScreenId screen, read once at
// construction: a move whose new top-left corner leaves that screen does not happen.
//
// Owned by the live view; GUI thread only. The device thread's statistics reach handleStats
// through a queued connection.
#pragma once

#include <QPoint>
#include <QRect>
#include <QTableWidget>
#include <optional>

#include "hakmar/HakmarVocabulary.h"

class QPropertyAnimation;

namespace ravix {

class StatWidget : public QTableWidget {
  Q_OBJECT

 public:
  // The gaze is kept this far from the table's centre; a gaze that close moves nothing.
  static constexpr double kFollowDistancePix = 150.0;
  static constexpr int kMoveAnimationMs = 10;
  // Shown in the frame rate and software cells until the first statistics arrive.
  static constexpr const char* kNoValueYet = "-------";

  // The figures' cells: (row, column) of each value.
  struct Cell {
    int row;
    int column;
  };
  static constexpr Cell kFpsCell{0, 1};
  static constexpr Cell kSoftwarePercentCell{0, 3};
  static constexpr Cell kLeftEyePercentCell{1, 1};
  static constexpr Cell kRightEyePercentCell{1, 3};
  static constexpr Cell kDistanceCell{2, 1};
  static constexpr Cell kFocusCell{2, 3};

  // Where the table's top-left corner goes when the gaze is at `gaze`: the table at `topLeft`
  // with the geometry `geometry` moves towards the gaze until the gaze is kFollowDistancePix from
  // its centre (centre by integer halving of left + right and top + bottom; each coordinate of
  // the step truncated). Nothing when the gaze is that close already. Pure.
  static std::optional<QPoint> followingTopLeft(const QRect& geometry, QPoint topLeft, QPoint gaze);

  explicit StatWidget(QWidget* parent = nullptr);

  // The screen the table stays on (the ScreenId screen when it was built).
  QRect allowedArea() const { return allowedArea_; }
  // The text of a figure's cell.
  QString cellText(Cell cell) const;
  bool isMoving() const;

 signals:
  // A completed click (an action with a progress other than -100) arrived while shown.
  void clicked();

 public slots:
  // Gaze and click events from the live view. While hidden nothing happens.
  void handleHook(QPoint pos, qreal prog, Hakmar_Event even, VKeyCode vkey, Hakmar_Action act,
                  Hakmar_Source sour, Hakmar_Flags f);
  // The device thread's statistics line: each figure with one decimal.
  void handleStats(qreal dist, qreal focus, qreal software_percent, qreal left_eye_percent,
                   qreal right_eye_percent, qreal fps);

 private:
  QPropertyAnimation* moveAnimation_;  // child
  QRect allowedArea_;
};

}  // namespace ravix
