// The gaze scrolling overlay: modes, settings, gaze handling, the scroll timer and painting.
#include "ScrollWidget.h"

#include <QDebug>
#include <QFile>
#include <QHideEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QRegion>
#include "Settings.h"
#include <QShowEvent>
#include <QTimerEvent>
#include <algorithm>
#include <cmath>

#include "DesktopBlending.h"
#include "ProgramFiles.h"
#include "ScreenChoice.h"
#include "ScrollKeyboardClicks.h"
#include "ScrollWidgetControl.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

constexpr int kArrowSize = 64;
// A tick the event loop held back longer counts this long: the scroll slows on a busy machine
// rather than jumping.
constexpr qint64 kLongestTickNs = 100'000'000;

// An arrow pointing up, drawn when the picture file is missing.
QPixmap drawnArrow(int quarterTurns) {
  QPixmap pixmap(kArrowSize, kArrowSize);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(kArrowSize / 2.0, kArrowSize / 2.0);
  painter.rotate(90.0 * quarterTurns);
  QPainterPath path;
  path.moveTo(0, -28);
  path.lineTo(26, 0);
  path.lineTo(10, 0);
  path.lineTo(10, 28);
  path.lineTo(-10, 28);
  path.lineTo(-10, 0);
  path.lineTo(-26, 0);
  path.closeSubpath();
  painter.setPen(QPen(Qt::white, 3));
  painter.setBrush(QColor(30, 90, 200));
  painter.drawPath(path);
  return pixmap;
}

QPixmap drawnCursor() {
  QPixmap pixmap(24, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF tip[] = {{1, 1}, {1, 26}, {8, 19}, {13, 30}, {17, 28}, {12, 18}, {21, 18}};
  painter.setPen(QPen(Qt::white, 1.5));
  painter.setBrush(Qt::black);
  painter.drawPolygon(tip, int(std::size(tip)));
  return pixmap;
}

// A picture of the program's images folder, or the drawn stand-in when the file is missing.
ShapedPicture picture(const char* file, const QPixmap& drawn) {
  const QPixmap loaded = loadProgramPicture(QStringLiteral("./images/") + QLatin1String(file));
  return ShapedPicture(loaded.isNull() ? drawn : loaded);
}

// The modes as bits: 1 vertical, 2 horizontal, 3 both.
constexpr int kVerticalBit = ScrollOverlayControl::kVertical;
constexpr int kHorizontalBit = ScrollOverlayControl::kHorizontal;

bool vertical(int mode) {
  return mode == ScrollOverlayControl::kVertical || mode == ScrollOverlayControl::kBoth;
}
bool horizontal(int mode) {
  return mode == ScrollOverlayControl::kHorizontal || mode == ScrollOverlayControl::kBoth;
}

}  // namespace

ScrollWidget::ScrollWidget(QWidget* parent)
    : QWidget(parent),
      control_(new ScrollWidgetControl(*this)),
      fadeAnimation_(new QPropertyAnimation(this, "fadeProgress", this)) {
  fakeCursorImage_ = picture(kFakeCursorPicture, drawnCursor());
  arrowUp_ = picture(kArrowPictures[0], drawnArrow(0));
  arrowRight_ = picture(kArrowPictures[1], drawnArrow(1));
  arrowDown_ = picture(kArrowPictures[2], drawnArrow(2));
  arrowLeft_ = picture(kArrowPictures[3], drawnArrow(3));
  deadZoneClock_.start();
  parkingSpace_ = readSetting(Settings(), QStringLiteral("Scrolling/parking_space")).toPoint();
  // Input passes through to the windows below: the wheel turns and the clicks land there. Past
  // the window manager, no frame of its own catches the input, and the overlay stays exactly
  // over its screen.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput |
                 Qt::WindowDoesNotAcceptFocus);
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_ShowWithoutActivating);

  fadeAnimation_->setDuration(kFadeMs);
  fadeAnimation_->setEasingCurve(QEasingCurve::SineCurve);
  fadeAnimation_->setStartValue(0.0);
  fadeAnimation_->setEndValue(1.0);
  connect(fadeAnimation_, &QAbstractAnimation::stateChanged, this,
          &ScrollWidget::handleAnimationStateChange);

  returnToParkingTimer_.setSingleShot(true);
  returnToParkingTimer_.setInterval(kReturnToParkingMs);
  connect(&returnToParkingTimer_, &QTimer::timeout, this, &ScrollWidget::returnToParkingSpace);

  readSettings();
  repaintClock_.start();
}

ScrollWidget::~ScrollWidget() {
  if (errorBox_) delete errorBox_.data();
}

ScrollOverlayControl* ScrollWidget::control() const { return control_; }

bool ScrollWidget::isFading() const {
  return fadeAnimation_->state() == QAbstractAnimation::Running;
}

// ---- Modes ----

void ScrollWidget::setVerticalScrolling(bool on) {
  if (on) {
    if (vertical(mode_)) qDebug() << "Setting vertical when it is already on?";
    mode_ |= kVerticalBit;
  } else {
    if (!vertical(mode_)) qDebug() << "Unsetting vertical when it is already off?";
    mode_ &= ~kVerticalBit;
  }
  showOrHideForMode();
}

void ScrollWidget::setHorizontalScrolling(bool on) {
  if (on) {
    if (horizontal(mode_)) qDebug() << "Setting horizontal when it is already on?";
    mode_ |= kHorizontalBit;
  } else {
    if (!horizontal(mode_)) qDebug() << "Turning horizontal off twice while in horz?";
    mode_ &= ~kHorizontalBit;
  }
  showOrHideForMode();
}

void ScrollWidget::showOrHideForMode() {
  if (mode_ == ScrollOverlayControl::kNone) {
    if (isVisible()) hide();
  } else if (!isVisible()) {
    show();
  }
  emit updateScrollState();
}

// ---- Settings ----

void ScrollWidget::readSettings() {
  Settings profile;
  screenRect_ = screenIdGeometry(readIntSetting(profile, QStringLiteral("ScreenId")));
  if (targetWindow_ == 0) targetRect_ = screenRect_;

  profile.beginGroup(QStringLiteral("Scrolling"));
  autoStart_ = readSettingWritingBack(profile, QStringLiteral("auto_start")).toBool();
  deadZoneSize_ = readSettingWritingBack(profile, QStringLiteral("dead_zone_size")).toDouble();
  const QString verticalText = readTextSetting(profile, QStringLiteral("v_scroll_expression"));
  const QString horizontalText = readTextSetting(profile, QStringLiteral("h_scroll_expression"));
  speed_ = readSettingWritingBack(profile, QStringLiteral("speed")).toDouble();
  visualFeedback_ = readSettingWritingBack(profile, QStringLiteral("visual_feedback")).toBool();
  fakeCursor_ = readSettingWritingBack(profile, QStringLiteral("fake_cursor")).toBool();
  // An interval of 0 or less would make a timer that never rests: 1 ms is the shortest.
  const int interval =
      std::max(1, readSettingWritingBack(profile, QStringLiteral("max_frequency")).toInt());
  profile.endGroup();
  commitSettings(profile);

  updateZones();
  resize(screenRect_.size());
  move(screenRect_.topLeft());
  compileFormulas(verticalText, horizontalText);
  if (interval != scrollIntervalMs_) {
    scrollIntervalMs_ = interval;
    if (isVisible()) scrollTimer_.start(scrollIntervalMs_, this);
  }
}

void ScrollWidget::updateZones() { zones_ = scrollZonesFor(targetRect_, deadZoneSize_); }

void ScrollWidget::compileFormulas(const QString& verticalText, const QString& horizontalText) {
  // Each direction compiles on its own: a broken vertical formula leaves horizontal scrolling
  // working.
  QStringList failed;
  for (auto [formula, text] : {std::pair{&verticalFormula_, verticalText},
                               std::pair{&horizontalFormula_, horizontalText}}) {
    if (!formula->compile(text)) failed << text;
  }
  x_ = 0;
  y_ = 0;
  // Texts no longer in use are forgotten: they are told again should they come back.
  reportedFormulas_.removeIf(
      [&](const QString& text) { return text != verticalText && text != horizontalText; });
  reportFormulaErrors(failed);
}

void ScrollWidget::reportFormulaErrors(const QStringList& texts) {
  QStringList fresh;
  for (const QString& text : texts) {
    if (reportedFormulas_.contains(text) || fresh.contains(text)) continue;
    fresh << text;
  }
  if (fresh.isEmpty()) return;
  reportedFormulas_ << fresh;
  qCritical() << "  scroll speed formula failed:" << fresh;
  // Not modal: the overlay and the Hub go on; the box stays on top until the person closes it.
  if (errorBox_) delete errorBox_.data();
  auto* box =
      new QMessageBox(QMessageBox::NoIcon, tr("Syntax Error"),
                      tr("Failed to evaluate:\n") + fresh.join(QLatin1Char('\n')), QMessageBox::Ok);
  box->setTextFormat(Qt::PlainText);
  box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setAttribute(Qt::WA_QuitOnClose, false);
  box->setStyleSheet(QStringLiteral("QPushButton {width:80; height:50}"));
  connect(box, &QObject::destroyed, this, [this] { emit allowClicksOnProcess(false); });
  errorBox_ = box;
  emit allowClicksOnProcess(true);
  box->show();
}

// ---- Gaze ----

void ScrollWidget::handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                              Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags) {
  Q_UNUSED(eventType);
  Q_UNUSED(keyCode);
  Q_UNUSED(flags);
  if (source == HAKMAR_SOURCE_KEYBOARD && action != HAKMAR_NO_ACTION) {
    if (progress == kHakmarProgressEnded) returnToParkingTimer_.start();
    emit doAction(keyboardClickHalf(action, progress), pos);
    return;
  }
  if (source != HAKMAR_SOURCE_EYE) {
    accumulateTurn();
    verticalSpeed_ = 0;
    horizontalSpeed_ = 0;
    if (!feedbackHidden_) {
      feedbackHidden_ = true;
      update();
    }
    return;
  }
  handleEyeGaze(pos);
}

void ScrollWidget::handleEyeGaze(QPoint pos) {
  if (scrollingPaused_) return;
  gazePoint_ = pos;
  // The pixel under the gaze is never covered.
  feedbackHidden_ = false;
  reshape();
  if (repaintClock_.elapsed() > kRepaintIntervalMs) {
    repaintClock_.restart();
    update();
  }

  // The time since the last tick scrolls at the speeds it had.
  accumulateTurn();
  const ScrollGaze gaze = scrollGazeAt(pos, zones_);
  if (gaze.still) {
    verticalSpeed_ = 0;
    horizontalSpeed_ = 0;
    verticalAccumulator_ = 0;
    horizontalAccumulator_ = 0;
    deadZoneClock_.restart();
    return;
  }
  const double t = deadZoneClock_.elapsed() / 1000.0;
  x_ = gaze.x;
  y_ = gaze.y;
  horizontalSpeed_ = horizontal(mode_) && gaze.xDirection != 0
                         ? gaze.xDirection * speedOf(horizontalFormula_, x_, y_, t)
                         : 0;
  verticalSpeed_ = vertical(mode_) && gaze.yDirection != 0
                       ? gaze.yDirection * speedOf(verticalFormula_, x_, y_, t)
                       : 0;
}

double ScrollWidget::speedOf(ScrollSpeedFormula& formula, double x, double y, double t) {
  if (const std::optional<double> value = formula.evaluate(x, y, t)) {
    const double speed = *value * speed_;
    if (std::isfinite(speed)) return speed;
  }
  // Not compiled (told when it was compiled), or NaN or infinite here.
  if (formula.isCompiled()) reportFormulaErrors({formula.text()});
  return 0;
}

// ---- Scrolling ----

void ScrollWidget::timerEvent(QTimerEvent* event) {
  if (event->timerId() != scrollTimer_.timerId()) {
    QWidget::timerEvent(event);
    return;
  }
  accumulateTurn();
  if (std::abs(verticalAccumulator_) > 1) {
    emit doMouseScroll(verticalAccumulator_);
    verticalAccumulator_ = 0;
  }
  if (std::abs(horizontalAccumulator_) > 1) {
    emit doMouseHScroll(horizontalAccumulator_);
    horizontalAccumulator_ = 0;
  }
}

void ScrollWidget::accumulateTurn() {
  if (!tickClock_.isValid()) return;
  const double seconds = double(std::min(tickClock_.nsecsElapsed(), kLongestTickNs)) / 1e9;
  tickClock_.restart();
  const double unitsPerLine = double(kWheelUnitsPerNotch) / wheelLines_;
  verticalAccumulator_ += verticalSpeed_ * seconds * unitsPerLine;
  horizontalAccumulator_ += horizontalSpeed_ * seconds * unitsPerLine;
}

void ScrollWidget::showEvent(QShowEvent* event) {
  reshape();  // before the window is mapped, so it never covers the screen for a moment
  QWidget::showEvent(event);
  verticalAccumulator_ = 0;
  horizontalAccumulator_ = 0;
  qDebug() << "void __thiscall ScrollWidget::showEvent(class QShowEvent *)";
  raise();
  emit pauseEyeMoves();
  emit pauseKeyboardClicks();
  fadeAnimation_->start();
  wheelLines_ = wheelLinesPerNotch();
  tickClock_.start();
  scrollTimer_.start(scrollIntervalMs_, this);
  if (autoStart_) emit doMouseMove(parkingPlace());
}

void ScrollWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  qDebug() << "void __thiscall ScrollWidget::hideEvent(class QHideEvent *)";
  // Hidden during its fade too: nothing may go on scrolling, and the gaze moves the cursor
  // again, once the overlay is gone.
  fadeAnimation_->stop();
  scrollTimer_.stop();
  returnToParkingTimer_.stop();
  stopTheWheel();
  scrollingPaused_ = false;
  emit resumeEyeMoves();
  emit resumeKeyboardClicks();
}

void ScrollWidget::stopTheWheel() {
  verticalSpeed_ = 0;
  horizontalSpeed_ = 0;
  verticalAccumulator_ = 0;
  horizontalAccumulator_ = 0;
}

void ScrollWidget::pauseScrolling() {
  scrollingPaused_ = true;
  returnToParkingTimer_.stop();
  stopTheWheel();
  feedbackHidden_ = true;
  reshape();
  update();
}

void ScrollWidget::resumeScrolling() {
  if (!scrollingPaused_) return;
  scrollingPaused_ = false;
  deadZoneClock_.restart();
  if (isVisible()) returnToParkingSpace();
}

void ScrollWidget::handleAnimationStateChange(QAbstractAnimation::State newState,
                                              QAbstractAnimation::State oldState) {
  Q_UNUSED(newState);
  Q_UNUSED(oldState);
}

void ScrollWidget::setFadeProgress(qreal progress) {
  fadeProgress_ = progress;
  reshape();
  update();
}

// ---- Target and parking ----

void ScrollWidget::setParkingSpace(int x, int y) { parkingSpace_ = QPoint(x, y); }

QPoint ScrollWidget::parkingPlace() const {
  // The wheel turns the window under the cursor: a parking space off the target (kept from an
  // earlier run, or chosen on another window) would scroll another window than the one the
  // arrows are drawn on.
  if (parkingSpace_ != QPoint(-1, -1) && targetRect_.contains(parkingSpace_)) return parkingSpace_;
  return QPoint((targetRect_.left() + targetRect_.right()) / 2,
                (targetRect_.top() + targetRect_.bottom()) / 2);
}

void ScrollWidget::returnToParkingSpace() { emit doMouseMove(parkingPlace()); }

void ScrollWidget::setHWND(quint32 window) {
  if (!isVisible()) return;
  std::optional<QRect> frame;
  if (window != 0 && frameSource_) frame = frameSource_(window);
  if (window != 0 && !frame) {
    qCritical() << "GetWindowRect error: " << window << " - the window's frame cannot be read";
  }
  setTargetWindow(window, frame.value_or(screenRect_));
}

void ScrollWidget::setTargetWindow(quint32 window, const QRect& frame) {
  if (!isVisible()) return;
  qDebug() << "void __thiscall ScrollWidget::setHWND(struct HWND__ *const &)";
  targetWindow_ = window;
  const QRect held = targetRect_;
  targetRect_ = window != 0 && frame.isValid() ? frame : screenRect_;
  if (targetRect_ == held) return;
  if (!feedbackHidden_) {
    returnToParkingSpace();
    fadeAnimation_->start();
  }
  updateZones();
  update();
}

// ---- Painting ----

ScrollWidget::Drawing ScrollWidget::arrowDrawing(const ShapedPicture& arrow, QPointF globalCentre,
                                                 qreal opacity) const {
  const QPointF centre = globalCentre - QPointF(screenRect_.topLeft());
  const QPointF topLeft = centre - QPointF(arrow.pixmap.width() / 2.0, arrow.pixmap.height() / 2.0);
  return {&arrow, topLeft.toPoint(), opacity};
}

std::vector<ScrollWidget::Drawing> ScrollWidget::drawings() const {
  std::vector<Drawing> drawn;
  const ScrollArrowCentres arrows = scrollArrowCentresFor(targetRect_, deadZoneSize_);
  if (isFading()) {
    if (vertical(mode_)) {
      drawn.push_back(arrowDrawing(arrowUp_, arrows.up, fadeProgress_));
      drawn.push_back(arrowDrawing(arrowDown_, arrows.down, fadeProgress_));
    }
    if (horizontal(mode_)) {
      drawn.push_back(arrowDrawing(arrowLeft_, arrows.left, fadeProgress_));
      drawn.push_back(arrowDrawing(arrowRight_, arrows.right, fadeProgress_));
    }
    return drawn;
  }
  if (!visualFeedback_ || feedbackHidden_) return drawn;
  if (fakeCursor_) {
    const QPointF centre = QPointF(toLocal(gazePoint_ + kFakeCursorOffset));
    const QPointF topLeft = centre - QPointF(fakeCursorImage_.pixmap.width() / 2.0,
                                             fakeCursorImage_.pixmap.height() / 2.0);
    drawn.push_back({&fakeCursorImage_, topLeft.toPoint(), 1.0});
  }
  if (verticalSpeed_ != 0) {
    drawn.push_back(arrowDrawing(verticalSpeed_ > 0 ? arrowUp_ : arrowDown_,
                                 verticalSpeed_ > 0 ? arrows.up : arrows.down,
                                 std::clamp(y_, 0.0, 1.0)));
  }
  if (horizontalSpeed_ != 0) {
    drawn.push_back(arrowDrawing(horizontalSpeed_ < 0 ? arrowLeft_ : arrowRight_,
                                 horizontalSpeed_ < 0 ? arrows.left : arrows.right,
                                 std::clamp(x_, 0.0, 1.0)));
  }
  return drawn;
}

void ScrollWidget::reshape() {
  // Where the desktop does not blend windows, the pictures are drawn in their opaque form, and a
  // picture too faint to show is left out, so no half-transparent pixel turns dark.
  opaqueForm_ = !desktopBlendsWindows();
  QRegion shape;
  for (const Drawing& drawing : drawings()) {
    if (!opaqueForm_) {
      shape += drawing.picture->shapeAt(drawing.topLeft);
    } else if (drawing.opacity >= kOpaqueShapeAlpha) {
      shape += drawing.picture->opaqueShapeAt(drawing.topLeft);
    }
  }
  // The pixel under the gaze is never covered.
  const QPoint hole = toLocal(gazePoint_) - QPoint(4, 4);
  shape -= QRegion(hole.x(), hole.y(), 8, 8, QRegion::Ellipse);
  // An empty mask would mean no shape at all, the whole window: one pixel off the window stays
  // (a pixel in a corner would show black without a compositing manager).
  if (shape.isEmpty()) shape = QRegion(-1, -1, 1, 1);
  if (shape != mask()) setMask(shape);
}

void ScrollWidget::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  // The state may have changed since the last shaping (the speeds follow the gaze).
  reshape();
  QPainter painter(this);
  const std::vector<Drawing> drawn = drawings();
  for (const Drawing& drawing : drawn) {
    if (!opaqueForm_) {
      painter.setOpacity(drawing.opacity);
      painter.drawPixmap(drawing.topLeft, drawing.picture->pixmap);
    } else if (drawing.opacity >= kOpaqueShapeAlpha) {
      painter.drawPixmap(drawing.topLeft, drawing.picture->opaquePixmap);
    }
  }
  const bool cursorDrawn = std::any_of(drawn.begin(), drawn.end(), [&](const Drawing& drawing) {
    return drawing.picture == &fakeCursorImage_;
  });
  if (cursorDrawn && ++fakeCursorDrawings_ % kRaiseEveryDrawings == 0) raise();
}

}  // namespace ravix
