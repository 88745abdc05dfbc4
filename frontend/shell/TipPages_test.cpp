// The help language folder taken from the locale: a locale that is not a language never leads
// out of the help folder.
#include "TipPages.h"

#include <gtest/gtest.h>

#include <QDir>

namespace ravix {
namespace {

TEST(TipPagesTest, ALocaleThatIsNoLanguageNamesNoHelpFolder) {
  ASSERT_TRUE(QDir(helpFolder()).exists()) << "the build draws the help folder beside the program";
  // ".." and "." are folders of every folder; "/x" would be a root path.
  for (const char* locale : {"..", "../", ".", "./x", "/x", "", "1x"}) {
    EXPECT_EQ(findDocFolder(QString::fromLatin1(locale)), QString()) << '"' << locale << '"';
  }
}

}  // namespace
}  // namespace ravix
