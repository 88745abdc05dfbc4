// The image header that the exchange library hands between processes: the tracker's per-frame
// result (eye features, gaze, found flags) with a pointer to the frame's 8-bit grey pixels. The
// tracker's own frame result record has the same layout. Client programs read it byte for byte,
// so every offset is fixed (on x86_64 the pixel pointer takes 8 bytes at 152, and width and
// height follow it at 160 and 164).
#pragma once

#include <cstddef>
#include <cstdint>

#include "SondrelAPI/CalibrationTypes.h"

static_assert(sizeof(bool) == 1, "image records store their flags as one-byte booleans");

// A feature position in the camera image, in pixels.
struct EyeFeaturePoint {
  double x;
  double y;
};
static_assert(sizeof(EyeFeaturePoint) == 16);

// One eye of a frame. While the eye is not found, every field but Found keeps its last value.
struct EyeImageData {
  EyeFeaturePoint Pupil;   // pupil centre
  EyeFeaturePoint Glint1;  // first corneal glint
  EyeFeaturePoint Glint2;  // second corneal glint
  LPoint GazePoint;        // where this eye looks, screen pixels
  double PupilDiameter;    // twice the pupil radius, field-of-view units
  bool Found;              // the eye was found in this frame
  bool Calibrated;         // this eye's applied calibration was valid
  std::uint8_t padding66[6];
};
static_assert(sizeof(EyeImageData) == 72);
static_assert(offsetof(EyeImageData, Pupil) == 0);
static_assert(offsetof(EyeImageData, Glint1) == 16);
static_assert(offsetof(EyeImageData, Glint2) == 32);
static_assert(offsetof(EyeImageData, GazePoint) == 48);
static_assert(offsetof(EyeImageData, PupilDiameter) == 56);
static_assert(offsetof(EyeImageData, Found) == 64);
static_assert(offsetof(EyeImageData, Calibrated) == 65);

// The short header: the first 168 bytes of ImageDataEx.
struct ImageData {
  double Time;           // frame time, ms on the suite's monotonic clock
  EyeImageData Left;     // the left eye
  EyeImageData Right;    // the right eye
  std::uint8_t* Pixels;  // Width x Height bytes, row after row, one byte a pixel
  std::int32_t Width;
  std::int32_t Height;
};
static_assert(sizeof(ImageData) == 168);
static_assert(offsetof(ImageData, Time) == 0);
static_assert(offsetof(ImageData, Left) == 8);
static_assert(offsetof(ImageData, Right) == 80);
static_assert(offsetof(ImageData, Pixels) == 152);
static_assert(offsetof(ImageData, Width) == 160);
static_assert(offsetof(ImageData, Height) == 164);

// The full header: ImageData followed by the combined gaze point of both eyes (before it is
// averaged with the previous one) and whether the tracker was following the eyes.
struct ImageDataEx {
  double Time;
  EyeImageData Left;
  EyeImageData Right;
  std::uint8_t* Pixels;
  std::int32_t Width;
  std::int32_t Height;
  LPoint GazePoint;  // screen pixels
  bool Found;        // overall tracking state: eyes followed
  std::uint8_t padding177[7];
};
static_assert(sizeof(ImageDataEx) == 184);
static_assert(offsetof(ImageDataEx, Time) == offsetof(ImageData, Time));
static_assert(offsetof(ImageDataEx, Left) == offsetof(ImageData, Left));
static_assert(offsetof(ImageDataEx, Right) == offsetof(ImageData, Right));
static_assert(offsetof(ImageDataEx, Pixels) == offsetof(ImageData, Pixels));
static_assert(offsetof(ImageDataEx, Width) == offsetof(ImageData, Width));
static_assert(offsetof(ImageDataEx, Height) == offsetof(ImageData, Height));
static_assert(offsetof(ImageDataEx, GazePoint) == 168);
static_assert(offsetof(ImageDataEx, Found) == 176);
