// The splash window shown while the front end restarts: the restart picture, a progress bar of
// the restart's steps (0 to 30) and the current step's message drawn over the picture.
//
// Threads: GUI thread.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QString>

class QProgressBar;

namespace ravix {

class RestartSplashScreen : public QFrame {
  Q_OBJECT

 public:
  // Kept on top, translucent, sized to the picture (not scaled) and centred on the screen the
  // profile's ScreenId names.
  explicit RestartSplashScreen(const QPixmap& picture);

  // Stores the message, its alignment and colour, counts one more step, moves the bar to the
  // step count and repaints at once.
  void setProgressMessage(const QString& message, int alignment, const QColor& colour);
  // Sets the step count (and the bar) without a message.
  void setStep(int step);

  int step() const { return step_; }
  int progressValue() const;
  QString message() const { return message_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int step_ = 0;
  QProgressBar* progress_ = nullptr;  // child widget, owned by Qt's parent tree
  int textOffsetX_ = -30;
  int textOffsetY_ = -30;
  QPixmap picture_;
  QString message_;
  int alignment_ = Qt::AlignLeft;
  QColor colour_ = Qt::black;
};

}  // namespace ravix
