// The editors of the settings window's Calibration tab (calibration and scrolling settings) and
// Eye Tracker tab (the device's image-processing and camera settings), in grid order, each with
// its option list and starting option (CalibrationTabChoices, EyeTrackerTabChoices) over the
// current profile's values read through the table of defaults, and its icon, tool tip and help.
// Hub::addCalibrationTabEditors and Hub::addEyeTrackerTabEditors place them on their tabs.
//
// Reading writes only where the rules say so: an Eye Tracker gaze-filter mode that is not one of
// the modes is replaced in the file by the default mode, and each mode's stability is written
// back as read. GUI thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "SettingsWidget.h"

namespace ravix {

struct TabEditor {
  std::unique_ptr<SettingsWidget> editor;  // no parent yet
  bool addToGrid = true;                   // false: kept outside the grid, inactive
};

// Calibration Type, Calibration Target Time, Calibration Distance, Scrolling Speed (the
// ScrollSpeedSettingsWidget), Scrolling Amount, Scrolling Visual Cursor, Scrolling Auto Start,
// Scrolling Acceleration, No Scroll Area Size.
std::vector<TabEditor> makeCalibrationTabEditors();

struct EyeTrackerTabEditors {
  std::vector<TabEditor> editors;
  // The stability editors of the modes, in the modes' order (also in `editors`): the first one
  // in the grid, the others outside it; the Hub shows the one of the mode in force.
  std::vector<SettingsWidget*> stabilityEditors;
};

// Eyes To Process, Cursor Movement, one "<mode> Stability" per gaze-filter mode, Gain, Field of
// View Height and Width, Exposure, Bandwidth % Full and % Tracking. `modes` (not empty) and
// `defaultMode` are the Hub's gaze-filter modes; a Zelt2 model keeps its bandwidths under
// "Zelt2/", any other device under "EyeTracker/".
EyeTrackerTabEditors makeEyeTrackerTabEditors(const QStringList& modes, int defaultMode,
                                              bool zelt2Model);

}  // namespace ravix
