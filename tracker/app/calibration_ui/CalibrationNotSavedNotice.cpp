// The notice that a calibration in use could not be saved.
#include "CalibrationNotSavedNotice.h"

#include <QString>
#include <QWidget>
#include <memory>

#include "Log.h"

namespace vistrel {
namespace {

// Logs the failure and builds the warning box under `parent` without showing it; each caller
// decides how the box is shown and who frees it.
std::unique_ptr<QMessageBox> LoggedNotice(QWidget* parent, const std::filesystem::path& file) {
  LogMessage("**** The calibration is in use but could not be saved in " + file.string());
  auto box = std::make_unique<QMessageBox>(
      QMessageBox::Warning, QStringLiteral("Vistrel"),
      QStringLiteral("The calibration is in use, but it could not be saved in\n%1\n\n"
                     "It will be gone when Vistrel starts again. Make room on the "
                     "disk (Log.txt says what went wrong), then calibrate again.")
          .arg(QString::fromStdString(file.string())),
      QMessageBox::Ok, parent);
  box->setObjectName(QStringLiteral("CalibrationNotSaved"));
  return box;
}

}  // namespace

// exec() blocks until the user closes the box, and then the temporary owner deletes it.
void TellCalibrationNotSaved(QWidget* parent, const std::filesystem::path& file) {
  LoggedNotice(parent, file)->exec();
}

// Ownership is released to Qt, and the box deletes itself when closed. open() shows it
// window-modal and returns at once, so the returned pointer is only valid until the close, which
// is why holders keep it in a QPointer.
QMessageBox* ShowCalibrationNotSaved(QWidget* parent, const std::filesystem::path& file) {
  QMessageBox* box = LoggedNotice(parent, file).release();
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->open();
  return box;
}

}  // namespace vistrel
