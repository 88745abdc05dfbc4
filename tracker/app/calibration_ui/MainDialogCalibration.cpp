// The main dialog's calibration work.
#include "MainDialogCalibration.h"

#include <SondrelAPI/Calibration.h>

#include <QProcess>
#include <QScopedValueRollback>
#include <QWidget>

#include "CCalUpdate.h"
#include "CalibrationNotSavedNotice.h"
#include "CalibrationUI.h"
#include "DeviceCalibration.h"
#include "Log.h"
#include "platform/ProcessHandle.h"
#include "platform/x11/QtWindowId.h"

namespace vistrel {

MainDialogCalibration::MainDialogCalibration(platform::WindowMessageFilter& filter,
                                             const UserCalibrations& calibrations,
                                             const std::string& currentUser,
                                             MainDialogCalibrationLinks links, QObject* parent)
    : QObject(parent),
      calibrations_(calibrations),
      currentUser_(currentUser),
      links_(std::move(links)) {
  // Without a main dialog there are no remote-control messages; the message server and the user
  // timer run all the same.
  if (links_.mainDialog != nullptr) {
    // The main window's X window exists from here on, for other programs to find.
    platform::windowIdOf(*links_.mainDialog);
    remote_ = std::make_unique<RemoteControlMessages>(filter, *links_.mainDialog, links_.zoomBoxes);
    connect(remote_.get(), &RemoteControlMessages::calibrateRequested, this,
            [this] { RemoteCalibrate(); });
    connect(remote_.get(), &RemoteControlMessages::fullSizeImageRequested, this,
            &MainDialogCalibration::fullSizeImageRequested);
    connect(remote_.get(), &RemoteControlMessages::endProgramRequested, this,
            &MainDialogCalibration::endProgramRequested);
  }
  // A client's calibration the disk did not take is told over the main dialog, one notice at a
  // time (a client may apply one after another).
  messageServer_ = std::make_unique<CalibrationMessageServer>(
      calibrations_, currentUser_, [this](const std::filesystem::path& file) {
        // Queued: the notice is shown later from this object's event loop, not inside the server's
        // callback.
        QMetaObject::invokeMethod(
            this,
            [this, file] {
              // The box deletes itself when closed and the QPointer then becomes null. A failure
              // reported while a box is still open gets no box of its own.
              if (!clientNotice_) clientNotice_ = ShowCalibrationNotSaved(links_.mainDialog, file);
            },
            Qt::QueuedConnection);
      });
  // Every kUserFilePeriodMs the server is given the current user's name, so a change of user
  // reaches it within that period.
  userFileTimer_.setInterval(kUserFilePeriodMs);
  connect(&userFileTimer_, &QTimer::timeout, this,
          [this] { messageServer_->SetUser(currentUser_); });
  userFileTimer_.start();
  // Only configured here; StartProgram starts it.
  tarnwellWatch_.setInterval(kTarnwellWatchMs);
  connect(&tarnwellWatch_, &QTimer::timeout, this, [this] { WatchTarnwell(); });
}

MainDialogCalibration::~MainDialogCalibration() = default;

CalibrateOutcome MainDialogCalibration::Calibrate() {
  // The watch runs from a successful StartProgram until WatchTarnwell finds that program ended.
  if (tarnwellWatch_.isActive()) {
    LogMessage("Calibrate ignored: the calibration of Tarnwell (process " +
               std::to_string(tarnwellPid_) + ") runs");
    return CalibrateOutcome::kIgnored;
  }
  // Kept, so that RunCalibrationScreen later uses the same user and grey level as this command.
  current_ = links_.settings();
  return RunCalibrateCommand(current_, CalibrationStartMode::kCalibrateButton, calibrations_,
                             *this);
}

CalibrateOutcome MainDialogCalibration::RemoteCalibrate() {
  // Guarded by calibrating_ rather than by the watch: a second remote request while a screen or
  // the update dialog is open does nothing.
  if (calibrating_) return CalibrateOutcome::kIgnored;
  current_ = links_.settings();
  return RunCalibrateCommand(current_, CalibrationStartMode::kRemoteMessage, calibrations_, *this);
}

void MainDialogCalibration::RunCalibrationUpdate() {
  const CalibrateCommandSettings settings = links_.settings();
  // calibrating_ is true while the dialog is open and gets its earlier value back on every return.
  const QScopedValueRollback<bool> open(calibrating_, true);
  CCalUpdate dialog(engine_, calibrations_, settings.user, links_.mainDialog);
  if (links_.frames) dialog.SetFrameLinks(links_.frames());
  if (Sondrel2DeviceCalibration::Available())
    dialog.SetDeviceCalibration(std::make_unique<Sondrel2DeviceCalibration>());
  dialog.exec();
}

void MainDialogCalibration::MeasureEyes() { emit calibrationStarting(); }

bool MainDialogCalibration::StartProgram(const std::filesystem::path& program) {
  // No shell, not waited for; the program finds its own way (it is a client of the library). Its
  // standard error, where it says why it applied nothing, goes to a temporary file.
  QProcess process;
  process.setProgram(QString::fromStdString(program.string()));
  process.setWorkingDirectory(QString::fromStdString(program.parent_path().string()));
  // The file is created and closed only to get a name that the process can write to. If it cannot
  // be opened, standard error is not redirected, but the object is still kept.
  auto errors = std::make_unique<QTemporaryFile>();
  if (errors->open()) {
    errors->close();
    process.setStandardErrorFile(errors->fileName());
  }
  qint64 pid = 0;
  // A program that did not start leaves the watch and the fields as they were.
  if (!process.startDetached(&pid)) return false;
  LogMessage("Calibration started: Tarnwell (process " + std::to_string(pid) + ")");
  tarnwellPid_ = pid;
  // No handle: it has ended already, which the first look finds.
  tarnwell_ = platform::ProcessHandle::open(static_cast<std::int32_t>(pid));
  // QTemporaryFile removes its file when it is destroyed, so it is kept until WatchTarnwell has
  // read it.
  tarnwellErrors_ = std::move(errors);
  tarnwellWatch_.start();
  return true;
}

void MainDialogCalibration::WatchTarnwell() {
  if (!tarnwellWatch_.isActive()) return;
  // A zero wait only asks; TimedOut means the program still runs. With no handle, the program
  // counts as ended at the first look.
  if (tarnwell_ &&
      tarnwell_->waitForEnd(std::chrono::milliseconds(0)) == platform::ProcessEndWait::TimedOut) {
    return;
  }
  tarnwellWatch_.stop();
  std::string said;
  // The closed file is opened again to read what the program wrote. Trimmed output that is empty
  // adds nothing to the log line.
  if (tarnwellErrors_ && tarnwellErrors_->open()) {
    said = tarnwellErrors_->readAll().trimmed().toStdString();
  }
  LogMessage("Tarnwell (process " + std::to_string(tarnwellPid_) + ") ended" +
             (said.empty() ? std::string() : ": " + said));
  // Releases the handle and deletes the temporary file.
  tarnwell_.reset();
  tarnwellErrors_.reset();
}

int MainDialogCalibration::RunSettingsPageCalibration(QWidget* parent,
                                                      const CalibrationSetup& setup,
                                                      const EyeScores& previous,
                                                      const std::string& user) {
  // The grey level comes from the current settings, while the user and the starting scores come
  // from the page.
  return RunScreen(setup, previous, user, links_.settings().greyLevel, parent);
}

int MainDialogCalibration::RunCalibrationScreen(const CalibrationSetup& setup) {
  // Relies on current_ having been filled by Calibrate or RemoteCalibrate before the command calls
  // back here.
  return RunScreen(setup, ExchangeAppliedScores(), current_.user, current_.greyLevel,
                   links_.mainDialog);
}

int MainDialogCalibration::RunScreen(const CalibrationSetup& setup, const EyeScores& previous,
                                     const std::string& user, int greyLevel, QWidget* parent) {
  // Makes RemoteCalibrate ignore requests until the screen has closed, on every path out,
  // including the -1 return.
  const QScopedValueRollback<bool> open(calibrating_, true);
  std::unique_ptr<DeviceCalibration> device;
  if (Sondrel2DeviceCalibration::Available())
    device = std::make_unique<Sondrel2DeviceCalibration>();
  CalibrationUI screen(engine_, previous, user, greyLevel, parent, std::move(device));
  if (links_.frames) screen.SetFrameLinks(links_.frames());
  // Forwards each shown or hidden change of the screen as targetScreenShown.
  connect(&screen, &CalibrationUI::shownChanged, this, &MainDialogCalibration::targetScreenShown);
  // A writer is set only when there is one and saveTargetImages is unset or returns true; both are
  // asked again at each calibration.
  if (links_.writeTargetImage && (!links_.saveTargetImages || links_.saveTargetImages())) {
    const bool tiff = links_.targetImageTiff && links_.targetImageTiff();
    screen.SetTargetImageWriter(tiff, links_.writeTargetImage);
  }
  // When the set-up fails, the screen is never shown and -1 is returned.
  if (!screen.SetUp(setup)) return -1;
  return screen.exec();
}

void MainDialogCalibration::CalibrationAccepted() { emit calibrationAccepted(); }

void MainDialogCalibration::CalibrationNotSaved(const std::filesystem::path& file) {
  TellCalibrationNotSaved(links_.mainDialog, file);
}

EyeScores MainDialogCalibration::AppliedScores() { return ExchangeAppliedScores(); }

void MainDialogCalibration::CalibrationNotStarted(const std::string& why) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Vistrel"),
                  QStringLiteral("No calibration ran.\n\n%1.").arg(QString::fromStdString(why)),
                  QMessageBox::Ok, links_.mainDialog);
  box.setObjectName(QStringLiteral("CalibrationNotStarted"));
  box.exec();
}

}  // namespace vistrel
