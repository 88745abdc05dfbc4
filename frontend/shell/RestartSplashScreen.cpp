// The restart splash window.
#include "RestartSplashScreen.h"

#include <QPainter>
#include <QProgressBar>
#include "Settings.h"
#include <QStyle>

#include "ScreenChoice.h"

namespace ravix {

RestartSplashScreen::RestartSplashScreen(const QPixmap& picture)
    : QFrame(nullptr, Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint), picture_(picture) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Without a picture the window is 300 by 180, which fits the bar's place at x 15 to 285, y 155.
  setFixedSize(picture_.isNull() ? QSize(300, 180) : picture_.size());
  progress_ = new QProgressBar(this);
  progress_->setGeometry(15, 155, 270, 10);
  // QProgressBar ignores values outside its range, so past step 30 the bar stays full while step_
  // keeps counting and progressValue no longer equals step.
  progress_->setRange(0, 30);
  progress_->setTextVisible(false);
  progress_->setValue(0);
  // ScreenId defaults to -1; when the returned rectangle is empty the window is not moved.
  const QRect screen = screenIdGeometry(Settings().value(QStringLiteral("ScreenId"), -1).toInt());
  if (!screen.isEmpty()) {
    move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen).topLeft());
  }
}

void RestartSplashScreen::setProgressMessage(const QString& message, int alignment,
                                             const QColor& colour) {
  message_ = message;
  alignment_ = alignment;
  colour_ = colour;
  setStep(step_ + 1);
}

void RestartSplashScreen::setStep(int step) {
  step_ = step;
  progress_->setValue(step_);
  // repaint paints at once rather than when the event loop next runs.
  repaint();
}

int RestartSplashScreen::progressValue() const { return progress_->value(); }

void RestartSplashScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
  painter.setPen(colour_);
  // The offsets are negative, so the rectangle shrinks by 30 on every side: a 300 by 180 window
  // draws its text in 240 by 120 from (30, 30).
  const QRect textArea = rect().adjusted(-textOffsetX_, -textOffsetY_, textOffsetX_, textOffsetY_);
  painter.drawText(textArea, alignment_, message_);
}

}  // namespace ravix
