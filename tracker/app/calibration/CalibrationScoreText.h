// The score texts of the calibration score dialog and the log: the new calibration's score for the
// eyes it calibrated and the score of the calibration in force for the eyes it holds, in
// millimetres to one decimal ("L: 12.3,    R: 4.0"), written in the C locale whatever the user's
// locale is.
#pragma once

#include <string>

namespace vistrel {

struct EyeScores {
  double leftMm = 0.0;
  double rightMm = 0.0;
  bool left = false;   // the left score counts (eye calibrated, or calibration valid)
  bool right = false;  // the same for the right
};

// Both eyes: "L: a,    R: b"; only left: "L: a"; only right: "R: b"; neither: "".
std::string ScoreText(const EyeScores& scores);

// The new score's text: the right form when neither eye is named (the dialog's rule).
std::string NewScoreText(const EyeScores& scores);

// The scores as the log says them: "left 1.2 mm, right 3.4 mm" (the eyes that count only;
// "none" for neither).
std::string LogScoreText(const EyeScores& scores);

}  // namespace vistrel
