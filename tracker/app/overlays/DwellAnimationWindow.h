// The dwell animation: a ring near the gaze point that shrinks from full size to nothing while
// the gaze rests for a dwell click (the ring starts when 40 % of the dwell time has passed).
// A click-through overlay window; the click engine drives it from the frame thread through
// DwellAnimationLink.
//
// Threads: the window on the user-interface thread only.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>

#include "ClickEngine.h"

namespace vistrel {

class DwellAnimationWindow : public QWidget {
  Q_OBJECT

 public:
  // The window messages the window takes (from the message base, WM_APP).
  enum Message : std::uint32_t {
    kShow = 1,  // show without activation
    kHide = 2,
    kSize = 3,    // wParam circle size; lParam height << 16 | width (each signed 16 bits)
    kCentre = 5,  // wParam x, lParam y: the window's centre
    kValue = 6,   // wParam value x 10000
  };

  static constexpr int kDefaultCircleSize = 50;
  static constexpr int kDefaultWidth = 200;
  static constexpr int kDefaultHeight = 150;

  // Created hidden and not ready: until Initialise only the value is taken.
  explicit DwellAnimationWindow(QWidget* parent = nullptr);

  // Makes the window ready, gives it its default sizes and centres it on the cursor.
  void Initialise(QPoint cursor);
  bool ready() const { return ready_; }

  // The message handler: the message number less the message base, and its two words.
  void HandleMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);

  void ShowAnimation();
  void HideAnimation();
  void SetSizes(int circleSize, int width, int height);
  void MoveCentre(int x, int y);
  void SetValue(double value);

  double value() const { return value_; }
  int circleSize() const { return circleSize_; }
  // The ring's diameter in pixels: value x circle size x 1.5.
  double RingDiameter() const { return value_ * circleSize_ * 1.5; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateShape();

  int circleSize_ = kDefaultCircleSize;
  double value_ = 0.0;
  bool ready_ = false;
};

// The click engine's way to the animation from the frame thread: each call is queued to the
// window's thread and never waits; a call still queued when the window is destroyed is dropped.
// Hides are sent only while the link believes the ring shown.
// Threads: one thread (the frame thread) calls the port at a time. The window must outlive that
// use (the main dialog destroys it only after the frame thread has stopped).
class DwellAnimationLink final : public DwellAnimationPort {
 public:
  explicit DwellAnimationLink(DwellAnimationWindow* window) : window_(window) {}

  void Centre(LPoint point) override;
  void SetValue(std::int32_t valueTimes10000) override;
  void Show() override;
  void Hide() override;

 private:
  void Post(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);

  QPointer<DwellAnimationWindow> window_;
  bool shown_ = false;
};

}  // namespace vistrel
