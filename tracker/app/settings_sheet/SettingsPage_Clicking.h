// The Clicking page of the settings sheet: blink clicking (single-click, double-click and cancel
// times, both eyes), dwell clicking (area and time), the zoom factor, the click delay and the
// click sound. Every change goes into the sheet's options copy at once; nothing is applied before
// the sheet's Apply. Numeric settings are read-only value texts with left/right arrows (the right
// arrow increases). The three blink texts show cumulative times: when the single click fires,
// when the double click fires, and when the blink is cancelled.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

#include "SettingsPageTemplate.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace vistrel {

class UpDownControl;

// The three blink texts of the clicking options, in seconds with one decimal: the primary time;
// primary + secondary (empty while the secondary click is off); primary + secondary + cancel,
// the secondary time counting only while the secondary click is on.
struct BlinkTexts {
  std::string primary;
  std::string secondary;
  std::string cancel;
};
BlinkTexts ComputeBlinkTexts(const ClickingOptions& clicking);

class SettingsPage_Clicking : public SettingsPageTemplate {
  Q_OBJECT

 public:
  explicit SettingsPage_Clicking(Settings& sheet);

  void ApplyControlModes() override;
  bool IsModified() const override;
  void OptionsToControls() override;

  // The arrows' handlers; delta < 0 increases the value.
  void OnPrimaryTimeArrow(int delta);
  void OnSecondaryTimeArrow(int delta);
  void OnCancelTimeArrow(int delta);
  void OnZoomFactorArrow(int delta);
  void OnDwellAreaArrow(int delta);
  void OnClickDelayArrow(int delta);
  void OnDwellTimeArrow(int delta);

 protected:
  void OnInitDialog() override;

 private:
  void OnCheckBox();
  // Data exchange: check boxes from the controls when fromControls, then members and texts to
  // the controls, and the secondary time's mode.
  void ExchangeData(bool fromControls);
  // The secondary time's arrows and text: the double-click row's mode while the double click is
  // on or the row is not plainly enabled, else shown disabled.
  void ApplySecondaryTimeMode();

  std::uint32_t zoomFactor_ = 0;
  double clickDelaySeconds_ = 0.0;
  std::uint32_t dwellArea_ = 0;  // mm
  double dwellTimeSeconds_ = 0.0;
  int audibleFeedback_ = 0;
  int bothEyesRequired_ = 0;
  int secondaryEnabled_ = 0;

  QGroupBox* blinkGroup_ = nullptr;
  QGroupBox* dwellGroup_ = nullptr;
  QCheckBox* secondaryCheck_ = nullptr;
  QCheckBox* bothEyesCheck_ = nullptr;
  QCheckBox* audibleCheck_ = nullptr;
  QLineEdit* primaryText_ = nullptr;
  QLineEdit* secondaryText_ = nullptr;
  QLineEdit* cancelText_ = nullptr;
  QLineEdit* dwellAreaText_ = nullptr;
  QLineEdit* dwellTimeText_ = nullptr;
  QLineEdit* zoomText_ = nullptr;
  QLineEdit* clickDelayText_ = nullptr;
};

}  // namespace vistrel
