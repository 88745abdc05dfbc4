// CFullSizeImage: opening, the per-frame hand-over, painting live and frozen, the click sequence,
// the keys and saving.
#include "app/FullSizeImageWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <ctime>
#include <system_error>
#include <vector>

#include "pipeline/Log.h"

namespace vistrel {

// One sample point for every full-size window, kept in a function-local static so it survives
// closing and reopening; Open places it only while its x is -1.
SamplePoint& FullSizeSamplePoint() {
  static SamplePoint point;
  return point;
}

// The device's display scale, likewise shared by every window and kept between openings; it starts
// at 3.0 and the digit keys replace it.
double& DeviceDisplayScale() {
  static double scale = 3.0;
  return scale;
}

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
  Open();
}

FullSizeImageWindow::~FullSizeImageWindow() {
  // Pops the window stack only when showEvent pushed it and done has not already popped it.
  if (pushed_) host_.PopWindowStack();
}

void FullSizeImageWindow::Open() {
  if (host_.DeviceLibraryLoaded()) {
    // The device's image size replaces the one from setup before the sample point and the
    // placement use it.
    host_.DeviceImageSize(setup_.imageWidthPix, setup_.imageHeightPix);
    host_.ApplyDeviceDisplayScale(DeviceDisplayScale());
  }
  SamplePoint& sample = FullSizeSamplePoint();
  // First use centres the point: a 640 x 480 image puts it at 320, 240.
  if (sample.x == -1) sample = {setup_.imageWidthPix / 2, setup_.imageHeightPix / 2};

  const WindowPlace place = PlaceFullSizeImage(setup_.imageWidthPix, setup_.imageHeightPix,
                                               setup_.screenWidthPix, setup_.screenHeightPix);
  setGeometry(place.left, place.top, place.width, place.height);
}

void FullSizeImageWindow::showEvent(QShowEvent* event) {
  // pushed_ keeps a second show from pushing again, so done and the destructor pop once between
  // them.
  if (!pushed_) {
    host_.PushWindowStack(*this);
    pushed_ = true;
  }
  opened_ = true;
  QDialog::showEvent(event);
}

void FullSizeImageWindow::done(int result) {
  if (pushed_) {
    host_.PopWindowStack();
    pushed_ = false;
  }
  QDialog::done(result);
}

void FullSizeImageWindow::OnFrame(bool newFrame) {
  if (newFrame) {
    // Only a live window that has been shown repaints per frame; the frame goes to the main dialog
    // either way.
    if (live_ && opened_) update();
    host_.PassFrameToMainDialog();
  }
  // A save asked for by Enter is carried out here, on the next frame call, not in the key handler.
  if (saveRequested_) SaveImage();
}

void FullSizeImageWindow::CloseFromRemote() { done(kFullSizeClosedByRemote); }

void FullSizeImageWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QSize shown = size();
  QImage image;
  if (!live_) {
    // The processor runs once over the frozen image, so that the overlays show what it finds.
    host_.ReprocessFrozenImage();
    image = host_.FrozenImage();
  } else {
    image = host_.LiveImage();
  }
  if (image.isNull()) {
    painter.fillRect(rect(), Qt::black);
  } else {
    // The camera image is shown mirrored left to right, as every live view of the tracker.
    painter.drawImage(rect(), image.mirrored(true, false));
  }
  // The saving colour shows only on a frozen image with a save still pending.
  const QColor eyes = !live_ && saveRequested_ ? kFullSizeSavingColour : kFullSizeEyeColour;
  host_.DrawOverlays(painter, shown, eyes, FullSizeSamplePoint());
}

void FullSizeImageWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The second left click closes; the first moves and resizes the window to PlaceAfterFirstClick's
  // place, or closes when it gives none.
  if (!firstClick_) {
    done(kFullSizeClosedByClick);
    return;
  }
  const QPoint at = event->position().toPoint();
  const std::optional<WindowPlace> place =
      PlaceAfterFirstClick(at.x(), at.y(), width(), height(), setup_.imageWidthPix,
                           setup_.imageHeightPix, setup_.screenWidthPix, setup_.screenHeightPix);
  if (!place) {
    done(kFullSizeClosedByClick);
    return;
  }
  setGeometry(place->left, place->top, place->width, place->height);
  firstClick_ = false;
}

void FullSizeImageWindow::keyPressEvent(QKeyEvent* event) {
  FullSizeKey key = FullSizeKey::kOther;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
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
        const char digit = static_cast<char>('0' + (event->key() - Qt::Key_0));
        // '0' is left to the default handling: a scale of 0 would leave the device no image.
        if (const std::optional<double> scale = DeviceScaleForDigit(digit)) {
          DeviceDisplayScale() = *scale;
          host_.ApplyDeviceDisplayScale(*scale);
          key = FullSizeKey::kDigit;
        }
      }
      break;
  }
  // Keys not handled here, Escape among them, keep QDialog's handling.
  if (key == FullSizeKey::kOther) {
    QDialog::keyPressEvent(event);
    return;
  }
  SamplePoint& sample = FullSizeSamplePoint();
  // Every handled key, not only the arrows, passes through MoveSamplePoint before the repaint.
  sample = MoveSamplePoint(sample, key, setup_.imageWidthPix, setup_.imageHeightPix);
  update();
}

void FullSizeImageWindow::ToggleLive() {
  // Leaving live mode freezes the current frame first, so the frozen view has an image to show.
  if (live_) host_.FreezeLiveImage();
  live_ = !live_;
  update();
}

void FullSizeImageWindow::SaveImage() {
  const std::filesystem::path folder = SavedImagesFolder(setup_.dataFolder);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::filesystem::path file = SavedImageFile(folder, local, ImageFileExtension(*tiff_));

  // A live window freezes its current frame so there is a fixed image to save; live_ stays as it
  // was.
  if (live_) host_.FreezeLiveImage();
  const QImage frozen = host_.FrozenImage().convertToFormat(QImage::Format_Grayscale8);
  // The file takes the rows without the scan-line padding a QImage may carry.
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(frozen.width()) * frozen.height());
  for (int row = 0; row < frozen.height(); ++row) {
    std::copy_n(frozen.constScanLine(row), frozen.width(),
                pixels.begin() + static_cast<std::ptrdiff_t>(row) * frozen.width());
  }
  // A null image has no rows, so the copy above did nothing and this branch logs a failure.
  if (!frozen.isNull() && SaveImageFile(*tiff_, file, pixels.data(), frozen.width(),
                                        frozen.height(), host_.CameraState())) {
    lastSaved_ = file;
  } else {
    LogMessage("Full-size image: could not save " + file.string());
  }
  // Cleared whether or not the save worked, so a failing save is not retried every frame.
  saveRequested_ = false;
}

}  // namespace vistrel
