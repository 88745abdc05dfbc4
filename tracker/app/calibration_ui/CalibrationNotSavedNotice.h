// The person's notice that a calibration in use could not be written to its file (a full disk, a
// folder that cannot take the file): one text for every way a calibration is saved (the Calibrate
// command, the settings page's calibration, the update dialog's bias click, a calibration a
// client applied), written to Log.txt and shown in a warning box titled "Vistrel".
//
// User-interface thread only.
#pragma once

#include <QMessageBox>
#include <filesystem>

class QWidget;

namespace vistrel {

// Logs the notice and shows it over `parent` (may be null), returning when the person closed it.
void TellCalibrationNotSaved(QWidget* parent, const std::filesystem::path& file);

// Logs the notice and shows it over `parent` (may be null) without waiting; the box deletes itself
// when closed. The box, for a caller that keeps one on the screen at a time.
QMessageBox* ShowCalibrationNotSaved(QWidget* parent, const std::filesystem::path& file);

}  // namespace vistrel
