// Where the device library puts its calibration targets: a regular grid in percent of the
// screen, kept 10 % from the edges, numbered from 0 row by row from the top left; the 5-target
// layout is the four corners and the centre.
#pragma once

#include <optional>
#include <vector>

#include "sondrel2/SondrelTypes.h"

namespace sondrel2 {

// The targets of a calibration kind (0, 1, 2 for 5, 9, 16); nullopt for any other kind.
std::optional<std::vector<SondrelCalibrationTarget>> targetLayout(int kind);

}  // namespace sondrel2
