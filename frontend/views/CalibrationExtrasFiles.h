// The calibration target pictures the calibration extras dialog offers, in the images folder
// beside the program (names the program gives as "./images/..." resolve through ProgramFiles.h).
// Any thread.
#pragma once

#include <QString>
#include <QStringList>

#include "ProgramFiles.h"

namespace ravix {

// The calibration target pictures of "./images/Targets" ("*.png", "*.jpeg", "*.jpg", "*.gif"),
// sorted by name.
QStringList targetPictureFiles();

}  // namespace ravix
