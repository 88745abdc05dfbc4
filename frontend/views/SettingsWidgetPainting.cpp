// The setting editor's drawing: the tile with its title, icon and current value while closed or
// opening; the wheel, header, arrows, apply and cancel while open.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>
#include <optional>

#include "SettingValueText.h"
#include "SettingsWidget.h"
#include "SettingsWidgetPictures.h"

namespace ravix {
namespace {

// Shared by all editors; see SettingsWidget::resetSharedState.
struct SharedPaintState {
  // Draws the editor from its current layout: the tile, icon and title always, then either the
  // current value under the title while closed or opening, or, once progress reaches 1, the wheel
  // with its header, rows, hover marks, arrows, apply and cancel. Opacities follow tileOpacity_,
  // highlight_, editProgress_ and lockPercent_. One SharedPaintState serves all editors:
  // heightBonus, the translated labels and the header's metrics are computed by the first editor
  // that needs them and kept until resetSharedState. paintOpen also stores rowRects_, which the
  // input code hit-tests.
  int heightBonus = 0;
  std::optional<QString> currentText;
  std::optional<QString> defaultText;
  // Built from the header font of the first open paint and reused by every editor afterwards,
  // whatever its own bonus.
  std::optional<QFontMetrics> headerMetrics;
};

SharedPaintState& shared() {
  static SharedPaintState state;
  return state;
}

// Translated once and kept; resetSharedState empties it so that the next call translates again.
const QString& currentLabel() {
  if (!shared().currentText)
    shared().currentText = QCoreApplication::translate("SettingsWidget", "Current: ");
  return *shared().currentText;
}

const QString& defaultLabel() {
  if (!shared().defaultText)
    shared().defaultText = QCoreApplication::translate("SettingsWidget", "Default: ");
  return *shared().defaultText;
}

constexpr int kSmallestPointSize = 4;

int truncated(double value) { return static_cast<int>(value); }

// A null picture is skipped and leaves its area undrawn.
void drawPicture(QPainter& painter, const QRect& rect, const QPixmap& picture) {
  if (!picture.isNull()) painter.drawPixmap(rect, picture);
}

}  // namespace

void SettingsWidget::resetSharedState() {
  shared() = SharedPaintState{};
  resetSettingValueTextTable();
}

// Shrinks one point at a time until text fits width or the next size would fall below
// kSmallestPointSize, leaving font_ and fontMetrics_ at the returned size; the first setPointSize
// is held at 1 or above.
int SettingsWidget::fittingPointSize(int pointSize, const QString& text, int width) {
  int size = pointSize;
  font_.setPointSize(std::max(size, 1));
  fontMetrics_ = std::make_unique<QFontMetrics>(font_);
  while (fontMetrics_->horizontalAdvance(text) > width) {
    if (size - 1 < kSmallestPointSize) break;
    --size;
    font_.setPointSize(size);
    fontMetrics_ = std::make_unique<QFontMetrics>(font_);
  }
  return size;
}

void SettingsWidget::paintEvent(QPaintEvent*) {
  if (cleanedUp_ || !pictures_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  font_.setCapitalization(capitalize_ ? QFont::Capitalize : QFont::MixedCase);
  const SettingsWidgetLayout layout = currentLayout();
  const double p = editProgress_;

  paintTile(painter, layout);
  painter.setPen(Qt::black);
  painter.setOpacity(tileOpacity_);
  // The bonus is taken only while nearly closed and still 0; heights up to 153 give 0, so it is
  // computed again on later closed paints.
  if (p < 0.01 && shared().heightBonus == 0) shared().heightBonus = heightBonusFor(height());

  const int pointSize = editorFontPointSize(shared().heightBonus, p);
  paintTitle(painter, pointSize);
  // The open parts are drawn only at full progress; while opening, the closed value is still
  // shown.
  if (p < 1.0) {
    paintClosedValue(painter, layout, pointSize);
    return;
  }
  paintOpen(painter, layout);
}

void SettingsWidget::paintTile(QPainter& painter, const SettingsWidgetLayout& layout) {
  const double p = editProgress_;
  painter.setOpacity(tileOpacity_);
  drawPicture(painter, rect(), pictures_->greyBox);
  // Highlighted and closed, the green stroke shows at 0.5, falling to 0.25 halfway open and to 0
  // when fully open.
  painter.setOpacity(std::clamp((highlight_ - p) * 0.5, 0.0, 1.0));
  drawPicture(painter, layout.dialArea, pictures_->greenStroke);
  painter.setOpacity(std::clamp(tileOpacity_ - p, 0.0, 1.0));
  drawPicture(painter, layout.dialArea, pictures_->basicShape);
  drawPicture(painter, layout.dialArea, pictures_->bevelShadow);
  painter.setOpacity(tileOpacity_);
  drawPicture(painter, layout.icon, pictures_->icon);
}

void SettingsWidget::paintTitle(QPainter& painter, int pointSize) {
  const QString heading = this->heading();
  fittingPointSize(pointSize, heading, width());
  painter.setFont(font_);
  // For a 200-high editor the title band is 30 pixels closed and 20 open.
  const QRect band(0, 0, width(), truncated((0.15 - 0.05 * editProgress_) * height()));
  painter.drawText(band, heading, QTextOption(Qt::AlignCenter));
}

void SettingsWidget::paintClosedValue(QPainter& painter, const SettingsWidgetLayout& layout,
                                      int pointSize) {
  const QRect& a = layout.dialArea;
  painter.setOpacity(tileOpacity_);
  painter.setPen(Qt::darkBlue);
  const QString text = optionDisplayText(currentIndex_);
  fittingPointSize(pointSize, text, a.width());
  painter.setFont(font_);
  // The value's band begins 7.5 % of the dial's height above it: y 28 and 40 pixels tall for a
  // dial at 40 that is 160 high.
  const QRect band(a.x(), truncated(a.y() - 0.075 * a.height()), a.width(),
                   truncated(0.25 * a.height()));
  painter.drawText(band, text, QTextOption(Qt::AlignHCenter));
}

void SettingsWidget::paintOpen(QPainter& painter, const SettingsWidgetLayout& layout) {
  const double p = editProgress_;
  const int bonus = shared().heightBonus;
  painter.setOpacity(std::clamp(p, 0.0, 1.0));
  drawPicture(painter, layout.controls.united(layout.wheel), pictures_->navBackground);
  painter.setOpacity(std::clamp((1.0 - lockPercent_) * p, 0.0, 1.0));
  drawPicture(painter, layout.wheel, pictures_->dialBorder);
  painter.setOpacity(1.0);

  // Header: what is in effect and the default, on one line when it fits with room to spare.
  font_.setPointSize(bonus + 8);
  painter.setFont(font_);
  if (!shared().headerMetrics) shared().headerMetrics.emplace(font_);
  const QFontMetrics& m = *shared().headerMetrics;
  const QString cur = optionDisplayText(appliedIndex_);
  const QString def = optionDisplayText(defaultIndex_);
  const QString& curLabel = currentLabel();
  const QString& defLabel = defaultLabel();
  const int w = m.horizontalAdvance(curLabel + cur + defLabel + def);
  // margin is two thirds of half the spare width, halved in integers first: 300 wide with a
  // 200-pixel line gives 2 / 3 x 50, truncated to 33, which is above 32, so the header takes one
  // line.
  const int margin = truncated(2.0 / 3.0 * ((width() - w) / 2));
  int rowSizeReduction = 0;
  const QTextOption vCentre(Qt::AlignVCenter);
  if (margin > 32) {
    const int y = truncated(0.1 * height());
    const int h = truncated(0.1 * height());
    int x = margin;
    auto piece = [&](const QString& text, Qt::GlobalColor colour) {
      painter.setPen(colour);
      const int textWidth = m.horizontalAdvance(text);
      painter.drawText(QRect(x, y, textWidth, h), text, vCentre);
      x += textWidth;
    };
    piece(curLabel, Qt::black);
    piece(cur, Qt::darkBlue);
    // The default half starts one margin after the current half ends, so the gap between them
    // equals the left margin.
    x = 2 * margin + m.horizontalAdvance(curLabel) + m.horizontalAdvance(cur);
    piece(defLabel, Qt::black);
    piece(def, Qt::darkBlue);
  } else {
    painter.setPen(Qt::black);
    const QTextOption centre(Qt::AlignCenter);
    painter.drawText(QRect(0, truncated(0.085 * height()), width(), truncated(0.08 * height())),
                     curLabel + QLatin1Char(' ') + cur, centre);
    painter.drawText(QRect(0, truncated(0.14 * height()), width(), truncated(0.08 * height())),
                     defLabel + QLatin1Char(' ') + def, centre);
    // Two header lines take more space, so the rows' font drops by 2 points.
    rowSizeReduction = 2;
  }

  // Rows: the options around the current one, with the pen the header left.
  font_.setPointSize(std::max(1, bonus + 16 - rowSizeReduction));
  painter.setFont(font_);
  fontMetrics_ = std::make_unique<QFontMetrics>(font_);
  // Stored so that rowIndexAt and the hover marking test the rows as drawn.
  rowRects_ = wheelRows(layout.wheel, spinOffset_);
  const QTextOption centre(Qt::AlignCenter);
  for (int k = 0; k < 5; ++k) {
    const int index = currentIndex_ + k - 2;
    if (index < 0 || index >= options_.size()) continue;
    painter.save();
    // Rows shifted by the offset would otherwise spill outside the wheel.
    painter.setClipRect(layout.wheel);
    painter.drawText(rowRects_[k], optionDisplayText(index), centre);
    painter.restore();
  }

  // Hovered rows.
  painter.setOpacity(0.2);
  painter.setBrush(QBrush(Qt::blue, Qt::SolidPattern));
  painter.setPen(Qt::NoPen);
  // The inset is an eighth of row 0's height, which shrinks when row 0 is clipped: 29 gives 3, 15
  // gives 1.
  const int d = rowRects_[0].height() / 8;
  for (int k = 0; k < 5; ++k) {
    if (rowHover_[k]) painter.drawRect(rowRects_[k].adjusted(d, d, -d, -d));
  }

  auto button = [&](const QRect& where, const QPixmap& picture, bool hovered) {
    // Buttons are half opaque when fully open and fully opaque when hovered.
    painter.setOpacity(std::clamp(0.5 * p + (hovered ? 0.5 : 0.0), 0.0, 1.0));
    drawPicture(painter, where, picture);
  };
  if (showArrows_) {
    button(layout.doubleUp, pictures_->doubleUp, doubleUpHover_);
    button(layout.up, pictures_->up, upHover_);
    button(layout.down, pictures_->down, downHover_);
    button(layout.doubleDown, pictures_->doubleDown, doubleDownHover_);
  }
  button(layout.apply, pictures_->apply, applyHover_);
  button(layout.cancel, pictures_->cancel, cancelHover_);
}

}  // namespace ravix
