// The message banner.
#include "RavixMessageWidget.h"

#include <QDebug>
#include <QPainter>

#include "BannerText.h"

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
  show();
  raise();
  repaint();
}

void RavixMessageWidget::handleHook(QPoint pos, qreal progress, Hakmar_Event, VKeyCode,
                                    Hakmar_Action action, Hakmar_Source source, Hakmar_Flags) {
  if (!isVisible() || action == HAKMAR_NO_ACTION || progress == kHakmarProgressNone) return;
  if (!frameGeometry().contains(pos)) return;
  qDebug() << "void __thiscall RavixMessageWidget::handleHook(...)" << pos << progress << action
           << source;
  hide();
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
