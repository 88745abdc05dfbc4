// The tracker's frame result record: one frame's eye features, gaze points and found flags with
// the frame's pixels. It has exactly the layout of the exchange library's ImageDataEx (184 bytes
// on x86_64), so the target error dialog copies it whole and the calibration-data file and the
// image exchange read it field by field.
#pragma once

#include <SondrelAPI/ImageData.h>

#include <cstddef>

namespace vistrel {

using FrameResultRecord = ImageDataEx;

static_assert(sizeof(FrameResultRecord) == 184);
static_assert(offsetof(FrameResultRecord, Time) == 0);
static_assert(offsetof(FrameResultRecord, Left) == 8);
static_assert(offsetof(FrameResultRecord, Right) == 80);
static_assert(offsetof(FrameResultRecord, Right) + offsetof(EyeImageData, Found) == 144);
static_assert(offsetof(FrameResultRecord, Pixels) == 152);
static_assert(offsetof(FrameResultRecord, Width) == 160);
static_assert(offsetof(FrameResultRecord, Height) == 164);
static_assert(offsetof(FrameResultRecord, GazePoint) == 168);
static_assert(offsetof(FrameResultRecord, Found) == 176);

}  // namespace vistrel
