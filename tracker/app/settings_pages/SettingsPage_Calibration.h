// The Calibration page of the settings sheet (the first basic page): the calibration options of
// the user whose options the sheet holds (target time, calibration type, user distance), that
// user's current calibration scores, the live camera image, and Calibrate, which runs a
// calibration for that user from the page and writes it to the user's calibration file.
//
// Showing another user's scores means loading that user's calibration into the exchange library
// for a moment; the page parks the frame thread around every such swap, so that no frame is
// mapped through another user's calibration, and puts the current user's calibration back
// before it lets the thread run again. User-interface thread only.
#pragma once

#include <filesystem>
#include <string>

#include "SettingsPageServices.h"
#include "SettingsPageTemplate.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vistrel {

// The distance text as the edit keeps it: only the characters of "0123456789." and only the
// first ".". removedBeforeCaret counts what went before caret (to keep the caret in place).
struct DistanceTextFilter {
  std::string text;
  int removedBeforeCaret = 0;
};
DistanceTextFilter FilterDistanceText(const std::string& typed, int caret);

// True when the typed distance lies more than 10 cm from the camera's set-up distance.
bool DistanceOutOfRange(float distanceCm, double setUpDistanceCm);

class SettingsPage_Calibration : public SettingsPageTemplate {
  Q_OBJECT

 public:
  SettingsPage_Calibration(Settings& sheet, SettingsPageServices& services);

  void ApplyControlModes() override;
  bool IsModified() const override;
  // Loads the sheet user's calibration (parked) to show its scores, puts the current user's back
  // and shows the copy's calibration options.
  void OptionsToControls() override;
  // With a new image draws the live view; then the base.
  int OnTrackerUpdate(FrameState& frame) override;

  void OnTargetTimeArrow(int delta);
  void OnStyleSelected();
  void OnDistanceEdited();
  // Focus left the distance: out of range, asks for the camera restart; on Cancel the edit shows
  // the camera's set-up distance again.
  void OnDistanceFocusLost();
  void OnCalibrate();

 protected:
  void OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The sheet user's calibration scores: loads that user's calibrations (frame thread parked),
  // reads the scores, and puts the current user's back before the thread runs again.
  EyeScores SheetUsersScores();
  void ShowTargetTime();

  SettingsPageServices& services_;
  std::string& userName_;
  double targetTimeSeconds_ = 0.0;
  float distanceCm_ = 0.0f;
  bool askingRestart_ = false;
  QLineEdit* targetTimeText_ = nullptr;
  QComboBox* styleList_ = nullptr;
  QLineEdit* distanceEdit_ = nullptr;
  QLabel* leftScore_ = nullptr;
  QLabel* rightScore_ = nullptr;
  ImageControl* liveView_ = nullptr;
};

}  // namespace vistrel
