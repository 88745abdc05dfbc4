// The up-down rule of the settings pages, in plain double arithmetic.
#include "StepSpinValue.h"

#include <cmath>

namespace vistrel {

// Zero would divide by zero; 1 makes the grid whole numbers.
double StepSpinValue(double value, double min, double max, double step, double resolution,
                     int delta) {
  if (resolution == 0.0) resolution = 1.0;
  double gridSteps = std::trunc(value / resolution);
  const double stepSteps = std::trunc(step / resolution);
  // Inverted: delta -1 raises value 2 by step 1 to 3.
  const double direction = delta < 0 ? 1.0 : (delta > 0 ? -1.0 : 0.0);
  gridSteps += direction * stepSteps;
  double result = gridSteps * resolution;
  if (result == value) {
    gridSteps += direction * stepSteps;
    result = gridSteps * resolution;
  }
  // Limits are applied after snapping, so an off-grid min such as 0.05 is returned unchanged.
  if (result < min) result = min;
  if (result > max) result = max;
  return result;
}

}  // namespace vistrel
