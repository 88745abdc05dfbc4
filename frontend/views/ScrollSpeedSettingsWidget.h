// The settings window's "Scrolling Speed" editor: a speed from 1 to 10 for gaze scrolling, which
// sets two keys of the scrolling overlay together, the speed factor `Scrolling/speed` and the
// scroll timer interval `Scrolling/max_frequency` (ScrollSpeedChoice.h). Everything else (tile,
// wheel, input, drawing, preferences) is the SettingsWidget's.
//
// It writes only when it closes with a speed other than the one in effect, then writes the file
// and emits settingChanged(). Like every editor it locks its wheel again when it closes and stops
// spinning once closed. GUI thread only.
#pragma once

#include "SettingsWidget.h"

namespace ravix {

class ScrollSpeedSettingsWidget : public SettingsWidget {
  Q_OBJECT

 public:
  explicit ScrollSpeedSettingsWidget(QWidget* parent = nullptr);

  void setEditProgress(double progress) override;

 public slots:
  // Re-reads the speed; repaints when the choice changed.
  void updateValue() override;
  // Reads `Scrolling/speed` and selects its speed (the default's when it is not a whole speed
  // from 1 to 10); the choice becomes the one in effect.
  void readSetting();

 protected:
  void writeValue() override;
};

}  // namespace ravix
