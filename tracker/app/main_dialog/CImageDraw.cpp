// The camera image display: mirrored image, eye symbols, eye marks and the full-size window's
// extras.
#include "CImageDraw.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>

#include "CImageProc.h"
#include "ClassicLocale.h"
#include "EyeCodes.h"
#include "ImageControl.h"
#include "OptionCodes.h"

namespace vistrel {
namespace {

// Smallest diameter, in window pixels, that DrawEyeSymbols gives an eye symbol, however small the
// measured pupil is.
constexpr std::int32_t kMinSymbolSize = 10;
const QColor kSymbolBackground(120, 120, 120);

std::int32_t Nearest(double value) { return static_cast<std::int32_t>(std::round(value)); }

// Clamps value into lo..hi; when the range is empty (a window smaller than the symbol) the
// value is the middle of the window.
std::int32_t ClampOrCentre(std::int32_t value, std::int32_t lo, std::int32_t hi,
                           std::int32_t extent) {
  // An empty range happens when the window is narrower than two symbol sizes. For example, with
  // value 7, lo 15, hi 5 and extent 20, the result is 10.
  if (hi < lo) return extent / 2;
  return std::clamp(value, lo, hi);
}

// Width 0 makes Qt's cosmetic one-pixel pen. The colour goes through PenColour, so any colour
// outside the known set is drawn red.
QPen MarkPen(const QColor& colour) {
  QPen pen(CImageDraw::PenColour(colour));
  pen.setWidth(0);
  return pen;
}

// The channel of an eye: the first channel when its side is that eye's, else the second.
const EyeMark& ChannelOfSide(const FrameReport& results, EyeSide side) {
  // If the first channel is not on the asked side, the second is returned without checking its own
  // side.
  return results.channels[0].side == side ? results.channels[0] : results.channels[1];
}

bool LeftEyeInUse(std::int32_t eyes) {
  return eyes == kLeftEyeOnly || eyes == kEitherEye || eyes == kBothEyes;
}
bool RightEyeInUse(std::int32_t eyes) {
  return eyes == kRightEyeOnly || eyes == kEitherEye || eyes == kBothEyes;
}

}  // namespace

// The eye colours repeat the light cyan and orange values, so PenColour keeps them as they are.
const QColor CImageDraw::kMagenta(253, 79, 249);
const QColor CImageDraw::kBlue(0, 0, 255);
const QColor CImageDraw::kLightCyan(77, 247, 255);
const QColor CImageDraw::kGreen(0, 255, 0);
const QColor CImageDraw::kYellow(254, 235, 1);
const QColor CImageDraw::kOrange(254, 121, 1);
const QColor CImageDraw::kRed(255, 0, 0);
const QColor CImageDraw::kLeftEyeColour(77, 247, 255);
const QColor CImageDraw::kRightEyeColour(254, 121, 1);

CImageDraw::CImageDraw(std::size_t largestImageBytes) : largestImageBytes_(largestImageBytes) {}

// Matching uses rgb(), which leaves alpha out. Any colour other than these six, kRed included,
// comes back as kRed.
QColor CImageDraw::PenColour(const QColor& colour) {
  for (const QColor* known : {&kMagenta, &kBlue, &kLightCyan, &kGreen, &kYellow, &kOrange}) {
    if (colour.rgb() == known->rgb()) return *known;
  }
  return kRed;
}

// The x axis is mirrored and y is only scaled. For example, with a 640-pixel-wide image and a
// 320-wide area at x 0, pxPix 319 gives (640 - 1 - 319) * 320 / 640 = 160. An image with no size
// maps every point to the area's top-left.
QPoint CImageDraw::MapToWindow(const QRect& area, std::int32_t imageWidthPix,
                               std::int32_t imageHeightPix, double pxPix, double pyPix) {
  if (imageWidthPix <= 0 || imageHeightPix <= 0) return area.topLeft();
  return QPoint(area.x() + Nearest((imageWidthPix - 1 - pxPix) * area.width() / imageWidthPix),
                area.y() + Nearest(pyPix * area.height() / imageHeightPix));
}

// Turns every drawing switch back on; the main window's return to its main view calls this.
void CImageDraw::ResetOverlaySwitches() {
  drawImage_ = 1;
  overlay_ = 1;
  pupilGroup_ = 1;
  glintGroup_ = 1;
  pupilMarks_ = 1;
  glintMarks_ = 1;
}

// With no image to take from, this overload always draws the shown pixels through a copy into the
// canvas.
void CImageDraw::DrawCameraImage(const FrameImage& image, const FrameReport& results,
                                 const DisplayOptions& options, ImageControl& target,
                                 const QWidget& owner, bool allowDeviceScaling, const QRect& area) {
  DrawImage(image, nullptr, results, options, target, owner, allowDeviceScaling, area);
}

// The mutable image lets DrawImage move its shown pixels into the canvas when they fit it exactly.
void CImageDraw::DrawCameraImage(FrameImage& image, const FrameReport& results,
                                 const DisplayOptions& options, ImageControl& target,
                                 const QWidget& owner, bool allowDeviceScaling, const QRect& area) {
  DrawImage(image, &image, results, options, target, owner, allowDeviceScaling, area);
}

void CImageDraw::DrawImage(const FrameImage& image, FrameImage* taken, const FrameReport& results,
                           const DisplayOptions& options, ImageControl& target,
                           const QWidget& owner, bool allowDeviceScaling, const QRect& area) {
  // A hidden or minimised owner, or drawing turned off, also resets the camera's scale factor to 0
  // and leaves the canvas as it was.
  const bool shown = owner.isVisible() && !owner.isMinimized();
  if (!drawImage_ || !options.enableDisplay || !shown) {
    StopDeviceScaling();
    return;
  }
  // Display type 1 draws eye symbols instead of the picture. Any type other than 0 or 1 draws
  // nothing.
  if (options.imageDisplayType == 1) {
    DrawEyeSymbols(results, image.widthPix, image.heightPix, target, area);
    return;
  }
  if (options.imageDisplayType != 0) return;
  if (allowDeviceScaling) ScaleOnDevice(area.width());
  QImage& canvas = target.canvas();
  // The image as shown, made on the frame thread for this area; one made for another area (the
  // view just changed) leaves the picture until the next frame.
  if (image.shown()) {
    // Made for the whole canvas, it becomes the canvas: the pixels the frame thread wrote are the
    // ones shown, with no pass of this thread over them.
    const bool whole = taken != nullptr && area == canvas.rect() &&
                       image.shownWidthPix == area.width() &&
                       image.shownHeightPix == area.height() &&
                       target.TakeCanvasPixels(taken->shownPixels, area.size());
    // TakeCanvasPixels is tested last, so pixels move only after the area, the canvas and the
    // shown size all agree. The area is repainted only if either the take or DrawShown succeeded.
    if (whole || MirroredImageScaler::DrawShown(image.shownPixels, image.shownWidthPix,
                                                image.shownHeightPix, canvas, area)) {
      target.update(area);
    }
    return;
  }
  // The product is formed in size_t, so large dimensions cannot overflow int. The image is then
  // skipped, with no repaint, if it exceeds the limit given at construction or its buffer holds
  // fewer bytes than width times height.
  const std::size_t bytes =
      static_cast<std::size_t>(image.widthPix) * static_cast<std::size_t>(image.heightPix);
  if (bytes > largestImageBytes_ || image.pixels.size() < bytes) return;

  // The scaler's own path is tried first. When it declines, the slower copy-based mirror draws the
  // frame instead.
  if (!scaler_.Draw(image.pixels.data(), image.widthPix, image.heightPix, canvas, area)) {
    MirroredImageScaler::DrawThroughCopy(image.pixels.data(), image.widthPix, image.heightPix,
                                         canvas, area);
  }
  target.update(area);
}

// The main window publishes this sampling so that the frame thread can make the next frames' shown
// images at this area's size.
std::shared_ptr<const ShownImageSampling> CImageDraw::Sampling(std::int32_t imageWidthPix,
                                                               std::int32_t imageHeightPix,
                                                               ImageControl& target,
                                                               const QRect& area) {
  return scaler_.Sampling(imageWidthPix, imageHeightPix, target.canvas(), area);
}

// The factor is the device image width over the area width; for example, 1280 / 320 gives 4. The
// device is written only when the factor changes, and the cache keeps what the device reads back.
void CImageDraw::ScaleOnDevice(std::int32_t areaWidthPix) {
  if (scaling_ == nullptr || areaWidthPix <= 0 || !scaling_->DeviceOpen()) return;
  const float factor =
      static_cast<float>(scaling_->DeviceImageWidthPix()) / static_cast<float>(areaWidthPix);
  if (factor != lastDeviceFactor_) scaling_->SetScaleFactor(factor);
  lastDeviceFactor_ = scaling_->ReadScaleFactor();
}

// A factor of 0 is written only when the device reports a non-zero one, so repeated calls on a
// hidden window do no device writes.
void CImageDraw::StopDeviceScaling() {
  if (scaling_ == nullptr || !scaling_->DeviceOpen()) return;
  if (scaling_->ReadScaleFactor() != 0.0f) {
    scaling_->SetScaleFactor(0.0f);
    lastDeviceFactor_ = 0.0f;
  }
}

void CImageDraw::DrawEyeSymbols(const FrameReport& results, std::int32_t imageWidthPix,
                                std::int32_t imageHeightPix, ImageControl& target,
                                const QRect& area) {
  QPainter painter(&target.canvas());
  painter.setPen(kSymbolBackground);
  painter.setBrush(kSymbolBackground);
  // Shrinking by one pixel keeps the pen's outline inside the area. An image with no size leaves
  // only this grey fill.
  painter.drawRect(area.adjusted(0, 0, -1, -1));
  if (imageWidthPix <= 0 || imageHeightPix <= 0) {
    target.update(area);
    return;
  }

  const std::int32_t w = area.width();
  const std::int32_t h = area.height();
  // The larger pupil radius, doubled and times pixels per millimetre, gives a diameter in image
  // pixels, which is then scaled to the window. For example, 2 mm at 10 pix/mm gives 40 image
  // pixels; on a 640-pixel image in a 320-wide area that is 20.
  const double radiusMm =
      std::max(results.channels[0].pupilRadiusMm, results.channels[1].pupilRadiusMm);
  const std::int32_t size = std::max(
      kMinSymbolSize,
      static_cast<std::int32_t>(radiusMm * 2.0 * results.densityXPixPerMm / imageWidthPix * w));

  // Drawing into another window starts the size history afresh, so sizes from different window
  // widths never mix.
  if (symbolWindow_ != &target) {
    symbolHistory_.clear();
    symbolWindow_ = &target;
  }
  // The drawn size is the median of the recent sizes, taking the upper middle when the count is
  // even. For example, {12, 20, 14} sorts to 12, 14, 20 and gives 14.
  symbolHistory_.push_back(size);
  if (symbolHistory_.size() > kSymbolHistory) symbolHistory_.pop_front();
  std::vector<std::int32_t> sorted(symbolHistory_.begin(), symbolHistory_.end());
  std::sort(sorted.begin(), sorted.end());
  symbolSize_ = sorted[sorted.size() / 2];
  const std::int32_t d = symbolSize_;

  painter.setPen(QPen(Qt::black, 0));
  for (const EyeMark& channel : results.channels) {
    // The x position is mirrored as w minus the scaled pupil x. Both coordinates keep a whole
    // diameter d from each edge, so the circle of radius d/2 stays inside.
    const std::int32_t xs =
        ClampOrCentre(w - Nearest(channel.pupilXPix / imageWidthPix * w), d, w - d, w);
    const std::int32_t ys =
        ClampOrCentre(Nearest(channel.pupilYPix / imageHeightPix * h), d, h - d, h);
    // A found eye is a filled black disc; any other state leaves only the outline.
    painter.setBrush(channel.state == kEyeFound ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
    painter.drawEllipse(QRect(area.x() + xs - d / 2, area.y() + ys - d / 2, d, d));
  }
  painter.end();
  target.update(area);
}

void CImageDraw::DrawMark(QPainter& painter, bool calibrated, const QRect& area,
                          std::int32_t imageWidthPix, std::int32_t imageHeightPix, double pxPix,
                          double pyPix, std::int32_t markWidth, std::int32_t markHeight,
                          const QColor& colour) {
  const QPen previous = painter.pen();
  painter.setPen(MarkPen(colour));
  // Integer halving means an odd mark size sits half a pixel toward the larger coordinate.
  const double left = pxPix - markWidth / 2;
  const double top = pyPix - markHeight / 2;
  auto line = [&](double x1, double y1, double x2, double y2) {
    painter.drawLine(MapToWindow(area, imageWidthPix, imageHeightPix, x1, y1),
                     MapToWindow(area, imageWidthPix, imageHeightPix, x2, y2));
  };
  // A calibrated eye gets a plus, an uncalibrated one an X. Each end is mapped on its own, so the
  // mark is mirrored with the image.
  if (calibrated) {
    line(left + markWidth, pyPix, left, pyPix);
    line(pxPix, top, pxPix, top + markHeight);
  } else {
    line(left + markWidth, top, left, top + markHeight);
    line(left, top, left + markWidth, top + markHeight);
  }
  painter.setPen(previous);
}

void CImageDraw::DrawOverlays(const FrameReport& results, std::int32_t imageWidthPix,
                              std::int32_t imageHeightPix, const DisplayOptions& options,
                              ImageControl& target, const QRect& area) {
  // Marks are never drawn over eye symbols, and there is nothing to map onto when the image has no
  // size.
  if (!overlay_ || !options.enableDisplay || options.imageDisplayType == 1) return;
  if (imageWidthPix <= 0 || imageHeightPix <= 0) return;
  const EyeMark& left = ChannelOfSide(results, kLeftEye);
  const EyeMark& right = ChannelOfSide(results, kRightEye);
  // An eye is marked only when the eye setting uses it and its channel found it.
  const bool leftShown = LeftEyeInUse(options.eyesToProcess) && left.state == kEyeFound;
  const bool rightShown = RightEyeInUse(options.eyesToProcess) && right.state == kEyeFound;
  const std::int32_t windowHeight = target.height();

  QPainter painter(&target.canvas());
  auto marks = [&](const EyeMark& eye, bool calibrated, const QColor& colour, bool pupil,
                   std::int32_t m) {
    if (pupil) {
      DrawMark(painter, calibrated, area, imageWidthPix, imageHeightPix, eye.pupilXPix,
               eye.pupilYPix, m, m, colour);
      return;
    }
    DrawMark(painter, calibrated, area, imageWidthPix, imageHeightPix, eye.glint1XPix,
             eye.glint1YPix, m, m, colour);
    DrawMark(painter, calibrated, area, imageWidthPix, imageHeightPix, eye.glint2XPix,
             eye.glint2YPix, m, m, colour);
  };
  // Pupil marks are drawn before glint marks, so glints lie on top.
  for (const bool pupil : {true, false}) {
    // Each group needs both its group switch and its marks switch on.
    if (pupil && !(pupilGroup_ && pupilMarks_)) continue;
    if (!pupil && !(glintGroup_ && glintMarks_)) continue;
    // Mark size follows the window height. For example, a 300-pixel window gives pupil marks of 10
    // and glint marks of 6.
    const std::int32_t m = windowHeight / (pupil ? 30 : 50);
    if (leftShown) marks(left, results.leftCalibrated, kLeftEyeColour, pupil, m);
    if (rightShown) marks(right, results.rightCalibrated, kRightEyeColour, pupil, m);
  }
  painter.end();
  target.update(area);
}

void CImageDraw::DrawEyeCircles(const FrameReport& results, const EyeCircleInputs& inputs,
                                std::int32_t imageWidthPix, std::int32_t imageHeightPix,
                                ImageControl& target, const QColor& colour, const QRect& area) {
  if (imageWidthPix <= 0 || imageHeightPix <= 0) return;
  // Radii are in image pixels and are scaled per axis, so circles become ellipses when the area's
  // aspect differs from the image's.
  const double scaleX = static_cast<double>(area.width()) / imageWidthPix;
  const double scaleY = static_cast<double>(area.height()) / imageHeightPix;
  const double density = results.densityXPixPerMm;
  const double distance = inputs.eyeDistancePix;

  QPainter painter(&target.canvas());
  painter.setBrush(Qt::NoBrush);
  auto circle = [&](double cx, double cy, double radiusPix, const QColor& c) {
    painter.setPen(MarkPen(c));
    const QPoint centre = MapToWindow(area, imageWidthPix, imageHeightPix, cx, cy);
    painter.drawEllipse(QPointF(centre), radiusPix * scaleX, radiusPix * scaleY);
  };
  auto eye = [&](double px, double py, bool towardsLargerX) {
    circle(px, py, inputs.radius1Mm * density, colour);
    circle(px, py, inputs.radius2Mm * density, colour);
    // The line points toward larger image x for a right-side channel, which the mirrored display
    // shows pointing left.
    const double endX = towardsLargerX ? px + distance : px - distance;
    painter.setPen(MarkPen(kYellow));
    painter.drawLine(MapToWindow(area, imageWidthPix, imageHeightPix, px, py),
                     MapToWindow(area, imageWidthPix, imageHeightPix, endX, py));
    circle(endX, py, distance * 0.2, kYellow);
  };

  for (const QPointF& centreMm : inputs.storedCentresMm) {
    // A stored centre with a zero coordinate is skipped as not set. Both coordinates use the x
    // density.
    if (centreMm.x() == 0.0 || centreMm.y() == 0.0) continue;
    circle(centreMm.x() * density, centreMm.y() * density, distance * 0.1, kOrange);
  }
  bool anyFound = false;
  for (const EyeMark& channel : results.channels) {
    if (channel.state != kEyeFound) continue;
    anyFound = true;
    eye(channel.pupilXPix, channel.pupilYPix, channel.side == kRightEye);
  }
  if (!anyFound) {
    eye(imageWidthPix / 2.0 - distance / 2.0, imageHeightPix / 2.0, true);
    eye(imageWidthPix / 2.0 + distance / 2.0, imageHeightPix / 2.0, false);
  }
  painter.end();
  target.update(area);
}

bool CImageDraw::SampleStatistics(const FrameImage& image, QPoint samplePix, double& mean,
                                  double& deviation) {
  if (image.empty()) return false;
  const std::int32_t w = image.widthPix;
  const std::int32_t h = image.heightPix;
  double sum = 0.0;
  double sumSquares = 0.0;
  int count = 0;
  // The window covers sample - 5 to sample + 4 on each axis, 10 by 10. Pixels outside the image
  // are left out of the count.
  for (int y = samplePix.y() - 5; y < samplePix.y() + 5; ++y) {
    for (int x = samplePix.x() - 5; x < samplePix.x() + 5; ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      const double value = image.pixels[static_cast<std::size_t>(y) * w + x];
      sum += value;
      sumSquares += value * value;
      ++count;
    }
  }
  // The result is false for an empty image or a window wholly outside it. The max keeps rounding
  // from making the variance negative.
  if (count == 0) return false;
  mean = sum / count;
  deviation = std::sqrt(std::max(0.0, sumSquares / count - mean * mean));
  return true;
}

bool CImageDraw::DrawSampleStatistics(const FrameImage& image, QPoint samplePix,
                                      ImageControl& target, const QColor& colour,
                                      const QRect& area) {
  if (image.empty()) return false;
  const std::int32_t w = image.widthPix;
  const std::int32_t h = image.heightPix;
  QPainter painter(&target.canvas());
  painter.setPen(MarkPen(colour));
  painter.setBrush(Qt::NoBrush);
  const QPoint corner1 = MapToWindow(area, w, h, samplePix.x() - 5, samplePix.y() - 5);
  const QPoint corner2 = MapToWindow(area, w, h, samplePix.x() + 5, samplePix.y() + 5);
  // normalized() is needed because mirroring swaps left and right of the mapped corners.
  painter.drawRect(QRect(corner1, corner2).normalized());

  double mean = 0.0;
  double deviation = 0.0;
  const bool inside = SampleStatistics(image, samplePix, mean, deviation);
  if (inside) {
    const std::string text =
        FormatClassic("sample size [%d x %d]\nmean = %.3lf\nstd = %.3lf", 10, 10, mean, deviation);
    // The text starts at the box's lower corner mapped from x - 5, so after mirroring it begins at
    // the box's right edge on screen.
    const QPoint at = MapToWindow(area, w, h, samplePix.x() - 5, samplePix.y() + 5);
    painter.drawText(QRect(at, area.size()), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(text));
  }
  painter.end();
  target.update(area);
  return inside;
}

}  // namespace vistrel
