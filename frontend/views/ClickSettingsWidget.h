// The settings window's "Click Method" editor: one choice among "None", "Blink", "Blink+" and
// "Dwell" (and "Other", shown only for a profile that has blink and dwell clicks both on), stored
// as the three profile keys that tell the hook library which gaze events click (ClickMethod.h).
// Everything else (tile, wheel, input, drawing, preferences) is the SettingsWidget's.
//
// It writes only when it closes with a choice other than the one in effect: the three keys in
// the order blink, long blink, dwell, then the file is written and settingChanged() emitted.
// Like every editor it locks its wheel again when it closes and stops spinning once closed.
// GUI thread only.
#pragma once

#include "SettingsWidget.h"

namespace ravix {

class ClickSettingsWidget : public SettingsWidget {
  Q_OBJECT

 public:
  explicit ClickSettingsWidget(QWidget* parent = nullptr);

  void setEditProgress(double progress) override;

 public slots:
  // Re-reads the three keys; repaints when the choice changed.
  void updateValue() override;
  // Reads the three keys and selects their choice ("Other" is added to the list when it is
  // needed and stays there); the choice becomes the one in effect.
  void readSetting();

 protected:
  void writeValue() override;

 private:

  bool blink_ = true;
  bool dwell_ = false;
  bool longBlink_ = false;
};

}  // namespace ravix
