// The sets of pictures the toolbar picture generator draws, each a list of named drawings.
#pragma once

#include <cmath>

#include "PictureKit.h"

namespace pictures {

// The toolbar buttons (one per button id of the layout format), the button frame's strokes, the
// row icons with their fold signs and lock badge, and the tips panel's and live view's buttons.
void addButtonPictures(Pictures& out);
// The key-stroke buttons: "kIcon_" + the key-stroke id in lower case.
void addKeyStrokePictures(Pictures& out);
// The setting editors of the settings window: "sIcon_" + the setting.
void addEditorPictures(Pictures& out);
// The magnifier's zoom cursor and the scrolling overlay's fake cursor and arrows.
void addOverlayPictures(Pictures& out);

}  // namespace pictures
