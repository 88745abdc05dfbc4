// The hook library's progress code that the toolbar, its buttons and its row icons all read: an
// event with an action and this progress starts a gesture (a dwell, closed eyes, a click key).
#pragma once

#include <QtGlobal>

namespace ravix {

inline constexpr qreal kProgressGestureStart = -100.0;

}  // namespace ravix
