// How a stored value picks its option in the Calibration and Eye Tracker tabs' editors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalibrationTabChoices.h"
#include "EyeTrackerTabChoices.h"

namespace ravix {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// QStringList::value returns an empty QString for an index outside the list, so a bad index fails
// as a text mismatch and does not crash.
QString current(const EditorChoice& choice) { return choice.options.value(choice.currentIndex); }
QString byDefault(const EditorChoice& choice) { return choice.options.value(choice.defaultIndex); }

// The ASSERT on an empty list returns only from this helper, so expectCases still runs its two
// text checks afterwards, and they fail against empty strings.
void expectInside(const EditorChoice& choice, const QString& what) {
  ASSERT_FALSE(choice.options.isEmpty()) << qPrintable(what);
  EXPECT_TRUE(choice.currentIndex >= 0 && choice.currentIndex < choice.options.size())
      << qPrintable(what) << " current " << choice.currentIndex;
  EXPECT_TRUE(choice.defaultIndex >= 0 && choice.defaultIndex < choice.options.size())
      << qPrintable(what) << " default " << choice.defaultIndex;
}

// One row: a label for failure messages, the built choice, and the option texts expected at its
// current and default indices.
struct Case {
  const char* editor;
  EditorChoice choice;
  const char* shown;
  const char* byDefault;
};

// Each row's indices are checked against the list first, then the current and default texts; the
// label goes with every failure.
void expectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    expectInside(c.choice, c.editor);
    EXPECT_EQ(current(c.choice), QString(c.shown)) << c.editor;
    EXPECT_EQ(byDefault(c.choice), QString(c.byDefault)) << c.editor;
  }
}

// Matching is by exact, case-sensitive text: "9 point" is not taken and starts on the default "16
// Point". An unknown type with an empty default lands on "5 Point" for both indices.
TEST(CalibrationTabChoices, CalibrationTypeByItsExactText) {
  expectCases({
      {"16 Point", calibrationTypeChoice("16 Point", "16 Point"), "16 Point", "16 Point"},
      {"9 Point", calibrationTypeChoice("9 Point", "16 Point"), "9 Point", "16 Point"},
      {"5 Point", calibrationTypeChoice("5 Point", "16 Point"), "5 Point", "16 Point"},
      {"9 point", calibrationTypeChoice("9 point", "16 Point"), "16 Point", "16 Point"},
      {"12 Point, no default", calibrationTypeChoice("12 Point", ""), "5 Point", "5 Point"},
  });
}

// The stored time is rounded to a tenth. For example, 1.25 becomes "1.3 s", 0.24 becomes "0.2 s"
// and 2.96 becomes "3.0 s". Anything below 0.2, anything above 3.0, and NaN fall to the default. A
// default that is not on the list (9) falls to "1.3 s" for both indices.
TEST(CalibrationTabChoices, TargetTimeByTenthsWithinItsRange) {
  expectCases({
      {"1.25", targetTimeChoice(1.25, 1.3), "1.3 s", "1.3 s"},
      {"0.2", targetTimeChoice(0.2, 1.3), "0.2 s", "1.3 s"},
      {"0.24", targetTimeChoice(0.24, 1.3), "0.2 s", "1.3 s"},
      {"2.96", targetTimeChoice(2.96, 1.3), "3.0 s", "1.3 s"},
      // The last option is shown for its own value, as the calibration screen uses it.
      {"3.0", targetTimeChoice(3.0, 1.3), "3.0 s", "1.3 s"},
      // Outside the calibration screen's range: the default.
      {"0.1", targetTimeChoice(0.1, 1.3), "1.3 s", "1.3 s"},
      {"0.19", targetTimeChoice(0.19, 1.3), "1.3 s", "1.3 s"},
      {"3.01", targetTimeChoice(3.01, 1.3), "1.3 s", "1.3 s"},
      {"NaN", targetTimeChoice(kNaN, 1.3), "1.3 s", "1.3 s"},
      {"default off the list", targetTimeChoice(7, 9), "1.3 s", "1.3 s"},
  });
  // 29 options follow from 0.2 to 3.0 in steps of 0.1: (3.0 − 0.2) / 0.1 + 1 = 29.
  const EditorChoice choice = targetTimeChoice(1.3, 1.3);
  EXPECT_EQ(choice.options.size(), 29);
  EXPECT_EQ(choice.options.first(), "0.2 s");
  EXPECT_EQ(choice.options.last(), "3.0 s");
}

// The nearest 5 cm option is taken if it lies within 2.5 cm: 62 gives 60 and 63 gives 65. The tie
// 62.5 goes down to 60. The tie 22.5 goes to 25, the first option, and 202.5 goes to 200, the
// last. 300 is out of reach, so the default 70 is used; with a default of 300 as well, both
// indices land on 25.
TEST(CalibrationTabChoices, DistanceWithinTwoAndAHalfCentimetres) {
  expectCases({
      {"62", calibrationDistanceChoice(62, 70), "60 cm", "70 cm"},
      {"63", calibrationDistanceChoice(63, 60), "65 cm", "60 cm"},
      {"62.5", calibrationDistanceChoice(62.5, 60), "60 cm", "60 cm"},
      {"22.5", calibrationDistanceChoice(22.5, 60), "25 cm", "60 cm"},
      {"202.5", calibrationDistanceChoice(202.5, 60), "200 cm", "60 cm"},
      // Nothing within reach: the default, which is the first option when it is out of reach
      // too.
      {"300 at 70", calibrationDistanceChoice(300, 70), "70 cm", "70 cm"},
      {"300 at 300", calibrationDistanceChoice(300, 300), "25 cm", "25 cm"},
      {"NaN", calibrationDistanceChoice(kNaN, kNaN), "25 cm", "25 cm"},
  });
  // 25 to 200 cm in steps of 5 gives (200 − 25) / 5 + 1 = 36 options.
  EXPECT_EQ(calibrationDistanceChoice(60, 60).options.size(), 36);
}

// The amount is matched as a number, so "10.0" shows "10", while "Auto" is matched in any case. 12
// and non-numeric text fall to the default. Acceleration 3 is not offered and falls to "1.0". NaN
// with a NaN default lands on ".5" for both indices.
TEST(CalibrationTabChoices, ScrollingNumbersAreMatchedByNumber) {
  expectCases({
      {"amount Auto", scrollingAmountChoice("Auto", "Auto"), "Auto", "Auto"},
      {"amount auto", scrollingAmountChoice("auto", "Auto"), "Auto", "Auto"},
      {"amount 10", scrollingAmountChoice("10", "Auto"), "10", "Auto"},
      {"amount 10.0", scrollingAmountChoice("10.0", "Auto"), "10", "Auto"},
      {"amount 12", scrollingAmountChoice("12", "Auto"), "Auto", "Auto"},
      {"amount words", scrollingAmountChoice("many", "Auto"), "Auto", "Auto"},
      {"acceleration 1", scrollingAccelerationChoice(1, 1), "1.0", "1.0"},
      {"acceleration 0.5", scrollingAccelerationChoice(0.5, 1), ".5", "1.0"},
      {"acceleration 2", scrollingAccelerationChoice(2, 1), "2.0", "1.0"},
      {"acceleration 3", scrollingAccelerationChoice(3, 1), "1.0", "1.0"},
      {"acceleration NaN, default NaN", scrollingAccelerationChoice(kNaN, kNaN), ".5", ".5"},
      {"dead zone 0.9", deadZoneSizeChoice(0.9, 0.25), "0.9", "0.25"},
      {"dead zone 1", deadZoneSizeChoice(1, 0.25), "1.0", "0.25"},
      // The overlay's size is shown, whether or not it is one of the fixed options.
      {"dead zone 0.25", deadZoneSizeChoice(0.25, 0.25), "0.25", "0.25"},
      {"dead zone 1.75 stored", deadZoneSizeChoice(1.75, 0.25), "1.75", "0.25"},
  });
}

// Text must match exactly. "Left And Right Eyes" differs only in case and still falls to the
// default. An empty default still yields "Left Eye and/or Right Eye".
TEST(EyeTrackerTabChoices, EyesToProcessByItsText) {
  const QString both = "Left Eye and/or Right Eye";
  expectCases({
      {"left", eyesToProcessChoice("Left Eye", both), "Left Eye", "Left Eye and/or Right Eye"},
      {"right", eyesToProcessChoice("Right Eye", both), "Right Eye", "Left Eye and/or Right Eye"},
      {"both", eyesToProcessChoice("Left and Right Eyes", both), "Left and Right Eyes",
       "Left Eye and/or Right Eye"},
      {"other case", eyesToProcessChoice("Left And Right Eyes", both), "Left Eye and/or Right Eye",
       "Left Eye and/or Right Eye"},
      {"no default", eyesToProcessChoice("", ""), "Left Eye and/or Right Eye",
       "Left Eye and/or Right Eye"},
  });
}

// The modes come from the caller. An unknown stored mode starts on the default mode, and a default
// index outside the list (7) becomes the first mode, "Smart".
TEST(EyeTrackerTabChoices, CursorMovementKnowsItsModes) {
  const QStringList modes{"Smart", "Classic"};
  EXPECT_TRUE(isGazeFilterMode("Classic", modes));
  EXPECT_FALSE(isGazeFilterMode("Fancy", modes));
  expectCases({
      {"Classic", cursorMovementChoice("Classic", modes, 0), "Classic", "Smart"},
      {"Fancy", cursorMovementChoice("Fancy", modes, 0), "Smart", "Smart"},
      {"default 1", cursorMovementChoice("Smart", modes, 1), "Smart", "Classic"},
      {"default 7", cursorMovementChoice("Smart", modes, 7), "Smart", "Smart"},
  });
}

// Stability snaps to steps of 5 within 2.5: 67 gives 65, -3 gives 0, and -7 and 105 fall to the
// default. Gain snaps to even numbers with ties going down (25 gives 24, 1 gives 0). Gain 101 with
// default -1 lands on "Auto". countChoice without Auto offers 1..limit, so 0 or 101 falls to the
// default, and an off-list default of 0 becomes "1". With Auto, 0 shows "Auto".
TEST(EyeTrackerTabChoices, NumbersPickTheirOptionOrTheDefaultInsideTheList) {
  expectCases({
      {"stability 67", stabilityChoice(67, 65), "65", "65"},
      {"stability 20", stabilityChoice(20, 20), "20", "20"},
      {"stability 100", stabilityChoice(100, 65), "100", "65"},
      {"stability 105", stabilityChoice(105, 65), "65", "65"},
      {"stability -3", stabilityChoice(-3, 65), "0", "65"},
      {"stability -7", stabilityChoice(-7, 20), "20", "20"},
      {"gain 25", gainChoice(25, 34), "24", "34"},
      {"gain 1", gainChoice(1, 34), "0", "34"},
      {"gain 100", gainChoice(100, 34), "100", "34"},
      {"gain 101", gainChoice(101, -1), "Auto", "Auto"},
      {"gain -1", gainChoice(-1, 34), "34", "34"},
      {"height 50", countChoice(100, false, 50, 20), "50", "20"},
      {"height 0", countChoice(100, false, 0, 20), "20", "20"},
      {"height 101", countChoice(100, false, 101, 0), "1", "1"},
      {"exposure 8", countChoice(50, false, 8, 8), "8", "8"},
      {"exposure 51", countChoice(50, false, 51, 8), "8", "8"},
      {"tracking 40", countChoice(100, true, 40, 50), "40", "50"},
      {"tracking 0", countChoice(100, true, 0, 0), "Auto", "Auto"},
  });
  // The counts are 0..100 in steps of 5 (21), "Auto" plus 0..100 in steps of 2 (1 + 51 = 52), and
  // "Auto" plus 1..100 (101).
  EXPECT_EQ(stabilityChoice(0, 65).options.size(), 21);
  EXPECT_EQ(gainChoice(0, 34).options.size(), 52);
  EXPECT_EQ(countChoice(100, true, 1, 50).options.size(), 101);
}

}  // namespace
}  // namespace ravix
