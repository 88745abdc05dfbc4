// Test support for the demos of tools/run (Ravix's and Vistrel's): what a demo printed of the
// cursor's accuracy, checked against the yardstick both judge by (tools/demo-yardstick), which is
// what a person who uses only their eyes needs.
#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>

namespace demo_checks {

// The cursor may stray this far from the gaze, in degrees, at the worst point between the
// calibration targets, and a click land this far from where the person looked.
inline constexpr double kMaxErrorDeg = 1.0;

// The demo's figures in `output`: the worst point between the targets within kMaxErrorDeg, and
// the demo's judgement by that same threshold, said in this screen's pixels (a degree's pixels,
// the mean between the targets over its degrees, times the threshold).
inline void expectTheAccuracyAPersonNeeds(const QString& output) {
  const auto worst =
      QRegularExpression(QStringLiteral("worst between targets [0-9.]+ px ([0-9.]+) deg"))
          .match(output);
  ASSERT_TRUE(worst.hasMatch()) << "the demo printed no accuracy between the targets";
  EXPECT_LT(worst.captured(1).toDouble(), kMaxErrorDeg)
      << "the cursor strayed from the gaze between the targets";
  const auto between =
      QRegularExpression(QStringLiteral("accuracy between targets ([0-9.]+) px ([0-9.]+) deg"))
          .match(output);
  ASSERT_TRUE(between.hasMatch()) << "the demo printed no mean between the targets";
  const double pixPerDeg = between.captured(1).toDouble() / between.captured(2).toDouble();
  const auto need =
      QRegularExpression(QStringLiteral("good enough for a person: .* needs it within ([0-9.]+) "
                                        "degree \\(about ([0-9]+) px here\\)"))
          .match(output);
  ASSERT_TRUE(need.hasMatch()) << "the demo did not judge the accuracy: " << output.toStdString();
  EXPECT_DOUBLE_EQ(need.captured(1).toDouble(), kMaxErrorDeg) << "the demo's threshold";
  EXPECT_NEAR(need.captured(2).toDouble(), kMaxErrorDeg * pixPerDeg, 1.0)
      << "the threshold in pixels is not what the demo judges by";
}

}  // namespace demo_checks
