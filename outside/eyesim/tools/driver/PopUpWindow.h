// A window that comes up under the person's gaze, as a dialog or a notification of another program
// does: a journey shows it over the point the person rests on part of the way into a dwell and
// checks what it received. A plain X client of its own connection (the journey's other windows
// and the person's connection are not touched); it records the button presses it receives.
//
// Its kinds: override-redirect (a menu, a notification placed by its program), or managed by the
// window manager, taking the keyboard focus as it maps or not (a dialog, a window that only
// shows). One thread; the window goes with the object.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ToolbarButtonFinder.h"

typedef struct _XDisplay Display;

namespace eyesim::driver {

enum class PopUpKind { kOverrideRedirect, kManagedTakingFocus, kManagedWithoutFocus };

const char* popUpKindName(PopUpKind kind);

class PopUpWindow {
 public:
  // Connects to $DISPLAY and creates the window, unmapped, at `place` (its inside); nothing, with
  // `whyNot` said, without a display.
  static std::optional<PopUpWindow> create(PopUpKind kind, const PixelRect& place,
                                           std::string* whyNot);
  ~PopUpWindow();
  PopUpWindow(PopUpWindow&& other) noexcept;
  PopUpWindow& operator=(PopUpWindow&&) = delete;
  PopUpWindow(const PopUpWindow&) = delete;
  PopUpWindow& operator=(const PopUpWindow&) = delete;

  // Maps it on top and waits up to `limit` until it is what lies at `point` (a managed window is
  // placed by the window manager a moment after it maps). The time it was first seen there
  // (CLOCK_MONOTONIC milliseconds, as the recording client's records), or nothing, with
  // `whyNot` said, when it never lay there.
  std::optional<double> showOver(int xPix, int yPix, std::chrono::milliseconds limit,
                                 std::string* whyNot);
  // Moves the mapped window so that its inside stands at `place`, raised; waits as showOver.
  std::optional<double> moveOver(const PixelRect& place, int xPix, int yPix,
                                 std::chrono::milliseconds limit, std::string* whyNot);
  // Unmaps it (it stays to be shown again).
  void hide();

  // The presses it received so far: the screen point of each.
  std::vector<std::pair<int, int>> presses();
  unsigned long id() const { return window_; }

 private:
  PopUpWindow(Display* display, unsigned long window) : display_(display), window_(window) {}
  std::optional<double> waitOnTopAt(int xPix, int yPix, std::chrono::milliseconds limit,
                                    std::string* whyNot);

  Display* display_;
  unsigned long window_;
  std::vector<std::pair<int, int>> presses_;
};

}  // namespace eyesim::driver
