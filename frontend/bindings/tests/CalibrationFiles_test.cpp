// Deleting a profile's calibration: the profile's calibration files go, the common folder's copy
// of the same calibration goes with them, another calibration there stays, and nothing else in
// either folder is touched; a link is removed without touching what it names.
#include "CalibrationFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Sondrel2Thread.h"

namespace ravix {
namespace {

// Each test gets a fresh temporary folder, where the profile folder Ravix/Anna lies inside the
// common folder Ravix.
class CalibrationFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.isValid());
    ASSERT_TRUE(QDir().mkpath(profile()));
    ASSERT_TRUE(QDir().mkpath(common()));
  }
  QString profile() const { return root_.filePath("Ravix/Anna"); }
  QString common() const { return root_.filePath("Ravix"); }
  static QString calibrationIn(const QString& folder) {
    return folder + "/" + QLatin1String(kCalibrationFileName);
  }
  // A failed ASSERT here only returns from this helper, and the test goes on.
  static void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
  }
  // QFileInfo::exists follows links, so a dangling link reads as missing; isSymLink makes a
  // leftover link count as present.
  static bool exists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
  }

  QTemporaryDir root_;
};

// The profile holds two calibration files and the common folder holds one with the same bytes as
// the profile's; all three go, while a settings file in a subfolder and a text file stay.
TEST_F(CalibrationFilesTest, TheProfilesFilesAndTheCommonCopyOfThemGo) {
  write(calibrationIn(profile()), "calibration A");
  write(profile() + "/older.cal", "calibration B");
  write(calibrationIn(common()), "calibration A");
  ASSERT_TRUE(QDir().mkpath(profile() + "/Morvane"));
  write(profile() + "/Morvane/Ravix.ini", "[Toolbar]\nenabled=true\n");
  write(profile() + "/notes.txt", "kept");

  const CalibrationRemoval removal = removeProfileCalibration(profile(), common());

  EXPECT_TRUE(removal.failed.isEmpty());
  EXPECT_TRUE(removal.sharedCopyRemoved);
  EXPECT_FALSE(removal.sharedOtherKept);
  EXPECT_EQ(removal.removed.size(), 3);
  for (const QString& gone :
       {calibrationIn(profile()), profile() + "/older.cal", calibrationIn(common())}) {
    EXPECT_FALSE(exists(gone)) << qPrintable(gone);
  }
  for (const QString& kept : {profile() + "/Morvane/Ravix.ini", profile() + "/notes.txt"}) {
    EXPECT_TRUE(exists(kept)) << qPrintable(kept);
  }
}

// The common file's bytes differ from the profile's, so it is kept, and sharedOtherKept reports
// that.
TEST_F(CalibrationFilesTest, AnotherCalibrationInTheCommonFolderStays) {
  write(calibrationIn(profile()), "calibration A");
  write(calibrationIn(common()), "calibration of another profile");

  const CalibrationRemoval removal = removeProfileCalibration(profile(), common());

  EXPECT_FALSE(exists(calibrationIn(profile())));
  EXPECT_TRUE(exists(calibrationIn(common())));
  EXPECT_FALSE(removal.sharedCopyRemoved);
  EXPECT_TRUE(removal.sharedOtherKept);
}

// linked.cal names an existing file outside both folders, and dangling.cal names a file that is
// never made; both links go, and the outside file keeps its bytes.
TEST_F(CalibrationFilesTest, ALinkIsRemovedAndWhatItNamesStays) {
  const QString outside = root_.filePath("outside.cal");
  write(outside, "somebody else's file");
  ASSERT_TRUE(QFile::link(outside, profile() + "/linked.cal"));
  ASSERT_TRUE(QFile::link(root_.filePath("gone.cal"), profile() + "/dangling.cal"));

  const CalibrationRemoval removal = removeProfileCalibration(profile(), common());

  EXPECT_TRUE(removal.failed.isEmpty());
  EXPECT_FALSE(exists(profile() + "/linked.cal"));
  EXPECT_FALSE(exists(profile() + "/dangling.cal"));
  QFile file(outside);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("somebody else's file"));
}

// With nothing in the profile, nothing is removed, and the common folder's calibration stays.
TEST_F(CalibrationFilesTest, AProfileWithoutCalibrationLosesNothing) {
  write(calibrationIn(common()), "calibration of another profile");
  const CalibrationRemoval removal = removeProfileCalibration(profile(), common());
  EXPECT_TRUE(removal.removed.isEmpty());
  EXPECT_TRUE(removal.failed.isEmpty());
  EXPECT_TRUE(exists(calibrationIn(common())));
}

}  // namespace
}  // namespace ravix
