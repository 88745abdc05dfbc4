// A screen-edge toolbar: one frameless, always-on-top window that shows one tab of the layout
// (its rows of buttons and the column of folded rows' icons), slides in from its edge when its
// hot spot is looked at and slides out again when the gaze stays away for the auto-hide time.
// The toolbar manager creates one per hot spot, places and configures it, and hands it every
// hook event; the toolbar keeps the events for its own area and passes them on to its buttons
// and row icons (passOnHook), turning events elsewhere into "the gaze left" (progress -999).
//
// Ownership: the toolbar owns its timers and animations. The tab, the hot spot and the zoom
// buttons stay the manager's: the toolbar only watches them (a tab or hot spot deleted first is
// seen as gone, never used), and a toolbar deleted before its tab gives the tab back unparented,
// so the manager may delete tabs and toolbars in either order when it rebuilds.
//
// After its tab changed shape under the gaze (a row folded or unfolded by a dwell on its icon), a
// gesture near where the gaze rests only looks until the person has looked elsewhere: a button
// the change put there is never selected unasked (GazeClickHold). So it is when the toolbar
// slides in: the person's gaze still rests beyond the edge, where the hook library's dwell
// clicks the screen's edge, and the first button slides in under it. A pointer click is measured
// on the screen (the held gaze beyond the edge counts as the edge, as its cursor and clicks do);
// the gaze is measured where the eyes looked, so a look from beyond the edge at the middle of the
// button there has travelled more than half a button also when the tracker places it a little
// short of the middle. While such a hold is on, a dwell or blink there, and a pointer click there
// (the hook library's click of a dwell that began before the toolbar came), only look; a key or
// switch gesture still acts.
//
// A dwell or blink selects a button (or folds a row) only when it rests on a button with the
// toolbar shown and standing still (GestureOrigin): one the person rested on their program beside
// the toolbar only looks, wherever the gaze has drifted when it completes; one that rested on a
// button and drifted onto its neighbour selects the button its point rests on at the end (and
// arms it as it comes there); one that completes while the toolbar slides selects nothing. A look
// begun while the toolbar slid in is judged where it rests once the toolbar stands, and arms the
// button there then.
//
// A locked toolbar stays shown: every way the toolbar hides itself (auto-hide, the delay after a
// button's click, another hot spot looked at, animateHide) asks for the lock first, also at the
// end of a slide-out; only animateHide(true) passes it (every toolbar put away for a
// calibration). QWidget::hide() called from outside is not refused.
//
// GUI thread only.
#pragma once

#include <QBoxLayout>
#include <QColor>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

#include "GazeClickHold.h"
#include "GestureOrigin.h"
#include "hakmar/HakmarVocabulary.h"

class QPropertyAnimation;
class QTimer;

namespace ravix {

class HotSpot;
class RavixToolbarRow;
class RavixToolbarTab;
class RavixWidget;

class Toolbar : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

 public:
  // Show and hide slide times and the delay between a hide-on-click button's selection and the
  // hide.
  static constexpr int kShowAnimationMs = 350;
  static constexpr int kHideAnimationMs = 300;
  static constexpr int kDelayHideMs = 250;

  explicit Toolbar(QWidget* parent = nullptr);
  ~Toolbar() override;

  // The object name of the toolbar the manager makes for hot spot number `index`: "TB_", the
  // index, "_", and the hot spot's object name without its first three characters ("HS_").
  static QString toolbarName(int index, const QString& hotSpotName);

  // ---- Set up by the manager (each logs its value) ----
  // Whether the tab's row-icon column goes before the rows (true) or after them.
  void setInsertDock(bool insert);
  // Also sets insert dock to (direction == LeftToRight); passes the direction to the tab.
  void setOrientation(QBoxLayout::Direction direction);
  QBoxLayout::Direction orientation() const { return orientation_; }
  // The hot spot that opens this toolbar (not owned; null when none).
  void setHotspot(HotSpot* spot);
  HotSpot* hotSpot() const;
  void setBarColor(const QColor& color);
  void setRowIconSize(QSize size);
  // The manager's zoom-click buttons (not owned; the list must outlive the toolbar or be replaced
  // first; null: none). A click event on this process that lies on one of them is not reported
  // as the toolbar's click event.
  void setZoomWidgets(const QList<RavixWidget*>* widgets);
  // Shows `tab` (a RavixToolbarTab; another widget is only recorded) in this window: the tab
  // takes this toolbar's orientation, its row-icon column goes before or after its rows by
  // insert dock, its size changes re-centre the toolbar, and its rows that need the eye tracker
  // are hidden without one (setEyeTrackerPresent). The tab stays the caller's; a tab linked
  // before is given back unparented.
  void setLink(QWidget* tab);
  QWidget* link() const;
  // The geometry of the monitor this toolbar stands on.
  void setScreenRect(const QRect& rect);
  QRect screenRect() const { return screenRect_; }
  // The toolbar colour (`Toolbar/color`).
  void setColor(const QColor& color);
  QColor color() const { return baseColor_; }
  bool isLocked() const { return locked_; }
  bool isAnimating() const { return animating_; }
  bool animationEnabled() const { return animationEnabled_; }
  double autoHideTime() const { return autoHideTimeS_; }
  int hoverTimerIntervalMs() const;
  bool hoverTimerActive() const;
  QPoint hiddenPosition() const { return hiddenPos_; }
  QPoint shownPosition() const { return shownPos_; }
  // Opacity in percent (0 to 100) used when painting; a change repaints at once.
  qreal opacity() const;
  void setOpacity(qreal percent);

  // Whether an eye tracker is present: without one, the tab's buttons that need it are hidden,
  // and so is a row left with no button (before or after setLink).
  void setEyeTrackerPresent(bool present);
  // Shows each row of the tab that is defined for the foreground program, not folded and has a
  // button that works; hides the others. A row icon shows while its row is defined and has such
  // a button (a folded row's icon waits in the icon column). Returns whether any row is defined
  // and has such a button (the hot spot is active only then). The manager calls it after a
  // change of foreground program.
  bool updateRowVisibility();

  // After the toolbar changed its shape under the gaze (a row folded or unfolded): gestures near
  // where the gaze last was on the toolbar only look, until the gaze has been `distancePix` away
  // from there or the toolbar hides (GazeClickHold).
  void holdClicksUntilGazeMoves(int distancePix);
  // The distance a gaze that rested where the toolbar slid in must go before a dwell there acts:
  // half the side of its largest button (at least 1), so a look at the middle of the button at
  // the edge is a look elsewhere, while a gaze resting beyond the edge is held.
  int slideInHoldDistancePix() const;
  bool isHoldingClicks() const { return clickHold_.isHolding(); }

  // Whether `point` (global) lies on one of `widgets` that is visible.
  static bool pointOnWidgets(QPoint point, const QList<RavixWidget*>& widgets);

 signals:
  void hoverTimerGo();
  void hoverTimerStop();
  // A blink or dwell completed (somewhere on the screen, not on a zoom-click button of this
  // process): the manager relays it to the buttons that wait for the next click.
  void gotClickEvent();
  // The hook event for this toolbar's buttons and row icons.
  void passOnHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  void startDelayHideTimer();

 public slots:
  // Enables or disables the tab and the window.
  void setEnabled(bool enabled);
  // A locked toolbar never hides until the lock is released; releasing it starts nothing.
  void setLock(bool lockOn);
  // Clears the window mask and fits the window to its tab's whole size, up to the screen.
  void adjustSize();
  // The auto-hide time ran out with the gaze away: hides unless the hot spot is hovered, the
  // toolbar is locked or it is sliding.
  void handleHoverTimeout();
  // Shows this toolbar when `spot` is its own hot spot and the window is enabled; hides it (as
  // animateHide does) when another hot spot was hovered.
  void handleHotSpotHover(ravix::HotSpot* spot);
  // Slides the toolbar out (or hides it at once without animation); nothing while sliding, or
  // while locked unless `overrideLock`.
  void animateHide(bool overrideLock);
  void animateHide() { animateHide(false); }
  // One hook event from the manager (see the header comment).
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  void finishedToolbarAnimation();
  // Stores the hidden and shown positions (the slide runs between them) and puts the window at
  // the shown position at once. `animate` has no effect.
  void move(QPoint hidden, QPoint shown, bool animate);
  void move(QPoint hidden, QPoint shown) { move(hidden, shown, true); }
  void setAnimation(bool animate);
  // Starts the auto-hide countdown unless it runs or the toolbar is locked.
  void startHoverTimer();
  void stopHoverTimer();
  // Seconds; the countdown takes it in whole milliseconds. Values are taken as given (the
  // manager clamps the setting first); one no millisecond count can hold counts as no wait.
  void setAutoHideTime(qreal inTime);
  // Shows the real paused state on the tab's pause/play buttons: the play icon while eye tracking
  // is paused, the pause icon otherwise.
  // The Hub has the manager call it with HakmarThread::isEyeTrackingPaused() after every pause or
  // resume (doTogglePausePlay, and the wake-up after a sleep), whichever path asked for it.
  void showEyeTrackingPaused(bool paused);

 public:
  using QWidget::move;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Refuses a close request from another program (refuseOutsideClose).
  void closeEvent(QCloseEvent* event) override;
  // While clicks are held, the pointer clicks on this window near the held point only look.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RavixToolbarTab* tab() const;
  // Takes the linked tab out of this window and unparents it (it is its owner's to delete).
  void releaseTab();
  // Slides the window out (or hides it at once) and fades the hot spot in; `overrideLock` lets
  // the end of the slide hide a toolbar locked meanwhile.
  void hideNow(bool overrideLock);
  // The end of a hide: hides, unless a lock came meanwhile (then the toolbar slides back in).
  void finishHide();
  // Slides from where the window stands to the shown position.
  void slideIn();
  void placeRowIconColumn();
  void recentre();
  // Holds clicks around the last gaze point and, once it comes, the next one (the gaze that
  // brought the toolbar out may reach this window only after it showed), when that is beyond
  // the edge.
  void holdClicksWhereTheGazeRests();
  // Holds clicks around `point` until the gaze is `distancePix` away.
  void holdClicksAt(QPoint point, int distancePix);
  // Whether a gesture of the gaze at `pos` may act now (see GazeClickHold).
  bool clickHoldLetsGazeThrough(QPoint pos);
  // Whether a pointer click at `pos`, or a gesture of another source at the pointer, may act now.
  bool clickHoldLetsPointerThrough(QPoint pos);
  QPoint onScreen(QPoint pos) const;
  // The button or row icon under `pos` (global) while the toolbar stands shown and still; null
  // anywhere else and while hidden; nothing known while it slides.
  GazeTarget gazeTargetAt(QPoint pos) const;

  QColor baseColor_{200, 200, 200, 255};
  QRect shownRect_;
  QRect screenRect_;
  QColor barColor_;
  QBoxLayout::Direction orientation_ = QBoxLayout::LeftToRight;
  QPointer<QWidget> link_;
  QBoxLayout* ownLayout_ = nullptr;  // this window's layout; holds the tab once linked
  qreal opacity_ = 0.0;
  bool animating_ = false;
  bool animationEnabled_ = true;
  bool locked_ = false;
  bool hidingPastLock_ = false;  // the hide under way was asked for past the lock
  bool eyeTrackerPresent_ = true;
  const QList<RavixWidget*>* zoomWidgets_ = nullptr;
  QPoint hiddenPos_;
  QPoint shownPos_;
  double autoHideTimeS_ = 1.0;
  QTimer* delayHideTimer_ = nullptr;             // child of this window
  QTimer* hoverTimer_ = nullptr;                 // child of this window
  QPropertyAnimation* showAnimation_ = nullptr;  // child of this window
  QPropertyAnimation* hideAnimation_ = nullptr;  // child of this window
  QPointer<HotSpot> hotSpot_;
  bool insertDock_ = false;
  QSize rowIconSize_;
  bool spotFlag_ = false;
  GazeClickHold clickHold_;
  // Where the gaze's gesture under way began; it follows a drift onto the neighbouring button,
  // which the toolbar then arms.
  GestureOrigin gestureOrigin_{GestureOrigin::Drift::kFollowsThePoint};
  // The start action of a gesture that came to rest on a button while the clicks there were
  // held: the button is armed with it once the hold lets the gaze through.
  Hakmar_Action restedWhileHeld_ = HAKMAR_NO_ACTION;
  QPoint lastLook_;                 // the last gaze point on the toolbar
  std::optional<QPoint> lastGaze_;  // the last gaze point anywhere, while shown or not
  bool holdAtNextGaze_ = false;
  bool leaving_ = false;  // the pointer-left event is passed on, which is no gaze point
};

}  // namespace ravix
