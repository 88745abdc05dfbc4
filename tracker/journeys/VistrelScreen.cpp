// Finding Vistrel's buttons on the screen by their outlines, and naming the main view's.
#include "VistrelScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "ScreenGrab.h"

// Xlib last: its macros clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vistrel::journeys {
namespace {

constexpr int kMinButtonWidthPix = 24;
constexpr int kMinButtonHeightPix = 14;
constexpr int kMaxButtonHeightPix = 200;
// A button's outline is one colour, darker than the window around it and lighter than text (a
// grey, or the highlight's colour around the default button).
constexpr int kOutlineDarkest = 60;
constexpr int kOutlineLightest = 215;
// Two places line up when they differ by at most this.
constexpr int kAlignPix = 4;

int red(std::uint32_t c) { return (c >> 16) & 0xFF; }
int green(std::uint32_t c) { return (c >> 8) & 0xFF; }
int blue(std::uint32_t c) { return c & 0xFF; }

bool outlineColour(std::uint32_t c) {
  const int light = (red(c) * 3 + green(c) * 6 + blue(c)) / 10;
  return light >= kOutlineDarkest && light <= kOutlineLightest;
}

class Picture {
 public:
  explicit Picture(const ScreenPicture& p) : p_(p) {}
  bool inside(int x, int y) const {
    return x >= 0 && y >= 0 && x < p_.widthPix && y < p_.heightPix;
  }
  std::uint32_t at(int x, int y) const { return p_.pixels[y * p_.strideWords + x] & 0xFFFFFF; }
  // The share of pixels of the row from x0 to x1 (inclusive) that have colour c.
  double rowShare(int y, int x0, int x1, std::uint32_t c) const {
    int same = 0;
    for (int x = x0; x <= x1; ++x) same += at(x, y) == c;
    return double(same) / (x1 - x0 + 1);
  }
  // Whether one of the columns x - 2 .. x + 2 has colour c from y0 to y1 for the most part (a
  // rounded corner moves the outline by a pixel or two).
  bool sideAt(int x, int y0, int y1, std::uint32_t c) const {
    for (int dx = -2; dx <= 2; ++dx) {
      if (!inside(x + dx, y0) || !inside(x + dx, y1)) continue;
      int same = 0;
      for (int y = y0; y <= y1; ++y) same += at(x + dx, y) == c;
      if (same >= (y1 - y0 + 1) * 9 / 10) return true;
    }
    return false;
  }

 private:
  const ScreenPicture& p_;
};

bool overlaps(const PixelRect& a, const PixelRect& b) {
  return a.xPix < b.xPix + b.widthPix && b.xPix < a.xPix + a.widthPix &&
         a.yPix < b.yPix + b.heightPix && b.yPix < a.yPix + a.heightPix;
}

// The rectangle whose top outline is the run from x0 to x1 in row y, of colour c: the first row
// below with the same run whose sides join the two, and whose inside is not that colour.
std::optional<PixelRect> outlinedBelow(const Picture& picture, const PixelRect& area, int x0,
                                       int x1, int y, std::uint32_t c) {
  const int bottomLimit = std::min(area.yPix + area.heightPix - 1, y + kMaxButtonHeightPix);
  for (int y2 = y + kMinButtonHeightPix - 1; y2 <= bottomLimit; ++y2) {
    if (picture.rowShare(y2, x0, x1, c) < 0.95) continue;
    if (!picture.sideAt(x0 - 1, y + 3, y2 - 3, c) || !picture.sideAt(x1 + 1, y + 3, y2 - 3, c)) {
      return std::nullopt;
    }
    const int middle = (y + y2) / 2;
    if (picture.rowShare(middle, x0 + 3, x1 - 3, c) > 0.5) return std::nullopt;
    return PixelRect{x0 - 1, y, x1 - x0 + 3, y2 - y + 1};
  }
  return std::nullopt;
}

}  // namespace

std::string rectText(const PixelRect& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%dx%d+%d+%d", r.widthPix, r.heightPix, r.xPix, r.yPix);
  return text;
}

std::string rectsText(const std::vector<PixelRect>& rects) {
  std::string text;
  for (const PixelRect& r : rects) text += (text.empty() ? "" : ", ") + rectText(r);
  return text.empty() ? "none" : text;
}

std::vector<PixelRect> findButtons(const ScreenPicture& screen, const PixelRect& area) {
  const Picture picture(screen);
  std::vector<PixelRect> found;
  const int left = std::max(area.xPix, 1);
  const int top = std::max(area.yPix, 1);
  const int right = std::min(area.xPix + area.widthPix, screen.widthPix - 1) - 1;
  const int bottom = std::min(area.yPix + area.heightPix, screen.heightPix - 1) - 1;
  for (int y = top; y <= bottom; ++y) {
    int x = left;
    while (x <= right) {
      const std::uint32_t c = picture.at(x, y);
      int end = x;
      while (end + 1 <= right && picture.at(end + 1, y) == c) ++end;
      const int x0 = x;
      x = end + 1;
      // A top outline: long enough, of an outline's colour, with something else above it.
      if (!outlineColour(c) || end - x0 + 1 < kMinButtonWidthPix - 4) continue;
      if (picture.rowShare(y - 1, x0, end, c) > 0.5) continue;
      const PixelRect probe{x0, y, end - x0 + 1, 1};
      if (std::any_of(found.begin(), found.end(),
                      [&](const PixelRect& r) { return overlaps(r, probe); })) {
        continue;
      }
      const auto rect = outlinedBelow(picture, area, x0, end, y, c);
      if (rect && rect->xPix >= area.xPix &&
          rect->xPix + rect->widthPix <= area.xPix + area.widthPix) {
        found.push_back(*rect);
      }
    }
  }
  // Reading order: rows (buttons whose tops line up), then left to right.
  std::sort(found.begin(), found.end(), [](const PixelRect& a, const PixelRect& b) {
    if (std::abs(a.yPix - b.yPix) > kAlignPix) return a.yPix < b.yPix;
    return a.xPix < b.xPix;
  });
  return found;
}

std::vector<PixelRect> findButtonsOnScreen(eyesim::driver::ScreenWatcher& screen,
                                           const PixelRect& area) {
  const auto picture = screen.take();
  if (!picture) return {};
  return findButtons(*picture, area);
}

std::optional<MainViewButtons> mainViewButtons(const std::vector<PixelRect>& found,
                                               std::string* whyNot) {
  // The column: the buttons that share the rightmost left edge, top to bottom.
  int columnLeft = -1;
  for (const PixelRect& r : found) columnLeft = std::max(columnLeft, r.xPix);
  std::vector<PixelRect> column, rest;
  for (const PixelRect& r : found) {
    (std::abs(r.xPix - columnLeft) <= kAlignPix ? column : rest).push_back(r);
  }
  std::sort(column.begin(), column.end(),
            [](const PixelRect& a, const PixelRect& b) { return a.yPix < b.yPix; });
  // The pair below the image: two side by side, level with the column's last button.
  std::vector<PixelRect> pair;
  if (!column.empty()) {
    const PixelRect& last = column.back();
    for (const PixelRect& r : rest) {
      if (std::abs((r.yPix + r.heightPix) - (last.yPix + last.heightPix)) <= kAlignPix) {
        pair.push_back(r);
      }
    }
  }
  std::sort(pair.begin(), pair.end(),
            [](const PixelRect& a, const PixelRect& b) { return a.xPix < b.xPix; });
  if (column.size() != 4 || pair.size() != 2) {
    *whyNot = "wanted a column of four buttons and two side by side level with its last; saw " +
              rectsText(found);
    return std::nullopt;
  }
  return MainViewButtons{column[0], column[1], column[2], column[3], pair[0], pair[1]};
}

PixelRect eyeToolsCell(const PixelRect& panel, int row, int column) {
  const double pitchX = double(panel.widthPix) / kEyeToolsColumns;
  const double pitchY = double(panel.heightPix) / kEyeToolsRows;
  // The middle part of the cell's pitch: wholly inside the button whatever the gaps.
  const double insetX = pitchX / 10.0, insetY = pitchY / 10.0;
  return {static_cast<int>(panel.xPix + column * pitchX + insetX),
          static_cast<int>(panel.yPix + row * pitchY + insetY),
          static_cast<int>(pitchX - 2 * insetX), static_cast<int>(pitchY - 2 * insetY)};
}

PixelRect middleOf(const PixelRect& button) {
  return {button.xPix + button.widthPix / 4, button.yPix + button.heightPix / 4,
          button.widthPix / 2, button.heightPix / 2};
}

std::optional<TargetSpot> findUpdateTarget(eyesim::driver::ScreenWatcher& screen,
                                           const PixelRect& area, int minPixels) {
  constexpr std::uint32_t kOuterDisc = 0x787878;  // RGB 120, 120, 120
  const auto picture = screen.take();
  if (!picture) return std::nullopt;
  const ScreenPicture p = *picture;
  double sumX = 0.0, sumY = 0.0;
  int count = 0;
  for (int y = std::max(area.yPix, 0); y < std::min(area.yPix + area.heightPix, p.heightPix); ++y) {
    for (int x = std::max(area.xPix, 0); x < std::min(area.xPix + area.widthPix, p.widthPix); ++x) {
      if ((p.pixels[y * p.strideWords + x] & 0xFFFFFF) != kOuterDisc) continue;
      sumX += x;
      sumY += y;
      ++count;
    }
  }
  if (count < minPixels) return std::nullopt;
  return TargetSpot{sumX / count, sumY / count};
}

std::vector<std::uint32_t> pixelsOf(Display* display, const PixelRect& area) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), area.xPix, area.yPix,
                            static_cast<unsigned>(area.widthPix),
                            static_cast<unsigned>(area.heightPix), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(area.widthPix) * area.heightPix);
  for (int y = 0; y < area.heightPix; ++y) {
    for (int x = 0; x < area.widthPix; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return pixels;
}

int changedPixels(const std::vector<std::uint32_t>& before,
                  const std::vector<std::uint32_t>& after) {
  if (before.size() != after.size()) return static_cast<int>(std::max(before.size(), after.size()));
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const std::uint32_t a = before[i], b = after[i];
    const int difference =
        std::abs(red(a) - red(b)) + std::abs(green(a) - green(b)) + std::abs(blue(a) - blue(b));
    changed += difference > 24;
  }
  return changed;
}

}  // namespace vistrel::journeys
