// The version texts as the About box shows them.
#include "VersionStrings.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(VersionStringsTest, TrailingZerosAndDotsLeaveTheVersion) {
  struct Case {
    const char* raw;
    const char* shown;
  };
  // "7, 10, 0, 0" shows that a zero ending a number is stripped too. "6, 1, 0, 3" keeps its zeros
  // because it does not end in one.
  for (const Case c : {Case{"2, 5, 0, 0", "2.5"}, Case{"7, 10, 0, 0", "7.1"},
                       Case{"6, 1, 0, 3", "6.1.0.3"}, Case{"", ""}}) {
    EXPECT_EQ(FormatProductVersion(c.raw), c.shown) << c.raw;
  }
}

TEST(VersionStringsTest, EveryCopyrightMarkBecomesTheSign) {
  EXPECT_EQ(FormatLegalNotice("(C) 2009 (C) 2014"), "\u00A9 2009 \u00A9 2014");
  // The search is case-sensitive.
  EXPECT_EQ(FormatLegalNotice("(c) stays"), "(c) stays");
  EXPECT_EQ(GetVersionString("NoSuchItem"), "");
  // Depends on the compiled-in table having a non-empty "ProductVersion".
  EXPECT_FALSE(GetProductVersionString().empty());
}

}  // namespace
}  // namespace vistrel
