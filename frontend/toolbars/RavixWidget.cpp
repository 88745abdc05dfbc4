// The gaze button base: hover, mark and selection by dwell, blink or mouse, help and painting.
#include "RavixWidget.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPropertyAnimation>
#include <QSignalTransition>
#include <QState>
#include <QStateMachine>
#include <QTimer>
#include <QtDebug>
#include <algorithm>

#include "HookProgress.h"
#include "ProgramFiles.h"
#include "ToolbarPassState.h"
#include "UnderPointer.h"

namespace ravix {
namespace {

// Progress values that carry a meaning instead of a fraction: a leave, a gesture's end, and the
// code that on_clicked passes for a mouse click.
constexpr qreal kProgressLeave = -999.0;
constexpr qreal kProgressGestureEnd = -200.0;
constexpr qreal kProgressMouseClick = -300.0;
// A mark younger than this survives clearMark.
constexpr int kMarkedTimerMs = 250;
// How long a hover lasts before the help-mode tool tip is posted.
constexpr int kHoveredTimerMs = 1500;
// Duration of the animation of hoverPercent from 0 to 1, at whose end a dwell selects. The
// animation back to 0 takes kHoverOutMs.
constexpr int kHoverInMs = 1600;
constexpr int kHoverOutMs = 500;

// Frame pictures are named relative to the images folder.
QPixmap loadImage(const QString& name) {
  return loadProgramPicture(QStringLiteral("./images/") + name);
}

}  // namespace

RavixWidget::RavixWidget(const QString& iconPath, QWidget* parent)
    : QWidget(parent),
      iconPath_(iconPath),
      icon_(std::make_unique<QPixmap>(loadProgramPicture(iconPath))) {
  init();
}

// Stops the mark timer and the hover machine while this class's members still exist. The QObject
// base deletes these child objects afterwards.
RavixWidget::~RavixWidget() {
  qDebug() << "Deleted!" << objectName();
  markedTimer_->stop();
  hoverMachine_->stop();
}

void RavixWidget::init() {
  // Lets Qt deliver enter and leave events for the mouse.
  setAttribute(Qt::WA_Hover);
  markedTimer_ = new QTimer(this);
  markedTimer_->setSingleShot(true);
  markedTimer_->setInterval(kMarkedTimerMs);
  connect(markedTimer_, &QTimer::timeout, this, &RavixWidget::handleMarkedTimerTimeout);
  // Callers start the timer by emitting startMarkedTimer instead of touching the timer itself.
  connect(this, &RavixWidget::startMarkedTimer, markedTimer_, qOverload<>(&QTimer::start));
  hoveredTimer_ = new QTimer(this);
  hoveredTimer_->setSingleShot(true);
  hoveredTimer_->setInterval(kHoveredTimerMs);
  connect(hoveredTimer_, &QTimer::timeout, this, &RavixWidget::handleHoveredTimerTimeout);
  connect(this, &RavixWidget::startHoveredTimer, hoveredTimer_, qOverload<>(&QTimer::start));
  bevelShadow_ = loadImage(QStringLiteral("BevelShadow.png"));
  basicShape_ = loadImage(QStringLiteral("BasicShape.png"));
  whiteStroke_ = loadImage(QStringLiteral("WhiteStroke.png"));
  greenStroke_ = loadImage(QStringLiteral("GreenStroke.png"));
  redStroke_ = loadImage(QStringLiteral("RedStroke.png"));
  // The mask of the basic shape, in which paintEvent cuts the dwell-progress hole. It is empty
  // when the picture is missing, and paintEvent then skips the overlay.
  shapeMask_ = basicShape_.isNull() ? QBitmap() : basicShape_.mask();
  // A separate copy of the shape, which paintEvent fills with gray on every paint.
  progressOverlay_ = loadImage(QStringLiteral("BasicShape.png"));
  buildStateMachine();
  // Must follow buildStateMachine, because readSettings starts or stops hoverMachine_. manager_ is
  // still null here, so applyHideOnClick does nothing; connectToToolbar makes that connection
  // later.
  readSettings();
  // mouseReleaseEvent emits clicked.
  connect(this, &RavixWidget::clicked, this, &RavixWidget::on_clicked);
}

// Two states with hoverPercent at 0 and 1. hoverOn animates the property up with an ease-in over
// 1600 ms, and hoverOff animates it back with an ease-out over 500 ms. setHoverPercent is the
// property's WRITE, so every animation step goes through it, and reaching 1.0 fires the dwell.
void RavixWidget::buildStateMachine() {
  hoverMachine_ = new QStateMachine(this);
  auto* idle = new QState(hoverMachine_);
  auto* hoveredState = new QState(hoverMachine_);
  // When the hovered state is entered, the assigned value 1.0 is written exactly. This lets
  // setHoverPercent compare with == 1.0.
  idle->assignProperty(this, "hoverPercent", 0.0);
  hoveredState->assignProperty(this, "hoverPercent", 1.0);

  auto* in = idle->addTransition(this, &RavixWidget::hoverOn, hoveredState);
  auto* inAnimation = new QPropertyAnimation(this, "hoverPercent", in);
  inAnimation->setDuration(kHoverInMs);
  inAnimation->setEasingCurve(QEasingCurve::InCubic);
  in->addAnimation(inAnimation);

  auto* out = hoveredState->addTransition(this, &RavixWidget::hoverOff, idle);
  auto* outAnimation = new QPropertyAnimation(this, "hoverPercent", out);
  outAnimation->setDuration(kHoverOutMs);
  outAnimation->setEasingCurve(QEasingCurve::OutCubic);
  out->addAnimation(outAnimation);

  // The machine is not started here; readSettings starts it only when dwell is enabled.
  hoverMachine_->setInitialState(idle);
}

// With a null manager the button keeps no toolbar and connects nothing.
void RavixWidget::connectToToolbar(QObject* manager) {
  manager_ = manager;
  if (!manager_) return;
  // Direct connection: handleHook runs inside the toolbar's emit of passOnHook. If the connect
  // fails, it only logs, and the button then reacts only to mouse input.
  if (!connect(
          manager_,
          SIGNAL(passOnHook(QPoint, qreal, Hakmar_Event, VKeyCode, Hakmar_Action, Hakmar_Source)),
          this,
          SLOT(handleHook(QPoint, qreal, Hakmar_Event, VKeyCode, Hakmar_Action, Hakmar_Source)),
          Qt::DirectConnection)) {
    qWarning() << objectName() << "gets no hook events: the toolbar has no passOnHook";
  }
  connect(manager_, SIGNAL(doReadSettings()), this, SLOT(readSettings()));
  // hideOnClick_ still holds the value from the constructor's readSettings. UniqueConnection keeps
  // applyHideOnClick from adding a second connection.
  if (hideOnClick_) {
    connect(this, SIGNAL(gotSelected()), manager_, SIGNAL(startDelayHideTimer()),
            Qt::UniqueConnection);
  }
}

// Default action for the base; each kind of button overrides it.
void RavixWidget::select() {
  qDebug() << "void __thiscall RavixWidget::select(void)";
  qDebug() << "RavixWidget selected, action not implemented";
}

// The early return on an unchanged value spares a repaint. The dwell branch fires at most once per
// hover, because dwellFired_ blocks it, and only while the pointer is over the button. After it
// fires, hoverPercent_ and hovered_ are cleared so the frame draws no progress, and hover() waits
// for returnToIdle.
void RavixWidget::setHoverPercent(qreal percent) {
  if (percent == hoverPercent_) return;
  hoverPercent_ = percent;
  if (percent == 1.0 && !dwellFired_ && isUnderPointer(*this)) {
    // A dwell completed. In help mode it shows the help like any other selection.
    const QPoint local = rect().center();
    // The same help-mode rule as selectOrShowHelp, except that a dwell does not emit gotSelected.
    if (toolbarPassState().helpMode && !answersInHelpMode()) {
      showHelp(local, mapToGlobal(local));
    } else {
      select();
    }
    hoverPercent_ = 0.0;
    hovered_ = false;
    dwellFired_ = true;
  }
  update();
}

bool RavixWidget::dwellRunning() const { return hoverMachine_->isRunning(); }

void RavixWidget::setIcon(const QString& path) {
  iconPath_ = path;
  icon_ = std::make_unique<QPixmap>(loadProgramPicture(path));
  update();
}

// A null pointer becomes an empty pixmap, so paintEvent can always dereference icon_.
void RavixWidget::setIcon(std::unique_ptr<QPixmap> icon) {
  icon_ = icon ? std::move(icon) : std::make_unique<QPixmap>();
  update();
}

// Text that already starts with '<' is left alone, so wrapping happens only once. Example: tool
// tip "Zoom" and text "Enlarges…" give a two-cell table: the bold tool tip above the icon at
// 100×100, then the text.
void RavixWidget::buildHelpText() {
  const QString text = whatsThis();
  if (text.startsWith(QLatin1Char('<'))) return;
  QWidget::setWhatsThis(QStringLiteral("<table border=0 cellpadding=10><tr><td><b>") + toolTip() +
                        QStringLiteral("</b><p align=center><img src=\"") + iconPath_ +
                        QStringLiteral("\" width=100 height=100></p></td><td><p>") + text +
                        QStringLiteral("</tr>"));
}

// A mouse click takes the same path as hook events, with progress -300, a left-click action and
// byGaze false.
void RavixWidget::on_clicked() {
  on_positionProgressAction(pointerPosition(), kProgressMouseClick, DO_LEFT_CLICK);
}

void RavixWidget::setWhatsThis(const QString& str) { QWidget::setWhatsThis(str); }

// Only an event whose source is the eye counts as by gaze; the event type and key code are
// ignored.
void RavixWidget::handleHook(QPoint pos, qreal progress, Hakmar_Event /*eventType*/,
                             VKeyCode /*keyCode*/, Hakmar_Action action, Hakmar_Source source) {
  on_positionProgressAction(pos, progress, action, source == HAKMAR_SOURCE_EYE);
}

// Checks run in this order: hidden or disabled ignores the event; a leave or a point outside
// returns to idle; a gesture end; hover or select; finally arming on a start. Example on this
// button: (-100, action) hovers and arms, (0.5, action) selects and sets selectedThisGesture_, and
// (-200, action) then only disarms. A gesture begun elsewhere never arms the button, so it only
// hovers it.
void RavixWidget::on_positionProgressAction(QPoint pos, qreal progress, Hakmar_Action action,
                                            bool byGaze) {
  const QPoint local = mapFromGlobal(pos);
  if (!isVisible() || !enabled_) return;
  if (progress == kProgressLeave || !rect().contains(local)) {
    returnToIdle();
    return;
  }
  const bool hasAction = action != HAKMAR_NO_ACTION;
  if (hasAction && progress == kProgressGestureEnd) {
    // The end of a gesture disarms; it selects only a button the gesture has not selected yet.
    if (armed_ && !selectedThisGesture_) selectOrShowHelp(local, pos, byGaze);
    armed_ = false;
    selectedThisGesture_ = false;
    return;
  }
  // A mouse click counts as a selection even when the button is not armed.
  const bool hoverCase = !hasAction || progress == kProgressGestureStart ||
                         (!armed_ && progress != kProgressMouseClick);
  if (hoverCase) {
    hover();
  } else {
    // A mouse click does not count as the gesture's selection, so an armed gesture still selects
    // at its end.
    if (progress != kProgressMouseClick) selectedThisGesture_ = true;
    selectOrShowHelp(local, pos, byGaze);
  }
  // Arming comes after the hover, so the start event itself never selects.
  if (hasAction && progress == kProgressGestureStart) {
    armed_ = true;
    selectedThisGesture_ = false;
  }
}

// Hover starts once per entry. It triggers the dwell animation and the help tool-tip timer, and
// repaints at once.
void RavixWidget::hover() {
  if (dwellFired_) return;  // a completed dwell waits for the gaze to leave
  if (hovered_) return;
  emit hoverOn();
  hovered_ = true;
  repaint();
  emit startHoveredTimer();
}

// In help mode, every button except the help-mode button shows its help. Otherwise a selection
// needs the gaze, the pointer over the button, or the help-mode button in help mode. gotSelected
// comes first, so the hide-on-click timer starts before the action runs.
void RavixWidget::selectOrShowHelp(QPoint local, QPoint global, bool byGaze) {
  if (toolbarPassState().helpMode && !answersInHelpMode()) {
    showHelp(local, global);
    return;
  }
  if (byGaze || isUnderPointer(*this) || (toolbarPassState().helpMode && answersInHelpMode())) {
    emit gotSelected();
    select();
  }
}

// Posted rather than sent, so the WhatsThis event is handled after the current handler returns.
void RavixWidget::showHelp(QPoint local, QPoint global) {
  buildHelpText();
  QCoreApplication::postEvent(this, new QHelpEvent(QEvent::WhatsThis, local, global));
}

void RavixWidget::returnToIdle() {
  // Also after a completed dwell, whose hovered flag is already clear, so that the hover machine
  // goes back to idle and the button can be dwelled again.
  if (!hovered_ && !dwellFired_) return;
  // hoverOff animates hoverPercent back to 0 through the machine.
  emit hoverOff();
  hovered_ = false;
  dwellFired_ = false;
  update();
}

// markedTimerActive_ stays true until the 250 ms timeout, which protects the new mark from
// clearMark.
void RavixWidget::turnMarkOn() {
  qDebug() << "mark on";
  marked_ = true;
  emit startMarkedTimer();
  markedTimerActive_ = true;
  repaint();
}

// No timer is started, so a mark set here can be cleared at once.
void RavixWidget::setMarked(bool marked) {
  marked_ = marked;
  update();
}

// Turning the sub icon on without one is ignored; turning it off always works.
void RavixWidget::turnSubIconOn(bool iconOn) {
  if (iconOn && !subIcon_) return;
  subIconOn_ = iconOn;
  update();
}

void RavixWidget::setSubIcon(QPixmap* subIcon) {
  subIcon_ = subIcon;
  update();
}

void RavixWidget::clearMark() {
  if (markedTimerActive_) return;  // a mark younger than 250 ms survives
  marked_ = false;
  update();
  // Runs only after a real clear, never for a young mark.
  afterMarkCleared();
}

// From here on, clearMark may clear the mark.
void RavixWidget::handleMarkedTimerTimeout() { markedTimerActive_ = false; }

// A null source gives the defaults. Disabling dwell stops the machine, including any animation in
// progress. This slot is connected to doReadSettings, so it runs again each time the toolbar asks.
void RavixWidget::readSettings() {
  const ButtonSettings settings = settingsSource_ ? settingsSource_->read() : ButtonSettings{};
  enableDwell_ = settings.enableDwell;
  if (enableDwell_) {
    hoverMachine_->start();
  } else {
    hoverMachine_->stop();
  }
  hideOnClick_ = settings.hideOnClick;
  applyHideOnClick();
}

void RavixWidget::applyHideOnClick() {
  if (!manager_) return;
  // The button named "Pause Eye Tracking" starts the hide timer on selection whatever the setting
  // says.
  if (hideOnClick_ || objectName() == QStringLiteral("Pause Eye Tracking")) {
    connect(this, SIGNAL(gotSelected()), manager_, SIGNAL(startDelayHideTimer()),
            Qt::UniqueConnection);
  } else {
    disconnect(this, SIGNAL(gotSelected()), manager_, SIGNAL(startDelayHideTimer()));
  }
}

// Hides QWidget::setEnabled rather than calling it. The widget stays enabled for Qt, and only this
// flag gates input and the faded drawing.
void RavixWidget::setEnabled(bool enabled) { enabled_ = enabled; }

void RavixWidget::setBorderless(bool isBorderless) {
  borderless_ = isBorderless;
  update();
}

// Fires 1500 ms after the hover began. Only in help mode and with the pointer still over the
// button does it post a tool tip at the centre. Example: a 100×100 rect gives (49,49).
void RavixWidget::handleHoveredTimerTimeout() {
  if (!isUnderPointer(*this) || !toolbarPassState().helpMode) return;
  const QRect r = rect();
  const QPoint centre((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
  QCoreApplication::postEvent(this, new QHelpEvent(QEvent::ToolTip, centre, mapToGlobal(centre)));
}

void RavixWidget::mouseMoveEvent(QMouseEvent* event) {
  // The local position is made global, because on_positionProgressAction maps it back and tests it
  // against rect().
  on_positionProgressAction(mapToGlobal(event->position().toPoint()), 0.0, HAKMAR_NO_ACTION);
}

void RavixWidget::mousePressEvent(QMouseEvent* event) {
  qDebug() << "void __thiscall RavixWidget::mousePressEvent(class QMouseEvent *)";
  QWidget::mousePressEvent(event);
}

void RavixWidget::mouseReleaseEvent(QMouseEvent* event) {
  qDebug() << "void __thiscall RavixWidget::mouseReleaseEvent(class QMouseEvent *)";
  // The release, not the press, emits clicked, which leads to the selection through on_clicked.
  emit clicked();
  QWidget::mouseReleaseEvent(event);
}

void RavixWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  qDebug() << "void __thiscall RavixWidget::mouseDoubleClickEvent(class QMouseEvent *)";
  QWidget::mouseDoubleClickEvent(event);
}

void RavixWidget::enterEvent(QEnterEvent* event) {
  // Enter and leave both pass the current pointer position. A leave is recognised by the rect test
  // in on_positionProgressAction, not by the kind of event.
  on_positionProgressAction(pointerPosition(), 0.0, HAKMAR_NO_ACTION);
  QWidget::enterEvent(event);
}

void RavixWidget::leaveEvent(QEvent* event) {
  on_positionProgressAction(pointerPosition(), 0.0, HAKMAR_NO_ACTION);
  QWidget::leaveEvent(event);
}

void RavixWidget::hideEvent(QHideEvent* event) {
  // A button hidden mid-gesture must not be selected by that gesture's end once shown again.
  armed_ = false;
  selectedThisGesture_ = false;
  returnToIdle();
  QWidget::hideEvent(event);
}

namespace {

// `text` as large as fits `area` (up to half its height), white with a dark outline, so that it
// reads on the button's light and dark parts alike.
void drawCaption(QPainter& painter, const QRect& area, const QString& text) {
  // Areas under 4 px draw nothing. The loop starts at half the area's height and steps down one
  // pixel at a time until the text's bounds fit, stopping at 4 px even if it still does not fit.
  // Example: a 60×40 area tries 20 px first.
  if (area.width() < 4 || area.height() < 4) return;
  QFont font = painter.font();
  font.setBold(true);
  int pixels = std::max(4, area.height() / 2);
  QRectF bounds;
  for (;; --pixels) {
    font.setPixelSize(pixels);
    QPainterPath probe;
    probe.addText(0, 0, font, text);
    bounds = probe.boundingRect();
    if (pixels <= 4 || (bounds.width() <= area.width() && bounds.height() <= area.height())) break;
  }
  QPainterPath path;
  // addText places the baseline at its origin, so the measured bounds' centre is shifted onto the
  // area's centre.
  path.addText(area.center().x() - bounds.center().x(), area.center().y() - bounds.center().y(),
               font, text);
  // The outline is one eighth of the pixel size, at least 1. For example, 20 px gives a 2.5 px
  // pen.
  painter.setPen(QPen(QColor(20, 20, 20), std::max(1.0, pixels / 8.0), Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
  painter.setBrush(Qt::white);
  painter.drawPath(path);
}

}  // namespace

// Layers from bottom to top: green stroke and shape, dwell overlay, red mark, white stroke, icon
// or caption, sub icon, bevel shadow.
void RavixWidget::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRect drawRect = rect();
  // Clamped because a hovered value reaches 0.85 + 0.4 = 1.25.
  const auto opacity = [&painter](qreal value) { painter.setOpacity(std::clamp(value, 0.0, 1.0)); };
  const qreal hoveredValue = hovered_ ? 1.0 : 0.0;
  if (!enabled_) {
    opacity(0.25);
    painter.drawPixmap(drawRect, basicShape_);
  } else if (!borderless_) {
    // The green stroke and shape are drawn at the hover opacity: fully while hovered, invisibly
    // otherwise.
    opacity(hoveredValue);
    painter.drawPixmap(drawRect, greenStroke_);
    painter.drawPixmap(drawRect, basicShape_);
    if (!shapeMask_.isNull()) {
      // A copy of the mask with a centred ellipse cleared; the ellipse measures (1 − hoverPercent)
      // of the mask. As the dwell advances, the hole shrinks and more gray shows. Example: a
      // 100×100 mask at 0.25 clears a 75×75 ellipse at (12,12).
      QBitmap hole = shapeMask_;
      QPainter holePainter(&hole);
      holePainter.setPen(Qt::NoPen);
      holePainter.setBrush(Qt::color0);
      const int w = static_cast<int>((1.0 - hoverPercent_) * hole.width());
      const int h = static_cast<int>((1.0 - hoverPercent_) * hole.height());
      holePainter.drawEllipse(static_cast<int>((hole.width() - w) * 0.5),
                              static_cast<int>((hole.height() - h) * 0.5), w, h);
      holePainter.end();
      // The whole pixmap is filled gray; the mask alone decides what shows.
      progressOverlay_.fill(Qt::gray);
      progressOverlay_.setMask(hole);
      opacity(0.35);
      painter.drawPixmap(drawRect, progressOverlay_);
    }
    if (marked_) {
      opacity(1.0);
      painter.drawPixmap(drawRect, redStroke_);
    }
    opacity(0.85 + 0.4 * hoveredValue);
    painter.drawPixmap(drawRect, whiteStroke_);
  }
  // Enabled buttons draw the icon at 0.85, or at 1.25 clamped to 1 when hovered, and disabled ones
  // at 0.2. Borderless overrides both with 0.5, or 1.0 when hovered.
  qreal iconOpacity = 0.85 + 0.4 * hoveredValue;
  if (!enabled_) iconOpacity = 0.2;
  if (borderless_) iconOpacity = 0.5 + 0.5 * hoveredValue;
  opacity(iconOpacity);
  // The icon is inset by a 4.5th of the size on each side. For example, 90 px leaves a 50 px icon.
  const int insetX = static_cast<int>(width() / 4.5);
  const int insetY = static_cast<int>(height() / 4.5);
  const QRect iconRect = drawRect.adjusted(insetX, insetY, -insetX, -insetY);
  const QString text = caption();
  if (text.isEmpty()) {
    painter.drawPixmap(iconRect, *icon_);
  } else {
    // The picture faint behind the caption, which tells the button from its neighbours.
    opacity(0.3 * iconOpacity);
    painter.drawPixmap(iconRect, *icon_);
    opacity(iconOpacity);
    drawCaption(painter, iconRect, text);
  }
  if (subIconOn_ && subIcon_) {
    const QRect r = rect();
    // A quarter-size square with its top-left corner at the centre. Example: a 100×100 rect gives
    // (49,49,25,25).
    const QRect subRect((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2,
                        (r.right() - r.left() + 1) / 4, (r.bottom() - r.top() + 1) / 4);
    painter.drawPixmap(subRect, *subIcon_);
  }
  if (!borderless_) {
    opacity(1.0);
    // Drawn last, so the shadow lies over everything else.
    painter.drawPixmap(drawRect, bevelShadow_);
  }
}

}  // namespace ravix
