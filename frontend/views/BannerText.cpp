// Fitting the message banner's text into its rectangle.
#include "BannerText.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace ravix {
namespace {

// One wrapped line's text with its natural width in the font.
struct WrappedLine {
  QString text;
  qreal width = 0;
};

// `text` broken into lines no wider than `width` in `font`.
QVector<WrappedLine> wrap(const QString& text, const QFont& font, qreal width) {
  QString prepared = text;
  // QTextLayout treats LineSeparator as a forced break inside one paragraph; the separator is
  // removed from each line's text again below.
  prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(prepared, font);
  QTextOption option(Qt::AlignHCenter);
  // Breaks at blanks where it can, and inside a word only when that word alone is wider than the
  // line.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  QVector<WrappedLine> lines;
  layout.beginLayout();
  // Each createLine takes the text after the previous line and setLineWidth fixes where it ends;
  // past the end of the text createLine gives an invalid line, which ends the loop.
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    QString lineText = prepared.mid(line.textStart(), line.textLength());
    lineText.remove(QChar::LineSeparator);
    // Trimming drops the blank at which the line was broken.
    lines.push_back({lineText.trimmed(), line.naturalTextWidth()});
  }
  layout.endLayout();
  return lines;
}

}  // namespace

QFont bannerFont(int pointSize) {
  QFont font(QStringLiteral("Times"), pointSize, QFont::Bold, false);
  return font;
}

BannerText layOutBannerText(const QString& text, const QRectF& area) {
  BannerText result;
  result.font = bannerFont();
  if (text.isEmpty() || area.isEmpty()) return result;
  QVector<WrappedLine> lines;
  qreal lineHeight = 0;
  // Tries 36, 34, down to 12 points and stops at the first size whose lines fit the height; when
  // none fits, the 12-point font and its lines are what remains.
  for (int size = kBannerPointSize; size >= kBannerMinimumPointSize; size -= 2) {
    result.font = bannerFont(size);
    lineHeight = QFontMetricsF(result.font).lineSpacing();
    lines = wrap(text, result.font, area.width());
    if (lines.size() * lineHeight <= area.height()) break;
  }
  // At least one line, so an area lower than one line still shows a line.
  const int fitting = std::max(1, static_cast<int>(area.height() / lineHeight));
  if (lines.size() > fitting) {
    lines.resize(fitting);
    const QFontMetricsF metrics(result.font);
    WrappedLine& last = lines.back();
    // Whether the line with the ellipsis fits or is cut at the right, the text ends in an
    // ellipsis.
    last.text = metrics.elidedText(last.text + QChar(0x2026), Qt::ElideRight, area.width());
  }
  // Capped at the area's height so the block never starts above the area.
  const qreal blockHeight = std::min(area.height(), lines.size() * lineHeight);
  qreal top = area.top() + (area.height() - blockHeight) / 2;
  for (const WrappedLine& line : lines) {
    result.lines.push_back({line.text, QRectF(area.left(), top, area.width(),
                                              std::min(lineHeight, area.bottom() - top))});
    top += lineHeight;
  }
  return result;
}

}  // namespace ravix
