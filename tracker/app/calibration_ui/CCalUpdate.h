// The calibration update dialog: a target in the middle of the dialog; a click while looking at
// it moves both applied calibrations by the click's offset from the target centre and rewrites
// the user's calibration file at once (see CalibrationBias.h); OK ends it with 0. Translated
// from "IDD_CalUpdate".
//
// While it is open it is on the window stack and passes each frame on to the main dialog's
// cursor, feedback and click operations: the user clicks on the target by gaze. With the device
// library it also keeps each eye's latest gaze point, and a bias click moves the device's
// calibration by the target centre's offset from them (DeviceEyeBiases). A click whose file
// could not be written is in use all the same and told over the dialog
// (CalibrationNotSavedNotice.h).
//
// Threads: user-interface thread only.
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "CalibrationEngine.h"
#include "CalibrationFrames.h"
#include "DeviceCalibration.h"
#include "TranslateDialog.h"
#include "UserCalibrations.h"

namespace vistrel {

class CCalUpdate : public QDialog {
  Q_OBJECT

 public:
  // `engine` and `calibrations` outlive the dialog; clicks are saved in `user`'s file.
  CCalUpdate(CalibrationEngine& engine, const UserCalibrations& calibrations,
             const std::string& user, QWidget* parent = nullptr,
             const Languages& languages = ProcessLanguages());

  ~CCalUpdate() override;

  // The window stack and the main dialog's operations; set before the dialog is shown.
  void SetFrameLinks(CalibrationFrameLinks links) { links_ = std::move(links); }
  // The device library's calibration that bias clicks move too; null: none.
  void SetDeviceCalibration(std::unique_ptr<DeviceCalibration> device) {
    device_ = std::move(device);
  }

  // The target centre in screen coordinates: the middle of the dialog's window rectangle.
  QPoint targetCentre() const;
  // Each eye's latest gaze point seen (0 left, 1 right), kept while a device calibration is set.
  const std::array<std::optional<LPoint>, 2>& latestEyeGaze() const { return eyeGaze_; }

  void done(int result) override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void OnFrame(const FrameReport& report);

  CalibrationEngine& engine_;
  const UserCalibrations& calibrations_;
  std::string user_;
  CalibrationFrameLinks links_;
  WindowStackPlace stackPlace_;
  std::unique_ptr<DeviceCalibration> device_;
  QPointer<QMessageBox> notSavedNotice_;
  std::array<std::optional<LPoint>, 2> eyeGaze_;
  const ControlNameMap controlNames_ = {{1182, "IDC_grpInstructions"},
                                        {1192, "IDC_MyOk"},
                                        {1378, "IDC_txtInstructions1"},
                                        {1379, "IDC_txtInstructions2"},
                                        {1380, "IDC_txtInstructions3"}};
};

}  // namespace vistrel
