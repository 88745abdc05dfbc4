// The main window as the Eye Tools panel's host: it creates the panel and the user-distance bar,
// and gives the panel's buttons the window's cursor, its per-frame update's clicks and tool
// reset, the magnifier, the settings, the calibration update, eye control, the views and the
// corners, and the option publish of a changed click method.
#include "CEyeTrackerDlg.h"
#include "CImageDraw.h"
#include "CZoom.h"
#include "EyeToolIcons.h"
#include "FrameUpdate.h"
#include "MouseInput.h"
#include "OptionExchange.h"
#include "UserDistanceBar.h"

namespace vistrel {

void CEyeTrackerDlg::CreateEyeTools() {
  const EyeToolIcons* icons = links_.icons;
  if (icons == nullptr) {
    ownIcons_ = std::make_unique<EyeToolIcons>();
    icons = ownIcons_.get();
  }
  const ScreenGeometry screen = links_.screen;
  const MmToPix toPix{[screen](double mm) { return screen.ToPixX(mm); },
                      [screen](double mm) { return screen.ToPixY(mm); }};
  panel_ = new EyeToolsPanel(*this, toolState_, frameOptions_, *languages_, *icons, toPix, this);
  panel_->hide();
  distanceBar_ = new UserDistanceBar(screen.NearestPixX(3.0), this);
  distanceBar_->hide();
}

void CEyeTrackerDlg::RefreshToolOptions() { frameOptions_ = links_.options->Snapshot(); }

void CEyeTrackerDlg::MoveCursorAbsolute(LPoint screen) {
  mouse_->MoveCursorAbsolute(screen, frameOptions_.processing.Processing_EnableCursorMovement);
}

void CEyeTrackerDlg::ExecuteClickAt(std::int32_t kind, LPoint target) {
  if (frameUpdate_) frameUpdate_->ExecuteClickAt(kind, target, lastGaze_);
}

void CEyeTrackerDlg::ClearTools() {
  if (frameUpdate_) {
    // Releases a button that a drag holds down before the tools go idle.
    frameUpdate_->ClearTools(lastGaze_);
    return;
  }
  toolState_.Clear();
  panel_->ShowIdleToolImages();
}

void CEyeTrackerDlg::CloseMagnifier() { magnifier_->Close(); }

void CEyeTrackerDlg::RunCalibrationUpdate() {
  if (links_.runCalibrationUpdate) links_.runCalibrationUpdate(this);
}

void CEyeTrackerDlg::GoHome() {
  previousView_ = currentView_;
  currentView_ = kMainView;
  ApplyView();
  update();
  display_->ResetOverlaySwitches();
}

void CEyeTrackerDlg::PlaceAtCorner(std::int32_t corner) {
  corner_ = corner;
  PlaceAtCorner();
}

void CEyeTrackerDlg::PublishOptions() {
  // The panel toggled the click method in the options it reads; the live options block takes it.
  const std::int32_t method = frameOptions_.clicking.Click_Method;
  links_.options->Update([method](LiveOptions& options) { options.clicking.Click_Method = method; });
  links_.options->PublishOptions();
}

}  // namespace vistrel
