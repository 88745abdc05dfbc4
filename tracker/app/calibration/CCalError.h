// The target error dialog of the calibration screen: a target ended without eye data; the user
// tries the target again (kCalibrationTryAgain) or quits the calibration (kCalibrationQuit).
// Closing it any other way (Enter, Escape, the window's close button) also quits, so the
// calibration screen never stays up without its timer. Translated from "IDD_CalError".
//
// The live and frozen camera images, Save Image and View Full Size wait for the camera image
// display and the full-size image window; until they land, those controls are shown disabled.
//
// Threads: user-interface thread only.
#pragma once

#include <QDialog>
#include <string>

#include "app/TranslateDialog.h"

namespace vistrel {

class CCalError : public QDialog {
  Q_OBJECT

 public:
  explicit CCalError(const std::string& user, QWidget* parent = nullptr,
                     const Languages& languages = ProcessLanguages());

  void accept() override;
  void reject() override;

 private:
  const ControlNameMap controlNames_ = {{116, "IDC_TryAgain"},         {1164, "IDC_SaveImage"},
                                        {1171, "IDC_QuitCalibration"}, {1187, "IDC_ViewFullSize2"},
                                        {1188, "IDC_ViewFullSize1"},   {1195, "IDC_txtLiveImage"},
                                        {1472, "IDC_txtErrorImage"}};
};

}  // namespace vistrel
