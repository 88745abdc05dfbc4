// Tests of the rules behind the score and update dialogs: the score texts, the odd circle
// diameters, the bias click that rewrites the user's calibration file and its share for the
// device library's calibration, and the Calibrate command's eye radii.
#include <gtest/gtest.h>

#include "CalibrationBias.h"
#include "CalibrationImageNames.h"
#include "CalibrationScoreText.h"
#include "EyeMeasurement.h"
#include "FakeCalibrationEngine.h"
#include "Sondrel2Binding.h"

namespace vistrel {
namespace {

TEST(CalibrationScoreTextTest, TextsNameTheEyesThatCountToOneDecimal) {
  struct Case {
    EyeScores scores;
    const char* previous;  // ScoreText
    const char* fresh;     // NewScoreText
  };
  const Case cases[] = {
      {{12.34, 4.0, true, true}, "L: 12.3,    R: 4.0", "L: 12.3,    R: 4.0"},
      {{7.25, 99.0, true, false}, "L: 7.2", "L: 7.2"},
      {{7.0, 3.06, false, true}, "R: 3.1", "R: 3.1"},
      {{7.0, 3.0, false, false}, "", "R: 3.0"},
      {{1000.0, 0.0, true, true}, "L: 1000.0,    R: 0.0", "L: 1000.0,    R: 0.0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScoreText(c.scores), c.previous) << c.previous;
    EXPECT_EQ(NewScoreText(c.scores), c.fresh) << c.fresh;
  }
}

TEST(CalibrationBiasTest, CircleDiametersAreOddOnA1280PixelScreen285MmWide) {
  const double pixPerMm = 1280.0 / 285.0;
  EXPECT_EQ(OddDiameterPix(30.0 * pixPerMm), 135);
  EXPECT_EQ(OddDiameterPix(6.0 * pixPerMm), 27);
  EXPECT_EQ(OddDiameterPix(1.0 * pixPerMm), 5);
}

TEST(CalibrationBiasTest, EveryClickAddsItsOffsetAndRewritesTheFileHoweverFarFromTheTarget) {
  test::FakeCalibrationEngine engine;
  test::RecordingDeviceFiles device;
  const UserCalibrations calibrations("/data", engine, device);
  const LPoint centre{640, 512};
  const std::filesystem::path file = "/data/Calibration_Ann.cal";

  ApplyBiasClick(engine, {652, 517}, centre, calibrations, "Ann");
  ApplyBiasClick(engine, {637, 510}, centre, calibrations, "Ann");
  // 400 pixels off, 89 mm on a 1280-pixel screen 285 mm wide: far beyond the target.
  ApplyBiasClick(engine, {640 + 400, 512}, centre, calibrations, "Ann");

  using Bias = std::pair<std::int32_t, std::int32_t>;
  EXPECT_EQ(engine.biases, (std::vector<Bias>{{12, 5}, {-3, -2}, {400, 0}}));
  EXPECT_EQ(engine.written, (std::vector<std::filesystem::path>{file, file, file}));
  EXPECT_TRUE(device.saved.empty()) << "a click moves the device's calibration, it saves none";
}

TEST(CalibrationImageNamesTest, OneCalibrationSharesOneTimeStampAndCountsItsImages) {
  int clockCalls = 0;
  CalibrationImageNames names([&] {
    ++clockCalls;
    std::tm at{};
    at.tm_year = 112;  // 2012
    at.tm_mon = 5;     // June
    at.tm_mday = 28;
    at.tm_hour = 21;
    at.tm_min = 19;
    at.tm_sec = 37 + clockCalls;  // a later call would give another stamp
    return at;
  });
  EXPECT_EQ(names.Next(1, true), "09_120628211938_000.tif");
  for (int i = 1; i < 4; ++i) names.Next(1, true);
  EXPECT_EQ(names.Next(1, true), "09_120628211938_004.tif");
  EXPECT_EQ(names.Next(0, false), "05_120628211938_005.mvi");
  EXPECT_EQ(names.Next(7, true), "16_120628211938_006.tif");
  EXPECT_EQ(clockCalls, 1);
}

TEST(DeviceEyeBiasTest, EachEyeWithAGazePointMovesByTheCentresOffsetInPercentOfTheScreen) {
  const LPoint centre{640, 512};
  const LPoint screen{1280, 1024};
  const std::optional<LPoint> none;
  const struct {
    const char* what;
    std::array<std::optional<LPoint>, 2> gaze;
    LPoint screen;
    std::vector<DeviceEyeBias> biases;
  } cases[] = {
      {"both eyes",
       {LPoint{704, 563}, LPoint{576, 512}},
       screen,
       {{0, -5.0f, -51.0f * 100.0f / 1024.0f}, {1, 5.0f, 0.0f}}},
      {"only the right eye", {none, LPoint{640, 410}}, screen, {{1, 0.0f, 102.0f * 100 / 1024.0f}}},
      {"no eye", {none, none}, screen, {}},
      {"a screen of no size", {LPoint{1, 1}, none}, LPoint{0, 1024}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DeviceEyeBiases(centre, c.gaze, c.screen), c.biases) << c.what;
  }
}

TEST(EyeRadiiTest, AMeasurementThatFailsGivesNoRadiiSoTheRadiiInUseStay) {
  Sondrel2Binding unbound;
  EXPECT_FALSE(MeasureEyeRadii(unbound, 60.0).has_value()) << "no device library";
  Sondrel2Binding binding;
  ASSERT_TRUE(binding.Bind(Sondrel2LibraryFile()));
  // No device was started: the library refuses the measurement, and its zeroed outputs must
  // never become radii.
  EXPECT_FALSE(MeasureEyeRadii(binding, 60.0).has_value());
}

}  // namespace
}  // namespace vistrel
