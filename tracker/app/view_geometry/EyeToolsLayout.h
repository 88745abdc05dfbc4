// Where everything of the Eye Tools panel and of the compact view lies: the button grid (three
// rows of five to seven cells with a 1 mm gap), the live image and the user-distance bar, the
// help panel, and the window sizes of both views. Button sizes come from the toolbar options in
// millimetres and are turned into pixels with the display's conversion, rounded to the nearest
// pixel with halves away from zero. Computed when the main dialog starts and again when the
// toolbar options change.
//
// Threads: any (pure computation).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "PixRect.h"

namespace vistrel {

// One button of the panel: its resource id, its grid cell and its help key.
struct EyeToolButtonSpot {
  std::int32_t id;
  std::int32_t row;
  std::int32_t column;
  const char* helpKey;
};

// The 17 buttons: first the 16 in the order help mode looks them up (Left_Double_Click first,
// Move_Left_Right last), then Help, whose text help mode shows before the look-up.
inline constexpr int kEyeToolButtonCount = 17;
extern const std::array<EyeToolButtonSpot, kEyeToolButtonCount> kEyeToolButtonSpots;

// Millimetres to pixels along each axis of the display (Display_ToPixX and Display_ToPixY).
struct MmToPix {
  std::function<double(double)> x;
  std::function<double(double)> y;
};

struct EyeToolsLayout {
  std::int32_t buttonWidthPix = 0;  // bw
  std::int32_t buttonHeightPix = 0;
  std::int32_t gapXPix = 0;  // gx, 1 mm
  std::int32_t gapYPix = 0;
  std::int32_t barWidthPix = 0;  // w3, 3 mm

  PixRect toolsImage;  // tools view: the live image, right of the first two rows' buttons
  PixRect toolsBar;    // tools view: the user-distance bar
  PixRect compactImage;
  PixRect compactBar;
  PixRect helpGroup;  // the help panel's group box (help mode)
  PixRect helpText;   // its text

  std::int32_t compactWidthPix = 0;  // client sizes of the views
  std::int32_t compactHeightPix = 0;
  std::int32_t toolsWidthPix = 0;
  std::int32_t toolsHeightPix = 0;
  std::int32_t toolsHelpHeightPix = 0;  // tools view with the help panel

  // The cell of (row, column).
  PixRect Cell(std::int32_t row, std::int32_t column) const;
  // The cell of a button by its resource id; an empty rectangle for an unknown id.
  PixRect ButtonRect(std::int32_t id) const;
  // The width the help texts are wrapped to.
  std::int32_t HelpTextWidthPix() const { return helpText.width(); }
};

// The layout for buttons of the size in millimetres, with help texts as tall as
// helpTextHeightPix (the tallest text of the help section wrapped to HelpTextWidthPix, which
// does not depend on it).
EyeToolsLayout ComputeEyeToolsLayout(double buttonWidthMm, double buttonHeightMm,
                                     const MmToPix& toPix, std::int32_t helpTextHeightPix);

// Nearest integer, halves away from zero.
std::int32_t NearestPix(double value);

}  // namespace vistrel
