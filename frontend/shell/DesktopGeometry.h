// The Hub's screen geometry at start: which screen the profile's ScreenId keeps, and the
// rectangle of the whole desktop (every screen) that the magnifier covers. Pure; any thread.
#pragma once

#include <QList>
#include <QRect>

namespace ravix {

// The ScreenId the Hub keeps at start: -1 (the primary screen) when `stored` is greater than the
// number of screens, else `stored` unchanged. A value the Hub keeps that still names no screen
// is shown on the primary screen by every reader (screenIdGeometry), and stays in the profile
// for when that screen is there again.
int screenIdAtStart(int stored, int screenCount);

// The smallest rectangle holding every screen; empty without screens.
QRect virtualDesktopOf(const QList<QRect>& screens);

}  // namespace ravix
