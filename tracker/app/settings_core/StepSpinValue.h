// The up-down rule of the settings pages: how one press of an arrow beside a numeric value text
// moves the value on its grid and within its limits.
#pragma once

namespace vistrel {

// One step of a numeric setting shown as text beside an up-down control. delta is the control's
// proposed change: negative for the arrow that increases the value, positive for the one that
// decreases it, 0 for none. The value is first snapped to the resolution grid toward zero
// (a resolution of 0 counts as 1), then moved by the step (itself truncated to whole grid
// units), once more when that left the value unchanged, and clamped to [min, max].
//
// The arithmetic is IEEE double throughout and both quotients are truncated toward zero, so a
// value whose quotient falls just below a whole number snaps one grid step lower: from 0.3 with
// step and resolution 0.1 the increasing arrow gives 0.30000000000000004 and the decreasing
// arrow from 0.6 gives 0.4. Callers keep the result as their member and convert it to their
// field's unit by truncation; the next press starts from the member.
double StepSpinValue(double value, double min, double max, double step, double resolution,
                     int delta);

}  // namespace vistrel
