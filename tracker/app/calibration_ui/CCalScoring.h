// The score dialog at the end of a calibration: the new calibration's score beside the score of
// the calibration in force and a table of guidelines; Done (kCalibrationFinished) keeps the new
// one, Try to Improve Score (kCalibrationImprove) redoes the worst target, Cancel or Escape
// (kCalibrationCancelled) drops it. Translated from "IDD_CalScoring". While it is open it is on
// the window stack and passes each frame on to the main dialog's cursor, feedback and click
// operations, so that its buttons can be pressed by gaze.
//
// Threads: user-interface thread only.
#pragma once

#include <QDialog>
#include <string>

#include "CalibrationFrames.h"
#include "CalibrationScoreText.h"
#include "TranslateDialog.h"

namespace vistrel {

class CCalScoring : public QDialog {
  Q_OBJECT

 public:
  // `previous`: the applied calibration's scores and validity; `fresh`: the new calibration's
  // scores and the eyes it calibrated.
  CCalScoring(const EyeScores& previous, const EyeScores& fresh, const std::string& user,
              QWidget* parent = nullptr, const Languages& languages = ProcessLanguages());

  ~CCalScoring() override;

  // The window stack and the main dialog's operations; set before the dialog is shown.
  void SetFrameLinks(CalibrationFrameLinks links) { links_ = std::move(links); }

  void done(int result) override;
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  CalibrationFrameLinks links_;
  WindowStackPlace stackPlace_;
  const ControlNameMap controlNames_ = {
      {162, "IDC_ImproveScore"},     {171, "IDC_Done"},        {1257, "IDC_Cancel"},
      {1475, "IDC_txtScoreBestNew"}, {1477, "IDC_grpNew"},     {1480, "IDC_grpCurrent"},
      {1481, "IDC_txtScoreCurrent"}, {1483, "IDC_grpScoring"}, {1484, "IDC_txtExcelent"},
      {1485, "IDC_txtGood"},         {1486, "IDC_txtFair"},    {1487, "IDC_txtPoor"}};
};

}  // namespace vistrel
