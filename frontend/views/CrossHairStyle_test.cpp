// The cross-hair styles' cycle and their names in LiveView/cross_hair_style.
#include "CrossHairStyle.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace ravix {
namespace {

// Parens, Legacy and None form a loop; Cross and Box only lead into it.
TEST(CrossHairStyle, TheButtonStepsParensLegacyNoneAndCrossOrBoxToNone) {
  const std::pair<CrossHairStyle, CrossHairStyle> steps[] = {
      {CrossHairStyle::Parens, CrossHairStyle::Legacy},
      {CrossHairStyle::Legacy, CrossHairStyle::None},
      {CrossHairStyle::None, CrossHairStyle::Parens},
      {CrossHairStyle::Cross, CrossHairStyle::None},
      {CrossHairStyle::Box, CrossHairStyle::None},
  };
  // The failure message names the starting style.
  for (const auto& [from, to] : steps) {
    EXPECT_EQ(nextCrossHairStyle(from), to) << crossHairStyleName(from).toStdString();
  }
}

TEST(CrossHairStyle, StoredNamesAreReadInAnyCaseAndWrittenInLowerCase) {
  struct Case {
    const char* stored;
    CrossHairStyle style;
    const char* afterwards;  // the key's value after the read
  };
  // The afterwards column shows that valid names are left as stored, while "crosshair" and "" are
  // replaced by "Parens".
  const Case cases[] = {
      {"Parens", CrossHairStyle::Parens, "Parens"}, {"CROSS", CrossHairStyle::Cross, "CROSS"},
      {"legacy", CrossHairStyle::Legacy, "legacy"}, {"Box", CrossHairStyle::Box, "Box"},
      {"none", CrossHairStyle::None, "none"},       {"crosshair", CrossHairStyle::Parens, "Parens"},
      {"", CrossHairStyle::Parens, "Parens"},
  };
  // All cases share one file under a temporary folder, which is deleted when the test ends.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const Case& c : cases) {
    // Each case overwrites the same key before reading it.
    Settings settings(folder.filePath(QStringLiteral("profile.ini")));
    settings.setValue(kCrossHairStyleKey, QString::fromLatin1(c.stored));
    EXPECT_EQ(readCrossHairStyle(settings), c.style) << '"' << c.stored << '"';
    EXPECT_EQ(settings.value(kCrossHairStyleKey).toString(), QLatin1String(c.afterwards))
        << '"' << c.stored << '"';
  }

  // A separate file, so the key is really missing rather than empty.
  Settings settings(folder.filePath(QStringLiteral("fresh.ini")));
  EXPECT_EQ(readCrossHairStyle(settings), CrossHairStyle::Parens) << "a missing key";
  writeCrossHairStyle(settings, CrossHairStyle::Legacy);
  // Written in lower case even though the read fallback stores "Parens".
  EXPECT_EQ(settings.value(kCrossHairStyleKey).toString(), QStringLiteral("legacy"));
  EXPECT_EQ(readCrossHairStyle(settings), CrossHairStyle::Legacy) << "read back";
}

}  // namespace
}  // namespace ravix
