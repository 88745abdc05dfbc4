// The Windows-1252 codec: every byte survives a round trip through UTF-8, and text that
// Windows-1252 cannot hold is refused or replaced.
#include "Cp1252.h"

#include <gtest/gtest.h>

namespace vistrel {
namespace {

TEST(Cp1252Test, EveryByteSurvivesARoundTrip) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  const std::string utf8 = Cp1252ToUtf8(all);
  EXPECT_EQ(Utf8ToCp1252(utf8), all);
  EXPECT_EQ(Cp1252ToUtf8("\x80\x9F\xA9\xFF"), "\xE2\x82\xAC\xC5\xB8\xC2\xA9\xC3\xBF");
}

TEST(Cp1252Test, TextOutsideWindows1252IsRefusedOrReplaced) {
  struct Case {
    const char* utf8;
    const char* lossy;
  };
  const Case cases[] = {
      {"\xE4\xB8\xAD", "?"},        // a character with no byte
      {"a\xC3", "a?"},              // cut sequence
      {"\xC0\xAF", "??"},           // over-long form
      {"\xED\xA0\x80", "???"},      // surrogate
      {"\xF0\x9F\x98\x80x", "?x"},  // outside the basic plane
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Utf8ToCp1252(c.utf8)) << c.lossy;
    EXPECT_EQ(Utf8ToCp1252Lossy(c.utf8), c.lossy);
  }
}

}  // namespace
}  // namespace vistrel
