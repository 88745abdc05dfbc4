// The window id by which other processes and the shared block know a Qt window of this system.
#pragma once

#include <cstdint>

class QWidget;

namespace platform {

// The X11 id of the top-level window that contains the widget (the widget's own window when
// it is top-level). Creates the native window when it does not exist yet. GUI thread only.
// 0 when the program does not run on X11 (for example on Qt's offscreen platform).
// A change of a top-level widget's window flags makes its X window anew; this is the id of the
// X window it has now (QWidget::winId() may still give the old one).
std::uint32_t windowIdOf(const QWidget& widget);

// The same without making a native window: 0 while the widget's top-level window has none.
std::uint32_t existingWindowIdOf(const QWidget& widget);

}  // namespace platform
