// The remote-control messages that other programs post to the main dialog's window (WM_APP+n
// as X11 window messages): open the full-size image (+3, +4), run a calibration (+6), end the
// program (+9), and show (+10, +13, +16), hide (+11, +14, +17) or centre (+12, +15, +18) zoom
// box 1, 2 or 3. The main dialog creates one and keeps it while its window exists.
//
// Threads: user-interface thread only (messages arrive through the GUI thread's event loop).
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

namespace platform {
class WindowMessageFilter;
}

namespace vistrel {

class ZoomBox;

class RemoteControlMessages : public QObject {
  Q_OBJECT

 public:
  // Handles the messages that `filter` receives for the X window of `mainWindow` as it is when
  // each message arrives: a change of view (the captioned main view, the frameless corner views)
  // makes the window's X window anew, and other programs find the new one by its title.
  // `zoomBoxes` are zoom boxes 1, 2 and 3 (a null entry: that box's messages do nothing). The
  // boxes outlive this object.
  RemoteControlMessages(platform::WindowMessageFilter& filter, const QWidget& mainWindow,
                        std::array<ZoomBox*, 3> zoomBoxes, QObject* parent = nullptr);

  // One message (the number from WM_APP on is `message`); false for a message it does not
  // handle.
  bool Handle(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);

 signals:
  // The full-size image window is asked for (run modally by the receiver); a request that
  // arrives while the receiver still runs the window is ignored.
  void fullSizeImageRequested();
  // The own calibration in start mode 2.
  void calibrateRequested();
  // The program is to end from whatever window is open: each is cancelled, then the main dialog
  // ends with code 4.
  void endProgramRequested();

 private:
  void ToZoomBox(int index, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);

  // Whether `window` is the main window's X window now.
  bool IsMainWindow(std::uint32_t window) const;

  QPointer<const QWidget> mainWindow_;
  std::array<ZoomBox*, 3> zoomBoxes_;
  bool fullSizeOpen_ = false;  // a full-size request while one is open is ignored
};

}  // namespace vistrel
