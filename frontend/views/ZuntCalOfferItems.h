// The pieces the calibration screen's offer and trial are drawn with: bold words in a colour,
// and a button a dwell can land on (yellow with black writing and a black border: the score
// picture is grey, blue and red, and the screen behind it the person's colour).
//
// GUI thread.
#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QGraphicsItemGroup;
class QGraphicsSimpleTextItem;

namespace ravix {

inline const QColor kOfferButtonColour(255, 213, 74);

// Bold `text` of `pixelSize` in `colour`, not yet in a scene (the caller owns it).
QGraphicsSimpleTextItem* offerText(const QString& text, int pixelSize, const QColor& colour);

// A button of `rect` (scene pixels) with `text` of `textPixelSize` in its middle, added to
// `group`.
void addOfferButton(QGraphicsItemGroup& group, const QRectF& rect, const QString& text,
                    int textPixelSize);

}  // namespace ravix
