// The main window as its per-frame update sees it: which control lies under a screen point, the
// eye-control state, the magnifier, zoom box 1, the blink feedback square, the click sound, the
// live image, the user-distance bar and the status text. The Eye Tools operations reach the tools
// view's panel.
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include "CEyeTrackerDlg.h"
#include "CImageDraw.h"
#include "CZoom.h"
#include "DesktopInput.h"
#include "FeedbackSquare.h"
#include "FrameHandOver.h"
#include "FrameUpdate.h"
#include "ImageControl.h"
#include "MouseInput.h"
#include "OptionExchange.h"
#include "UserDistanceBar.h"
#include "ZoomBox.h"
#include "ZoomGeometry.h"

namespace vistrel {
namespace {

QPoint ToQPoint(LPoint p) { return QPoint(p.x, p.y); }

DisplayMetrics Metrics(const ScreenGeometry& screen) {
  DisplayMetrics d;
  d.widthPix = screen.widthPix;
  d.heightPix = screen.heightPix;
  d.widthMm = screen.widthMm;
  d.heightMm = screen.heightMm;
  return d;
}

}  // namespace

void CEyeTrackerDlg::CreateFrameUpdate() {
  // The three zoom boxes, black, green and red, and the magnifier and feedback square, all
  // created hidden.
  const std::uint8_t colours[3][2] = {{0, 0}, {0, 255}, {255, 0}};
  for (int i = 0; i < 3; ++i) {
    zoomBoxes_[static_cast<std::size_t>(i)] =
        std::make_unique<ZoomBox>(colours[i][0], colours[i][1]);
  }
  magnifier_ = std::make_unique<CZoom>();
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
  update.waitMs = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  update.liveImagePrefix = liveImagePrefix_;
  frameUpdate_ = std::make_unique<FrameUpdate>(std::move(update));
  actions_ = frameUpdate_.get();
}

ZoomBox* CEyeTrackerDlg::zoomBox(int index) const {
  if (index < 0 || index >= static_cast<int>(zoomBoxes_.size())) return nullptr;
  return zoomBoxes_[static_cast<std::size_t>(index)].get();
}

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
    default:
      return IsEyeToolsButton(window) && panel_ != nullptr ? panel_->Button(window) : nullptr;
  }
}

std::int32_t CEyeTrackerDlg::WindowAt(LPoint screen) {
  QWidget* widget = QApplication::widgetAt(ToQPoint(screen));
  if (widget == nullptr) return kForeignWindow;
  for (const std::int32_t id :
       {kImageControl, kEnableEyeControlBox, kPlayPauseMain, kCalibrateButton}) {
    QWidget* control = ControlWidget(id);
    if (control != nullptr && (widget == control || control->isAncestorOf(widget))) return id;
  }
  if (panel_ != nullptr && panel_->isVisible()) {
    for (const EyeToolButtonSpot& spot : kEyeToolButtonSpots) {
      QWidget* button = panel_->Button(spot.id);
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

bool CEyeTrackerDlg::ShowToolHelp(LPoint screen) { return panel_->ShowToolHelp(screen); }

void CEyeTrackerDlg::SetToolImage(std::int32_t button, std::int32_t image) {
  panel_->SetButtonImage(image, button);
}

void CEyeTrackerDlg::ShowIdleToolImages() { panel_->ShowIdleToolImages(); }

// The magnifier reported a click: the Zoom button's action, as its press runs it.
void CEyeTrackerDlg::ZoomCommand() { panel_->Command(kZoomButton); }

void CEyeTrackerDlg::ToggleClickMethod(std::int32_t button) {
  const std::int32_t method = button == kBlinkClickButton ? 1 : 2;
  links_.options->Update([method](LiveOptions& options) {
    options.clicking.Click_Method = options.clicking.Click_Method == method ? 0 : method;
  });
  links_.options->PublishOptions();
  RefreshToolOptions();
  panel_->ShowClickMethodImages();
}

void CEyeTrackerDlg::ZoomLockCommand() {
  magnifier_->Close();
  toolState_.zoomLock = !toolState_.zoomLock;
  panel_->SetButtonImage(toolState_.zoomLock ? kImageZoomLockOn : kImageZoomLockOff,
                         kZoomLockButton);
}

void CEyeTrackerDlg::ShowEyeControlFlag() { ShowEyeControlIntoCheckBox(); }

void CEyeTrackerDlg::SetPlayPauseImages(bool on) {
  eyeControlOn_ = on;
  SetPlayPauseImages();
}

bool CEyeTrackerDlg::MagnifierOpen() { return magnifier_->isOpen(); }

void CEyeTrackerDlg::OpenMagnifier(LPoint centre) {
  magnifier_->Open(centre, frameOptions_.clicking.Click_ZoomFactor, Metrics(links_.screen));
}

bool CEyeTrackerDlg::CloseMagnifierAt(LPoint screen, LPoint& mapped) {
  LPoint source{};
  const bool inside = magnifier_->MapToScreen(screen, source);
  magnifier_->Close();
  if (inside) mapped = source;
  return inside;
}

bool CEyeTrackerDlg::ZoomBoxVisible() { return zoomBoxes_[0]->isVisible(); }
void CEyeTrackerDlg::ShowZoomBox(bool framed, bool hideCursor) {
  zoomBoxes_[0]->ShowBox(framed, hideCursor);
}
void CEyeTrackerDlg::HideZoomBox() { zoomBoxes_[0]->HideBox(); }
void CEyeTrackerDlg::MoveZoomBox(LPoint centre) { zoomBoxes_[0]->MoveCentre(centre.x, centre.y); }

void CEyeTrackerDlg::SizeZoomBoxForMagnifier() {
  const DisplayMetrics display = Metrics(links_.screen);
  const int factor = frameOptions_.clicking.Click_ZoomFactor;
  const ZoomSizes sizes =
      ComputeZoomSizes(MagnifierSourceWidthMm(display, factor), display, factor);
  zoomBoxes_[0]->SetSizes(static_cast<int>(links_.screen.ToPixX(6.5)), sizes.sourceWidthPix,
                          sizes.sourceHeightPix);
}

void CEyeTrackerDlg::InvertFeedbackSquare(LPoint centre, std::int32_t side) {
  feedback_->Invert(centre, side);
}

void CEyeTrackerDlg::PlayClickSound() {
  if (links_.playClickSound) {
    links_.playClickSound();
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
  display_->DrawCameraImage(currentFrame_->image, report, display, *image_, *this, true, area);
  display_->DrawOverlays(report, currentFrame_->image.widthPix, currentFrame_->image.heightPix,
                         display, *image_, area);
  ++framesShown_;
}

void CEyeTrackerDlg::DrawDistanceBar(double level, int red, int green) {
  distanceBar_->SetLevel(level, red, green);
}

void CEyeTrackerDlg::SetStatusText(const std::string& text) {
  liveImage_->setText(QString::fromStdString(text));
}

}  // namespace vistrel
