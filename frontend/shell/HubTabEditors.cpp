// The editors of the settings window's Calibration and Eye Tracker tabs (made by TabEditors),
// placed on their tabs by the Hub.
#include <QDebug>

#include "Hub.h"
#include "HubMainTab.h"
#include "TabEditors.h"

namespace ravix {

void Hub::addCalibrationTabEditors(HubMainTab* tab) {
  qDebug() << "void __thiscall Hub::addCalibrationTabEditors(class HubMainTab *)";
  for (TabEditor& made : makeCalibrationTabEditors()) {
    // The tab's grid takes the editor as its child.
    connectSettingsWidget(made.editor.release(), tab, made.addToGrid);
  }
}

void Hub::addEyeTrackerTabEditors(HubMainTab* tab) {
  qDebug() << "void __thiscall Hub::addEyeTrackerTabEditors(class HubMainTab *)";
  const bool zelt2 = deviceThread() != nullptr && deviceThread()->isZelt2Model();
  EyeTrackerTabEditors made = makeEyeTrackerTabEditors(gazeFilterModes_, defaultGazeFilterMode_,
                                                       zelt2);
  stabilityEditors_.clear();
  for (SettingsWidget* editor : made.stabilityEditors) stabilityEditors_.append(editor);
  for (TabEditor& editor : made.editors) {
    // The tab's grid, or the Hub for an editor outside the grid, takes the editor as its child.
    connectSettingsWidget(editor.editor.release(), tab, editor.addToGrid);
  }
}

}  // namespace ravix
