// The main of every journey program: GoogleTest with a Qt core application, which the processes
// Ravix and its helpers run in need.
#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QCoreApplication application(argc, argv);
  return RUN_ALL_TESTS();
}
