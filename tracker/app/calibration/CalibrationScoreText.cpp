// Score texts of the calibration score dialog and the log.
#include "CalibrationScoreText.h"

#include <charconv>

namespace vistrel {
namespace {

// std::to_chars ignores the locale. With fixed format and precision 1, 12.34 becomes "12.3" and 4
// becomes "4.0".
std::string OneDecimal(double mm) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, mm, std::chars_format::fixed, 1);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string ScoreText(const EyeScores& scores) {
  if (scores.left && scores.right) {
    // The four spaces after the comma are part of the dialog's text.
    return "L: " + OneDecimal(scores.leftMm) + ",    R: " + OneDecimal(scores.rightMm);
  }
  if (scores.left) return "L: " + OneDecimal(scores.leftMm);
  if (scores.right) return "R: " + OneDecimal(scores.rightMm);
  return {};
}

std::string NewScoreText(const EyeScores& scores) {
  // With neither eye marked, the right score is still shown, unlike ScoreText(), which returns an
  // empty string.
  if (!scores.left && !scores.right) return "R: " + OneDecimal(scores.rightMm);
  return ScoreText(scores);
}

std::string LogScoreText(const EyeScores& scores) {
  std::string text;
  if (scores.left) text += "left " + OneDecimal(scores.leftMm) + " mm";
  // The separator is added only when both parts are present.
  if (scores.left && scores.right) text += ", ";
  if (scores.right) text += "right " + OneDecimal(scores.rightMm) + " mm";
  return text.empty() ? "none" : text;
}

}  // namespace vistrel
