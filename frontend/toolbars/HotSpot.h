// A hot spot: the trigger area of a screen-edge toolbar. A small, half-transparent shape on one
// edge of the chosen screen, partly beyond it, that opens its toolbar when the gaze goes beyond
// the edge there. An eye tracker's gaze can leave the screen, a mouse cannot: a position opens
// the hot spot only when it lies over the hot spot and outside the screen grown by the activation
// offset (Toolbar/activation_offset, 3 pixels by default), so a mouse opens one only with a
// negative offset. The placement and activation rules are HotSpotGeometry's.
//
// The layout reader creates hot spots and fills their layout values; the toolbar manager places
// them (updateUsingOnScreenPercent), connects them to the Hub and to itself, links each to the
// tab its toolbar shows, and receives hotSpotHover. A hot spot whose link is null (one outside
// any tab) still reports its hover with a null link; it never dereferences the link.
//
// States: inactive (hidden) or active (shown), through setActive; while active, not hovered or
// hovered (a position beyond the edge or artificialHover sets it, a position off the hot spot
// clears it). Hidden while a calibration runs (handleCalibrationActive), and no position opens
// it then. GUI thread only.
//
// Drawn translucent where the desktop blends windows; where it does not (X11 without a
// compositing manager), the window is shaped to the hot spot's visible shape and drawn opaque
// over the toolbars' colour (HotSpotPainting), so it never covers the desktop with a black
// block. The form is chosen when the hot spot shows or fades in, and while it is shown again
// every kFormCheckMs, so a compositing manager that starts or stops meanwhile is followed.
//
// Nor can another program take it away: a shown hot spot that another program unmaps, moves,
// puts into a window of its own or destroys (the window manager does not guard it, as it
// bypasses the manager) stands in its place again at once, as the person could not reach its
// toolbar by gaze without it: put back on the desktop, or made again in a new window. The log
// says once what was done to it. Against a program that keeps at it, at most every
// kPutBackPauseMs. The same check also runs with the form check, every kFormCheckMs, at that
// pace. Close requests are refused (refuseOutsideClose).
#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>
#include <optional>

#include "HotSpotGeometry.h"
#include "HotSpotPainting.h"
#include "hakmar/HakmarVocabulary.h"

class QPropertyAnimation;
class QTimer;

namespace ravix {

class HotSpot : public QWidget {
  Q_OBJECT
  Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)

 public:
  // The screen edge a hot spot sits on.
  enum Edge { kLeft = kLeftEdge, kRight = kRightEdge, kTop = kTopEdge, kBottom = kBottomEdge };

  // The opacity fadeIn returns to, and the length of a fade.
  static constexpr qreal kTargetOpacity = 0.8;
  static constexpr int kFadeMs = 500;
  // The hole cut under a position on the screen side of the hot spot.
  static constexpr int kTraceHolePix = 8;
  // How often a shown hot spot looks whether the desktop still blends windows as it did.
  static constexpr int kFormCheckMs = 1000;
  // The least time between two put-backs of a hot spot that another program keeps disturbing.
  static constexpr qint64 kPutBackPauseMs = 200;

  // A frameless, stay-on-top tool window that mouse events pass through.
  explicit HotSpot(QWidget* parent = nullptr);
  ~HotSpot() override;
  // Tests lengthen the check to tell the put-back that an event brings at once from the check's,
  // or shorten it to look for a disturbance again and again.
  void setCheckIntervalForTesting(int ms);

  // ---- Layout values (the layout reader) ----
  // The tab, row or button this hot spot belongs to (not owned; null when none, or once it has
  // been deleted).
  void setLink(QWidget* link) { link_ = link; }
  QWidget* link() const { return link_; }
  void setColor(const QColor& color) { color_ = color; }
  QColor color() const { return color_; }
  void setEdge(int edge) { edge_ = edge; }
  int edge() const { return edge_; }
  void setEdgePercent(double percent) { edgePercent_ = percent; }
  double edgePercent() const { return edgePercent_; }
  // Also keeps the first value set as the base on-screen depth ("Auto" depth returns to it).
  void setOnScreenPercent(double percent);
  double onScreenPercent() const { return onScreenPercent_; }
  double baseOnScreenPercent() const { return baseOnScreenPercent_; }
  void setOffScreenPercent(double percent) { offScreenPercent_ = percent; }
  double offScreenPercent() const { return offScreenPercent_; }
  void setPosPercent(double percent) { posPercent_ = percent; }
  double posPercent() const { return posPercent_; }
  // Stores the painted opacity and repaints.
  void setOpacity(qreal opacity);
  qreal opacity() const { return opacity_; }
  // With trace on, every position over the hot spot is logged ("---" off it, "..." beyond the
  // edge).
  void setTrace(bool trace) { trace_ = trace; }
  bool trace() const { return trace_; }

  // ---- State (the toolbar manager and the toolbar) ----
  // Active to inactive: opacity 0 and hidden; inactive to active: opacity 1 and shown (not while
  // a calibration runs: it shows when the calibration ends). No change, nothing happens.
  void setActive(bool active);
  bool isActive() const { return active_; }
  // The hovered flag: set by a position beyond the edge or artificialHover, cleared when a
  // position leaves the hot spot or by forgetHover.
  bool stateFlag() const { return hovered_; }
  // Clears the hovered flag, so that the next position beyond the edge hovers the hot spot anew.
  // Its toolbar calls it once gone: a gaze that went from beyond the edge straight onto the
  // toolbar's first row, over the hot spot's own place on the screen, never left the hot spot.
  void forgetHover() { clearMaskAndPoint(); }
  // The calibration screen (not owned; tracked, so a deleted one reads as none).
  void setCalibrationWidget(QWidget* calibrationScreen) { calibrationScreen_ = calibrationScreen; }
  // True when a calibration screen is set and hidden.
  bool isCalibrationHidden() const;
  bool isCalibrationActive() const { return calibrationActive_; }
  // The part of the hot spot beyond the screen edge and the activation offset: exactly the
  // positions that open it (paused eye tracking resumes on a gaze there).
  QRect outsideRect() const;

  // ---- What readSettings found ----
  // The screen grown by the activation offset once readSettings ran; null before.
  QRect referenceRect() const { return referenceRect_; }
  int activationOffset() const { return activationOffsetPix_; }
  bool isRounded() const { return rounded_; }
  // The share of the hot spot's depth that lies on the screen.
  double onScreenFraction() const { return onScreenFraction_; }
  // Where the trace hole was last cut, in local coordinates; (-1, -1) when none.
  QPoint maskPoint() const { return maskPoint_; }
  // True while drawn translucent; false while drawn opaque in its shape.
  bool isTranslucent() const { return translucent_; }

 signals:
  // The hot spot was looked at beyond the edge (eyeHover: the position came from the eye
  // tracker), or hovered artificially (eyeHover false). `link` may be null.
  void hotSpotHover(ravix::HotSpot* spot, QWidget* link, bool eyeHover);

 public slots:
  // Hovers the hot spot as a gaze beyond the edge would, once until a position leaves it (the
  // toolbar manager opens a toolbar this way).
  void artificialHover();
  // Hides the hot spot while a calibration runs; shows it again afterwards when it is active.
  void handleCalibrationActive(bool active);
  // Reads the profile's keys (HotSpotSettings), places the hot spot on the chosen screen and
  // grows the reference rectangle by the activation offset; later placements use that.
  void readSettings();
  // Animate the opacity to 0 or back to kTargetOpacity over kFadeMs. fadeIn does nothing on an
  // inactive hot spot and shows a hidden one (not while a calibration runs).
  void fadeOut();
  void fadeIn();
  // Connects `hub`'s passOnHookUnMapped (7 arguments) to handleHook and its calibrationActive(bool)
  // to handleCalibrationActive. Returns false (logged) when the hook events cannot be connected.
  bool connectToHub(QObject* hub);
  // Connects hotSpotHover to `bar`'s handleHotSpotHover(ravix::HotSpot*,QWidget*,bool) (direct)
  // and `bar`'s doReadSettings() to readSettings. Returns false (logged) when either is missing.
  bool connectToToolbar(QObject* bar);
  // One hook event: its position and source decide the hover (see HotSpotGeometry).
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  // Places the hot spot on the reference rectangle (reading the settings first when that is
  // still null). An edge other than the four leaves the geometry as it is.
  void updateUsingOnScreenPercent();

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  // Refuses a close request from another program (refuseOutsideClose).
  void closeEvent(QCloseEvent* event) override;
  // A move that Ravix did not make puts the hot spot back (putBackIfDisturbed).
  void moveEvent(QMoveEvent* event) override;
  // Watches the native window's exposure: one that another program unmapped loses it.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A shown hot spot that another program unmapped, moved, put into another window or destroyed
  // is shown again in its place.
  void putBackIfDisturbed();
  void schedulePutBack();
  // Logs once what another program did (`done`, with %1 for the hot spot's name) and what the hot
  // spot does about it.
  void tellPutBack(const QString& done, const QString& answer) const;
  void makeWindowAgain();
  static constexpr double kUnset = -1000.0;

  void on_positionAndSource(QPoint pos, Hakmar_Source source);
  void clearMaskAndPoint();
  void cutTraceHole(QPoint local);
  void place(const QRect& reference);
  void animateOpacity(qreal to, QEasingCurve::Type easing);
  HotSpotShape shape() const;
  HotSpotLook currentLook() const;
  // Asks the desktop whether it blends windows and redraws in the form that fits.
  void chooseForm();
  // Brings the opaque picture and the window's mask up to date with the look, the form and the
  // trace hole.
  void refreshShape();

  // Layout values.
  QPointer<QWidget> link_;
  QColor color_ = Qt::darkBlue;
  int edge_ = kRight;
  qreal opacity_ = kTargetOpacity;
  double edgePercent_ = 0.0;
  double offScreenPercent_ = 0.0;
  double onScreenPercent_ = 0.0;
  double baseOnScreenPercent_ = kUnset;
  double posPercent_ = 0.0;
  bool trace_ = false;

  // State.
  QPoint maskPoint_{0, 0};
  QPointer<QWidget> calibrationScreen_;
  bool calibrationActive_ = false;
  double onScreenFraction_ = 0.5;
  std::unique_ptr<QPropertyAnimation> opacityAnimation_;
  std::unique_ptr<QTimer> formCheck_;
  QRect referenceRect_;
  int activationOffsetPix_ = 3;
  bool hovered_ = false;
  bool rounded_ = true;
  bool active_ = true;

  // The form it is drawn in, and in the opaque form the picture and shape of the look it was
  // made for.
  bool translucent_ = true;
  bool formChosen_ = false;
  QColor toolbarColor_{200, 200, 200};
  OpaqueHotSpot opaque_;
  std::optional<HotSpotLook> opaqueLook_;
  QColor opaqueOver_;
  // Whether the trace hole is cut now (the mask point alone does not say: it starts at (0, 0)).
  bool holeCut_ = false;

  // Where Ravix placed it last, and whether its window was exposed since it was last shown (an
  // exposure lost after that means another program unmapped it).
  QRect placedGeometry_;
  bool exposedSinceShown_ = false;
  bool putBackScheduled_ = false;
  // The last put-back; the next comes kPutBackPauseMs after it at the soonest.
  QElapsedTimer lastPutBack_;
};

}  // namespace ravix
