// The frame thread's cursor on the X desktop (see DesktopCursor.h).
#include "DesktopCursor.h"

#include <utility>

#include "DesktopInput.h"

namespace vistrel {

DesktopCursor::DesktopCursor(std::string displayName) : displayName_(std::move(displayName)) {}
DesktopCursor::~DesktopCursor() = default;

void DesktopCursor::MoveCursor(LPoint screen) {
  if (!input_) input_ = std::make_unique<DesktopInput>(displayName_);
  input_->MoveCursor(screen);
}

void DesktopCursor::AwaitMoves() {
  if (input_) input_->AwaitCursorMoves();
}

}  // namespace vistrel
