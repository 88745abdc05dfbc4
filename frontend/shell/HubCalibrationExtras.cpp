// The Hub's calibration extras dialog: built on first use with its connections (the hook
// library's clicks on the program's own windows while it is shown, the readers that re-read
// what it wrote, the calibration launch) and the deletion of the profile's calibration that it
// asks for once the person confirmed it.
//
// The device keeps the calibration it has applied (the device library cannot take one back), so
// a deletion tells the person that the calibration in use stays until Ravix restarts or another
// calibration is made; after a restart the profile has none, unless the common folder holds
// another profile's calibration, which is then said too.
//
// GUI thread only.
#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>

#include "CalibrationFiles.h"
#include "Hub.h"
#include "LiveViewWidget.h"
#include "ProgramSettings.h"
#include "RavixDataFolder.h"
#include "ZuntCal.h"

namespace ravix {

void Hub::createCalibrationExtras() {
  calibrationExtras_ = std::make_unique<CalibrationExtrasDialog>();
  CalibrationExtrasDialog* dialog = calibrationExtras_.get();
  if (hooks_) {
    connect(dialog, &CalibrationExtrasDialog::allowClicksOnProcess, hooks_.get(),
            &HakmarThread::setClicksOnThisProcess);
    connect(dialog, &CalibrationExtrasDialog::doReadSettings, hooks_.get(),
            qOverload<>(&HakmarThread::readSettings));
  }
  if (zuntCal_) {
    connect(dialog, &CalibrationExtrasDialog::doReadSettings, zuntCal_.get(),
            &ZuntCal::readSettings);
  }
  if (liveView_) {
    connect(dialog, &CalibrationExtrasDialog::doReadSettings, liveView_.get(),
            &LiveViewWidget::readSettings);
  }
  connect(dialog, &CalibrationExtrasDialog::doZuntCal, this, &Hub::doZuntCal);
  connect(dialog, &CalibrationExtrasDialog::deleteCalibrationData, this,
          &Hub::deleteCalibrationData);
}

void Hub::deleteCalibrationData() {
  qDebug() << "void __thiscall Hub::deleteCalibrationData(void)";
  if (closing_) return;
  const QString profile = currentProfile_.isEmpty() ? currentProfileName() : currentProfile_;
  const CalibrationRemoval removal =
      removeProfileCalibration(profileFolder(profile), ravixCommonDataFolder());
  qCritical() << "  deleted the calibration files" << removal.removed << "of the profile"
              << profile;

  QString text;
  if (!removal.failed.isEmpty()) {
    text = tr("Ravix could not delete the calibration file %1.").arg(removal.failed.constFirst());
  } else if (removal.removed.isEmpty()) {
    text = tr("The profile \"%1\" has no calibration data to delete.").arg(profile);
  } else {
    text = tr("The calibration data of the profile \"%1\" was deleted.").arg(profile);
  }
  text += QStringLiteral("\n\n") +
          tr("The calibration in use stays until Ravix restarts or another calibration is "
             "performed.");
  if (removal.sharedOtherKept) {
    text += QLatin1Char('\n') + tr("After a restart, Ravix uses the calibration saved last by "
                                   "another profile until this profile is calibrated again.");
  }

  QWidget* parent = calibrationExtras_ && calibrationExtras_->isVisible()
                        ? static_cast<QWidget*>(calibrationExtras_.get())
                        : nullptr;
  QMessageBox box(removal.failed.isEmpty() ? QMessageBox::Information : QMessageBox::Warning,
                  QCoreApplication::translate("window title", "Ravix"),
                  text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")),
                  QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("calibrationDeleted"));
  box.setTextFormat(Qt::RichText);
  box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
  box.setAttribute(Qt::WA_QuitOnClose, false);
  box.setStyleSheet(QStringLiteral("QPushButton {width:80; height:50}"));
  if (hooks_) hooks_->setClicksOnThisProcess(true);
  box.exec();
  // The extras dialog, when still shown, keeps its clicks.
  if (hooks_) hooks_->setClicksOnThisProcess(parent != nullptr);
}

}  // namespace ravix
