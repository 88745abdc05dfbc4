// Placing a grabbed window into the full frame: mirrored copies and the clearing of what the
// previous window left outside the current one.
#include "FrameWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vistrel {
namespace {

// A 6 x 4 frame as text, one row a line, '.' for 0 and the pixel's letter otherwise.
std::string Picture(const std::vector<std::uint8_t>& frame) {
  std::string text;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      const std::uint8_t p = frame[y * 6 + x];
      text.push_back(p == 0 ? '.' : static_cast<char>(p));
    }
    text.push_back('\n');
  }
  return text;
}

TEST(FrameWindowTest, AWindowIsCopiedToItsPlaceMirroredAsAsked) {
  // A 3 x 2 window, rows 4 bytes apart.
  const std::uint8_t window[] = {'a', 'b', 'c', 0, 'd', 'e', 'f', 0};
  struct Case {
    bool mirrorX;
    bool mirrorY;
    const char* picture;
  };
  const Case cases[] = {
      {false, false, "......\n.abc..\n.def..\n......\n"},
      {true, false, "......\n.cba..\n.fed..\n......\n"},
      {false, true, "......\n.def..\n.abc..\n......\n"},
      {true, true, "......\n.fed..\n.cba..\n......\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> frame(24, 0);
    CopyWindowIntoFrame(frame.data(), 6, PixelRect{1, 1, 3, 2}, window, 4, c.mirrorX, c.mirrorY);
    EXPECT_EQ(Picture(frame), c.picture) << c.mirrorX << c.mirrorY;
  }
}

TEST(FrameWindowTest, WhatThePreviousWindowLeftOutsideTheCurrentOneIsCleared) {
  struct Case {
    PixelRect previous;
    PixelRect current;
    bool columnsToo;
    const char* picture;
  };
  const Case cases[] = {
      // Full-width bands: rows only.
      {{0, 0, 6, 3}, {0, 1, 6, 3}, false, "......\nxxxxxx\nxxxxxx\nxxxxxx\n"},
      // Rectangles: the columns of shared rows too, nothing outside the previous window.
      {{0, 0, 4, 3}, {2, 1, 4, 3}, true, "....xx\n..xxxx\n..xxxx\nxxxxxx\n"},
      {{1, 1, 4, 2}, {2, 1, 2, 2}, true, "xxxxxx\nx.xx.x\nx.xx.x\nxxxxxx\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> frame(24, 'x');
    ClearOutsideWindow(frame.data(), 6, c.previous, c.current, c.columnsToo);
    EXPECT_EQ(Picture(frame), c.picture) << c.previous.leftPix << "," << c.previous.topPix;
  }
}

}  // namespace
}  // namespace vistrel
