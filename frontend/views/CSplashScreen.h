// The start-up splash: a frameless picture in the middle of the screen the profile's ScreenId
// names, with a progress bar and a status line. The Hub makes it at start and shows each
// start-up step on it (showMessage), which moves the bar on by one step.
//
// A picture wider or higher than two thirds of the screen is scaled down into that box
// (SplashLayout); a picture that is missing is replaced by a plain one of the design size, so
// the splash is always centred and visible. Steps beyond the bar's end leave it full.
//
// The splash never takes the keyboard focus: each message raises it above the other windows.
// Painting a message is a synchronous repaint of this one window, nothing waits on the event
// loop. Threads: GUI thread.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPixmap>
#include <QPoint>
#include <QString>

class QProgressBar;

namespace ravix {

class CSplashScreen : public QFrame {
  Q_OBJECT

 public:
  // Lays the splash out for the picture on the ScreenId screen (the primary one for -1 or a
  // screen that is not there); hidden until shown.
  explicit CSplashScreen(const QPixmap& pixmap);

  // Stores the message, its alignment (Qt alignment flags) and colour, counts one more step,
  // moves the bar to it (a full bar stays full), repaints at once and raises the splash.
  void showMessage(const QString& message, int alignment, const QColor& colour);

  int stepCount() const { return stepCount_; }
  QString message() const { return message_; }
  const QPixmap& picture() const { return picture_; }
  QPoint textOffset() const { return {textOffsetX_, textOffsetY_}; }
  QProgressBar* progressBar() const { return progressBar_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int stepCount_ = 0;
  QProgressBar* progressBar_ = nullptr;  // child of the splash
  int textOffsetX_ = 0;
  int textOffsetY_ = 0;
  QPixmap picture_;
  QString message_;
  int alignment_ = Qt::AlignLeft;
  QColor colour_;
};

}  // namespace ravix
