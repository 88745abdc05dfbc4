// The live camera view's profile keys: the monitor it shows on, the distance bar's target and
// span, the cross-hair style, which of its optional buttons show, and whether it only ever shows
// full screen. Keys whose stored value the view does not accept are put right in the file.
// GUI thread (reads screens).
#pragma once

#include <QRect>
#include "Settings.h"
#include <QString>

#include "CrossHairStyle.h"

namespace ravix {

struct LiveViewSettings {
  QRect monitor;                 // the ScreenId screen
  double targetDistanceCm = 60;  // Calibration/distance: the middle of the distance bar
  double rangeCm = 30;           // LiveView/range: the span of the distance bar
  // Read only outside calibration-failure mode; the defaults otherwise.
  CrossHairStyle crossHairStyle = CrossHairStyle::Parens;
  bool showStats = false;
  bool showExitRavix = false;
  bool showCalibrationExtras = false;
  bool showSettings = false;
  bool onlyFullScreen = false;
  bool cornersToolActive = false;
};

// Reads the keys from `settings`. Outside calibration-failure mode it also puts right what it
// does not accept: a cross-hair style outside the five names becomes "Parens", a cross-hair
// scaling outside "static", "pupil", "double_pupil", "none" becomes "static", and a missing
// LiveView/show_stats is written as false.
LiveViewSettings readLiveViewSettings(Settings& settings, bool calibrationFailureMode);

}  // namespace ravix
