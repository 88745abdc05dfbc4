// Synthetic mouse input for the gaze user: the tracker moves the system cursor to the gaze
// point and makes the clicks that the eyes decided. A client program that registered a window
// for click messages (RegisterClickEvent) receives its left and double clicks as window messages
// instead, carrying the gaze point and the time, and no input is made for them.
//
// Ownership: uses the desktop given to it, which must outlive it.
// Threads: user-interface thread only. A click waits between its button events (150 ms while a
// button is down, 100 ms between the two clicks of a double click) and holds that thread.
#pragma once

#include <SondrelAPI/CalibrationTypes.h>

#include <cstdint>
#include <optional>

namespace vistrel {

enum ClickKind : std::int32_t {
  kLeftDown = 0,
  kLeftUp = 1,
  kLeftClick = 2,
  kDoubleClick = 3,
  kRightDown = 4,
  kRightUp = 5,
  kRightClick = 6,
};

enum class Button { Left, Right };

// A client's click registration as read from the exchange library before each click.
struct ClickRegistration {
  std::uint32_t window = 0;  // X11 window id; 0: none
  std::uint32_t singleClickMessage = 0;
  std::uint32_t doubleClickMessage = 0;
};

// Where the click registration is read from (the exchange library's in the tracker:
// SondrelClickRegistration).
class ClickRegistrationSource {
 public:
  virtual ~ClickRegistrationSource() = default;
  virtual ClickRegistration Read() = 0;
};

// The desktop the input goes to. The tracker's is X11 through the platform layer
// (DesktopInput); tests record the calls.
class MouseDesktop {
 public:
  virtual ~MouseDesktop() = default;
  // Moves the cursor to the screen pixel.
  virtual void MoveCursor(LPoint point) = 0;
  // Presses or releases a button where the cursor is.
  virtual void SetButton(Button button, bool down) = 0;
  // Posts a window message to a window of another program; false when it could not be posted.
  virtual bool PostMessage(std::uint32_t window, std::uint32_t message, std::uint32_t wParam,
                           std::uint32_t lParam) = 0;
  virtual void WaitMs(int ms) = 0;
  // The tracker's clock (GetTimeMs).
  virtual double NowMs() = 0;
};

class MouseInput {
 public:
  static constexpr int kButtonDownMs = 150;
  static constexpr int kBetweenClicksMs = 100;

  explicit MouseInput(MouseDesktop& desktop) : desktop_(desktop) {}

  // A left click: down, 150 ms, up. A double click: two of them 100 ms apart.
  void SendLeftClick();
  void SendDoubleClick();

  // Executes a click kind. Kinds 2 and 3 go as the registered message to the registered window
  // when both are set (wParam = (gaze y << 16) | gaze x, each cut to 16 bits; lParam = the
  // clock's milliseconds, integer part), otherwise as input, and then only with eyeControlOn.
  // The other kinds are always input at the cursor.
  void IssueClick(ClickKind kind, const ClickRegistration& registration, LPoint gaze,
                  bool eyeControlOn);

  // Moves the cursor to the screen pixel, only when cursor movement is enabled
  // (Processing_EnableCursorMovement).
  void MoveCursorAbsolute(LPoint point, bool cursorMovementEnabled);

  // Waits between the steps of a click sequence, on the desktop's clock.
  void WaitMs(int ms) { desktop_.WaitMs(ms); }

  // The wParam of a posted click message.
  static std::uint32_t PackPoint(LPoint point);

 private:
  void Press(Button button, int holdMs);

  MouseDesktop& desktop_;
};

}  // namespace vistrel
