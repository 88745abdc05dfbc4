// The field of view and pixel density of the video hardware configuration.
#include "VideoHardwareGeometry.h"

#include "ImageResolution.h"

namespace vistrel {
namespace {

// Pixel pitches in cm, picked by SensorPixelPitchCm.
constexpr double kSmallPixelPitchCm = 0.00022;
constexpr double kPixelPitchCm = 0.000375;

// An axis whose field of view is 0 (not typed and not computed) gets density 0 instead of dividing
// by zero.
double Density(std::int32_t pixels, double fovMm) { return fovMm > 0.0 ? pixels / fovMm : 0.0; }

}  // namespace

double SensorPixelPitchCm(DeviceKind kind) {
  return kind == kDeviceSumix || kind == kDeviceLibrary ? kSmallPixelPitchCm : kPixelPitchCm;
}

VideoHardwareGeometry ComputeVideoHardwareGeometry(const VideoHardwareChoiceInputs& in) {
  VideoHardwareGeometry out;
  if (!in.hardwareChosen) return out;
  // Only the density uses the binned pixel count; the field of view below uses the full sensor.
  // For example, Sumix 2592 at binning 2 gives 1296 / 148.2624 = 8.7413 pix/mm.
  const std::int32_t divisor = in.binned ? BinningDivisor(in.binning) : 1;
  const std::int32_t densityWidthPix = in.widthPix / divisor;
  const std::int32_t densityHeightPix = in.heightPix / divisor;

  // Typed values are set first so they remain when the lens or distance is 0; a computed field of
  // view overwrites them.
  if (in.manualFovXCm > 0.0) out.fovXMm = in.manualFovXCm * 10.0;
  if (in.manualFovYCm > 0.0) out.fovYMm = in.manualFovYCm * 10.0;
  if (!in.manualOverride) {
    out.lensCm = in.lensCm;
    out.distanceCm = in.kind == kDeviceTestImage ? kTestImageDistanceCm : in.distanceCm;
    if (out.lensCm > 0.0 && out.distanceCm > 0.0) {
      // Converts to millimetres per sensor pixel. For example, 55 cm x 0.000375 x 10 / 1.6 =
      // 0.12890625, times 640 gives 82.5 mm.
      const double scale = out.distanceCm * SensorPixelPitchCm(in.kind) * 10.0 / out.lensCm;
      out.fovXMm = in.widthPix * scale;
      out.fovYMm = in.heightPix * scale;
    }
  }
  out.densityXPixPerMm = Density(densityWidthPix, out.fovXMm);
  out.densityYPixPerMm = Density(densityHeightPix, out.fovYMm);
  return out;
}

}  // namespace vistrel
