// The calibration driver's measurements of a calibration in use: the simulated user looks at
// points between the targets of a calibration screen and the driver reads where the cursor rests,
// or looks from one point to another far away and the driver reads when the cursor gets there.
#pragma once

#include <optional>
#include <string>

namespace vistrel::journeys {

// The distances between the cursor and the gaze at the points between the targets, in degrees.
struct BetweenTargets {
  double meanDeg = 0.0;
  double medianDeg = 0.0;
  double worstDeg = 0.0;
};

// As the driver (eyesim-calibration-driver --measure-between) measured it; nothing when it gave
// none or did not end within 120 s. `report` receives what the driver printed, or why nothing.
std::optional<BetweenTargets> measureBetween(std::string* report);
// The mean alone.
std::optional<double> measureBetweenTargets(std::string* report);

// The slowest time, in milliseconds while the simulated camera filmed, from a look of the
// simulated user at a point far from the one before until the cursor first stood within a degree
// of it, over `looks` looks (eyesim-calibration-driver --reach); nothing when the cursor never
// reached one of them within 5 s or the driver did not end within a minute and a half plus 6 s a
// look. `report` as above.
std::optional<double> measureSlowestReach(int looks, std::string* report);

}  // namespace vistrel::journeys
