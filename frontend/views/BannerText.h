// How the message banner lays its line of text out in its rectangle: "Times", bold, 36 points,
// centred. A text too wide for one line is wrapped at word boundaries (and inside a word that is
// wider than the rectangle); a text too tall even then is drawn smaller, down to
// kBannerMinimumPointSize; at that size the lines that still do not fit are left out and the last
// one shown ends in an ellipsis. An empty text has no lines. So no text ever reaches beyond the
// banner or changes its size.
//
// GUI thread (font metrics).
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVector>

namespace ravix {

inline constexpr int kBannerPointSize = 36;
inline constexpr int kBannerMinimumPointSize = 12;

struct BannerTextLine {
  QString text;
  QRectF rect;  // where the line is drawn, centred in it
};

struct BannerText {
  QFont font;
  QVector<BannerTextLine> lines;
};

// The banner's font at `pointSize`: "Times", bold (weight 75), not italic.
QFont bannerFont(int pointSize = kBannerPointSize);

// The lines of `text` in `area`, each line's rectangle inside `area`, the block of lines centred
// horizontally and vertically.
BannerText layOutBannerText(const QString& text, const QRectF& area);

}  // namespace ravix
