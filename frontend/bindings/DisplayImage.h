// The live image of a device frame: the grey frame as an RGB888 image, mirrored left to right
// (the person sees themself as in a mirror), either at the frame's full size or decimated to
// the live-view size. Pure, any thread.
#pragma once

#include <QImage>
#include <QString>

#include "LiveViewScale.h"
#include "sondrel2/SondrelFrameData.h"

namespace ravix {

struct DisplayImageResult {
  QImage image;  // null when the frame was dropped
  QString why;   // why it was dropped, for the log
};

// The frame's image at full size (decimate false) or at scale's size, each live pixel taking
// the frame pixel at floor(row x factor), floor(column x factor). A frame without pixels, without
// size, or smaller than the decimated picture would read is dropped, never read out of bounds.
DisplayImageResult displayImageOf(const SondrelFrameData& frame, bool decimate,
                                  const LiveViewScale& scale);

// The frame's eye data for a receiver on another thread: the whole record, without its pixels.
inline SondrelFrameData eyeDataOf(const SondrelFrameData& frame) {
  SondrelFrameData copy = frame;
  copy.pixels = nullptr;
  return copy;
}

}  // namespace ravix
