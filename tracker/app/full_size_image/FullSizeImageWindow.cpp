// CFullSizeImage: opening, the per-frame hand-over, drawing live and frozen, the click sequence,
// the keys and saving.
#include "FullSizeImageWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <ctime>
#include <system_error>

#include "ImageControl.h"
#include "Log.h"

namespace vistrel {

SamplePoint& FullSizeSamplePoint() {
  static SamplePoint point;
  return point;
}

double& DeviceDisplayScale() {
  static double scale = 3.0;
  return scale;
}

// A function-local static, so one sample point serves every window in the process; Open replaces
// it with the image centre only while its x is -1, so a point moved in one window carries over to
// the next.
FullSizeImageWindow::FullSizeImageWindow(FullSizeImageHost& host, FullSizeImageSetup setup,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      host_(host),
      setup_(std::move(setup)),
      live_(setup_.live),
      tiff_(std::make_unique<TiffClass>()) {
  setObjectName("IDD_FullSizeImage");
  setModal(true);
  setFocusPolicy(Qt::StrongFocus);
  image_ = new ImageControl(this);
  image_->setObjectName("IDC_Image");
  // Open runs here, before any show, so the image size, the sample point and the first placement
  // are settled when showEvent arrives.
  Open();
}

// Covers a window destroyed without done: pushed_ is still true then, and the host's stack stays
// balanced.
FullSizeImageWindow::~FullSizeImageWindow() {
  if (pushed_) host_.PopWindowStack();
}

void FullSizeImageWindow::Open() {
  if (host_.DeviceLibraryLoaded()) {
    // The device library's size replaces the setup's, so the sample centre and the placement below
    // use it.
    host_.DeviceImageSize(setup_.imageWidthPix, setup_.imageHeightPix);
    host_.ApplyDeviceDisplayScale(DeviceDisplayScale());
  }
  SamplePoint& sample = FullSizeSamplePoint();
  // For example, a 64 x 48 image puts the point at (32, 24).
  if (sample.x == -1) sample = {setup_.imageWidthPix / 2, setup_.imageHeightPix / 2};

  const PixelRect place = PlaceFullSizeImage(setup_.imageWidthPix, setup_.imageHeightPix,
                                             setup_.screenWidthPix, setup_.screenHeightPix);
  setGeometry(place.leftPix, place.topPix, place.widthPix, place.heightPix);
}

void FullSizeImageWindow::showEvent(QShowEvent* event) {
  // pushed_ keeps a second show from pushing twice; done clears it, so a window shown again after
  // done is pushed again.
  if (!pushed_) {
    host_.PushWindowStack(*this);
    pushed_ = true;
  }
  // opened_ gates the live drawing in OnFrame and the frozen repaint on resize, so nothing is
  // drawn before the first show.
  opened_ = true;
  QDialog::showEvent(event);
  // A frozen view gets no picture from the frames, so it is painted once here.
  if (!live_) RepaintFrozen();
}

void FullSizeImageWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  image_->setGeometry(rect());
  // A new size clears the picture; the live view draws the next frame anyway.
  if (!live_ && opened_) RepaintFrozen();
}

void FullSizeImageWindow::done(int result) {
  // The window leaves the stack before the dialog ends, so the host stops handing it frames first.
  if (pushed_) {
    host_.PopWindowStack();
    pushed_ = false;
  }
  QDialog::done(result);
}

void FullSizeImageWindow::OnFrame(bool newFrame) {
  if (newFrame) {
    if (live_ && opened_) host_.DrawLiveImage(*image_);
    host_.PassFrameToMainDialog();
  }
  // The save is checked on every hand-over, even without a new frame. The flag is a bool, so two
  // Enters before one frame write one file.
  if (saveRequested_) {
    SaveImage();
    // SaveImage has cleared the flag by now, so this repaint turns the circles back to the eye
    // colour.
    if (!live_) RepaintFrozen();  // the eye circles back to magenta
  }
}

void FullSizeImageWindow::CloseFromRemote() { done(kFullSizeClosedByRemote); }

void FullSizeImageWindow::RepaintFrozen() {
  const QColor eyes = saveRequested_ ? kFullSizeSavingColour : kFullSizeEyeColour;
  host_.DrawFrozenImage(*image_, eyes, FullSizeSamplePoint());
}

void FullSizeImageWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // After the first click has placed the image, any left click ends the window.
  if (!firstClick_) {
    done(kFullSizeClosedByClick);
    return;
  }
  const QPoint at = event->position().toPoint();
  const std::optional<PixelRect> place =
      PlaceAfterFirstClick(at.x(), at.y(), width(), height(), setup_.imageWidthPix,
                           setup_.imageHeightPix, setup_.screenWidthPix, setup_.screenHeightPix);
  // With no placement, the first click ends the window as well.
  if (!place) {
    done(kFullSizeClosedByClick);
    return;
  }
  // For example, a 1280 x 1024 image on a 1024 x 768 screen, clicked near the right edge, goes to
  // (-256, -128, 1280, 1024).
  setGeometry(place->leftPix, place->topPix, place->widthPix, place->heightPix);
  firstClick_ = false;
}

void FullSizeImageWindow::keyPressEvent(QKeyEvent* event) {
  FullSizeKey key = FullSizeKey::kOther;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter only raises the flag. The file is written at the next OnFrame.
      saveRequested_ = true;
      key = FullSizeKey::kEnter;
      break;
    case Qt::Key_Space:
      ToggleLive();
      key = FullSizeKey::kSpace;
      break;
    case Qt::Key_Left:
      key = FullSizeKey::kLeft;
      break;
    case Qt::Key_Right:
      key = FullSizeKey::kRight;
      break;
    case Qt::Key_Up:
      key = FullSizeKey::kUp;
      break;
    case Qt::Key_Down:
      key = FullSizeKey::kDown;
      break;
    default:
      if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) {
        // Qt's digit key codes are consecutive, so Key_5 gives '5'.
        const char digit = static_cast<char>('0' + (event->key() - Qt::Key_0));
        // '0' is left to the default handling: a scale of 0 would leave the device no image.
        if (const std::optional<double> scale = DeviceScaleForDigit(digit)) {
          // The scale is kept process-wide, so the next window's Open applies it again.
          DeviceDisplayScale() = *scale;
          host_.ApplyDeviceDisplayScale(*scale);
          key = FullSizeKey::kDigit;
        }
      }
      break;
  }
  // kOther reaches here for any key not handled above, including 0. Those keys go to QDialog and
  // leave the sample point and the view alone.
  if (key == FullSizeKey::kOther) {
    QDialog::keyPressEvent(event);
    return;
  }
  SamplePoint& sample = FullSizeSamplePoint();
  // Every handled key, not only the arrows, passes through MoveSamplePoint, bounded by the image
  // size.
  sample = MoveSamplePoint(sample, key, setup_.imageWidthPix, setup_.imageHeightPix);
  // After Enter, saveRequested_ is already true, so this repaint draws the saving colour.
  if (!live_) RepaintFrozen();
}

void FullSizeImageWindow::ToggleLive() {
  // Only leaving the live view copies the current image into the frozen buffer.
  if (live_) host_.FreezeLiveImage();
  // The key's handling repaints the frozen view; going live, the next frame draws.
  live_ = !live_;
}

void FullSizeImageWindow::SaveImage() {
  const std::filesystem::path folder = SavedImagesFolder(setup_.dataFolder);
  std::error_code error;
  // The error_code overload does not throw. A folder it cannot make shows up as a failed write
  // below, which is logged.
  std::filesystem::create_directories(folder, error);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::filesystem::path file = SavedImageFile(folder, local, ImageFileExtension(*tiff_));

  // A live view saves the current camera image by freezing it first; a frozen view saves its
  // frozen image as it is.
  if (live_) host_.FreezeLiveImage();
  const FrameImage frozen = host_.FrozenImage();
  if (!frozen.empty() && SaveImageFile(*tiff_, file, frozen.pixels.data(), frozen.widthPix,
                                       frozen.heightPix, host_.CameraState())) {
    lastSaved_ = file;
  } else {
    LogMessage("Full-size image: could not save " + file.string());
  }
  // The flag is cleared after a failed save too, so it is not retried on every later frame.
  saveRequested_ = false;
}

}  // namespace vistrel
