// The calibration update dialog: a target in the middle of the dialog; a click while looking at
// it moves both applied calibrations by the click's offset from the target centre and rewrites
// the user's calibration file at once (see CalibrationBias.h); OK ends it with 0. Translated
// from "IDD_CalUpdate".
//
// Threads: user-interface thread only.
#pragma once

#include <QDialog>
#include <filesystem>
#include <string>

#include "app/TranslateDialog.h"
#include "app/calibration/CalibrationEngine.h"

namespace vistrel {

class CCalUpdate : public QDialog {
  Q_OBJECT

 public:
  // `engine` outlives the dialog; clicks are written to `calibrationFile`.
  CCalUpdate(CalibrationEngine& engine, std::filesystem::path calibrationFile,
             const std::string& user, QWidget* parent = nullptr,
             const Languages& languages = ProcessLanguages());

  // The target centre in screen coordinates: the middle of the dialog's window rectangle.
  QPoint targetCentre() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  CalibrationEngine& engine_;
  std::filesystem::path calibrationFile_;
  const ControlNameMap controlNames_ = {{1182, "IDC_grpInstructions"},
                                        {1192, "IDC_MyOk"},
                                        {1378, "IDC_txtInstructions1"},
                                        {1379, "IDC_txtInstructions2"},
                                        {1380, "IDC_txtInstructions3"}};
};

}  // namespace vistrel
