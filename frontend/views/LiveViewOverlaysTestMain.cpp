// The entry point of the live view overlays' tests: pictures, labels and scenes need a
// QApplication (on Qt's offscreen platform) before the first test.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  // The overlays need no display; test discovery runs the program without the test's setting.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
