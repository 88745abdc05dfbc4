// The files the front end names relative to itself are found in the program's folder, whatever
// the working directory is.
#include "ProgramFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ravix {
namespace {

// Runs the test from another folder, as a desktop launcher or the autostart entry starts the
// program; the working directory is put back afterwards.
class FromAnotherFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(elsewhere_.isValid());
    ASSERT_TRUE(QDir(elsewhere_.path()).mkpath(QStringLiteral("images")));
    ASSERT_EQ(chdir(qPrintable(elsewhere_.path())), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(qPrintable(home_)), 0); }

  const QString home_ = QDir::currentPath();
  QTemporaryDir elsewhere_;
};

TEST_F(FromAnotherFolder, NamesResolveAgainstTheProgramFolderNeverTheWorkingDirectory) {
  const QString folder = programFolder();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_EQ(QFileInfo(folder).canonicalFilePath(),
            QFileInfo(QStringLiteral(BIN_DIR)).canonicalFilePath());

  struct Case {
    const char* name;
    QString expected;
  };
  const Case cases[] = {
      {"./images/Icon_Help.png", folder + QStringLiteral("/images/Icon_Help.png")},
      {"images/plus.png", folder + QStringLiteral("/images/plus.png")},
      {"./xml/", folder + QStringLiteral("/xml")},
      {"lang", folder + QStringLiteral("/lang")},
      {"./doc/../sounds/dwellClick.wav", folder + QStringLiteral("/sounds/dwellClick.wav")},
      {"/usr/share/pixmaps/own.png", QStringLiteral("/usr/share/pixmaps/own.png")},
      {":/resources/splash.png", QStringLiteral(":/resources/splash.png")},
      {"", QString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(programFile(c.name), c.expected) << "name: \"" << c.name << "\"";
  }
}

}  // namespace
}  // namespace ravix
