// The tracker's frozen image: a camera image and its frame record kept still for inspection.
// The full-size image window fills it when its user freezes the live image (Space) or saves
// the live image, and shows it in its frozen view; the calibration screen's target error dialog
// opens that window on the image of a failed target. The window's host keeps it
// (MainDialogFullSizeImage), from one opening to the next.
//
// Threads: user-interface thread only.
#pragma once

#include <optional>

#include "FrameReport.h"
#include "sondrel2/Sondrel2.h"

namespace vistrel {

struct FrozenFrame {
  FrameImage image;     // 8-bit grey, rows top to bottom; empty until something is frozen
  FrameReport results;  // the frame record the image came with
  // The device library's frame record of that moment (its pixels are `image`'s); none when the
  // image was frozen without one.
  std::optional<SondrelFrameData> deviceFrame;
};

}  // namespace vistrel
