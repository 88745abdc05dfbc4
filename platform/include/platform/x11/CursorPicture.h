// The picture of the mouse cursor the X server shows now (XFixes): what a person sees of the
// cursor, for a program that must tell one cursor from another (a help cursor from the arrow).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class X11Display;

struct CursorPicture {
  // The cursor's name where the program that set it gave one (a cursor theme's "help", say);
  // empty when it has none.
  std::string name;
  int widthPix = 0;
  int heightPix = 0;
  int hotXPix = 0;
  int hotYPix = 0;
  // ARGB, row by row.
  std::vector<std::uint32_t> pixels;

  // Two cursors look alike: the same picture with the same hot spot (names aside).
  bool looksLike(const CursorPicture& other) const {
    return widthPix == other.widthPix && heightPix == other.heightPix && hotXPix == other.hotXPix &&
           hotYPix == other.hotYPix && pixels == other.pixels;
  }
};

// The cursor shown now; nothing when the display is closed or has no XFixes.
std::optional<CursorPicture> currentCursorPicture(X11Display& display);

}  // namespace platform
