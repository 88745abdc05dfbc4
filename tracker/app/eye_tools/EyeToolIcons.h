// The Eye Tools buttons' pictures: 31 images (the tools idle, armed and mid-way, the click
// methods on and off, help, home, settings, minimise, the panel moves, play and pause, the zoom
// lock), each drawn by code at the nine icon sizes, their resource numbers, and the choice of
// the icon size that fits a button. The pictures are drawn once, when the main dialog starts,
// and picked by image index and size afterwards.
//
// Threads: user-interface thread only (the pictures are QPixmaps).
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <array>
#include <cstdint>
#include <map>

#include "EyeToolImage.h"

namespace vistrel {

// The icon sizes in pixels, largest first.
inline constexpr std::array<int, 9> kEyeToolIconSizes = {128, 96, 80, 72, 64, 48, 32, 24, 16};

// The resource number of an image at an icon size: the size's base (323 for 128 pixels, 354,
// 385, 416, 447, 478, 509, 540, 571 for 16) plus the image's offset. -1 for an index outside
// 0 .. 30 or a size not in kEyeToolIconSizes.
int EyeToolIconResourceId(int imageIndex, int sizePix);

// The icon size for a button of the client size: s = 0.8 x the smaller side, truncated; the
// largest size of 128 .. 24 that is not above s, else 16.
int EyeToolIconSizeFor(int clientWidthPix, int clientHeightPix);

// Draws one picture at the size (a square, transparent outside the drawing). A null pixmap for
// an index outside 0 .. 30 or a size of 0 or less.
QPixmap DrawEyeToolIcon(int imageIndex, int sizePix);

// The cursor over the help text in help mode: a page of text with its top-left corner as the hot
// spot.
QCursor HelpTextCursor();

// All 279 pictures (31 images in nine sizes), drawn once and kept by resource number: the
// main dialog's `buttonImages`.
class EyeToolIcons {
 public:
  EyeToolIcons();

  // The picture of the image at the size, or a null icon for an unknown index or size.
  QIcon Icon(int imageIndex, int sizePix) const;
  std::size_t size() const { return byResourceId_.size(); }

 private:
  std::map<int, QIcon> byResourceId_;
};

}  // namespace vistrel
