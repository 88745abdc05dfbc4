// The frame thread's cursor on the X desktop (see DesktopCursor.h).
#include "DesktopCursor.h"

#include "DesktopInput.h"

namespace vistrel {

DesktopCursor::DesktopCursor() = default;
DesktopCursor::~DesktopCursor() = default;

void DesktopCursor::MoveCursor(LPoint screen) {
  if (!input_) input_ = std::make_unique<DesktopInput>();
  input_->MoveCursor(screen);
}

}  // namespace vistrel
