// Patches of one kind of colour in a picture (see ColourPatches.h).
#include "ColourPatches.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace eyesim::driver {
namespace {

// `area` kept to the picture; empty when they do not meet.
PixelRect within(const ScreenPicture& picture, const PixelRect& area) {
  // Clips `area` to the picture by intersecting the two rectangles. For example, an area at x -10
  // with width 30 on a picture 100 wide gives left 0 and right 20, so the width is 20.
  const int left = std::max(area.xPix, 0);
  const int top = std::max(area.yPix, 0);
  const int right = std::min(area.xPix + area.widthPix, picture.widthPix);
  const int bottom = std::min(area.yPix + area.heightPix, picture.heightPix);
  // No overlap yields a value-initialised rect. largestPatchIn takes a zero width to mean there is
  // nothing to search.
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

std::uint32_t rgbAt(const ScreenPicture& picture, int x, int y) {
  // Pixels are stored row by row, `strideWords` words apart. The mask drops the top byte and
  // leaves the 0x00RRGGBB form that a ColourKind tests.
  return picture.pixels[static_cast<std::size_t>(y) * picture.strideWords + x] & 0xffffffu;
}

}  // namespace

std::optional<ColourPatch> largestPatchIn(const ScreenPicture& picture, const PixelRect& area,
                                          const ColourKind& kind) {
  const PixelRect box = within(picture, area);
  if (box.widthPix == 0) return std::nullopt;
  // Holds one flag per pixel of the clipped box, indexed relative to the box's corner. A pixel is
  // flagged when it is pushed, so it is counted in at most one patch and pushed at most once.
  std::vector<bool> seen(static_cast<std::size_t>(box.widthPix) * box.heightPix, false);
  const auto index = [&](int x, int y) {
    return static_cast<std::size_t>(y - box.yPix) * box.widthPix + (x - box.xPix);
  };
  std::optional<ColourPatch> largest;
  std::vector<std::pair<int, int>> todo;
  for (int y = box.yPix; y < box.yPix + box.heightPix; ++y) {
    for (int x = box.xPix; x < box.xPix + box.widthPix; ++x) {
      // Starts a fill only at a pixel of the kind that no earlier patch has reached.
      if (seen[index(x, y)] || !kind(rgbAt(picture, x, y))) continue;
      // One patch, filled from here.
      int left = x, top = y, right = x, bottom = y, pixels = 0;
      seen[index(x, y)] = true;
      // Reuses the stack's storage from patch to patch. An explicit stack keeps large patches from
      // deepening the call stack.
      todo.assign(1, {x, y});
      while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        ++pixels;
        left = std::min(left, px);
        right = std::max(right, px);
        top = std::min(top, py);
        bottom = std::max(bottom, py);
        // Joins pixels only by their four sides, so a patch that touches another only at a corner
        // stays separate.
        const std::pair<int, int> sides[] = {
            {px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
        for (const auto& [nx, ny] : sides) {
          // The bounds test comes first, so `seen` and the picture are read only inside the box.
          if (!box.contains(nx, ny) || seen[index(nx, ny)] || !kind(rgbAt(picture, nx, ny))) {
            continue;
          }
          seen[index(nx, ny)] = true;
          todo.emplace_back(nx, ny);
        }
      }
      // A patch must be strictly larger to win, so on a tie the first patch found in row order is
      // kept.
      if (!largest || pixels > largest->pixels) {
        // The bounds are inclusive, hence the +1. A patch spanning x 3 to 5 is 3 pixels wide.
        largest = ColourPatch{{left, top, right - left + 1, bottom - top + 1}, pixels};
      }
    }
  }
  return largest;
}

ColourKind colourNear(std::uint32_t centre, int tolerance) {
  return [centre, tolerance](std::uint32_t rgb) {
    // The shifts 16, 8 and 0 pick out red, green and blue in turn.
    for (const int shift : {16, 8, 0}) {
      const int channel = int(rgb >> shift & 0xff);
      // The bound is inclusive: with centre channel 128 and tolerance 10, channel 138 passes and
      // 139 fails.
      if (std::abs(channel - int(centre >> shift & 0xff)) > tolerance) return false;
    }
    return true;
  };
}

ColourKind colourBetween(std::uint32_t low, std::uint32_t high) {
  return [low, high](std::uint32_t rgb) {
    for (const int shift : {16, 8, 0}) {
      const int channel = int(rgb >> shift & 0xff);
      // Both ends are inclusive. If a channel of `low` is above that of `high`, no colour passes.
      if (channel < int(low >> shift & 0xff) || channel > int(high >> shift & 0xff)) return false;
    }
    return true;
  };
}

}  // namespace eyesim::driver
