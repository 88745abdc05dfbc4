// The calibration screen's own target, drawn in code when the program's target pictures are
// missing: a white disc with a black centre (a red disc after a failed target). The disc is
// round and centred, so the spin of a collection leaves its centre exactly where it is.
#pragma once

#include <QColor>
#include <QPixmap>

namespace ravix {

inline const QColor kTargetDiscColour(255, 255, 255);
inline const QColor kFailedTargetDiscColour(255, 0, 0);
inline const QColor kTargetCentreColour(0, 0, 0);
// The centre's diameter as a share of the disc's.
inline constexpr double kTargetCentreShare = 0.3;

// A square picture of `sizePix` pixels (at least 1): the disc fills it, the centre is black.
QPixmap drawnCalibrationTarget(int sizePix, bool failed);

}  // namespace ravix
