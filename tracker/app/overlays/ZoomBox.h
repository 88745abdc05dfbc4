// A zoom box: a crosshair marker, optionally inside a frame, that the tracker shows at a screen
// point (where the magnifier will look, or where an outside program asks). A click-through,
// half-transparent overlay window; the main dialog owns three, in black, green and red.
//
// Threads: user-interface thread only.
#pragma once

#include <QColor>
#include <QWidget>
#include <cstdint>
#include <memory>

namespace platform {
class CursorVisibility;
class X11Display;
}  // namespace platform

namespace vistrel {

class ZoomBox : public QWidget {
  Q_OBJECT

 public:
  // The window messages the box takes (from the message base, WM_APP).
  enum Message : std::uint32_t {
    kShow = 1,  // wParam framed (non-zero), lParam non-zero: hide the system cursor
    kHide = 2,  // and show the system cursor again
    kSize = 3,  // wParam box size, lParam height << 16 | width
    kMove = 4,  // wParam x, lParam y: the window's centre
  };
  // A size or centre beyond the screen coordinates' range (MessageCoordinates.h) is refused and
  // logged; the box stays as it was.

  static constexpr int kArmLeft = 1;
  static constexpr int kArmUp = 2;
  static constexpr int kArmRight = 4;
  static constexpr int kArmDown = 8;

  // Created hidden; the marker colour is (red, green, 0).
  ZoomBox(std::uint8_t red, std::uint8_t green, QWidget* parent = nullptr);
  ~ZoomBox() override;

  void HandleMessage(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);

  void ShowBox(bool framed, bool hideCursor);
  void HideBox();
  // Sizes the window keeping its top-left corner; the framed arm span becomes a quarter of the
  // smaller side.
  void SetSizes(int boxSize, int width, int height);
  void MoveCentre(int x, int y);

  QColor colour() const { return colour_; }
  bool framed() const { return framed_; }
  int boxSize() const { return boxSize_; }
  int innerSize() const { return innerSize_; }
  // Whether this box hides the system cursor now.
  bool hidesCursor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Layout;
  Layout Compute() const;
  void UpdateShape();

  QColor colour_;
  int arms_ = kArmLeft | kArmUp | kArmRight | kArmDown;
  int boxSize_ = 100;
  int innerSize_ = 37;
  bool framed_ = false;
  std::unique_ptr<platform::X11Display> display_;
  std::unique_ptr<platform::CursorVisibility> cursor_;
};

}  // namespace vistrel
