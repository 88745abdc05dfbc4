// The dwell and click indicator: a small transparent overlay at the gaze point. While the person
// dwells, a ring fills inward in step with the dwell time, so the person sees when the dwell
// click will happen; it turns red when the dwell ended in a click. After a click made some other
// way it flashes briefly in a colour that tells which action the hook library performed (the
// Hub chooses the colour and hides it again).
//
// The window is a frameless tool window on top of everything that the pointer and the keyboard
// pass through: it is centred on the very point the hook library clicks, so the click must reach
// the window below it, and it never takes the focus from the window the person works in. Its
// shape is the circles and the band it draws and nothing else: without a compositing manager a
// translucent window shows black where it draws nothing, and the indicator must never hide what
// the person is looking at. For the same reason, where the desktop does not blend windows, its
// opaque form is cut to the pixels of its look that would show at a tenth or more
// (kOpaqueFillSteps), so no pixel it leaves transparent turns black. Its look is laid over black
// there (kOpaqueBackdrop): a fill any brighter would pass for a toolbar button's green hover
// frame or red rim before the dwell is half done.
//
// Lifecycle: hidden -> startDwell -> filling (-> markClicked: red) -> the ring is full -> reset
// (hidden); or hidden -> shown by the Hub for a click -> hidden by the Hub. Hiding, by anyone,
// stops the ring and gives the ring back its green colour.
//
// Owned by the Hub; GUI thread only.
#pragma once

#include <QColor>
#include <QPen>
#include <QPoint>
#include <QWidget>
#include <map>

#include "DesktopBlending.h"

class QPropertyAnimation;

namespace ravix {

class VisualIndicator : public QWidget {
  Q_OBJECT
  // How full the dwell ring is: 0 (no ring: the click flash is drawn) to kFullDwell.
  Q_PROPERTY(qreal dwell READ dwell WRITE setDwell)

 public:
  // The ring stops short of closing: at this fill it is full.
  static constexpr qreal kFullDwell = 0.6;
  static constexpr int kRingPenWidth = 3;
  static constexpr qreal kOpacity = 0.55;
  static constexpr qreal kCentreOpacity = 0.75;
  // Where the desktop does not blend windows, the ring is drawn opaque in its own colours and
  // the window cut to what shows (DesktopBlending's opaqueForm), at this many steps of the fill:
  // each step's picture and shape are made once and kept while the size and colours stay.
  static constexpr int kOpaqueFillSteps = 60;
  static inline const QColor kOpaqueBackdrop{Qt::black};

  // The length in ms of the ring's fill from `from` to kFullDwell for a dwell of
  // `dwellTimeSeconds`: the share of the dwell time that is still to come, so that the ring is
  // full when the dwell clicks. `from` is kept to 0 .. kFullDwell; a dwell time of 0 (or less, or
  // not a number) gives 0.
  static int fillMs(double dwellTimeSeconds, qreal from);

  explicit VisualIndicator(QWidget* parent = nullptr);
  ~VisualIndicator() override;

  qreal dwell() const { return dwell_; }
  // Stores the fill and repaints.
  void setDwell(qreal dwell);

  // Starts a dwell's ring: shown, green, filled to `from` (the share of the ring that the dwell
  // already made; a dwell first reported at 50 % starts at 0.3), and filling to kFullDwell over
  // the rest of the dwell time (fillMs); when it is full, reset() hides it.
  void startDwell(qreal from = 0);
  // The dwell ended in a click: the fill turns red until the ring is full.
  void markClicked();
  bool isClicked() const { return clicked_; }
  bool isFilling() const;
  // The fill's length in ms, as the last start gave it.
  int fillDurationMs() const;

  QColor ringColor() const { return ringPen_.color(); }
  double dwellTimeSeconds() const { return dwellTimeSeconds_; }

  // Moves the indicator so that its centre is at `pos`, keeping its size.
  void centreOn(QPoint pos);
  // The indicator becomes `side` x `side` pixels: while hidden at (0, 0), while shown around its
  // centre. A side below 0 counts as 0.
  void setSide(int side);

 public slots:
  // Dwell time := Eye_Dwell/eye_dwell_time of the profile.
  void readSettings();
  // The ring is full: empty, not clicked, hidden.
  void reset();
  // The ring's colour until the indicator hides.
  void setTempColor(QColor color);
  // True while drawn translucent; false while drawn in its opaque form. Chosen at each shaping
  // and drawing.
  bool isTranslucent() const { return !opaqueForm_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The window's shape for the current fill: the flash's circle, or the ring's band with its
  // outer and centre circles.
  void updateShape();
  // Paints the translucent look of the fill `dwell` with `painter`.
  void paintLook(QPainter& painter, qreal dwell) const;
  // The opaque form of the current fill's step.
  const OpaqueForm& opaqueLook();

  QPen ringPen_;
  QColor baseColor_;
  QPen outlinePen_;
  qreal dwell_ = 0;
  bool clicked_ = false;
  double dwellTimeSeconds_ = 1.5;
  QPropertyAnimation* animation_;  // child

  // Drawn in the opaque form (the desktop does not blend windows), with the steps made so far
  // for the size and colours of opaqueKey_.
  bool opaqueForm_ = false;
  struct OpaqueKey {
    QSize size;
    QRgb ring = 0;
    bool clicked = false;
    bool operator==(const OpaqueKey&) const = default;
  };
  OpaqueKey opaqueKey_;
  std::map<int, OpaqueForm> opaqueSteps_;
};

}  // namespace ravix
