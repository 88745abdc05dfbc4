// The gaze scrolling overlay. While gaze scrolling is on, the person scrolls the target window by
// looking past its middle: the farther the gaze lies beyond the still dead zone, the faster the
// window scrolls, at the speed the person's two formulas give (Scrolling/v_scroll_expression and
// h_scroll_expression, variables x, y and t; ScrollSpeedFormula). The overlay is a frameless,
// translucent, click-through window over the chosen screen (ScreenId). It takes the eye events the
// Hub passes on while it is shown, turns the gaze into a vertical and a horizontal speed, and on
// its scroll timer turns the speeds into wheel units for the hook thread (doMouseScroll,
// doMouseHScroll). It draws the arrows of the active directions and a cursor at the gaze, and
// parks the real cursor at the parking place.
//
// A speed (a formula's value times Scrolling/speed) is in lines a second: with the defaults the
// gaze at the outer edge scrolls 30 lines a second and just past the dead zone a line or two, a
// pace a person can read. The wheel is fed on the scroll timer (Scrolling/max_frequency) with the
// units the time since the last tick makes at the system's lines a notch (wheelLinesPerNotch), so
// the interval sets only how smoothly it turns, and a busy machine that delays a tick neither
// speeds nor jumps the scroll.
//
// Modes: 0 off, 1 vertical, 2 horizontal, 3 both; the overlay is shown whenever the mode is not 0.
// While shown, the hook thread neither moves the cursor by gaze nor performs keyboard clicks
// (pauseEyeMoves, pauseKeyboardClicks; the overlay performs keyboard clicks at the gaze itself);
// whenever it is hidden, during its fade too, the scroll timer stops and both are resumed.
//
// A formula that does not parse, or whose value is NaN or infinite, scrolls nothing in its
// direction; the person is told once for each such formula text ("Syntax Error",
// "Failed to evaluate:\n" and the text), not at every reading of the settings or every sample.
//
// Zones and points are global screen coordinates, as the gaze comes; the window itself works in
// its own coordinates (global minus the screen's top-left corner), so it works on a screen that
// is not at (0, 0).
//
// Owned by the Hub for its whole life; GUI thread only. Every output is a signal that the Hub
// queues to the hook thread.
#pragma once

#include <QAbstractAnimation>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ScrollOverlayControl.h"
#include "ScrollSpeedFormula.h"
#include "ScrollZones.h"
#include "ShapedPicture.h"
#include "WheelLines.h"
#include "hakmar/HakmarVocabulary.h"

class QMessageBox;
class QPropertyAnimation;

namespace ravix {

class ScrollWidgetControl;

class ScrollWidget : public QWidget {
  Q_OBJECT
  // Rises from 0 to 1 and falls back over the fade, while the arrows fade in and out once.
  Q_PROPERTY(qreal fadeProgress READ fadeProgress WRITE setFadeProgress)

 public:
  static constexpr int kRepaintIntervalMs = 50;
  static constexpr int kFadeMs = 2000;
  static constexpr int kReturnToParkingMs = 750;
  // The fake cursor is drawn this far from the gaze; every this many drawings the window is
  // raised again.
  static constexpr QPoint kFakeCursorOffset{2, 4};
  static constexpr int kRaiseEveryDrawings = 30;
  // The pictures of the images folder: the fake cursor and the arrows up, right, down and left.
  // An arrow or cursor of its own is drawn in place of a file that cannot be read.
  static constexpr const char* kFakeCursorPicture = "FakeCursor.png";
  static constexpr const char* kArrowPictures[4] = {"scroll_arrow_up.png", "scroll_arrow_right.png",
                                                    "scroll_arrow_down.png",
                                                    "scroll_arrow_left.png"};

  // Reads the settings (readSettings). `parent` is normally null: the overlay is its own window.
  explicit ScrollWidget(QWidget* parent = nullptr);
  ~ScrollWidget() override;

  // Switch vertical or horizontal gaze scrolling on or off: the mode changes, the overlay shows
  // or hides with it, and updateScrollState() is emitted (also when nothing changed).
  void setVerticalScrolling(bool on);
  void setHorizontalScrolling(bool on);
  int scrollMode() const { return mode_; }
  // What the scrolling toggles switch; owned by the overlay.
  ScrollOverlayControl* control() const;

  // The parking space chosen by a scrolling-target click (-1, -1: none).
  void setParkingSpace(int x, int y);
  // Where the cursor rests while scrolling: the parking space when it lies on the target, else
  // the target's centre.
  QPoint parkingPlace() const;

  QRect screenRect() const { return screenRect_; }
  QRect targetRect() const { return targetRect_; }
  const ScrollZones& zones() const { return zones_; }
  // The speeds of the last eye event, in lines a second (up and right positive).
  double verticalSpeed() const { return verticalSpeed_; }
  double horizontalSpeed() const { return horizontalSpeed_; }
  int scrollIntervalMs() const { return scrollIntervalMs_; }
  bool isScrollTimerActive() const { return scrollTimer_.isActive(); }
  bool isFading() const;

  qreal fadeProgress() const { return fadeProgress_; }
  void setFadeProgress(qreal progress);

  // The target window and its frame rectangle (global); a target rectangle that changed moves
  // the zones, parks the cursor and fades the arrows in. Only while the overlay is shown.
  void setTargetWindow(quint32 window, const QRect& frame);
  // Where setHWND reads a window's frame rectangle (global; the window manager's frame around
  // the window, from the platform layer); empty when the window's frame cannot be read.
  using FrameSource = std::function<std::optional<QRect>(quint32 window)>;
  void setFrameSource(FrameSource source) { frameSource_ = std::move(source); }

 signals:
  void doKeyStroke(QString keys);
  void doMouseScroll(qreal delta);
  void doMouseHScroll(qreal delta);
  void doMouseMove(QPoint pos);
  void doAction(Hakmar_Action action, QPoint pos);
  void doAction(Hakmar_Action action);
  void pauseKeyboardClicks();
  void resumeKeyboardClicks();
  void pauseEyeMoves();
  void resumeEyeMoves();
  void isScrolling(bool on);
  void isHScrolling(bool on);
  void updateScrollState();
  // A formula error box opened (true) or closed (false): the hook library may click into this
  // program meanwhile.
  void allowClicksOnProcess(bool allowed);

 public slots:
  void handleAnimationStateChange(QAbstractAnimation::State newState,
                                  QAbstractAnimation::State oldState);
  // One hook event, while the overlay is shown.
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  // The size of the area around the target's middle that does not scroll (a share of it).
  double deadZoneSize() const { return deadZoneSize_; }
  // Re-reads the screen and the group Scrolling, recompiles the formulas, writes back the keys
  // that are missing.
  void readSettings();
  // The window to scroll (an X11 window id; 0 for none), taken only while the overlay is shown:
  // its frame (setFrameSource) becomes the target rectangle; a window whose frame cannot be read
  // (logged) and no window give the whole screen.
  void setHWND(quint32 window);
  // While the gaze is on one of the front end's own windows (a toolbar brought out during
  // scrolling, say) the Hub lends it the cursor: the overlay holds still, turning no wheel and
  // drawing nothing, until resumeScrolling parks the cursor again.
  void pauseScrolling();
  void resumeScrolling();
  bool isScrollingPaused() const { return scrollingPaused_; }
  // Moves the cursor back to the parking place.
  void returnToParkingSpace();

 protected:
  void timerEvent(QTimerEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateZones();
  void compileFormulas(const QString& verticalText, const QString& horizontalText);
  // The value of `formula` times the speed factor; 0, told once, when it is not a finite number.
  double speedOf(ScrollSpeedFormula& formula, double x, double y, double t);
  void reportFormulaErrors(const QStringList& texts);
  void handleEyeGaze(QPoint pos);
  // Adds to the accumulators the wheel units the speeds make in the time since the last call.
  void accumulateTurn();
  // Both speeds and both accumulators to 0: no wheel turns until the next gaze.
  void stopTheWheel();
  void showOrHideForMode();
  // A picture the overlay draws now, where (window coordinates) and how opaque.
  struct Drawing {
    const ShapedPicture* picture;
    QPoint topLeft;
    qreal opacity;
  };
  // What paintEvent draws in the overlay's present state.
  std::vector<Drawing> drawings() const;
  Drawing arrowDrawing(const ShapedPicture& arrow, QPointF globalCentre, qreal opacity) const;
  // Shapes the window to what it draws, less the hole at the gaze: the overlay lets the screen
  // show everywhere else, with or without a compositing manager. Chooses the form it is drawn in.
  void reshape();
  QPoint toLocal(QPoint global) const { return global - screenRect_.topLeft(); }

  ScrollWidgetControl* control_;  // child
  int mode_ = ScrollOverlayControl::kNone;

  ScrollSpeedFormula verticalFormula_;
  ScrollSpeedFormula horizontalFormula_;
  // Formula texts the person has been told about; a changed text is told again.
  QStringList reportedFormulas_;
  QPointer<QMessageBox> errorBox_;

  double speed_ = 3;
  double deadZoneSize_ = 0.25;
  bool autoStart_ = true;
  bool visualFeedback_ = true;
  bool fakeCursor_ = true;
  int scrollIntervalMs_ = 1;
  QPoint parkingSpace_{-1, -1};
  quint32 targetWindow_ = 0;
  FrameSource frameSource_;

  QRect screenRect_;
  QRect targetRect_;
  ScrollZones zones_;
  QPoint gazePoint_;
  double x_ = 0;
  double y_ = 0;
  double verticalSpeed_ = 0;
  double horizontalSpeed_ = 0;
  double verticalAccumulator_ = 0;
  double horizontalAccumulator_ = 0;
  bool feedbackHidden_ = false;
  bool scrollingPaused_ = false;
  int fakeCursorDrawings_ = 0;
  // The pictures are drawn in their opaque form: the desktop does not blend windows.
  bool opaqueForm_ = false;

  int wheelLines_ = kDefaultWheelLines;  // lines a notch
  QElapsedTimer tickClock_;              // time since the last scroll tick
  QElapsedTimer repaintClock_;
  QElapsedTimer deadZoneClock_;  // t counts from here
  QBasicTimer scrollTimer_;
  QTimer returnToParkingTimer_;

  ShapedPicture fakeCursorImage_;
  ShapedPicture arrowUp_;
  ShapedPicture arrowDown_;
  ShapedPicture arrowLeft_;
  ShapedPicture arrowRight_;

  qreal fadeProgress_ = 0;
  QPropertyAnimation* fadeAnimation_;  // child
};

}  // namespace ravix
