// The calibration screen's target error dialog.
#include "CCalError.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "CalibrationRun.h"
#include "FrameHandOver.h"
#include "ImageControl.h"
#include "Log.h"
#include "NamedLabel.h"
#include "TiffClass.h"
#include "WindowStackEvents.h"

namespace vistrel {
namespace {

// Auto-default stays off, so focusing one of these buttons never makes it the button that Enter
// presses.
QPushButton* Button(const char* name, const char* text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);
  return button;
}

// The fixed 320 by 240 size is the rectangle that DrawErrorImage and OnFrame pass as the drawing
// area.
ImageControl* ImageFrame(const char* name, QWidget* parent) {
  auto* frame = new ImageControl(parent);
  frame->setObjectName(name);
  frame->setFixedSize(320, 240);
  return frame;
}

// The default SaveFileChooser. It returns nothing when the user cancels or selects no file, and
// otherwise the first selected file, with the suffix added by the dialog when none was typed.
std::optional<std::filesystem::path> AskSaveFile(QWidget& parent, bool tiff) {
  QFileDialog dialog(&parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(tiff ? "tif" : "mvi");
  dialog.setNameFilters(tiff ? QStringList{"Tiff Image (*.tif)", "All Files (*.*)"}
                             : QStringList{"Morvane Files (*.mvi)", "All Files (*.*)"});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(dialog.selectedFiles().front().toStdString());
}

}  // namespace

// The chooser starts as AskSaveFile; SetSaveFileChooser may replace it. Save and both View Full
// Size buttons start disabled until SetErrorImage and SetFrameLinks supply an image and an opener.
CCalError::CCalError(const std::string& user, QWidget* parent, const Languages& languages)
    : QDialog(parent), chooseSaveFile_(AskSaveFile) {
  setObjectName("IDD_CalError");
  setWindowTitle("Calibration Error");
  auto* tryAgain = Button("IDC_TryAgain", "Try Again", this);
  auto* quit = Button("IDC_QuitCalibration", "Quit Calibration", this);
  save_ = Button("IDC_SaveImage", "Save Image", this);
  liveFull_ = Button("IDC_ViewFullSize1", "View Full Size", this);
  errorFull_ = Button("IDC_ViewFullSize2", "View Full Size", this);
  save_->setEnabled(false);
  liveFull_->setEnabled(false);
  errorFull_->setEnabled(false);
  liveControl_ = ImageFrame("IDC_LiveImage", this);
  errorControl_ = ImageFrame("IDC_ErrorImage", this);

  auto* images = new QGridLayout;
  images->addWidget(namedLabel("IDC_txtErrorImage", "Error Image", this), 0, 0);
  images->addWidget(namedLabel("IDC_txtLiveImage", "Live Image", this), 0, 1);
  images->addWidget(errorControl_, 1, 0);
  images->addWidget(liveControl_, 1, 1);
  images->addWidget(errorFull_, 2, 0);
  images->addWidget(liveFull_, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(tryAgain);
  buttons->addWidget(save_);
  buttons->addStretch();
  buttons->addWidget(quit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(namedLabel("IDC_CurrentUser", QString::fromStdString(user), this));
  layout->addLayout(images);
  layout->addLayout(buttons);

  connect(tryAgain, &QPushButton::clicked, this, [this] { done(kCalibrationTryAgain); });
  connect(quit, &QPushButton::clicked, this, [this] { done(kCalibrationQuit); });
  connect(save_, &QPushButton::clicked, this, [this] { SaveErrorImage(); });
  connect(liveFull_, &QPushButton::clicked, this, [this] { ViewFullSize(true); });
  connect(errorFull_, &QPushButton::clicked, this, [this] { ViewFullSize(false); });
  // This runs last, after every control named in controlNames_ has been created with its object
  // name.
  TranslateDialog(controlNames_, "IDD_CalError", this, languages);
}

// This covers a dialog destroyed without done(). Leave is a no-op once the dialog has left the
// stack, so the extra call in WindowStackPlace's own destructor is harmless.
CCalError::~CCalError() { stackPlace_.Leave(); }

// Both this and SetErrorImage compute the error View Full Size button with the same rule (an
// opener and a non-empty image), so the two setters may be called in either order. The display
// type is forced to 0 whatever the caller passed.
void CCalError::SetFrameLinks(CalibrationFrameLinks links) {
  links_ = std::move(links);
  links_.displayOptions.imageDisplayType = 0;
  liveFull_->setEnabled(links_.fullSizeImage != nullptr);
  errorFull_->setEnabled(links_.fullSizeImage != nullptr && !errorImage_.empty());
}

// Image and report are copied, so the caller's frame may change afterwards. When the dialog is
// hidden, nothing is drawn here; showEvent draws the stored image when the dialog appears.
void CCalError::SetErrorImage(const FrameImage& image, const FrameReport& report) {
  errorImage_ = image;
  errorReport_ = report;
  save_->setEnabled(!errorImage_.empty());
  errorFull_->setEnabled(links_.fullSizeImage != nullptr && !errorImage_.empty());
  if (isVisible()) DrawErrorImage();
}

// Picks the program's display when the links give one, else the dialog's own, so drawing calls
// never need a null check.
CImageDraw& CCalError::display() {
  return links_.display != nullptr ? *links_.display : ownDisplay_;
}

// The switches are set only on the first entry. A later show while already on the stack just
// redraws the error image. With a null stack, entered() stays false, so the switches are set again
// on every show.
void CCalError::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!stackPlace_.entered()) {
    stackPlace_.Enter(links_.stack, *this);
    // The dialog's images are drawn whatever the windows below had; leaving restores theirs.
    display().SetDrawImage(1);
    display().SetOverlay(1);
  }
  DrawErrorImage();
}

// The overlays are drawn after the camera image so that the eye marks sit on top of it, both in
// the error frame's full rectangle.
void CCalError::DrawErrorImage() {
  if (errorImage_.empty()) return;
  const QRect area = errorControl_->rect();
  display().DrawCameraImage(errorImage_, errorReport_, links_.displayOptions, *errorControl_, *this,
                            false, area);
  display().DrawOverlays(errorReport_, errorImage_.widthPix, errorImage_.heightPix,
                         links_.displayOptions, *errorControl_, area);
}

// A frame event is consumed here and never reaches QDialog; every other event takes the normal
// path.
bool CCalError::event(QEvent* event) {
  if (FrameEvent::Handle(event, [this](const FrameHandOver& frame) { OnFrame(frame); })) {
    return true;
  }
  return QDialog::event(event);
}

// A frame without a ready image is dropped whole: nothing is drawn and the frame actions do not
// run. A ready frame with an empty image still runs the actions but leaves the live frame and the
// counter untouched.
void CCalError::OnFrame(const FrameHandOver& frame) {
  if (!frame.results.frame.imageReady) return;
  const FrameImage& image = frame.Image();
  if (!image.empty()) {
    const QRect area = liveControl_->rect();
    display().DrawCameraImage(image, frame.results, links_.displayOptions, *liveControl_, *this,
                              false, area);
    display().DrawOverlays(frame.results, image.widthPix, image.heightPix, links_.displayOptions,
                           *liveControl_, area);
    ++liveFramesShown_;
  }
  if (links_.actions != nullptr) RunFrameActions(*links_.actions, frame.results.frame);
}

// Returns false before asking anything when there is no error image or no chooser. The TIFF choice
// is made before the chooser runs, so the suffix and filters it offers match the form passed to
// SaveImageFile.
bool CCalError::SaveErrorImage() {
  if (errorImage_.empty() || !chooseSaveFile_) return false;
  TiffClass& tiff = ProcessTiff();
  const bool useTiff = TiffAvailable(tiff);
  const std::optional<std::filesystem::path> file = chooseSaveFile_(*this, useTiff);
  if (!file) return false;
  const ImageFileCameraState state =
      links_.cameraState ? links_.cameraState() : ImageFileCameraState{};
  // On failure savedFile_ keeps its earlier value, so it only ever names a file that was written.
  if (!SaveImageFile(tiff, *file, errorImage_.pixels.data(), errorImage_.widthPix,
                     errorImage_.heightPix, state)) {
    LogMessage("**** The error image could not be saved to " + file->string());
    // Not modal: the calibration screen's user may be working by gaze.
    auto* box = new QMessageBox(
        QMessageBox::Warning, windowTitle(),
        QString::fromStdString("The image could not be saved to " + file->string() + "."),
        QMessageBox::Ok, this);
    box->setObjectName("SaveImageFailed");
    // With WA_DeleteOnClose the box frees itself when it is closed, so nothing here holds it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return false;
  }
  savedFile_ = *file;
  return true;
}

// `live` picks the button: true opens the live image; false opens a copy of the frozen error image
// and report, with no third part.
void CCalError::ViewFullSize(bool live) {
  if (live) {
    if (links_.fullSizeImage != nullptr) links_.fullSizeImage->OpenLive(this);
    return;
  }
  if (links_.fullSizeImage != nullptr && !errorImage_.empty()) {
    links_.fullSizeImage->OpenFrozen(this, FrozenFrame{errorImage_, errorReport_, std::nullopt});
  }
}

// The stack entry is popped, and the display switches restored, before QDialog ends the dialog, so
// the window below is on top again by the time exec returns.
void CCalError::done(int result) {
  stackPlace_.Leave();
  QDialog::done(result);
}

// Accept and reject both end with the quit code, so Enter, Escape and the close button all quit
// the calibration.
void CCalError::accept() { done(kCalibrationQuit); }

void CCalError::reject() { done(kCalibrationQuit); }

}  // namespace vistrel
