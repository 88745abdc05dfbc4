// The main window's views: the main view's control layout, the compact and tools views in a
// screen corner with the user-distance bar and (tools view) the Eye Tools panel, the view toggle
// by a click on the image and the minimise bookkeeping.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindowStateChangeEvent>

#include "CEyeTrackerDlg.h"
#include "CImageDraw.h"
#include "ImageControl.h"
#include "OptionExchange.h"
#include "UserDistanceBar.h"

namespace vistrel {
namespace {

// Control sizes of the main view (client pixels).
constexpr int kGapPix = 3;
const QSize kImageSize(360, 270);
const QSize kColumnButtonSize(130, 75);
const int kCheckBoxWidthPix = 150;  // its height follows the column of buttons
const int kRowButtonHeightPix = 40;
const int kLabelHeightPix = 20;

QRect ToQRect(const PixRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

QPoint RightOf(const QRect& r) { return QPoint(r.right() + 1 + kGapPix, r.top()); }
QPoint Below(const QRect& r) { return QPoint(r.left(), r.bottom() + 1 + kGapPix); }

}  // namespace

void CEyeTrackerDlg::LayoutMainView() {
  const QRect image(QPoint(kGapPix, kGapPix), kImageSize);
  const QRect calibrate(RightOf(image), kColumnButtonSize);
  const QRect playPause(Below(calibrate), kColumnButtonSize);
  const QRect eyeTools(Below(playPause), kColumnButtonSize);
  const QRect exit(Below(eyeTools), kColumnButtonSize);
  const QPoint checkTop = Below(image);
  const QRect check(checkTop, QPoint(checkTop.x() + kCheckBoxWidthPix - 1, exit.bottom()));
  const int rowWidth = (exit.left() - (check.right() + 1) - 9) / 2;
  const QRect viewFullSize(QPoint(RightOf(check).x(), exit.bottom() + 1 - kRowButtonHeightPix),
                           QSize(rowWidth, kRowButtonHeightPix));
  const QRect settings(RightOf(viewFullSize), viewFullSize.size());
  const QRect user(Below(check), QSize(settings.left() - check.left() - kGapPix, kLabelHeightPix));
  const QPoint statusTop = Below(settings);
  const QRect status(statusTop, QSize(exit.right() + 1 - statusTop.x(), kLabelHeightPix));

  mainImageRect_ = image;
  image_->setGeometry(image);
  calibrate_->setGeometry(calibrate);
  playPause_->setGeometry(playPause);
  eyeTools_->setGeometry(eyeTools);
  exit_->setGeometry(exit);
  enableEyeControl_->setGeometry(check);
  viewFullSize_->setGeometry(viewFullSize);
  settings_->setGeometry(settings);
  currentUser_->setGeometry(user);
  liveImage_->setGeometry(status);
  mainClientSize_ = QSize(exit.right() + 1 + kGapPix, status.bottom() + 1 + kGapPix);
}

void CEyeTrackerDlg::ComputeLayout() {
  // The panel lays itself out from the toolbar options (the help panel's height from the
  // language's help texts); the compact view shares its layout.
  RefreshToolOptions();
  panel_->ApplyLayout();
  layout_ = panel_->layout();
}

QRect CEyeTrackerDlg::MainViewFrameRect() const {
  const int screenW = links_.screen.widthPix;
  const int screenH = links_.screen.heightPix;
  const int a = mainClientSize_.width();
  const int b = mainClientSize_.height();
  const int n = frameGeometry().width() - width();
  const int m = frameGeometry().height() - height();
  const int left = screenW / 2 - a / 2 - n / 2;
  const int top = screenH / 2 - b / 2 + n / 2 - m;
  return QRect(left, top, a + n, b + m);
}

void CEyeTrackerDlg::SetWindowFlagsForView(bool cornerView) {
  Qt::WindowFlags wanted = Qt::Dialog;
  if (cornerView) {
    wanted |= Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
  } else {
    wanted |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
              Qt::WindowCloseButtonHint;
  }
  if (windowFlags() == wanted) return;
  const bool wasVisible = isVisible();
  // Changing the flags hides the window; a dialog hidden while it runs would end, so it stays
  // visible through the change.
  setAttribute(Qt::WA_ShowWithoutActivating, cornerView);
  setWindowFlags(wanted);
  if (wasVisible) show();
}

void CEyeTrackerDlg::ApplyMainControlModes(const LiveOptions& options) {
  const struct {
    DisableControl entry;
    QWidget* control;
  } modes[] = {{kMain_EnableEyeControl, enableEyeControl_},
               {kMain_Settings, settings_},
               {kMain_Calibrate, calibrate_},
               {kMain_Exit, exit_},
               {kMain_EyeTools, eyeTools_},
               {kMain_Pause, playPause_},
               {kMain_ViewFullSize, viewFullSize_}};
  for (const auto& mode : modes) SetControlMode(options.DisableControls[mode.entry], mode.control);
}

void CEyeTrackerDlg::ApplyView() {
  const LiveOptions options = links_.options->Snapshot();
  for (QWidget* control : {static_cast<QWidget*>(image_), static_cast<QWidget*>(enableEyeControl_),
                           static_cast<QWidget*>(viewFullSize_), static_cast<QWidget*>(playPause_),
                           static_cast<QWidget*>(settings_), static_cast<QWidget*>(eyeTools_),
                           static_cast<QWidget*>(calibrate_), static_cast<QWidget*>(exit_),
                           static_cast<QWidget*>(currentUser_), static_cast<QWidget*>(liveImage_),
                           static_cast<QWidget*>(infoGroup_), static_cast<QWidget*>(infoText_),
                           static_cast<QWidget*>(panel_), static_cast<QWidget*>(distanceBar_)}) {
    control->hide();
  }

  switch (currentView_) {
    case kMainView:
      SetWindowFlagsForView(false);
      image_->show();
      currentUser_->show();
      liveImage_->show();
      enableEyeControl_->setText(
          QString::fromStdString(languages_->GetLanguageText("Messages", "EnableEyeControl")));
      setFixedSize(mainClientSize_);
      move(MainViewFrameRect().topLeft());
      image_->setGeometry(mainImageRect_);
      ApplyMainControlModes(options);
      break;
    case kCompactView:
      SetWindowFlagsForView(true);
      setFixedSize(layout_.compactWidthPix, layout_.compactHeightPix);
      PlaceAtCorner();
      image_->setGeometry(ToQRect(layout_.compactImage));
      image_->show();
      distanceBar_->setGeometry(ToQRect(layout_.compactBar));
      distanceBar_->show();
      distanceBar_->raise();
      break;
    case kToolsView: {
      SetWindowFlagsForView(true);
      // The panel covers the client area; the live image and the distance bar lie over its
      // empty cells.
      const QSize panelSize = panel_->ClientSize();
      setFixedSize(panelSize);
      PlaceAtCorner();
      panel_->setCorner(corner_);
      panel_->setGeometry(QRect(QPoint(0, 0), panelSize));
      panel_->show();
      image_->setGeometry(ToQRect(layout_.toolsImage));
      image_->show();
      image_->raise();
      distanceBar_->setGeometry(ToQRect(layout_.toolsBar));
      distanceBar_->show();
      distanceBar_->raise();
      break;
    }
    default:
      break;
  }
  frameOptions_.clicking.Click_Method = options.clicking.Click_Method;
  panel_->ShowClickMethodImages();
}

void CEyeTrackerDlg::PlaceAtCorner() {
  // The corner views have no caption and no border: the window is its client area. (The frame
  // extents Qt still knows from the captioned main view may be stale here.)
  const int w = width();
  const int h = height();
  const int mx = links_.screen.NearestPixX(10.0);
  const int my = links_.screen.NearestPixY(10.0);
  const int screenW = links_.screen.widthPix;
  const int screenH = links_.screen.heightPix;
  QPoint at;
  switch (corner_) {
    case 1:
      at = QPoint(screenW - w - mx, my);
      break;
    case 2:
      at = QPoint(mx, my);
      break;
    case 3:
      at = QPoint(mx, screenH - h - my);
      break;
    default:
      at = QPoint(screenW - w - mx, screenH - h - my);
      break;
  }
  // The client area's position (move() would add the frame margins of the captioned view).
  setGeometry(QRect(at, QSize(w, h)));
  toolWindowRect_ = QRect(at, QSize(w, h));
}

void CEyeTrackerDlg::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (currentView_ == kCompactView && layout_.compactImage.Contains(at.x(), at.y())) {
    SwitchView(kToolsView);
    return;
  }
  if (currentView_ == kToolsView) {
    const QPoint global = event->globalPosition().toPoint();
    if (panel_->ShowToolHelp(LPoint{global.x(), global.y()})) return;
    if (layout_.toolsImage.Contains(at.x(), at.y())) {
      SwitchView(kCompactView);
      return;
    }
  }
  QDialog::mousePressEvent(event);
}

void CEyeTrackerDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (currentView_ == kMinimisedView && !isMinimized()) {
    currentView_ = savedView_;
    display_->SetDrawImage(savedDrawImage_);
    display_->SetOverlay(savedOverlay_);
    previousView_ = kMinimisedView;
  }
  if (minimizeRequested_ && isMinimized()) {
    minimizeRequested_ = false;
    previousView_ = currentView_;
    savedView_ = currentView_;
    savedDrawImage_ = display_->drawImage();
    savedOverlay_ = display_->overlay();
    display_->SetDrawImage(0);
    display_->SetOverlay(0);
    currentView_ = kMinimisedView;
  }
}

}  // namespace vistrel
