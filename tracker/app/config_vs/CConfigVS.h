// CConfigVS: the video hardware configuration dialog, in which the user says which camera the
// tracker has, which lens and at what working distance it is used, or, with the manual
// override, the field of view directly. It computes the field of view in millimetres and the
// pixel density (VideoHardwareGeometry) and, on "Done", stores the choice into the camera
// layer's stored choice that the start-up file keeps. The camera layer runs it at start-up when
// the stored camera is missing; the Camera settings page runs it on request.
//
// Controls carry their resource names as objectName (section "IDD_ConfigVS" of the language
// files); the lists and fields that the language files do not translate are named
// IDC_lstHardware, IDC_lstLens, IDC_lstDistance, IDC_txtOtherLensMM, IDC_txtOtherDistanceCM,
// IDC_txtFovX, IDC_txtFovY, IDC_txtComputedFovX, IDC_txtComputedFovY, IDC_txtDensityX and
// IDC_txtDensityY.
//
// A Qt dialog exists only while a QApplication does, so the dialog is built for each run
// (RunVideoHardwareDialog) instead of living for the whole process. User-interface thread only.
#pragma once

#include <QDialog>
#include <vector>

#include "TranslateDialog.h"
#include "VideoCapSettings.h"
#include "VideoHardwareGeometry.h"
#include "VideoHardwareSetup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vistrel {

class CConfigVS : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kResultDone = 0;
  static constexpr int kResultCancel = 2;

  // Builds, translates and fills the dialog as its initialisation does: the detected rows (one
  // alone is selected), the lenses with "16 mm" and the distances with "50-60 cm" selected, or
  // the device library's reported optics; then computes once.
  explicit CConfigVS(VideoHardwareSetup setup, QWidget* parent = nullptr,
                     const Languages& languages = ProcessLanguages());

  // Runs modally. kResultDone after "Done" stored the choice into stored; kResultCancel after
  // "Cancel" or closing (nothing stored).
  int Run(VideoCapSettings& stored);

  // Reads the controls, enables and shows what the choice allows, computes the field of view
  // and density and shows them; "Done" is enabled only with a field of view above 0 in both
  // directions. Called on every change of a list, the check box or a typed value.
  void Recompute();

  const VideoHardwareGeometry& geometry() const { return geometry_; }

  // Cancel and closing end with kResultCancel.
  void reject() override;

 private:
  struct ListEntry {
    QString text;
    double valueCm;
  };

  void BuildControls();
  void FillLists();
  void ApplyDeviceOptics();
  void UpdateControls();
  void ShowResults();
  void StoreResults();
  int ChosenRow() const;  // the chosen hardware row, -1 when none
  double ChosenValue(const QComboBox* list, const std::vector<ListEntry>& entries) const;
  bool OtherChosen(const QComboBox* list, const std::vector<ListEntry>& entries) const;

  VideoHardwareSetup setup_;
  VideoCapSettings* stored_ = nullptr;
  VideoHardwareGeometry geometry_;
  QString otherText_;
  std::vector<int> hardwareRows_;  // list index -> device-table row
  std::vector<ListEntry> lenses_;  // the last entry is Other
  std::vector<ListEntry> distances_;

  QComboBox* hardware_ = nullptr;
  QComboBox* lens_ = nullptr;
  QComboBox* distance_ = nullptr;
  QLabel* hardwareLabel_ = nullptr;
  QLabel* lensLabel_ = nullptr;
  QLabel* distanceLabel_ = nullptr;
  QLabel* otherLensLabel_ = nullptr;
  QLineEdit* otherLensMm_ = nullptr;
  QLabel* otherDistanceLabel_ = nullptr;
  QLineEdit* otherDistanceCm_ = nullptr;
  QCheckBox* manualOverride_ = nullptr;
  QLabel* fovXLabel_ = nullptr;
  QLabel* fovYLabel_ = nullptr;
  QLineEdit* fovXCm_ = nullptr;
  QLineEdit* fovYCm_ = nullptr;
  QLineEdit* computedFovX_ = nullptr;
  QLineEdit* computedFovY_ = nullptr;
  QLineEdit* densityX_ = nullptr;
  QLineEdit* densityY_ = nullptr;
  QPushButton* done_ = nullptr;

  const ControlNameMap controlNames_ = {
      {1182, "IDC_grpInstructions"}, {1435, "IDC_chkOverrideCFOV"}, {1439, "IDC_cmdExit"},
      {1440, "IDC_cmdDone"},         {1461, "IDC_txtInstruction1"}, {1462, "IDC_txtInstruction2"},
      {1509, "IDC_grpComputedFOV"},  {1510, "IDC_txtHorizontal"},   {1511, "IDC_txtVertical"},
      {1512, "IDC_grpAdvanced"},     {1514, "IDC_txtVertical2"},    {1515, "IDC_txtOtherMM"},
      {1516, "IDC_txtOtherCM"},      {1517, "IDC_grpPixelDensity"}, {1518, "IDC_txtHorizontal2"},
      {1519, "IDC_txtVertical3"},    {1600, "IDC_txtHardware"},     {1601, "IDC_txtLens"},
      {1602, "IDC_txtDistance"},     {1615, "IDC_txtHorizontal3"}};
};

// Builds the dialog for the process's current state and runs it: kResultDone or kResultCancel.
int RunVideoHardwareDialog(const CVideoCap& camera, const LiveOptions& options,
                           VideoCapSettings& stored, QWidget* parent = nullptr);

}  // namespace vistrel
