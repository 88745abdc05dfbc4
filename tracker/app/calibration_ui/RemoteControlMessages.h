// The remote-control messages that other programs post to the main dialog's window (WM_APP+n
// as X11 window messages): open the full-size image (+3, +4), run a calibration (+6), end the
// program (+9), and show (+10, +13, +16), hide (+11, +14, +17) or centre (+12, +15, +18) zoom
// box 1, 2 or 3. The main dialog creates one and keeps it while its window exists.
//
// Threads: user-interface thread only (messages arrive through the GUI thread's event loop).
#pragma once

#include <QObject>
#include <array>
#include <cstdint>
#include <functional>

namespace platform {
class WindowMessageFilter;
}

namespace vistrel {

class ZoomBox;

class RemoteControlMessages : public QObject {
  Q_OBJECT

 public:
  struct Actions {
    // Runs the full-size image window modally. Until that window lands it is a seam: the main
    // dialog passes what it has, or nothing.
    std::function<void()> openFullSizeImage;
    std::function<void()> calibrate;  // the own calibration in start mode 2
    // Ends the program from whatever window is open: each is cancelled, then the main dialog
    // ends with code 4.
    std::function<void()> endProgram;
    // Zoom box 1, 2 or 3 (index 0..2), or null while its window does not exist.
    std::function<ZoomBox*(int index)> zoomBox;
  };

  // Handles the messages that `filter` receives for the window `mainWindowId`.
  RemoteControlMessages(platform::WindowMessageFilter& filter, std::uint32_t mainWindowId,
                        Actions actions, QObject* parent = nullptr);

  // One message (the number from WM_APP on is `message`); false for a message it does not
  // handle.
  bool Handle(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);

 private:
  void ToZoomBox(int index, std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam);

  std::uint32_t mainWindowId_;
  Actions actions_;
  bool fullSizeOpen_ = false;  // a full-size request while one is open is ignored
};

}  // namespace vistrel
