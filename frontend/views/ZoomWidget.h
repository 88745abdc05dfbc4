// The magnifier of the zoom click: an overlay over the whole desktop that greys everything but
// the origin rectangle, animates the enlarged picture of that rectangle out to the zoom
// rectangle, draws the zoom cursor where the gaze is inside the picture, and decides whether the
// next completed click finishes the zoom (inside the picture) or escapes it (outside). The Hub
// takes the picture, opens and ends the zoom, and the hook library maps a gaze inside the
// picture back onto the origin rectangle, so the click lands at the matching desktop point.
//
// Lifecycle: hidden -> startZoom -> open -> finishZoom or escapeZoom -> closing (hide animation)
// -> hidden. Every way a zoom ends (either animation, finishZoom(false), a new zoom started over
// it, the overlay hidden by anyone) frees its picture and is followed by exactly one
// finishedHideAnimation(), 50 ms after the overlay has gone. An end asked for when no zoom is
// open changes nothing and emits nothing.
//
// Ownership: owns its picture, its animations and its timers. The ignore list holds guarded
// pointers: a button destroyed without leaving the list is simply no longer on it.
// Threads: GUI thread only.
#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "hakmar/HakmarVocabulary.h"

class QPropertyAnimation;

namespace ravix {

class ZoomWidget : public QWidget {
  Q_OBJECT
  // Where the picture is drawn, animated between the origin and the zoom rectangle; writing it
  // repaints at once.
  Q_PROPERTY(QRect pixScale READ pixScale WRITE setPixScale)

 public:
  // The zoom cursor's picture, below the working folder; a cross-hair is drawn in its place
  // when the file cannot be read.
  static constexpr const char* kCursorImagePath = "./images/ZoomCursor.png";
  static constexpr int kDelayedEndMs = 10;
  static constexpr int kFinishedDelayMs = 50;
  static constexpr int kInitialAnimationMs = 175;
  // Every this many paints with a picture the overlay raises itself again.
  static constexpr int kRaiseEveryPaints = 20;

  enum class Phase { Hidden, Open, Closing };

  explicit ZoomWidget(QWidget* parent = nullptr);
  ~ZoomWidget() override;

  // The animation's duration in ms for rectangles of one coordinate system on an overlay of
  // `overlay` size: trunc(500 x (|dcy| / height + |dcx| / width)), centres by integer halving,
  // so the picture travels at the same speed whatever the distance. 0 for an empty overlay.
  static int animationMs(const QRect& origin, const QRect& zoom, QSize overlay);
  // The picture's enlargement: zoom width / origin width (0 for an empty origin).
  static double scaleOf(const QRect& origin, const QRect& zoom);

  // Opens a zoom: `image` is the picture of `origin`, both rectangles are global. A zoom still
  // open or closing is ended first (with its finishedHideAnimation()). A null image or an empty
  // rectangle opens nothing.
  void startZoom(std::unique_ptr<QPixmap> image, QRect origin, QRect zoom);
  // Ends the open zoom: animated, the picture shrinks back to the origin (InBack); otherwise the
  // overlay goes at once. A closing zoom asked to end at once goes at once.
  void finishZoom(bool animated);
  // Ends the open zoom with the escape animation (InOutCubic).
  void escapeZoom();

  Phase phase() const { return phase_; }
  bool isCursorInside() const { return cursorInside_; }
  bool hasPicture() const { return image_ != nullptr; }
  // The open zoom's picture of the origin rectangle; null when none is open.
  const QPixmap* picture() const { return image_.get(); }
  // A finish 10 ms after a click, or the report of an end (finishedHideAnimation), is still to
  // come.
  bool hasPendingEnd() const { return delayedEndTimer_.isActive() || hideTimerId_ != 0; }
  // True when `globalPos` lies on a visible widget of the ignore list.
  bool isOnIgnoredWidget(QPoint globalPos) const;

  QRect pixScale() const { return pixScale_; }
  void setPixScale(QRect rect);
  // The rectangles in the overlay's coordinates, the animation's duration and the cursor's
  // half size of the last startZoom.
  QRect originRect() const { return originRect_; }
  QRect zoomRect() const { return zoomRect_; }
  int animationDurationMs() const;
  double scale() const { return scale_; }
  int cursorHalfSize() const { return cursorHalfSize_; }

 signals:
  void triggerFinishZoom();
  void triggerEscapeZoom();
  void finishedHideAnimation();
  void delayedEndZoomTimerStart();

 public slots:
  // A completed click was inside the picture (finish) or not (escape); nothing once the zoom
  // is no longer open.
  void endZoom();
  // The end of every zoom: frees the picture, hides the overlay, and 50 ms later emits
  // finishedHideAnimation(). Nothing when no zoom is open or closing.
  void widgetHide();
  // One hook event while a zoom is open: follows the gaze in the picture and, for a completed
  // click, finishes the zoom 10 ms later when the gaze is inside the picture, or escapes it
  // unless the click is on a button of the ignore list (a toolbar's click-kind button).
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source, Hakmar_Flags flags);
  // Buttons a click may hit without ending the zoom. Null, or removing a button that is not on
  // the list, is logged and changes nothing.
  void addToIgnoreZoomList(QWidget* widget);
  void removeFromIgnoreZoomList(QWidget* widget);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void endAnimated(int easing);
  // Makes the window transparent for input (clicks go to the window below).
  void letInputThrough();
  // Ends the zoom's state: frees the picture and starts the 50 ms to finishedHideAnimation().
  void release();
  // Emits the finish of a zoom that has gone but whose 50 ms have not passed yet.
  void flushPendingFinish();

  std::unique_ptr<QPixmap> image_;
  QPixmap cursorImage_;
  QRect originRect_;
  QRect zoomRect_;
  QRect zoomGlobal_;
  QRect pixScale_;
  double scale_ = 0;
  int cursorHalfSize_ = 16;
  bool cursorInside_ = false;
  QPoint cursorPoint_;
  Phase phase_ = Phase::Hidden;
  int paintsWithPicture_ = 0;
  bool inputLetThrough_ = false;
  QPropertyAnimation* showAnimation_;  // child
  QPropertyAnimation* hideAnimation_;  // child
  QTimer delayedEndTimer_;
  int hideTimerId_ = 0;
  QList<QPointer<QWidget>> ignoreList_;
};

}  // namespace ravix
