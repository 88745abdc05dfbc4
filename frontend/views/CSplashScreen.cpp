// The start-up splash window.
#include "CSplashScreen.h"

#include <QPainter>
#include <QProgressBar>
#include "Settings.h"
#include <algorithm>

#include "ScreenChoice.h"
#include "SettingsReader.h"
#include "SplashLayout.h"

namespace ravix {
namespace {

// The picture shown when the splash picture is missing: plain, of the design size.
QPixmap plainSplashPicture() {
  // Filled with one fixed colour at the design size, so the layout below treats it like the usual
  // picture.
  QPixmap picture(kSplashDesignSize);
  picture.fill(QColor(0x1f, 0x3b, 0x57));
  QPainter painter(&picture);
  QFont font = painter.font();
  // Letters an eighth of the picture's height; the text area loses its bottom quarter, so the name
  // sits above the middle.
  font.setPixelSize(kSplashDesignSize.height() / 8);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(picture.rect().adjusted(0, 0, 0, -kSplashDesignSize.height() / 4),
                   Qt::AlignCenter, QStringLiteral("Ravix"));
  return picture;
}

}  // namespace

CSplashScreen::CSplashScreen(const QPixmap& pixmap)
    : QFrame(nullptr, Qt::FramelessWindowHint),
      picture_(pixmap.isNull() ? plainSplashPicture() : pixmap) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Shown at start over whatever the person works in: the splash never takes the focus.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // The picture, bar and position come from the layout for the screen chosen by the ScreenId
  // setting.
  const QRect screen = screenIdGeometry(readIntSetting(Settings(), QStringLiteral("ScreenId")));
  const SplashLayout layout = splashLayout(picture_.size(), screen);
  if (layout.pictureSize != picture_.size()) {
    picture_ = picture_.scaled(layout.pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  setFixedSize(layout.pictureSize);
  textOffsetX_ = layout.textOffset.x();
  textOffsetY_ = layout.textOffset.y();
  progressBar_ = new QProgressBar(this);
  progressBar_->setGeometry(layout.barGeometry);
  progressBar_->setRange(0, layout.barMaximum);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(false);
  // With no screen geometry the window is not moved and stays where the window system puts it.
  if (!screen.isEmpty()) move(layout.position);
}

void CSplashScreen::showMessage(const QString& message, int alignment, const QColor& colour) {
  message_ = message;
  alignment_ = alignment;
  colour_ = colour;
  // Each message counts as one step; once the count passes the bar's maximum the bar stays full.
  ++stepCount_;
  progressBar_->setValue(std::min(stepCount_, progressBar_->maximum()));
  // repaint paints at once, so the message shows even when start-up work keeps the event loop from
  // running; raise keeps the splash above windows shown since.
  repaint();
  raise();
}

void CSplashScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(rect(), picture_);
  painter.setPen(colour_);
  // The widget's rectangle shifted by the layout's text offset and inset 5 pixels each side; text
  // shifted past the edge is clipped.
  const QRect textArea = rect().translated(textOffsetX_, textOffsetY_).adjusted(5, 5, -5, -5);
  painter.drawText(textArea, alignment_, message_);
}

}  // namespace ravix
