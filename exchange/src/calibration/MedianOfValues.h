// The robust centre of one target's eye-vector samples: alternately trims the extremes in y and
// in x until one sample is left, so that stray samples (a blink, a glance away) do not pull
// the target's eye vector.
#pragma once

#include <vector>

#include "CalibrationGeometry.h"

// One or two samples: the first. More: keeps a window over the samples and, while it holds more
// than one, sorts it by y and drops n/4 from the low and n/2 - n/4 from the high end, then sorts
// it by x and drops n/4 from the high and n/2 - n/4 from the low end; returns the sample left.
// Reorders `samples` in place. No samples: (0, 0).
EyeVector medianOfValues(std::vector<EyeVector>& samples);
