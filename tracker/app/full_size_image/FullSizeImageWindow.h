// CFullSizeImage, the full-size image window: the camera image as large as the screen allows,
// live or frozen, so that an operator can inspect the eye image in detail. It opens modally (from
// the main dialog's View Full Size button, the remote full-size message, the calibration and
// processing pages, and the target error dialog on its frozen error image), scaled down to the
// screen when the image is larger; the first click shows the image 1:1 around the clicked point
// and the next click closes it (at once when the image fits the screen). Space toggles live and
// frozen, Enter saves the shown image under the data folder at the next frame, the arrow keys
// move the sample box, and the digits 1 to 9 set the device library's display scale.
//
// While it is open the frame thread hands its frames to this window (OnFrame), which draws the
// live image and passes the frame on to the main dialog's cursor, feedback and click operations,
// so eye control keeps working over it. The picture is drawn into an image control that fills
// the window: the live image at each frame, the frozen one (run once more through the image
// processor, with the eye circles and the sample statistics) whenever the frozen view changes.
//
// Ownership: the host outlives the window. Threads: user-interface thread only.
#pragma once

#include <QColor>
#include <QDialog>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "FrameReport.h"
#include "FullSizeImageGeometry.h"
#include "ImageFiles.h"

namespace vistrel {

class FullSizeImageWindow;
class ImageControl;

// How the window ended (its dialog result).
enum FullSizeImageResult : int {
  kFullSizeClosedByClick = 3,   // the last click
  kFullSizeClosedByRemote = 4,  // the remote full-size or end message
};

// Colours of the eye circles in the frozen view: orange while a save waits, magenta otherwise;
// the sample statistics are drawn in magenta.
inline const QColor kFullSizeSavingColour(254, 121, 1);
inline const QColor kFullSizeEyeColour(253, 79, 249);

// What the window needs of the rest of the tracker: the window stack, the camera images and the
// image processor, the main dialog's per-frame operations and the device library. The main
// dialog implements it; tests supply their own.
class FullSizeImageHost {
 public:
  virtual ~FullSizeImageHost() = default;

  // Pushes the window on the window stack keeping the display's two switches, and sets both;
  // from then on the host hands the window its frames (FullSizeImageWindow::OnFrame).
  // PopWindowStack takes it off again and restores the switches.
  virtual void PushWindowStack(FullSizeImageWindow& window) = 0;
  virtual void PopWindowStack() = 0;

  // Draws the frame in hand's camera image and its overlays over the whole control.
  virtual void DrawLiveImage(ImageControl& target) = 0;
  // Copies the current camera image into the frozen buffer and the current frame record into
  // the frozen record.
  virtual void FreezeLiveImage() = 0;
  // The frozen repaint over the whole control: the frozen image with its overlays, the eye
  // circles in the colour and the sample statistics at the sample point in magenta; then the
  // image processor runs once over the frozen image (the frame thread parked meanwhile) and
  // its overlays are drawn again.
  virtual void DrawFrozenImage(ImageControl& target, QColor eyeColour, SamplePoint sample) = 0;
  // The frozen image (8-bit grey); empty when there is none.
  virtual FrameImage FrozenImage() = 0;

  // The main dialog's per-frame cursor move, click feedback and pending click for the frame in
  // hand.
  virtual void PassFrameToMainDialog() = 0;

  // Whether the outside device library is loaded; then its image size and its display scale
  // settings ("DeviceDownsampleScaleFactor", "DeviceDisplayWindowScaleFactor"), applied, and
  // the image processor set up for that size.
  virtual bool DeviceLibraryLoaded() = 0;
  virtual void DeviceImageSize(std::int32_t& widthPix, std::int32_t& heightPix) = 0;
  virtual void ApplyDeviceDisplayScale(double scale) = 0;

  // The camera state saved with an image.
  virtual ImageFileCameraState CameraState() = 0;
};

// What the opener gives the window.
struct FullSizeImageSetup {
  bool live = true;                 // false: open on the frozen (error) image
  std::int32_t imageWidthPix = 0;   // the current camera image's size (replaced by the device
  std::int32_t imageHeightPix = 0;  // library's when it is loaded)
  std::int32_t screenWidthPix = 0;  // Display_GetSizeXPix / Display_GetSizeYPix
  std::int32_t screenHeightPix = 0;
  std::filesystem::path dataFolder;  // saved images go to its "Vistrel_Images"
};

// The process-wide sample point (-1, -1 until the first window sets it to the image centre) and
// device display scale (3 at start), shared by every full-size window. UI thread only.
SamplePoint& FullSizeSamplePoint();
double& DeviceDisplayScale();

class FullSizeImageWindow : public QDialog {
  Q_OBJECT

 public:
  FullSizeImageWindow(FullSizeImageHost& host, FullSizeImageSetup setup, QWidget* parent = nullptr);
  ~FullSizeImageWindow() override;

  // The frame thread's hand-over (each frame): draws the live image, passes the frame to the
  // main dialog, and saves the image when Enter asked for it.
  void OnFrame(bool newFrame);
  // The remote full-size message (or the end message) sent to the window: ends it with 4.
  void CloseFromRemote();
  // Ends the window (and takes it off the window stack).
  void done(int result) override;

  bool live() const { return live_; }
  ImageControl* imageControl() const { return image_; }
  bool saveRequested() const { return saveRequested_; }
  // The last image file written, empty before the first.
  const std::filesystem::path& lastSavedFile() const { return lastSaved_; }
  std::int32_t imageWidthPix() const { return setup_.imageWidthPix; }
  std::int32_t imageHeightPix() const { return setup_.imageHeightPix; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Open();
  void SaveImage();
  void ToggleLive();
  void RepaintFrozen();

  FullSizeImageHost& host_;
  FullSizeImageSetup setup_;
  ImageControl* image_ = nullptr;  // fills the window (Qt child)
  bool opened_ = false;
  bool pushed_ = false;
  bool firstClick_ = true;
  bool live_ = true;
  bool saveRequested_ = false;
  std::filesystem::path lastSaved_;
  std::unique_ptr<TiffClass> tiff_;
};

}  // namespace vistrel
