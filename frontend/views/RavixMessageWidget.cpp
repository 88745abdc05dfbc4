// The message banner.
#include "RavixMessageWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QPainter>
#include <QWindow>

#include "BannerText.h"
#include "ScreenRect.h"

namespace ravix {

RavixMessageWidget::RavixMessageWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);
}

void RavixMessageWidget::showMessage(const QString& text) {
  qDebug() << "void __thiscall RavixMessageWidget::showMessage(class QString)" << text;
  message_ = text;
  // The hook library's reports already queued for the banner came before this message: handled
  // now, they are judged as before it, not as gestures begun on it.
  QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
  // A click begun before this message was shown was not meant for it.
  clickBegunOnBanner_ = false;
  mouseClickEndedBeforeItsPress_ = false;
  show();
  // A mouse click is reported by the hook library only at its release: its press is seen here,
  // where the banner's window takes it.
  if (windowHandle() != nullptr && !watchingPresses_) {
    windowHandle()->installEventFilter(this);
    watchingPresses_ = true;
  }
  raise();
  repaint();
}

void RavixMessageWidget::handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode,
                                    Hakmar_Action action, Hakmar_Source source, Hakmar_Flags) {
  if (!isVisible() || action == HAKMAR_NO_ACTION) return;
  const bool onBanner = screenRectOf(*this).contains(pos);
  if (progress == kHakmarProgressNone) {
    // A gesture begins: only one begun on the shown banner may dismiss it when it completes.
    clickBegunOnBanner_ = onBanner;
    return;
  }
  if (!onBanner) return;
  if (!clickBegunOnBanner_) {
    // The hook thread's report of a mouse click's release can be handled before Qt hands this
    // widget the press on its window (a busy machine): that press decides when it comes.
    if (eventType == HAKMAR_EVENT_MOUSE_CLICK) mouseClickEndedBeforeItsPress_ = true;
    return;
  }
  qDebug() << "void __thiscall RavixMessageWidget::handleHook(...)" << pos << progress << action
           << source;
  clickBegunOnBanner_ = false;
  hide();
}

bool RavixMessageWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress) {
    if (mouseClickEndedBeforeItsPress_ && isVisible()) {
      qDebug() << "void __thiscall RavixMessageWidget::eventFilter(...) the press of a click "
                  "whose release came first";
      mouseClickEndedBeforeItsPress_ = false;
      hide();
    } else {
      clickBegunOnBanner_ = true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void RavixMessageWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QBrush(Qt::darkGray, Qt::SolidPattern));
  painter.setOpacity(0.8);
  painter.drawRect(rect());
  if (message_.isEmpty()) return;
  const BannerText text = layOutBannerText(message_, rect());
  painter.setPen(Qt::darkRed);
  painter.setFont(text.font);
  painter.setOpacity(1.0);
  for (const BannerTextLine& line : text.lines) {
    painter.drawText(line.rect, Qt::AlignCenter, line.text);
  }
}

}  // namespace ravix
