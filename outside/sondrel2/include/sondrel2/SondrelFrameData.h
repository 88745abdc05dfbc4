// The frame record of the device library: one camera frame with the device's own eye-tracking
// results, filled by SondrelDevice_GetFrame and read by the tracker (device kind 6) and the front
// end's device thread. 464 bytes, little-endian. On this 64-bit build the pixel pointer is 8
// bytes at offset 0 and width and height follow at 8 and 12; everything from 16 on keeps its
// place.
#pragma once

#include <cstddef>
#include <cstdint>

// The results for one eye; coordinates are pixels of the frame's image (when the record carries
// no image, pixels of the sensor), gaze is percent of the screen.
struct SondrelEyeData {
  std::uint8_t found;   // 1 when the pupil and both glints were found
  std::uint8_t status;  // SondrelEyeStatus
  std::uint8_t reserved0[2];
  float pupilDiameterPix;
  float pupilXPix;
  float pupilYPix;
  float glint1XPix;  // the glint further left in the image
  float glint1YPix;
  float glint2XPix;
  float glint2YPix;
  float gazeXPercent;  // this eye's own gaze point; 0 when the eye has none
  float gazeYPercent;
  std::uint8_t reserved1[64];
};
static_assert(sizeof(SondrelEyeData) == 104);

// Values of SondrelEyeData::status.
enum SondrelEyeStatus : std::uint8_t {
  Sondrel_EYE_NOT_SEARCHED = 0,  // eye processing is off or this eye is not used
  Sondrel_EYE_NOT_FOUND = 1,     // searched, not found (out of view, glints missing)
  Sondrel_EYE_TRACKED = 2,       // pupil and both glints found
  Sondrel_EYE_CLOSED = 3,        // the lid covers the pupil
};

struct SondrelFrameData {
  // Grey image, one byte a pixel, rows of width bytes, top row first; null when the device sends
  // no image (scale factor 0). Owned by the library: valid until the same thread's next
  // SondrelDevice_GetFrame call for the same device.
  std::uint8_t* pixels;
  std::int32_t widthPix;
  std::int32_t heightPix;
  double timestampMs;        // capture time on the suite's monotonic millisecond clock
  std::int32_t gain;         // camera gain in use, 0 to 100
  std::int32_t frameNumber;  // counted by the device, rising
  std::int32_t roiXPix;      // region of interest on the sensor
  std::int32_t roiYPix;
  std::int32_t roiWidthPix;
  std::int32_t roiHeightPix;
  float scaleFactor;  // sensor pixels per image pixel; 0 when the record carries no image
  std::uint8_t reserved0[44];
  SondrelEyeData leftEye;  // the user's left eye
  SondrelEyeData rightEye;
  std::uint8_t gazeValid;  // 1 when gazeXPercent/gazeYPercent hold a gaze point
  std::uint8_t reserved1[3];
  float gazeXPercent;  // percent of the output area (the screen)
  float gazeYPercent;
  std::uint8_t reserved2[72];
  float focus;                     // sharpness at the eyes, 0 to 100; 0 without eyes
  float distanceCm;                // eyes to camera; 0 without eyes
  std::uint32_t bandwidthPercent;  // bus bandwidth in use
  std::uint8_t reserved3[32];
  double eyeDistancePix;   // between the two pupils, in image pixels
  double eyeRadiusLeftMm;  // the eye radii the device searches with
  double eyeRadiusRightMm;
  std::uint8_t reserved4[8];
};
static_assert(sizeof(SondrelFrameData) == 464);
static_assert(offsetof(SondrelFrameData, pixels) == 0);
static_assert(offsetof(SondrelFrameData, widthPix) == 8);
static_assert(offsetof(SondrelFrameData, heightPix) == 12);
static_assert(offsetof(SondrelFrameData, timestampMs) == 16);
static_assert(offsetof(SondrelFrameData, gain) == 24);
static_assert(offsetof(SondrelFrameData, frameNumber) == 28);
static_assert(offsetof(SondrelFrameData, roiXPix) == 32);
static_assert(offsetof(SondrelFrameData, roiYPix) == 36);
static_assert(offsetof(SondrelFrameData, roiWidthPix) == 40);
static_assert(offsetof(SondrelFrameData, roiHeightPix) == 44);
static_assert(offsetof(SondrelFrameData, scaleFactor) == 48);
static_assert(offsetof(SondrelFrameData, leftEye) == 96);
static_assert(offsetof(SondrelFrameData, leftEye.status) == 97);
static_assert(offsetof(SondrelFrameData, leftEye.pupilDiameterPix) == 100);
static_assert(offsetof(SondrelFrameData, leftEye.pupilXPix) == 104);
static_assert(offsetof(SondrelFrameData, leftEye.pupilYPix) == 108);
static_assert(offsetof(SondrelFrameData, leftEye.glint1XPix) == 112);
static_assert(offsetof(SondrelFrameData, leftEye.glint1YPix) == 116);
static_assert(offsetof(SondrelFrameData, leftEye.glint2XPix) == 120);
static_assert(offsetof(SondrelFrameData, leftEye.glint2YPix) == 124);
static_assert(offsetof(SondrelFrameData, leftEye.gazeXPercent) == 128);
static_assert(offsetof(SondrelFrameData, leftEye.gazeYPercent) == 132);
static_assert(offsetof(SondrelFrameData, rightEye) == 200);
static_assert(offsetof(SondrelFrameData, rightEye.status) == 201);
static_assert(offsetof(SondrelFrameData, rightEye.pupilDiameterPix) == 204);
static_assert(offsetof(SondrelFrameData, rightEye.pupilXPix) == 208);
static_assert(offsetof(SondrelFrameData, rightEye.glint1XPix) == 216);
static_assert(offsetof(SondrelFrameData, rightEye.glint2YPix) == 228);
static_assert(offsetof(SondrelFrameData, rightEye.gazeXPercent) == 232);
static_assert(offsetof(SondrelFrameData, rightEye.gazeYPercent) == 236);
static_assert(offsetof(SondrelFrameData, gazeValid) == 304);
static_assert(offsetof(SondrelFrameData, gazeXPercent) == 308);
static_assert(offsetof(SondrelFrameData, gazeYPercent) == 312);
static_assert(offsetof(SondrelFrameData, focus) == 388);
static_assert(offsetof(SondrelFrameData, distanceCm) == 392);
static_assert(offsetof(SondrelFrameData, bandwidthPercent) == 396);
static_assert(offsetof(SondrelFrameData, eyeDistancePix) == 432);
static_assert(offsetof(SondrelFrameData, eyeRadiusLeftMm) == 440);
static_assert(offsetof(SondrelFrameData, eyeRadiusRightMm) == 448);
