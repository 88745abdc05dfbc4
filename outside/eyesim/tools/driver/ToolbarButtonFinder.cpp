// Finding a toolbar button on the screen by its strip and its hover frame.
#include "ToolbarButtonFinder.h"

#include <algorithm>
#include <cmath>

#include "ColourPatches.h"

namespace eyesim::driver {
namespace {

// How many cells the strip holds: those of the tab's longest row.
int cellCount(const ButtonQuery& query) { return std::max(query.buttonCount, query.longestRow); }

bool stripsAreColumns(ScreenEdge edge) {
  return edge == ScreenEdge::Left || edge == ScreenEdge::Right;
}

// The hover frame's green (RGB 46, 184, 75 as drawn), with room for blending at its edges.
bool isHoverGreen(std::uint32_t pixel) {
  const int r = static_cast<int>((pixel >> 16) & 0xFF);
  const int g = static_cast<int>((pixel >> 8) & 0xFF);
  const int b = static_cast<int>(pixel & 0xFF);
  return g >= 150 && g - r >= 90 && g - b >= 70;
}

// The marked button's red rim (RGB 209, 59, 47 as drawn), with room for blending at its edges.
bool isMarkRed(std::uint32_t pixel) {
  const int r = static_cast<int>((pixel >> 16) & 0xFF);
  const int g = static_cast<int>((pixel >> 8) & 0xFF);
  const int b = static_cast<int>(pixel & 0xFF);
  return r >= 150 && r - g >= 90 && r - b >= 90;
}

}  // namespace

PixelRect rowStrip(const ButtonQuery& query) {
  const int count = std::max(query.rowCount, 1);
  const PixelRect& bar = query.toolbar;
  if (stripsAreColumns(query.edge)) {
    const int width = bar.widthPix / count;
    return {bar.xPix + query.row * width, bar.yPix, width, bar.heightPix};
  }
  const int height = bar.heightPix / count;
  return {bar.xPix, bar.yPix + query.row * height, bar.widthPix, height};
}

TargetSpot firstGuess(const ButtonQuery& query) {
  const PixelRect strip = rowStrip(query);
  const double cells = cellCount(query) + 1.0;
  const double along = (query.button + 1.5) / cells;
  if (stripsAreColumns(query.edge)) {
    return {strip.xPix + strip.widthPix / 2.0, strip.yPix + along * strip.heightPix};
  }
  return {strip.xPix + along * strip.widthPix, strip.yPix + strip.heightPix / 2.0};
}

std::optional<PixelRect> findHoverFrame(const ScreenPicture& picture, const ButtonQuery& query,
                                        int minPixels) {
  const PixelRect strip = rowStrip(query);
  const int x0 = std::max(strip.xPix, 0);
  const int y0 = std::max(strip.yPix, 0);
  const int x1 = std::min(strip.xPix + strip.widthPix, picture.widthPix);
  const int y1 = std::min(strip.yPix + strip.heightPix, picture.heightPix);
  int count = 0;
  int left = x1, top = y1, right = x0 - 1, bottom = y0 - 1;
  for (int y = y0; y < y1; ++y) {
    const std::uint32_t* line =
        picture.pixels + static_cast<std::ptrdiff_t>(y) * picture.strideWords;
    for (int x = x0; x < x1; ++x) {
      if (!isHoverGreen(line[x])) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (count < minPixels) return std::nullopt;
  return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

std::optional<PixelRect> findMarkFrame(const ScreenPicture& picture, const ButtonQuery& query,
                                       int minPixels) {
  const PixelRect strip = rowStrip(query);
  const auto rim = largestPatchIn(picture, strip, isMarkRed);
  if (!rim || rim->pixels < minPixels) return std::nullopt;
  // A rim goes round a button, which fills its strip across; a red detail of an icon does not.
  const bool columns = stripsAreColumns(query.edge);
  const int across = columns ? rim->box.widthPix : rim->box.heightPix;
  if (2 * across < (columns ? strip.widthPix : strip.heightPix)) return std::nullopt;
  return rim->box;
}

std::optional<TargetSpot> buttonCentreFrom(const PixelRect& hoverFrame, const ButtonQuery& query) {
  const PixelRect strip = rowStrip(query);
  const bool columns = stripsAreColumns(query.edge);
  const int count = query.buttonCount;
  const int cells = cellCount(query);
  const double frameLength = columns ? hoverFrame.heightPix : hoverFrame.widthPix;
  const double frameStart = columns ? hoverFrame.yPix : hoverFrame.xPix;
  const double stripStart = columns ? strip.yPix : strip.xPix;
  const double stripLength = columns ? strip.heightPix : strip.widthPix;
  const double stripEnd = stripStart + stripLength;
  if (count < 1 || frameLength < 1.0) return std::nullopt;
  // Blending at the frame's edges and rounding of the cells: a few pixels either way.
  constexpr double kSlackPix = 3.0;

  // The frame starts where the topmost hovered button starts. For each button it could be, the
  // pitch follows from the longest row's cells packed against the strip's far end (a shorter row's
  // buttons stand in its first cells); the frame holds that button
  // alone, or it and the next when it is longer than one and a half pitches. Kept: the reading
  // whose row icon is no larger than a button and whose button is closest to one pitch.
  double pitch = 0.0;
  double side = 0.0;
  int hovered = -1;
  for (int i = 0; i < count; ++i) {
    const double p = (stripEnd - frameStart) / (cells - i);
    const bool two = frameLength > 1.5 * p && i + 1 < count;
    const double s = two ? frameLength - p : frameLength;
    const double icon = stripLength - cells * p;
    const bool fits = p <= s + kSlackPix && icon >= -kSlackPix && icon <= s + kSlackPix;
    if (fits && (hovered < 0 || std::abs(s - p) < std::abs(side - pitch))) {
      pitch = p;
      side = s;
      hovered = i;
    }
  }
  if (hovered < 0) return std::nullopt;

  // The wanted button's part that neither neighbour covers, kept on the strip.
  const double start = frameStart + (query.button - hovered) * pitch;
  const double overlap = std::max(side - pitch, 0.0);
  const double from = query.button > 0 ? start + overlap : start;
  const double to =
      std::min(query.button < count - 1 ? start + std::min(pitch, side) : start + side, stripEnd);
  const double along = (from + to) / 2.0;
  const double across = columns ? hoverFrame.xPix + hoverFrame.widthPix / 2.0
                                : hoverFrame.yPix + hoverFrame.heightPix / 2.0;
  if (columns) return TargetSpot{across, along};
  return TargetSpot{along, across};
}

}  // namespace eyesim::driver
