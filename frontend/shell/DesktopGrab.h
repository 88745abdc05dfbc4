// The picture of a part of the desktop, as the zoom click magnifies it.
#pragma once

#include <QPixmap>
#include <QRect>
#include <memory>

namespace ravix {

// The desktop's pixels over `area` (global desktop pixels), taken from the screen that holds
// the area's centre (or the nearest screen). Pixels of `area` outside that screen are black.
// Null when there is no screen or the area is empty. GUI thread.
//
// The screen is grabbed whole and the area cut out of it: whether the window system hands back
// the one screen or the whole desktop for it is read from the picture's size, so a screen that
// does not start at (0, 0) gives its own pixels either way.
std::unique_ptr<QPixmap> grabDesktopArea(const QRect& area);

}  // namespace ravix
