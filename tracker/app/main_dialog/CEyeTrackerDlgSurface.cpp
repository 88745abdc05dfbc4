// The main window as its per-frame update sees it: which control lies under a screen point, the
// eye-control state, the magnifier, zoom box 1, the blink feedback square, the click sound, the
// live image, the user-distance bar and the status text. The Eye Tools operations, the magnifier
// and the zoom box reach the Eye Tools hosting.
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>

#include "CEyeTrackerDlg.h"
#include "CImageDraw.h"
#include "CZoom.h"
#include "ClickSound.h"
#include "DesktopInput.h"
#include "FeedbackSquare.h"
#include "FrameHandOver.h"
#include "FrameThread.h"
#include "FrameUpdate.h"
#include "ImageControl.h"
#include "MouseInput.h"
#include "OptionCodes.h"
#include "OptionExchange.h"
#include "PlayPauseButton.h"
#include "UserDistanceBar.h"
#include "ZoomBox.h"

namespace vistrel {
namespace {

QPoint ToQPoint(LPoint p) { return QPoint(p.x, p.y); }

}  // namespace

void CEyeTrackerDlg::CreateFrameUpdate() {
  feedback_ = std::make_unique<FeedbackSquare>();
  // The Eye Tools panel moves the cursor through it too.
  mouse_ = links_.mouse;
  if (mouse_ == nullptr) {
    desktop_ = std::make_unique<DesktopInput>();
    ownMouse_ = std::make_unique<MouseInput>(*desktop_);
    mouse_ = ownMouse_.get();
  }
  frameOptions_ = links_.options->Snapshot();
  toolState_.zoomLock = links_.zoomLock;
  if (links_.frameActions != nullptr) return;

  FrameUpdateLinks update;
  update.surface = this;
  update.mouse = mouse_;
  update.tools = &toolState_;
  update.options = &frameOptions_;
  update.eyeControlFlag = links_.eyeControlFlag;
  update.eyeControlOn = &eyeControlOn_;
  update.magnifierClicked = &magnifierClicked_;
  update.AC304 = links_.AC304;
  update.registration = links_.clickRegistration;
  update.liveImagePrefix = liveImagePrefix_;
  update.cursor = &links_.frameThread->cursorConditions();
  frameUpdate_ = std::make_unique<FrameUpdate>(std::move(update));
  actions_ = frameUpdate_.get();
}

ZoomBox* CEyeTrackerDlg::zoomBox(int index) const { return eyeTools_->zoomBox(index); }

QWidget* CEyeTrackerDlg::ControlWidget(std::int32_t window) {
  switch (window) {
    case kMainDialogWindow:
      return this;
    case kImageControl:
      return image_;
    case kEnableEyeControlBox:
      return enableEyeControl_;
    case kPlayPauseMain:
      return playPause_;
    case kCalibrateButton:
      return calibrate_;
    case kSetupButton:
      return settings_;
    case kEyeToolsButton:
      return eyeToolsButton_;
    case kExitButton:
      return exit_;
    case kViewFullSizeButton:
      return viewFullSize_;
    default:
      return IsEyeToolsButton(window) && eyeTools_ ? eyeTools_->panel().Button(window) : nullptr;
  }
}

std::int32_t CEyeTrackerDlg::WindowAt(LPoint screen) {
  QWidget* widget = QApplication::widgetAt(ToQPoint(screen));
  if (widget == nullptr) return kForeignWindow;
  // Every control of the main view that takes a click; its labels and the space between its
  // controls are the dialog itself.
  for (const std::int32_t id :
       {kImageControl, kEnableEyeControlBox, kPlayPauseMain, kCalibrateButton, kSetupButton,
        kEyeToolsButton, kExitButton, kViewFullSizeButton}) {
    QWidget* control = ControlWidget(id);
    if (control != nullptr && (widget == control || control->isAncestorOf(widget))) return id;
  }
  const EyeToolsPanel& panel = eyeTools_->panel();
  if (panel.isVisible()) {
    for (const EyeToolButtonSpot& spot : kEyeToolButtonSpots) {
      QWidget* button = panel.Button(spot.id);
      if (widget == button || button->isAncestorOf(widget)) return spot.id;
    }
  }
  if (widget == this || isAncestorOf(widget)) return kMainDialogWindow;
  // Another of the tracker's own windows.
  return kForeignWindow;
}

bool CEyeTrackerDlg::WindowRectContains(std::int32_t window, LPoint screen) {
  QWidget* control = ControlWidget(window);
  if (control == nullptr || !control->isVisible()) return false;
  const QRect global(
      control == this ? frameGeometry().topLeft() : control->mapToGlobal(QPoint(0, 0)),
      control == this ? frameGeometry().size() : control->size());
  return global.contains(ToQPoint(screen));
}

LPoint CEyeTrackerDlg::CursorPosition() {
  const QPoint p = QCursor::pos();
  return LPoint{p.x(), p.y()};
}

bool CEyeTrackerDlg::ShowToolHelp(LPoint screen) { return eyeTools_->panel().ShowToolHelp(screen); }

void CEyeTrackerDlg::SetToolImage(std::int32_t button, std::int32_t image) {
  eyeTools_->panel().SetButtonImage(image, button);
}

void CEyeTrackerDlg::ShowIdleToolImages() { eyeTools_->panel().ShowIdleToolImages(); }

// The magnifier reported a click: the Zoom button's action, as its press runs it.
void CEyeTrackerDlg::ZoomCommand() { eyeTools_->panel().Command(kZoomButton); }

void CEyeTrackerDlg::ToggleClickMethod(std::int32_t button) {
  const std::int32_t method = button == kBlinkClickButton ? kClickMethodBlink : kClickMethodDwell;
  links_.options->Update([method](LiveOptions& options) {
    options.clicking.Click_Method =
        options.clicking.Click_Method == method ? kClickMethodNone : method;
  });
  links_.options->PublishOptions();
  RefreshToolOptions();
  eyeTools_->panel().ShowClickMethodImages();
}

void CEyeTrackerDlg::ZoomLockCommand() {
  eyeTools_->CloseMagnifier();
  toolState_.zoomLock = !toolState_.zoomLock;
  eyeTools_->panel().SetButtonImage(toolState_.zoomLock ? kImageZoomLockOn : kImageZoomLockOff,
                                    kZoomLockButton);
}

void CEyeTrackerDlg::ShowEyeControlFlag() { ShowEyeControlIntoCheckBox(); }

void CEyeTrackerDlg::SetPlayPauseImages(bool on) {
  eyeControlOn_ = on;
  SetPlayPauseImages();
}

// The magnifier and zoom box 1 are the Eye Tools' windows.
bool CEyeTrackerDlg::MagnifierOpen() { return eyeTools_->magnifier().isOpen(); }
void CEyeTrackerDlg::OpenMagnifier(LPoint centre) { eyeTools_->OpenMagnifier(centre); }
bool CEyeTrackerDlg::CloseMagnifierAt(LPoint screen, LPoint& mapped) {
  return eyeTools_->CloseMagnifierAt(screen, mapped);
}
bool CEyeTrackerDlg::ZoomBoxVisible() { return eyeTools_->zoomBox(0)->isVisible(); }
void CEyeTrackerDlg::ShowZoomBox(bool framed, bool hideCursor) {
  eyeTools_->ShowZoomBox(framed, hideCursor);
}
void CEyeTrackerDlg::HideZoomBox() { eyeTools_->HideZoomBox(); }
void CEyeTrackerDlg::MoveZoomBox(LPoint centre) { eyeTools_->MoveZoomBox(centre); }
void CEyeTrackerDlg::SizeZoomBoxForMagnifier() { eyeTools_->SizeZoomBoxForMagnifier(); }

void CEyeTrackerDlg::InvertFeedbackSquare(LPoint centre, std::int32_t side) {
  feedback_->Invert(centre, side);
}

void CEyeTrackerDlg::PlayClickSound() {
  if (links_.clickSound != nullptr) {
    links_.clickSound->Play();
  } else {
    QApplication::beep();
  }
}

void CEyeTrackerDlg::DrawCameraImage() {
  if (currentFrame_ == nullptr) return;
  const FrameReport& report = currentFrame_->results;
  const DisplayOptions display{frameOptions_.processing.Processing_EnableDisplay,
                               frameOptions_.processing.Processing_EyesToProcess,
                               frameOptions_.toolbar.Toolbar_ImageDisplayType};
  const QRect area = image_->rect();
  // The image as shown becomes the image control's canvas: its pixels are taken, not copied.
  FrameImage& image = currentFrame_->Image();
  // A frame whose image was left out (DisplayPace: 30 images a second) leaves the picture as it is.
  if (image.withheld) return;
  display_.DrawCameraImage(image, report, display, *image_, *this, true, area);
  display_.DrawOverlays(report, image.widthPix, image.heightPix, display, *image_, area);
  ++framesShown_;
  // The frame thread makes the next images at the size this area shows them.
  if (!image.empty()) {
    shownImage_.Publish(display_.Sampling(image.widthPix, image.heightPix, *image_, area));
  }
}

void CEyeTrackerDlg::DrawDistanceBar(double level, int red, int green) {
  eyeTools_->distanceBar().SetLevel(level, red, green);
}

void CEyeTrackerDlg::SetStatusText(const std::string& text) {
  liveImage_->setText(QString::fromStdString(text));
}

}  // namespace vistrel
