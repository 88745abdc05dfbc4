// What a person sees of one kind of colour on the screen: where its largest patch lies (a small
// target, a mark the front end draws) and how many pixels of it a part of the screen holds.
// Each call takes a new picture of the screen. One thread at a time per display connection.
#pragma once

#include <optional>

#include "ColourPatches.h"

// Xlib's display, declared as Xlib does, so that this header brings none of Xlib's macros.
typedef struct _XDisplay Display;

namespace eyesim::journey {

using driver::ColourKind;
using driver::ColourPatch;

// The largest patch of `kind` (pixels joined by their sides) within `area` of the screen; nothing
// when the area holds none or the screen cannot be read.
std::optional<ColourPatch> largestPatch(Display* display, const driver::PixelRect& area,
                                        const ColourKind& kind);

// How many pixels within `area` of the screen are of `kind`; -1 when the screen cannot be read.
int countPixels(Display* display, const driver::PixelRect& area, const ColourKind& kind);

}  // namespace eyesim::journey
