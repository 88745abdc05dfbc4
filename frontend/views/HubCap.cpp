// A tab cap of the settings window: hover, dwell and click selection, focus and drawing.
#include "HubCap.h"

#include <QColor>
#include <QDebug>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QToolTip>
#include "Settings.h"
#include <cmath>

#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

// The hover time is stored in seconds under this key; readSettings turns it into the timer's
// interval in milliseconds.
const QString kHoverTimeKey = QStringLiteral("Hub/tab_hover_time");
const QString kColorKey = QStringLiteral("Hub/color");
// Share of each side that the icon takes. For a 100 px cap, the icon is 75 px square, inset by
// trunc(12.5) = 12 px.
constexpr double kIconShare = 0.75;

}  // namespace

// Without the key the palette is left untouched. Auto-fill is switched on so that Qt actually
// paints the Window brush behind the cap.
void fillWithHubColor(QWidget& widget) {
  const Settings profile;
  if (!profile.contains(kColorKey)) return;
  QPalette colours = widget.palette();
  colours.setBrush(QPalette::Window, QColor(readTextSetting(profile, kColorKey)));
  widget.setAutoFillBackground(true);
  widget.setPalette(colours);
}

// The timer is made single-shot before readSettings sets its interval, so each enter gives at most
// one dwell selection. clicked is routed to the cap's own slot, so a mouse release selects it as a
// gesture does.
HubCap::HubCap(const QPixmap& icon, QWidget* parent) : QWidget(parent), icon_(icon) {
  setAttribute(Qt::WA_Hover);
  fillWithHubColor(*this);
  hoverTimer_.setSingleShot(true);
  readSettings();
  connect(&hoverTimer_, &QTimer::timeout, this, &HubCap::handleHoverTimeout);
  connect(this, &HubCap::clicked, this, &HubCap::on_clicked);
}

void HubCap::readSettings() {
  Settings profile;
  // The table's range (0 to 100 s) is the cap's: a value outside it, or none, is replaced.
  if (!settingValueIsValid(profile, kHoverTimeKey)) {
    // 10'000 / 1000 is integer division and stores 10. The value is committed at once, so later
    // reads and the profile file agree.
    profile.setValue(kHoverTimeKey, kDefaultHoverMs / 1000);
    commitSettings(profile);
    hoverTimer_.setInterval(kDefaultHoverMs);
    return;
  }
  const double seconds = readDoubleSetting(profile, kHoverTimeKey);
  // Seconds to milliseconds, truncated: 0.5 s gives 500 ms, and 0.0004 s gives 0.
  hoverTimer_.setInterval(static_cast<int>(std::trunc(seconds * 1000.0)));
}

// Clicks and gestures pass true so that a pending dwell cannot select the cap a second time. The
// signals are emitted before focused_ changes, so a directly connected slot still reads the
// earlier isFocused().
void HubCap::select(bool stopHoverTimer) {
  if (stopHoverTimer) hoverTimer_.stop();
  emit hoverIn();
  emit gotFocus();
  focused_ = true;
  update();
}

void HubCap::handleHoverTimeout() {
  qDebug() << "void __thiscall HubCap::handleHoverTimeout(void)" << toolTip();
  // The single-shot timer has already stopped here, so nothing needs stopping.
  select(false);
}

void HubCap::on_clicked() { select(true); }

void HubCap::on_progressAction(qreal progress, Hakmar_Action action) {
  // Both are needed: an action with no progress, or progress with no action (a plain move),
  // selects nothing.
  if (action != HAKMAR_NO_ACTION && progress != kHakmarProgressNone) select(true);
}

void HubCap::handleHook(QPoint pos, qreal progress, Hakmar_Event, VKeyCode, Hakmar_Action action,
                        Hakmar_Source) {
  if (!isVisible() || !testAttribute(Qt::WA_UnderMouse)) return;
  // The cap's rectangle in its window's coordinates, matching `pos`. A cap at (60, 0) sized 60x60
  // in its window contains (90, 30) but not (30, 30).
  const QRect inWindow(mapTo(window(), QPoint(0, 0)), size());
  if (inWindow.contains(pos)) on_progressAction(progress, action);
}

void HubCap::getFocus() {
  emit gotFocus();
  focused_ = true;
  update();
}

void HubCap::loseFocus() {
  emit lostFocus();
  focused_ = false;
  update();
}

// Minimum and maximum are pinned to the same value, so a strip 100 px high gives a fixed 100x100
// cap. The icon is recomputed at the next paint.
void HubCap::resizeToParent() {
  const QWidget* strip = parentWidget();
  if (!strip) return;
  const int side = strip->minimumHeight();
  setMinimumSize(side, side);
  setMaximumSize(side, side);
  rescale_ = true;
}

void HubCap::mousePressEvent(QMouseEvent* event) { QWidget::mousePressEvent(event); }

void HubCap::mouseDoubleClickEvent(QMouseEvent* event) { QWidget::mouseDoubleClickEvent(event); }

// Only the release selects; press and double-click keep the base behaviour.
void HubCap::mouseReleaseEvent(QMouseEvent* event) {
  emit clicked();
  QWidget::mouseReleaseEvent(event);
}

void HubCap::enterEvent(QEnterEvent* event) {
  // Restarts the single-shot timer on every enter; the cap is selected if it runs out before
  // leaveEvent stops it.
  hoverTimer_.start();
  QWidget::enterEvent(event);
}

bool HubCap::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      showNameTip();
      // Consumed, so Qt's own tool tip does not appear as well as the label.
      return true;
    case QEvent::Hide:
      if (nameTip_) nameTip_->hide();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void HubCap::showNameTip() {
  if (toolTip().isEmpty()) return;
  if (!nameTip_) {
    // A tool-tip window owned by the cap, styled like QToolTip and reused for each later showing.
    nameTip_ = new QLabel(this, Qt::ToolTip | Qt::BypassGraphicsProxyWidget);
    nameTip_->setPalette(QToolTip::palette());
    nameTip_->setFont(QToolTip::font());
    nameTip_->setMargin(2);
    nameTip_->setFrameStyle(QFrame::Box | QFrame::Plain);
  }
  nameTip_->setText(toolTip());
  nameTip_->adjustSize();
  const QPoint capTop = mapToGlobal(QPoint(0, 0));
  // Placed just above the cap. With the cap's top at y = 10 and a 20 px tip, y would be −10. Above
  // the screen's top, the tip moves down onto the cap's top.
  QPoint at(capTop.x(), capTop.y() - nameTip_->height());
  const QScreen* shownOn = screen();
  if (shownOn != nullptr && at.y() < shownOn->geometry().top()) at.setY(capTop.y());
  nameTip_->move(at);
  nameTip_->show();
}

void HubCap::leaveEvent(QEvent* event) {
  if (nameTip_) nameTip_->hide();
  // Stopping here means a pointer that leaves before the interval never selects the cap.
  if (hoverTimer_.isActive()) hoverTimer_.stop();
  emit hoverOut();
  QWidget::leaveEvent(event);
}

void HubCap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setOpacity(focused_ ? kFocusedOpacity : kUnfocusedOpacity);
  // Done once per resizeToParent (and once at first paint), using the size the cap has at that
  // paint.
  if (rescale_) {
    rescale_ = false;
    const QRect area = rect();
    const int w = area.width();
    const int h = area.height();
    // A 100x100 cap gives (12, 12, 75, 75) and a 40x40 cap gives (5, 5, 30, 30): the offset is
    // truncated from w·0.125, the size from w·0.75.
    iconRect_ = QRect(static_cast<int>(w * (1.0 - kIconShare) * 0.5) + area.left(),
                      static_cast<int>(h * (1.0 - kIconShare) * 0.5) + area.top(),
                      static_cast<int>(w * kIconShare), static_cast<int>(h * kIconShare));
    // Scaled from the picture as given, so a cap that grows again is as sharp as at first.
    scaled_ = icon_.isNull()
                  ? QPixmap()
                  : icon_.scaled(iconRect_.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // drawPixmap into the rectangle stretches the pixmap over all of iconRect_. A null icon draws
  // nothing over the background.
  if (!scaled_.isNull()) painter.drawPixmap(iconRect_, scaled_);
}

}  // namespace ravix
