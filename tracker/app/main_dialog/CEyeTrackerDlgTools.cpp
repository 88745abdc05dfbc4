// The main window's side of the Eye Tools: it creates their hosting (the panel, the user-distance
// bar, the zoom boxes and the magnifier) and connects the panel's commands to its own: settings,
// the calibration update, eye control, home, minimise, the corner moves, the help panel and the
// publish of a changed click method.
#include "CEyeTrackerDlg.h"
#include "CImageDraw.h"
#include "CZoom.h"
#include "OptionExchange.h"

namespace vistrel {

void CEyeTrackerDlg::CreateEyeTools() {
  eyeTools_.emplace(*this, links_.screen, toolState_, frameOptions_, languages_, links_.icons,
                    *mouse_, frameUpdate_.get());
  EyeToolsPanel* panel = &eyeTools_->panel();
  connect(panel, &EyeToolsPanel::settingsRequested, this, &CEyeTrackerDlg::OnSettings);
  connect(panel, &EyeToolsPanel::calibrationUpdateRequested, this,
          &CEyeTrackerDlg::calibrationUpdateRequested);
  connect(panel, &EyeToolsPanel::playPauseRequested, this, &CEyeTrackerDlg::OnPlayPause);
  connect(panel, &EyeToolsPanel::homeRequested, this, &CEyeTrackerDlg::GoHome);
  connect(panel, &EyeToolsPanel::minimizeClicked, this, &CEyeTrackerDlg::RequestMinimize);
  connect(panel, &EyeToolsPanel::cornerChanged, this, &CEyeTrackerDlg::OnCornerChanged);
  connect(panel, &EyeToolsPanel::helpModeChanged, this, &CEyeTrackerDlg::ApplyView);
  connect(panel, &EyeToolsPanel::clickMethodChanged, this,
          &CEyeTrackerDlg::OnToolsClickMethodChanged);
  // A click in the magnifier: the next frame runs the Zoom button's action at the gaze.
  connect(&eyeTools_->magnifier(), &CZoom::clicked, this, [this] { magnifierClicked_ = 1; });
}

void CEyeTrackerDlg::RefreshToolOptions() { frameOptions_ = links_.options->Snapshot(); }

void CEyeTrackerDlg::GoHome() {
  previousView_ = currentView_;
  currentView_ = View::kMain;
  ApplyView();
  update();
  display_.ResetOverlaySwitches();
}

void CEyeTrackerDlg::OnCornerChanged(std::int32_t corner) {
  geometry_.setCorner(corner);
  PlaceAtCorner();
}

void CEyeTrackerDlg::OnToolsClickMethodChanged(std::int32_t method) {
  // The panel toggled the click method in the options it reads; the live options block takes it.
  links_.options->Update(
      [method](LiveOptions& options) { options.clicking.Click_Method = method; });
  links_.options->PublishOptions();
}

}  // namespace vistrel
