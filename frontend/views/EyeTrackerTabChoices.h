// The option lists of the settings window's Eye Tracker tab and how a stored value picks its
// option: eyes to process, cursor movement (the gaze-filter mode), the stability of each mode,
// gain, field of view, exposure and the two bandwidths. Pure rules;
// Hub::addEyeTrackerTabEditors reads the profile and builds the editors from them.
#pragma once

#include <QString>
#include <QStringList>

#include "OptionChoice.h"

namespace ravix {

// "Left Eye", "Right Eye", "Left Eye and/or Right Eye", "Left and Right Eyes"; the stored text's
// option, the third for any other text. Default the third.
OptionChoice eyesToProcessChoice(const QString& stored);

// The modes; the stored mode's position, or -1 as the current index when the mode is not in the
// list (the caller then writes the default mode and starts there). The default index is
// `defaultMode` when it lies inside the list, else 0.
OptionChoice cursorMovementChoice(const QString& stored, const QStringList& modes, int defaultMode);

// "0", "5" ... "100": the stored value rounded down to a multiple of 5 (toward 0); the default's
// option when that is not in the list.
OptionChoice stabilityChoice(int stored, int defaultValue);

// "Auto", "0", "2" ... "100": an even value's option, an odd value's option below it; "Auto" for
// a value outside 0 .. 100. Default "Auto".
OptionChoice gainChoice(int stored);

// "1" ... "last" (with "Auto" in front when `withAuto`): the stored value's option, the first
// option when none; the default is `defaultValue`'s option (the first when none).
OptionChoice countChoice(int last, bool withAuto, int stored, int defaultValue);

}  // namespace ravix
