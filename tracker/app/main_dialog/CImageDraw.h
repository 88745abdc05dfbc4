// CImageDraw: the tracker's one camera image display. It draws the live 8-bit camera image,
// mirrored left to right as the user sees himself, and the eye marks on top of it into the image
// control of any window (main window, calibration dialogs, settings pages, full-size image
// window), or the eye symbols in place of the image. Two of its switches (draw the image at all,
// draw the overlays at all) are saved and restored by the window stack.
//
// Image to window mapping, used by every drawing: with image width W, height H and target area
// (x0, y0, w, h), an image point (px, py) lands at x0 + nearest((W - 1 - px) * w / W),
// y0 + nearest(py * h / H), nearest rounding halves away from zero.
//
// Threads: user-interface thread only (it draws inside the windows' frame and paint handlers).
#pragma once

#include <QColor>
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <deque>
#include <memory>

#include "FrameReport.h"
#include "MirroredImageScaler.h"
#include "OptionCodes.h"

class QPainter;
class QWidget;

namespace vistrel {

class ImageControl;

// The device library's display scaling, while it drives the camera: the device prepares images
// scaled down for the display. Implemented over the device-library binding.
class DisplayScaling {
 public:
  virtual ~DisplayScaling() = default;
  // A device of the device library is open.
  virtual bool DeviceOpen() = 0;
  // The device's image width in pixels (0 when unknown).
  virtual std::int32_t DeviceImageWidthPix() = 0;
  // Sets "DeviceDownsampleScaleFactor" and "DeviceDisplayWindowScaleFactor" and applies them.
  virtual void SetScaleFactor(float factor) = 0;
  // Reads "DeviceDownsampleScaleFactor" back (0 when it cannot be read).
  virtual float ReadScaleFactor() = 0;
};

// The options the display follows.
struct DisplayOptions {
  bool enableDisplay = true;                // Processing_EnableDisplay
  std::int32_t eyesToProcess = kEitherEye;  // Processing_EyesToProcess (EyesToProcess)
  std::int32_t imageDisplayType = 0;        // Toolbar_ImageDisplayType: 0 image, 1 eye symbols
};

// What the full-size image window adds: the eye centres the Calibrate command stored
// (field-of-view units; 0 when not stored) and the device's eye distance and eye radii.
struct EyeCircleInputs {
  QPointF storedCentresMm[2];
  double eyeDistancePix = 0.0;
  double radius1Mm = 0.0;
  double radius2Mm = 0.0;
};

class CImageDraw {
 public:
  // Colours of the marks.
  static const QColor kMagenta;
  static const QColor kBlue;
  static const QColor kLightCyan;
  static const QColor kGreen;
  static const QColor kYellow;
  static const QColor kOrange;
  static const QColor kRed;
  static const QColor kLeftEyeColour;   // light cyan
  static const QColor kRightEyeColour;  // orange

  static constexpr std::size_t kSymbolHistory = 50;

  // largestImageBytes: the largest image the display draws (the image buffers' size); larger
  // images are not drawn.
  explicit CImageDraw(std::size_t largestImageBytes = 25'000'000);
  virtual ~CImageDraw() = default;
  CImageDraw(const CImageDraw&) = delete;
  CImageDraw& operator=(const CImageDraw&) = delete;

  void SetDisplayScaling(DisplayScaling* scaling) { scaling_ = scaling; }

  // Draws the frame's image (ImageDisplayType 0) or the eye symbols (1) into the area of the
  // target control, only while the draw-image switch is set, the display is enabled and the
  // owner window is visible and not minimised. Otherwise nothing is drawn and, while a device
  // of the device library prepares display images, its scale factors are set to 0 once.
  // allowDeviceScaling: the device library may scale its images to the area's width.
  void DrawCameraImage(const FrameImage& image, const FrameReport& results,
                       const DisplayOptions& options, ImageControl& target, const QWidget& owner,
                       bool allowDeviceScaling, const QRect& area);
  // As above, for an image the window may give away: an image as shown that covers the whole
  // canvas becomes the canvas, its pixels taken and the canvas's old ones left in the image.
  void DrawCameraImage(FrameImage& image, const FrameReport& results,
                       const DisplayOptions& options, ImageControl& target, const QWidget& owner,
                       bool allowDeviceScaling, const QRect& area);

  // How a widthPix x heightPix image is shown in the area of the target control
  // (MirroredImageScaler::Sampling): what a window publishes so that the frame thread makes the
  // image at that size. Null when the area cannot be drawn in one pass.
  std::shared_ptr<const ShownImageSampling> Sampling(std::int32_t imageWidthPix,
                                                     std::int32_t imageHeightPix,
                                                     ImageControl& target, const QRect& area);

  // Draws the pupil and glint marks of the eyes in use over the same area: a plus sign for an
  // eye whose calibration is valid, an X otherwise.
  void DrawOverlays(const FrameReport& results, std::int32_t imageWidthPix,
                    std::int32_t imageHeightPix, const DisplayOptions& options,
                    ImageControl& target, const QRect& area);

  // Draw-image switch 1, overlay switch 1, both mark groups and both mark switches on.
  void ResetOverlaySwitches();

  // One mark at the image point (px, py), markWidth x markHeight image pixels: a plus sign when
  // calibrated, an X otherwise.
  static void DrawMark(QPainter& painter, bool calibrated, const QRect& area,
                       std::int32_t imageWidthPix, std::int32_t imageHeightPix, double pxPix,
                       double pyPix, std::int32_t markWidth, std::int32_t markHeight,
                       const QColor& colour);

  // The full-size image window's eye circles: stored eye centres, found pupils with their
  // radii and side markers, or a reference pair of eyes when neither eye is found.
  void DrawEyeCircles(const FrameReport& results, const EyeCircleInputs& inputs,
                      std::int32_t imageWidthPix, std::int32_t imageHeightPix, ImageControl& target,
                      const QColor& colour, const QRect& area);

  // The full-size image window's sample: a 10 x 10 rectangle around the image point and the
  // mean and standard deviation of the pixels of the 10 x 10 block whose top-left corner is the
  // point minus (5, 5). Pixels outside the image are left out of the figures; false (no text)
  // when the block lies wholly outside.
  bool DrawSampleStatistics(const FrameImage& image, QPoint samplePix, ImageControl& target,
                            const QColor& colour, const QRect& area);

  // Mean and standard deviation of the pixels of the 10 x 10 block whose top-left corner is the
  // point minus (5, 5), leaving out pixels outside the image; false when none is inside.
  static bool SampleStatistics(const FrameImage& image, QPoint samplePix, double& mean,
                               double& deviation);

  // The image to window mapping.
  static QPoint MapToWindow(const QRect& area, std::int32_t imageWidthPix,
                            std::int32_t imageHeightPix, double pxPix, double pyPix);
  // The pen colour a colour is drawn with: itself when it is one of the seven mark colours,
  // red otherwise.
  static QColor PenColour(const QColor& colour);

  // Switches. The window stack saves and restores drawImage and overlay.
  std::uint8_t drawImage() const { return drawImage_; }
  std::int32_t overlay() const { return overlay_; }
  void SetDrawImage(std::uint8_t on) { drawImage_ = on; }
  void SetOverlay(std::int32_t on) { overlay_ = on; }
  void SetPupilMarks(std::int32_t on) { pupilMarks_ = on; }
  void SetGlintMarks(std::int32_t on) { glintMarks_ = on; }
  void SetPupilGroup(std::int32_t on) { pupilGroup_ = on; }
  void SetGlintGroup(std::int32_t on) { glintGroup_ = on; }

  // The eye-symbol size in use (window pixels).
  std::int32_t symbolSize() const { return symbolSize_; }
  std::size_t symbolHistoryLength() const { return symbolHistory_.size(); }
  float lastDeviceScaleFactor() const { return lastDeviceFactor_; }

 private:
  // taken: the same image when its shown pixels may be taken into the canvas; null otherwise.
  void DrawImage(const FrameImage& image, FrameImage* taken, const FrameReport& results,
                 const DisplayOptions& options, ImageControl& target, const QWidget& owner,
                 bool allowDeviceScaling, const QRect& area);
  void ScaleOnDevice(std::int32_t areaWidthPix);
  void StopDeviceScaling();
  void DrawEyeSymbols(const FrameReport& results, std::int32_t imageWidthPix,
                      std::int32_t imageHeightPix, ImageControl& target, const QRect& area);

  DisplayScaling* scaling_ = nullptr;
  std::uint8_t drawImage_ = 1;
  std::int32_t overlay_ = 1;
  std::int32_t pupilMarks_ = 1;
  std::int32_t glintMarks_ = 1;
  std::int32_t pupilGroup_ = 1;
  std::int32_t glintGroup_ = 1;
  std::deque<std::int32_t> symbolHistory_;
  const void* symbolWindow_ = nullptr;
  std::int32_t symbolSize_ = 10;
  float lastDeviceFactor_ = 0.0f;
  std::size_t largestImageBytes_ = 0;
  MirroredImageScaler scaler_;
};

}  // namespace vistrel
