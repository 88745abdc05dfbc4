// The screen's picture saved as a PNG reads back with the colours and size the screen had, rows
// read at the X image's stride, and a file that cannot be written is said, never half written.
#include "ScreenPng.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdint>
#include <vector>

namespace eyesim::driver {
namespace {

TEST(ScreenPngTest, ThePictureReadsBackPixelForPixelWithRowsAtTheStride) {
  // 3 x 2 pixels in rows of 4 words: the fourth word of each row is padding the file must skip.
  const std::uint32_t padding = 0x00FF00FF;
  const std::vector<std::uint32_t> words = {0x00FF0000, 0x0000FF00, 0x000000FF, padding,
                                            0x00102030, 0x00FFFFFF, 0x00000000, padding};
  const ScreenPicture picture{words.data(), 3, 2, 4};
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = folder.filePath(QStringLiteral("screen.png")).toStdString();
  std::string whyNot;
  ASSERT_TRUE(SaveScreenPng(picture, path, &whyNot)) << whyNot;

  const QImage saved(QString::fromStdString(path));
  ASSERT_EQ(saved.size(), QSize(3, 2));
  EXPECT_FALSE(saved.hasAlphaChannel());
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(saved.pixel(x, y) & 0xFFFFFFu, words[y * 4 + x]) << "pixel " << x << ", " << y;
    }
  }
}

TEST(ScreenPngTest, AFileThatCannotBeWrittenIsSaidAndNothingIsLeft) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A file where the picture's folder should be.
  const QString notAFolder = folder.filePath(QStringLiteral("images"));
  QFile blocker(notAFolder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const std::uint32_t word = 0x00808080;
  std::string whyNot;
  const std::string path = (notAFolder + QStringLiteral("/screen.png")).toStdString();
  EXPECT_FALSE(SaveScreenPng(ScreenPicture{&word, 1, 1, 1}, path, &whyNot));
  EXPECT_NE(whyNot.find(path), std::string::npos) << whyNot;

  whyNot.clear();
  EXPECT_FALSE(SaveScreenPng(ScreenPicture{},
                             folder.filePath(QStringLiteral("empty.png")).toStdString(), &whyNot));
  EXPECT_FALSE(whyNot.empty());
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("empty.png"))));
}

}  // namespace
}  // namespace eyesim::driver
