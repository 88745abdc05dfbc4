// What the hook library needs of the desktop: move the cursor, press buttons, turn the wheel,
// press keys, read the cursor and the modifiers, and say which window lies at a point and whose it
// is. The X11
// implementation is X11Desktop; tests of the library's logic use a fake.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Geometry.h"
#include "hakmar/HakmarVocabulary.h"

namespace hakmar {

// Mouse buttons by their X button numbers.
enum class MouseButton : int { kLeft = 1, kMiddle = 2, kRight = 3, kX1 = 8, kX2 = 9 };

struct ButtonStep {
  MouseButton button;
  bool press;
};

struct WindowOwner {
  bool onThisProcess = false;  // the window belongs to the process that loaded the library
  std::string executable;      // file name of its program's executable, "" when unknown
};

// Implementations are thread-safe: the gaze thread, the X input thread and callers' threads use
// one desktop at the same time. Each call returns after the X server has done it.
class Desktop {
 public:
  virtual ~Desktop() = default;

  // The whole screen.
  virtual RectPix screen() = 0;
  // Points off the screen land on its nearest edge pixel.
  virtual bool moveCursor(PointPix point) = 0;
  virtual std::optional<PointPix> cursorPosition() = 0;
  // Moves the cursor to at (when given) and presses and releases the buttons, all in one go, so
  // that no other client's input comes between the move and the click.
  virtual bool buttons(std::optional<PointPix> at, const std::vector<ButtonStep>& steps) = 0;
  // Positive notches turn up (vertical) or right (horizontal).
  virtual bool wheel(bool horizontal, int notches) = 0;
  // HakmarResult: OK, or FAILED when the keyboard has no key for the code.
  virtual int key(VKeyCode key, bool press) = 0;
  // The modifier keys held now, as the low four bits of Hakmar_Flags.
  virtual std::int32_t modifiers() = 0;
  // The owner of the top window at the point; ignoredWindow (0 = none) is looked through.
  virtual WindowOwner ownerAt(PointPix point, std::uintptr_t ignoredWindow) = 0;
  // The top-level window at the point (a managed window's frame, an override-redirect window),
  // 0 for none; ignoredWindow as for ownerAt. Windows that take no input there (an overlay that
  // only shows something) are looked through, as the server does for the pointer.
  virtual std::uintptr_t topLevelAt(PointPix point, std::uintptr_t ignoredWindow) = 0;
};

}  // namespace hakmar
