// The main of every journey program (Ravix's gaze journeys, the tracker's journeys): GoogleTest
// with a Qt core application, which the processes the journeys start and watch need; a failure is
// printed again at the very end (FailuresLast.h).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "FailuresLast.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  eyesim::journey::FailuresLast::install();
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
