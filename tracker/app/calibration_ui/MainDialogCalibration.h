// The main dialog's calibration work in one object that the dialog creates once its window
// exists: the Calibrate button, the remote-control messages of other programs (the remote
// calibrate among them), the Calibration Update of the Eye Tools, and the server of the ring
// messages with which client programs have a calibration saved or opened (it learns the current
// user every kUserFilePeriodMs). Every calibration file it names, reads or writes goes through
// the program's UserCalibrations.
//
// Ownership: the dialog owns it (as its Qt child); the filter, the user calibrations and the
// current user's name outlive it.
// Threads: user-interface thread only.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTemporaryFile>
#include <QTimer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "CalibrateCommand.h"
#include "CalibrationEngine.h"
#include "CalibrationFrames.h"
#include "CalibrationMessageServer.h"
#include "CalibrationScoreText.h"
#include "RemoteControlMessages.h"
#include "UserCalibrations.h"
#include "platform/ProcessHandle.h"

class QWidget;

namespace platform {
class WindowMessageFilter;
}

namespace vistrel {

struct MainDialogCalibrationLinks {
  QWidget* mainDialog = nullptr;
  // AC302, the program folder, the current user, and the set-up from the options
  // (UserCalibrations::SetupFrom); read at each calibration.
  std::function<CalibrateCommandSettings()> settings;
  // The calibration windows' window stack, main-dialog operations and images, read at each
  // calibration; empty: the windows stay off the stack.
  std::function<CalibrationFrameLinks()> frames;
  // Writes the camera image into the calibration folder under the file name given; empty: no
  // images. `targetImageTiff`, asked when a calibration saves images, chooses ".tif" names
  // (empty: ".mvi").
  std::function<void(const std::string& fileName, const FrameImage& image)> writeTargetImage;
  std::function<bool()> targetImageTiff;
  // Whether a calibration saves its finished targets' images (AC105 of the current user), asked
  // as each calibration starts; empty: always, while there is a writer.
  std::function<bool()> saveTargetImages;
  // The main dialog's zoom boxes 1, 2 and 3, which the remote-control messages show, hide and
  // move; they outlive this object.
  std::array<ZoomBox*, 3> zoomBoxes{};
};

class MainDialogCalibration : public QObject, private CalibrateCommandHost {
  Q_OBJECT

 public:
  // `currentUser` is the program's current user name (read on this thread only).
  MainDialogCalibration(platform::WindowMessageFilter& filter, const UserCalibrations& calibrations,
                        const std::string& currentUser, MainDialogCalibrationLinks links,
                        QObject* parent = nullptr);
  ~MainDialogCalibration() override;

  // The Calibrate button (175). Ignored (kIgnored) while the Tarnwell it started runs: a dwell
  // that clicks again before Tarnwell's window shows starts no second calibration over the first.
  CalibrateOutcome Calibrate();
  // The remote calibrate message (WM_APP+6). Ignored (kIgnored) while a calibration window of
  // this object is open: another program that repeats its request gets one calibration.
  CalibrateOutcome RemoteCalibrate();
  // True while a calibration window of this object is open (target screen, update dialog).
  bool calibrating() const { return calibrating_; }
  // The Eye Tools' Calibration Update: the update dialog, modally.
  void RunCalibrationUpdate();
  // The calibration settings page's Calibrate: the same target screen over `parent` for the
  // sheet's user, starting from the scores of that user's file; its end code, or -1 when the
  // set-up failed. The page saves that user's calibrations and loads the current user's again
  // itself (through the same UserCalibrations).
  int RunSettingsPageCalibration(QWidget* parent, const CalibrationSetup& setup,
                                 const EyeScores& previous, const std::string& user);

  static constexpr int kUserFilePeriodMs = 100;
  // How often the Tarnwell started is looked at, until it has ended.
  static constexpr int kTarnwellWatchMs = 500;

 signals:
  // A button calibration was saved: the main dialog turns eye control on (through its check
  // box, so its own eye-control update runs) and shows the Eye Tools view.
  void calibrationAccepted();
  // Remote-control messages: the full-size image window (run modally over the main dialog), and
  // the end of the program from whatever window is open.
  void fullSizeImageRequested();
  void endProgramRequested();
  // A button calibration is about to start: the program measures the eyes now (the eye radii,
  // EyeMeasurement.h, and the eye centres, StoredEyeCentres.h, from the device library).
  void calibrationStarting();
  // The target screen of a calibration is shown (true), or hidden behind one of its dialogs or
  // gone (false): while it is shown no dwell completes.
  void targetScreenShown(bool shown);

 private:
  // CalibrateCommandHost.
  void MeasureEyes() override;
  bool StartProgram(const std::filesystem::path& program) override;
  int RunCalibrationScreen(const CalibrationSetup& setup) override;
  void CalibrationAccepted() override;
  // Tells the person in a message box over the main dialog, and in the log.
  void CalibrationNotSaved(const std::filesystem::path& file) override;
  EyeScores AppliedScores() override;
  // Tells the person in a message box over the main dialog.
  void CalibrationNotStarted(const std::string& why) override;

  int RunScreen(const CalibrationSetup& setup, const EyeScores& previous, const std::string& user,
                int greyLevel, QWidget* parent);
  // Once the Tarnwell started has ended: the log says so, with why it applied nothing when it
  // said why (its standard error).
  void WatchTarnwell();

  const UserCalibrations& calibrations_;
  const std::string& currentUser_;
  MainDialogCalibrationLinks links_;
  ExchangeCalibrationEngine engine_;
  std::unique_ptr<CalibrationMessageServer> messageServer_;
  QPointer<QMessageBox> clientNotice_;  // the notice of a client's calibration not saved
  QTimer userFileTimer_;
  std::unique_ptr<RemoteControlMessages> remote_;
  CalibrateCommandSettings current_;
  bool calibrating_ = false;
  // The Tarnwell started (watched while it runs) and the file of its standard error.
  std::int64_t tarnwellPid_ = 0;
  std::optional<platform::ProcessHandle> tarnwell_;
  std::unique_ptr<QTemporaryFile> tarnwellErrors_;
  QTimer tarnwellWatch_;
};

}  // namespace vistrel
