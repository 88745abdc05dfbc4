// How a stored value picks its option in the Calibration and Eye Tracker tabs' editors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalibrationTabChoices.h"
#include "EyeTrackerTabChoices.h"

namespace ravix {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

QString current(const OptionChoice& choice) { return choice.options.value(choice.currentIndex); }
QString byDefault(const OptionChoice& choice) { return choice.options.value(choice.defaultIndex); }

void expectInside(const OptionChoice& choice, const QString& what) {
  ASSERT_FALSE(choice.options.isEmpty()) << qPrintable(what);
  EXPECT_TRUE(choice.currentIndex >= 0 && choice.currentIndex < choice.options.size())
      << qPrintable(what) << " current " << choice.currentIndex;
  EXPECT_TRUE(choice.defaultIndex >= 0 && choice.defaultIndex < choice.options.size())
      << qPrintable(what) << " default " << choice.defaultIndex;
}

TEST(CalibrationTabChoices, CalibrationTypeByItsExactText) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {{"16 Point", "16 Point"}, {"9 Point", "9 Point"}, {"5 Point", "5 Point"},
               {"9 point", "5 Point"},   {"", "5 Point"},        {"12 Point", "5 Point"}};
  for (const auto& c : cases) {
    const OptionChoice choice = calibrationTypeChoice(c.stored);
    expectInside(choice, c.stored);
    EXPECT_EQ(current(choice), QString(c.shown)) << c.stored;
    EXPECT_EQ(byDefault(choice), "5 Point");
  }
}

TEST(CalibrationTabChoices, TargetTimeByTenthsWithinItsRange) {
  const struct {
    double stored;
    const char* shown;
  } cases[] = {
      {1.25, "1.3 s"}, {1.3, "1.3 s"}, {0.2, "0.2 s"}, {0.24, "0.2 s"}, {2.96, "3.0 s"},
      // The last option is shown for its own value.
      {3.0, "3.0 s"},
      // Outside the calibration screen's range: the default.
      {0.1, "1.3 s"}, {0.19, "1.3 s"}, {3.01, "1.3 s"}, {-1, "1.3 s"}, {kNaN, "1.3 s"},
  };
  for (const auto& c : cases) {
    const OptionChoice choice = targetTimeChoice(c.stored);
    expectInside(choice, QString::number(c.stored));
    EXPECT_EQ(current(choice), QString(c.shown)) << c.stored;
  }
  const OptionChoice choice = targetTimeChoice(1.3);
  EXPECT_EQ(choice.options.size(), 29);
  EXPECT_EQ(choice.options.first(), "0.2 s");
  EXPECT_EQ(choice.options.last(), "3.0 s");
  EXPECT_EQ(byDefault(choice), "1.3 s");
}

TEST(CalibrationTabChoices, DistanceWithinTwoAndAHalfCentimetres) {
  const struct {
    double stored;
    double eyeTracker;
    const char* shown;
    const char* byDefault;
  } cases[] = {
      {62, 70, "60 cm", "70 cm"},   {63, 60, "65 cm", "60 cm"},  {62.5, 60, "60 cm", "60 cm"},
      {22.5, 60, "25 cm", "60 cm"}, {202.5, 60, "200 cm", "60 cm"},
      // Nothing within reach: the first option.
      {300, 300, "25 cm", "25 cm"}, {kNaN, kNaN, "25 cm", "25 cm"},
  };
  for (const auto& c : cases) {
    const OptionChoice choice = calibrationDistanceChoice(c.stored, c.eyeTracker);
    expectInside(choice, QString::number(c.stored));
    EXPECT_EQ(choice.options.size(), 36);
    EXPECT_EQ(current(choice), QString(c.shown)) << c.stored;
    EXPECT_EQ(byDefault(choice), QString(c.byDefault)) << c.eyeTracker;
  }
}

TEST(CalibrationTabChoices, ScrollingNumbersAreMatchedByNumber) {
  const struct {
    const char* editor;
    OptionChoice choice;
    const char* shown;
  } cases[] = {
      {"amount Auto", scrollingAmountChoice("Auto"), "Auto"},
      {"amount auto", scrollingAmountChoice("auto"), "Auto"},
      {"amount 10", scrollingAmountChoice("10"), "10"},
      {"amount 10.0", scrollingAmountChoice("10.0"), "10"},
      {"amount 12", scrollingAmountChoice("12"), "Auto"},
      {"amount words", scrollingAmountChoice("many"), "Auto"},
      {"acceleration 1", scrollingAccelerationChoice(1), "1.0"},
      {"acceleration 0.5", scrollingAccelerationChoice(0.5), ".5"},
      {"acceleration 2", scrollingAccelerationChoice(2), "2.0"},
      {"acceleration 3", scrollingAccelerationChoice(3), ".5"},
      {"acceleration NaN", scrollingAccelerationChoice(kNaN), ".5"},
      {"dead zone 0.9", deadZoneSizeChoice(0.9), "0.9"},
      {"dead zone 1", deadZoneSizeChoice(1), "1.0"},
      {"dead zone 0.25", deadZoneSizeChoice(0.25), "0.4"},
  };
  for (const auto& c : cases) {
    expectInside(c.choice, c.editor);
    EXPECT_EQ(current(c.choice), QString(c.shown)) << c.editor;
  }
  EXPECT_EQ(byDefault(scrollingAmountChoice("10")), "Auto");
  EXPECT_EQ(byDefault(scrollingAccelerationChoice(2)), ".5");
  EXPECT_EQ(byDefault(deadZoneSizeChoice(1)), "0.4");
  EXPECT_EQ(booleanChoice(false).currentIndex, 0);
  EXPECT_EQ(booleanChoice(true).currentIndex, 1);
  EXPECT_EQ(byDefault(booleanChoice(false)), "true");
}

TEST(EyeTrackerTabChoices, EyesToProcessByItsText) {
  const struct {
    const char* stored;
    int index;
  } cases[] = {{"Left Eye", 0},
               {"Right Eye", 1},
               {"Left Eye and/or Right Eye", 2},
               {"Left and Right Eyes", 3},
               {"Left And Right Eyes", 2},
               {"", 2}};
  for (const auto& c : cases) {
    const OptionChoice choice = eyesToProcessChoice(c.stored);
    expectInside(choice, c.stored);
    EXPECT_EQ(choice.currentIndex, c.index) << c.stored;
    EXPECT_EQ(choice.defaultIndex, 2);
  }
}

TEST(EyeTrackerTabChoices, CursorMovementTellsAModeThatIsNotInTheList) {
  const QStringList modes{"Smart", "Classic"};
  EXPECT_EQ(cursorMovementChoice("Classic", modes, 0).currentIndex, 1);
  EXPECT_EQ(cursorMovementChoice("Fancy", modes, 0).currentIndex, -1);
  EXPECT_EQ(cursorMovementChoice("Smart", modes, 1).defaultIndex, 1);
  EXPECT_EQ(cursorMovementChoice("Smart", modes, 7).defaultIndex, 0);
}

TEST(EyeTrackerTabChoices, NumbersPickTheirOptionOrAFallbackInsideTheList) {
  const struct {
    const char* editor;
    OptionChoice choice;
    const char* shown;
    const char* byDefault;
  } cases[] = {
      {"stability 67", stabilityChoice(67, 65), "65", "65"},
      {"stability 20", stabilityChoice(20, 20), "20", "20"},
      {"stability 100", stabilityChoice(100, 65), "100", "65"},
      {"stability 105", stabilityChoice(105, 65), "65", "65"},
      {"stability -3", stabilityChoice(-3, 65), "0", "65"},
      {"stability -7", stabilityChoice(-7, 20), "20", "20"},
      {"gain 25", gainChoice(25), "24", "Auto"},
      {"gain 24", gainChoice(24), "24", "Auto"},
      {"gain 1", gainChoice(1), "0", "Auto"},
      {"gain 100", gainChoice(100), "100", "Auto"},
      {"gain 101", gainChoice(101), "Auto", "Auto"},
      {"gain -1", gainChoice(-1), "Auto", "Auto"},
      {"height 50", countChoice(100, false, 50, 50), "50", "50"},
      {"height 0", countChoice(100, false, 0, 50), "1", "50"},
      {"height 101", countChoice(100, false, 101, 50), "1", "50"},
      {"exposure 8", countChoice(50, false, 8, 8), "8", "8"},
      {"exposure 51", countChoice(50, false, 51, 8), "1", "8"},
      {"tracking 40", countChoice(100, true, 40, 50), "40", "50"},
      {"tracking 0", countChoice(100, true, 0, 50), "Auto", "50"},
  };
  for (const auto& c : cases) {
    expectInside(c.choice, c.editor);
    EXPECT_EQ(current(c.choice), QString(c.shown)) << c.editor;
    EXPECT_EQ(byDefault(c.choice), QString(c.byDefault)) << c.editor;
  }
  EXPECT_EQ(stabilityChoice(0, 65).options.size(), 21);
  EXPECT_EQ(gainChoice(0).options.size(), 52);
  EXPECT_EQ(countChoice(100, true, 1, 50).options.size(), 101);
}

}  // namespace
}  // namespace ravix
