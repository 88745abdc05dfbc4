// The targets a calibration run still lacks: the eye with fewer gaps decides.
#include "CalibrationGaps.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

// Only the ids are compared, not the rest of each target.
std::vector<int> idsOf(const std::vector<SondrelCalibrationTarget>& targets) {
  std::vector<int> ids;
  for (const auto& target : targets) ids.push_back(target.id);
  return ids;
}

TEST(CalibrationGaps, TheEyeWithFewerGapsDecidesWhatIsStillMissing) {
  constexpr int ok = Sondrel_TARGET_DONE, noLeft = Sondrel_TARGET_LEFT_EYE_MISSING,
                noRight = Sondrel_TARGET_RIGHT_EYE_MISSING, noEye = Sondrel_TARGET_NO_EYE;
  struct Case {
    const char* name;
    std::vector<int> statuses;  // of targets 1, 2, 3, ...
    std::vector<int> missing;
  } cases[] = {
      {"all done", {ok, ok, ok, ok, ok}, {}},
      {"left gone at 3 and 7, right at 7", {ok, ok, noLeft, ok, ok, ok, noEye}, {7}},
      {"left gone at 3, right at 5", {ok, ok, noLeft, ok, noRight}, {3}},
      {"right gaps only: the left eye has all", {noRight, noRight, ok}, {}},
      {"equal gaps: the left eye's", {noLeft, noRight}, {1}},
  };
  for (const Case& c : cases) {
    std::vector<TargetStatus> run;
    for (std::size_t i = 0; i < c.statuses.size(); ++i) {
      // Target ids run from 1 and the other two fields are 50 for every target, so only the status
      // differs between targets.
      run.push_back({{static_cast<int>(i + 1), 50, 50}, c.statuses[i]});
    }
    // "left at 3 and 7, right at 7": NO_EYE at 7 is a gap for both eyes, so the left eye has 2
    // gaps and the right eye 1, and the right eye's {7} is what is missing. With one gap each, the
    // left eye's gaps are taken.
    EXPECT_EQ(idsOf(targetsStillMissing(run)), c.missing) << c.name;
  }
}

}  // namespace
}  // namespace ravix
