// The score dialog at the end of a calibration: the new calibration's score beside the score of
// the calibration in force and a table of guidelines; Done (kCalibrationFinished) keeps the new
// one, Try to Improve Score (kCalibrationImprove) redoes the worst target, Cancel or Escape
// (kCalibrationCancelled) drops it. Translated from "IDD_CalScoring".
//
// Threads: user-interface thread only.
#pragma once

#include <QDialog>
#include <string>

#include "app/TranslateDialog.h"
#include "app/calibration/CalibrationScoreText.h"

namespace vistrel {

class CCalScoring : public QDialog {
  Q_OBJECT

 public:
  // `previous`: the applied calibration's scores and validity; `fresh`: the new calibration's
  // scores and the eyes it calibrated.
  CCalScoring(const EyeScores& previous, const EyeScores& fresh, const std::string& user,
              QWidget* parent = nullptr, const Languages& languages = ProcessLanguages());

  void reject() override;

 private:
  const ControlNameMap controlNames_ = {
      {162, "IDC_ImproveScore"},     {171, "IDC_Done"},        {1257, "IDC_Cancel"},
      {1475, "IDC_txtScoreBestNew"}, {1477, "IDC_grpNew"},     {1480, "IDC_grpCurrent"},
      {1481, "IDC_txtScoreCurrent"}, {1483, "IDC_grpScoring"}, {1484, "IDC_txtExcelent"},
      {1485, "IDC_txtGood"},         {1486, "IDC_txtFair"},    {1487, "IDC_txtPoor"}};
};

}  // namespace vistrel
