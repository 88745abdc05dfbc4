// Patches of one kind of colour in a picture of the screen: pixels of the kind joined by their
// sides. How a person picks out one thing of a colour (a small target, a button's rim) among
// others of it nearby. Pure; any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "TargetFinder.h"
#include "ToolbarButtonFinder.h"

namespace eyesim::driver {

// A kind of colour: true for the 0x00RRGGBB pixels that are of it.
using ColourKind = std::function<bool(std::uint32_t rgb)>;

// The colours within `tolerance` of 0x00RRGGBB `centre` in each of red, green and blue (what a
// picture's coding changes of a colour).
ColourKind colourNear(std::uint32_t centre, int tolerance);
// The colours whose red, green and blue each lie between those of 0x00RRGGBB `low` and `high`.
ColourKind colourBetween(std::uint32_t low, std::uint32_t high);

struct ColourPatch {
  PixelRect box;   // the patch's bounding box on the screen
  int pixels = 0;  // how many pixels it has
};

// The largest patch of `kind` within `area` of the picture; nothing when the area holds none.
std::optional<ColourPatch> largestPatchIn(const ScreenPicture& picture, const PixelRect& area,
                                          const ColourKind& kind);

}  // namespace eyesim::driver
