// The option lists of the settings window's Eye Tracker tab and how a stored value picks its
// option: eyes to process, cursor movement (the gaze-filter mode), the stability of each mode,
// gain, field of view, exposure and the two bandwidths. Pure rules;
// Hub::addEyeTrackerTabEditors reads the profile and builds the editors from them.
//
// The same rules as the other tabs (CalibrationTabChoices): indices inside their lists, a value
// that matches nothing starts on the default option, the default option is the caller's default
// value's (the table of defaults') when the list holds it, else the fixed one named below.
#pragma once

#include <QString>
#include <QStringList>

#include "SettingsWindowChoices.h"

namespace ravix {

// "Left Eye", "Right Eye", "Left Eye and/or Right Eye", "Left and Right Eyes", by exact text;
// fixed default the third.
EditorChoice eyesToProcessChoice(const QString& stored, const QString& defaultValue);

// Whether `stored` names one of `modes`; when not, the caller writes the default mode first.
bool isGazeFilterMode(const QString& stored, const QStringList& modes);
// The modes (not empty), starting on the stored one; default `defaultMode` (else the first).
EditorChoice cursorMovementChoice(const QString& stored, const QStringList& modes,
                                  int defaultMode);

// "0", "5" ... "100": the stored value rounded down to a multiple of 5 (toward 0); default the
// default value's option, else "0".
EditorChoice stabilityChoice(int stored, int defaultValue);

// "Auto", "0", "2" ... "100": an even value's option, an odd value's option below it; a value
// outside 0 .. 100 matches nothing. Fixed default "Auto".
EditorChoice gainChoice(int stored, int defaultValue);

// "1" ... "last" (with "Auto" in front when `withAuto`), by number. The default is
// `defaultValue`'s option, else the first.
EditorChoice countChoice(int last, bool withAuto, int stored, int defaultValue);

}  // namespace ravix
