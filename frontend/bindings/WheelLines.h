// The wheel's step in the person's programs: how many lines one notch (120 wheel units) scrolls.
// Button scrolling turns its lines into wheel units with it, and gaze scrolling its speeds in
// lines a second, so both move the lines they say whatever the system's step.
#pragma once

namespace ravix {

// One notch of the wheel, in the wheel units the hook library turns.
constexpr int kWheelUnitsPerNotch = 120;
// The lines a notch when the system gives none (or nonsense): Qt's and X's usual step.
constexpr int kDefaultWheelLines = 3;

// The system's lines a notch as Qt reads it, kDefaultWheelLines when not above 0. GUI thread
// (needs the GUI application; kDefaultWheelLines without one).
int wheelLinesPerNotch();

}  // namespace ravix
