// Calibration target layouts.
#include "TargetLayout.h"

namespace sondrel2 {
namespace {

// Distance of the outermost targets from each screen edge, in percent.
constexpr float kMarginPercent = 10.0f;

std::vector<SondrelCalibrationTarget> grid(int columns, int rows) {
  std::vector<SondrelCalibrationTarget> targets;
  float spanPercent = 100.0f - 2 * kMarginPercent;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Columns spread evenly over 10 to 90 %: with 3 columns x is 10, 50, 90; with 4 it is 10,
      // 36.67, 63.33, 90. Rows work the same for y.
      float x = kMarginPercent + spanPercent * column / (columns - 1);
      float y = kMarginPercent + spanPercent * row / (rows - 1);
      // The id is the target's index in the vector, so ids run from 0 row by row.
      targets.push_back({static_cast<int>(targets.size()), x, y});
    }
  }
  return targets;
}

}  // namespace

std::optional<std::vector<SondrelCalibrationTarget>> targetLayout(int kind) {
  switch (kind) {
    case Sondrel_CALIBRATION_5_TARGETS:
      // A fixed layout: top-left, top-right, centre, bottom-left, bottom-right, ids in that order.
      return std::vector<SondrelCalibrationTarget>{{0, 10.0f, 10.0f},
                                                   {1, 90.0f, 10.0f},
                                                   {2, 50.0f, 50.0f},
                                                   {3, 10.0f, 90.0f},
                                                   {4, 90.0f, 90.0f}};
    case Sondrel_CALIBRATION_9_TARGETS:
      return grid(3, 3);
    case Sondrel_CALIBRATION_16_TARGETS:
      return grid(4, 4);
  }
  return std::nullopt;
}

}  // namespace sondrel2
