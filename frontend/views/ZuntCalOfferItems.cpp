// The calibration screen's offer and trial pieces: words and buttons.
#include "ZuntCalOfferItems.h"

#include <QBrush>
#include <QFont>
#include <QGraphicsItemGroup>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPen>

namespace ravix {

// Builds a bold text item sized in pixels. It is returned outside any scene or group.
QGraphicsSimpleTextItem* offerText(const QString& text, int pixelSize, const QColor& colour) {
  auto* item = new QGraphicsSimpleTextItem(text);
  QFont font = item->font();
  font.setPixelSize(pixelSize);
  font.setBold(true);
  item->setFont(font);
  item->setBrush(colour);
  return item;
}

void addOfferButton(QGraphicsItemGroup& group, const QRectF& rect, const QString& text,
                    int textPixelSize) {
  // The face joins the group before the label, so the later-added label paints above it.
  auto* face = new QGraphicsRectItem(rect);
  face->setBrush(kOfferButtonColour);
  face->setPen(QPen(Qt::black, 4));
  group.addToGroup(face);
  QGraphicsSimpleTextItem* label = offerText(text, textPixelSize, Qt::black);
  const QRectF bounds = label->boundingRect();
  // Shifting by the difference of the two centres puts the label's middle on the button's middle.
  // For a rect centred at (100, 50) and a label box centred at (40, 10), the label goes to (60,
  // 40).
  label->setPos(rect.center() - bounds.center());
  group.addToGroup(label);
}

}  // namespace ravix
