// The main window's views: the main view's controls where its geometry lays them out, the
// compact and tools views in a screen corner with the user-distance bar and (tools view) the Eye
// Tools panel, the view toggle by a click on the image and the minimise bookkeeping.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindowStateChangeEvent>

#include "CEyeTrackerDlg.h"
#include "CImageDraw.h"
#include "ImageControl.h"
#include "MainDialogGeometry.h"
#include "OptionExchange.h"
#include "PlayPauseButton.h"
#include "UserDistanceBar.h"

namespace vistrel {
namespace {

QRect ToQRect(const PixRect& r) { return QRect(r.left, r.top, r.width(), r.height()); }

}  // namespace

void CEyeTrackerDlg::LayoutMainView() {
  const MainViewLayout& l = mainLayout_;
  image_->setGeometry(l.image);
  calibrate_->setGeometry(l.calibrate);
  playPause_->setGeometry(l.playPause);
  eyeToolsButton_->setGeometry(l.eyeTools);
  exit_->setGeometry(l.exit);
  enableEyeControl_->setGeometry(l.enableEyeControl);
  viewFullSize_->setGeometry(l.viewFullSize);
  settings_->setGeometry(l.settings);
  currentUser_->setGeometry(l.currentUser);
  liveImage_->setGeometry(l.liveImage);
}

void CEyeTrackerDlg::ComputeLayout() {
  // The panel lays itself out from the toolbar options (the help panel's height from the
  // language's help texts); the compact view shares its layout.
  RefreshToolOptions();
  eyeTools_->ComputeLayout();
}

bool CEyeTrackerDlg::SetWindowFlagsForView(bool cornerView, std::optional<QPoint> placeBeforeShow) {
  Qt::WindowFlags wanted = Qt::Dialog;
  if (cornerView) {
    wanted |= Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
  } else {
    wanted |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
              Qt::WindowCloseButtonHint;
  }
  if (windowFlags() == wanted) return false;
  const bool wasVisible = isVisible();
  // Changing the flags hides the window; it is shown again at once. The window's loop
  // (RunModal) does not end on the hide.
  setAttribute(Qt::WA_ShowWithoutActivating, cornerView);
  setWindowFlags(wanted);
  if (placeBeforeShow) move(*placeBeforeShow);
  if (wasVisible) show();
  return true;
}

void CEyeTrackerDlg::ApplyMainControlModes(const LiveOptions& options) {
  const struct {
    DisableControl entry;
    QWidget* control;
  } modes[] = {{kMain_EnableEyeControl, enableEyeControl_},
               {kMain_Settings, settings_},
               {kMain_Calibrate, calibrate_},
               {kMain_Exit, exit_},
               {kMain_EyeTools, eyeToolsButton_},
               {kMain_Pause, playPause_},
               {kMain_ViewFullSize, viewFullSize_}};
  for (const auto& mode : modes) SetControlMode(options.DisableControls[mode.entry], mode.control);
}

void CEyeTrackerDlg::ApplyView() {
  const LiveOptions options = links_.options->Snapshot();
  EyeToolsPanel& panel = eyeTools_->panel();
  UserDistanceBar& bar = eyeTools_->distanceBar();
  const EyeToolsLayout& layout = eyeTools_->layout();
  for (QWidget* control : {static_cast<QWidget*>(image_), static_cast<QWidget*>(enableEyeControl_),
                           static_cast<QWidget*>(viewFullSize_), static_cast<QWidget*>(playPause_),
                           static_cast<QWidget*>(settings_), static_cast<QWidget*>(eyeToolsButton_),
                           static_cast<QWidget*>(calibrate_), static_cast<QWidget*>(exit_),
                           static_cast<QWidget*>(currentUser_), static_cast<QWidget*>(liveImage_),
                           static_cast<QWidget*>(infoGroup_), static_cast<QWidget*>(infoText_),
                           static_cast<QWidget*>(&panel), static_cast<QWidget*>(&bar)}) {
    control->hide();
  }

  switch (currentView_) {
    case View::kMain: {
      if (!mainViewPlace_) {
        const QSize nonClient(frameGeometry().width() - width(),
                              frameGeometry().height() - height());
        mainViewPlace_ = geometry_.MainViewFrameRect(mainLayout_.client, nonClient).topLeft();
      }
      setFixedSize(mainLayout_.client);
      // Back from a corner view the window is framed anew: placed while it is hidden, as it was
      // at the start, the window manager puts its frame where it first stood. Placed once shown,
      // before the window manager has framed it, the window would stand higher by its caption.
      if (!SetWindowFlagsForView(false, mainViewPlace_)) move(*mainViewPlace_);
      image_->show();
      currentUser_->show();
      liveImage_->show();
      enableEyeControl_->setText(
          QString::fromStdString(languages_.GetLanguageText("Messages", "EnableEyeControl")));
      image_->setGeometry(mainLayout_.image);
      ApplyMainControlModes(options);
      break;
    }
    case View::kCompact:
      SetWindowFlagsForView(true);
      setFixedSize(layout.compactWidthPix, layout.compactHeightPix);
      PlaceAtCorner();
      image_->setGeometry(ToQRect(layout.compactImage));
      image_->show();
      bar.setGeometry(ToQRect(layout.compactBar));
      bar.show();
      bar.raise();
      break;
    case View::kTools: {
      SetWindowFlagsForView(true);
      // The panel covers the client area; the live image and the distance bar lie over its
      // empty cells.
      const QSize panelSize = panel.ClientSize();
      setFixedSize(panelSize);
      PlaceAtCorner();
      panel.setCorner(geometry_.corner());
      panel.setGeometry(QRect(QPoint(0, 0), panelSize));
      panel.show();
      image_->setGeometry(ToQRect(layout.toolsImage));
      image_->show();
      image_->raise();
      bar.setGeometry(ToQRect(layout.toolsBar));
      bar.show();
      bar.raise();
      break;
    }
    case View::kMinimised:
      break;
  }
  // Help mode's cursor over the live image and the distance bar too, which lie over the panel.
  const bool helpCursor = currentView_ == View::kTools && panel.helpMode();
  for (QWidget* shown : {static_cast<QWidget*>(image_), static_cast<QWidget*>(&bar)}) {
    if (helpCursor) {
      shown->setCursor(Qt::WhatsThisCursor);
    } else {
      shown->unsetCursor();
    }
  }
  frameOptions_.clicking.Click_Method = options.clicking.Click_Method;
  panel.ShowClickMethodImages();
}

void CEyeTrackerDlg::PlaceAtCorner() {
  // The corner views have no caption and no border: the window is its client area, placed by
  // its client position (move() would add the frame margins of the captioned view, which Qt may
  // still know from the main view).
  setGeometry(geometry_.PlaceAtCorner(size()));
}

void CEyeTrackerDlg::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const EyeToolsLayout& layout = eyeTools_->layout();
  if (currentView_ == View::kCompact && layout.compactImage.Contains(at.x(), at.y())) {
    SwitchView(View::kTools);
    return;
  }
  if (currentView_ == View::kTools) {
    const QPoint global = event->globalPosition().toPoint();
    if (eyeTools_->panel().ShowToolHelp(LPoint{global.x(), global.y()})) return;
    if (layout.toolsImage.Contains(at.x(), at.y())) {
      SwitchView(View::kCompact);
      return;
    }
  }
  QDialog::mousePressEvent(event);
}

void CEyeTrackerDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  if (currentView_ == View::kMinimised && !isMinimized()) {
    currentView_ = savedView_;
    display_.SetDrawImage(savedDrawImage_);
    display_.SetOverlay(savedOverlay_);
    previousView_ = View::kMinimised;
  }
  if (minimizeRequested_ && isMinimized()) {
    minimizeRequested_ = false;
    previousView_ = currentView_;
    savedView_ = currentView_;
    savedDrawImage_ = display_.drawImage();
    savedOverlay_ = display_.overlay();
    display_.SetDrawImage(0);
    display_.SetOverlay(0);
    currentView_ = View::kMinimised;
  }
}

}  // namespace vistrel
