// Finds a button of an open screen-edge toolbar in a picture of the screen, as a person finds
// it: the toolbar's window shows the tab's rows as strips side by side (for a left or right
// edge, columns from left to right; for a top or bottom edge, rows from top to bottom), each
// strip led by its row icon and followed by its buttons in layout order, each button in a cell of
// one pitch, the cells packed against the strip's far end. A row with fewer buttons than the
// tab's longest has its cells where that row's first cells are, and nothing after its last
// button. A button may be longer than its cell, so
// neighbours overlap (and the last one reaches beyond the strip): a gaze where two overlap hovers
// both. The driver first looks where the button would be if the row icon were as large as a button;
// the button (or the two) under the gaze then shows its green hover frame, which gives the buttons'
// size, the pitch and which button is hovered, and from them the middle of the part of the wanted
// button that no neighbour covers. A marked button (chosen, or switched on) shows its red rim
// over its hover frame, where the green would be: its rim serves as its frame. Pure; any thread.
#pragma once

#include <optional>

#include "TargetFinder.h"
#include "ToolbarLayout.h"

namespace eyesim::driver {

struct PixelRect {
  int xPix = 0;
  int yPix = 0;
  int widthPix = 0;
  int heightPix = 0;

  bool contains(double x, double y) const {
    return x >= xPix && y >= yPix && x < xPix + widthPix && y < yPix + heightPix;
  }
};

// What the driver knows of the wanted button: the toolbar's edge and window, how many rows the
// tab has, and the button's row, its place in the row, how many buttons that row has and how
// many the tab's longest row has (0: as many as this one).
struct ButtonQuery {
  ScreenEdge edge = ScreenEdge::Left;
  PixelRect toolbar;
  int rowCount = 1;
  int row = 0;
  int buttonCount = 1;
  int button = 0;
  int longestRow = 0;
};

// The strip of the toolbar that shows row `query.row`.
PixelRect rowStrip(const ButtonQuery& query);

// The first look: the centre of the button's cell when the strip is split into the row icon and
// the longest row's buttons in equal parts.
TargetSpot firstGuess(const ButtonQuery& query);

// The green hover frame in the button's strip: the bounding box of its pixels, or nothing when
// the strip holds fewer than `minPixels` of them.
std::optional<PixelRect> findHoverFrame(const ScreenPicture& picture, const ButtonQuery& query,
                                        int minPixels = 40);

// The red rim of a marked button in the button's strip: the bounding box of the largest patch of
// its pixels (the rim is one ring; the red details of icons are apart from it), or nothing when
// that patch has fewer than `minPixels` or spans less than half the strip across (a button fills
// it). A rim stands where a hover frame would, so it is read as one.
std::optional<PixelRect> findMarkFrame(const ScreenPicture& picture, const ButtonQuery& query,
                                       int minPixels = 40);

// The middle of the wanted button's uncovered part, from the hover frame seen in its strip: the
// frame starts where a button's cell starts, so the cells packed against the strip's far end
// give the pitch for each button it could be; the reading kept has a row icon no larger than a
// button and buttons no smaller than their cells (a frame longer than one and a half pitches
// holds two overlapping buttons). Nothing when no reading fits.
std::optional<TargetSpot> buttonCentreFrom(const PixelRect& hoverFrame, const ButtonQuery& query);

}  // namespace eyesim::driver
