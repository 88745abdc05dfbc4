// The window kind of the tracker's overlays (the dwell animation, the zoom boxes, the feedback
// square and the magnifier): no frame, above every other window, never activated, and (all but
// the magnifier, which takes the user's clicks) click-through: mouse input passes to whatever
// lies below. A compositor shows them half transparent; without one their shape (the pixels they
// draw) keeps the rest of the screen visible.
#pragma once

class QWidget;

namespace vistrel {

enum class OverlayInput { kClickThrough, kTakesClicks };

// Makes a top-level widget such an overlay; call before it is first shown. translucent: half
// transparent where a compositor runs (the magnifier stays opaque).
void MakeOverlayWindow(QWidget& widget, bool translucent,
                       OverlayInput input = OverlayInput::kClickThrough);

}  // namespace vistrel
