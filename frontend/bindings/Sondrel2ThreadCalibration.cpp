// The device thread's calibration: the working calibration a run collects targets into, the
// applied calibration the device maps gaze with (always a calibration of its own, so a new run
// never changes the one in use), eye-radius measurement for the configured distance, and the
// calibration files in the common data folder and in each profile's folder.
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "Settings.h"
#include <filesystem>
#include <system_error>

#include "CalibrationGaps.h"
#include "RavixDataFolder.h"
#include "SettingsReader.h"
#include "SettingsStore.h"
#include "Sondrel2Thread.h"

namespace ravix {
namespace {

// The warning shown before each retry of a collect that answered an internal error; with
// kCalibrateRetries at 3 it can appear up to three times in one calibrateTarget() call.
const char* const kCalibrateErrorText =
    "There has been an error with the camera while calibrating!\n\nSondrelCalibration_Calibrate "
    "returned Sondrel_ERROR_INTERNAL_ERROR";
// Shown once, when the last retry fails too, just before the program is ended; it is rich text
// with <br> breaks, unlike the retry warning's plain newlines.
const char* const kCalibrateGivesUpText =
    "The camera kept failing while calibrating.<br><br>Ravix will close.<br><br>Disconnect the "
    "eye tracker.<br>Reconnect it after a few seconds.<br>Then restart Ravix.";
// Retries after the first attempt, so one target is collected at most four times per call.
constexpr int kCalibrateRetries = 3;

// Counts 5 and 9 have their own kinds; every other count, 16 or not (0, 12, negative), gets the
// 16-target kind, while targetCount_ keeps the count as given.
int calibrationKind(int targetCount) {
  if (targetCount == 5) return Sondrel_CALIBRATION_5_TARGETS;
  if (targetCount == 9) return Sondrel_CALIBRATION_9_TARGETS;
  return Sondrel_CALIBRATION_16_TARGETS;
}

}  // namespace

// The default Settings() file lies in the current profile's folder, so its directory is that
// folder: ".../profiles/p1/Ravix.ini" gives ".../profiles/p1".
QString Sondrel2Thread::profileFolder() const {
  return QFileInfo(Settings().fileName()).absolutePath();
}

void Sondrel2Thread::initializeCalibration(int targetCount) {
  if (!libraryLoaded_) return;
  targetCount_ = targetCount;
  const int kind = calibrationKind(targetCount);
  // Before the first calibration of a run there is no working calibration: the library says so,
  // and one is made. Only a failure after that is a fault.
  int result = api_.SondrelCalibration_Initialize(device_, workingCalibration_, kind);
  // Any other answer, success or another error, is only logged; the invalid-id answer leads to
  // creating an empty calibration (source 0) and initializing again.
  if (result != Sondrel_ERROR_INVALID_CALIBRATION_ID) {
    logged("SondrelCalibration_Initialize", result);
  } else {
    int created = 0;
    if (logged("SondrelCalibration_Create", api_.SondrelCalibration_Create(0, &created)) == 0) {
      // When Create fails, workingCalibration_ keeps its old id, the second Initialize fails too
      // and the critical line below is logged.
      workingCalibration_ = created;
    }
    result = logged("SondrelCalibration_Initialize",
                    api_.SondrelCalibration_Initialize(device_, workingCalibration_, kind));
  }
  if (result != 0) qCritical() << "Unable to initialize Calibration!!!";
}

std::vector<SondrelCalibrationTarget> Sondrel2Thread::getCalibrationTargets() {
  if (!libraryLoaded_) return {};
  // A fixed buffer of 100 targets: count goes in as its capacity and comes back as the number
  // filled.
  SondrelCalibrationTarget targets[100] = {};
  int count = 100;
  if (logged("SondrelCalibration_GetTargets",
             api_.SondrelCalibration_GetTargets(workingCalibration_, &count, targets)) != 0) {
    return {};
  }
  // The clamp keeps a negative or over-capacity count from making the vector read outside the
  // buffer.
  count = std::clamp(count, 0, 100);
  return std::vector<SondrelCalibrationTarget>(targets, targets + count);
}

bool Sondrel2Thread::calibrateTarget(int targetId, int durationMs, bool blocking) {
  if (!libraryLoaded_) return false;
  // For a smart tracker the caller's blocking flag is ignored and blockingCalibration_ decides.
  if (smartTracker_) blocking = blockingCalibration_;
  qDebug() << "starting a calibration with target number" << targetId << "isblocking" << blocking
           << "isSmartTracker" << smartTracker_;
  // Captures by reference, so every retry repeats the same call; logged() passes the result
  // through.
  auto calibrate = [&] {
    return logged(
        "SondrelCalibration_Calibrate",
        api_.SondrelCalibration_Calibrate(workingCalibration_, targetId, durationMs, blocking));
  };
  int result = calibrate();
  // Only internal errors are retried; any other failure ends the loop and returns false. Four
  // internal errors in a row give three warnings, then the ending below.
  for (int retry = 0; retry < kCalibrateRetries && result == Sondrel_ERROR_INTERNAL_ERROR;
       ++retry) {
    notices_.warning(kCalibrateErrorText);
    qDebug() << "attempting to calibrate again.";
    result = calibrate();
  }
  if (result == Sondrel_ERROR_INTERNAL_ERROR) {
    qCritical() << "The device kept answering internal errors while calibrating; Ravix ends.";
    notices_.critical(kCalibrateGivesUpText);
    notices_.endProgram(RavixExitCode::CalibrationKeepsFailing);
  }
  // Also reached after endProgram(), returning false as the declaration promises.
  return result == 0;
}

int Sondrel2Thread::getTargetStatus(int targetId) {
  int status = Sondrel_TARGET_NO_EYE;  // what a failed call reports: never "still collecting"
  if (libraryLoaded_) {
    logged("SondrelCalibration_GetStatus",
           api_.SondrelCalibration_GetStatus(workingCalibration_, targetId, &status));
  }
  // Logging only: status is returned unchanged, and any code other than the four listed is logged
  // as still collecting, at critical level.
  switch (status) {
    case Sondrel_TARGET_DONE:
      qDebug() << "Stat OK";
      break;
    case Sondrel_TARGET_LEFT_EYE_MISSING:
      qCritical() << "No left";
      break;
    case Sondrel_TARGET_RIGHT_EYE_MISSING:
      qCritical() << "No right";
      break;
    case Sondrel_TARGET_NO_EYE:
      qCritical() << "No eye";
      break;
    default:
      qCritical() << "Calibrating";
      break;
  }
  return status;
}

std::vector<SondrelCalibrationTarget> Sondrel2Thread::getCalibrationStatus(
    const std::vector<SondrelCalibrationTarget>& targets) {
  if (!libraryLoaded_) return {};
  std::vector<TargetStatus> run;
  for (const SondrelCalibrationTarget& target : targets) {
    int status = Sondrel_TARGET_NO_EYE;  // a target the library cannot report is still missing
    // Unlike getTargetStatus(), the call's result is neither checked nor logged, so polling a run
    // writes no per-target lines.
    api_.SondrelCalibration_GetStatus(workingCalibration_, target.id, &status);
    run.push_back({target, status});
  }
  return targetsStillMissing(run);
}

SondrelCalibrationScore Sondrel2Thread::getScore(int targetId, SondrelEyeType eye, bool working) {
  qDebug() << Q_FUNC_INFO;
  SondrelCalibrationScore score{};
  if (!libraryLoaded_) return score;
  // The flag picks which calibration is scored: the run's working one or the one the device maps
  // with.
  const int calibration = working ? workingCalibration_ : appliedCalibration_;
  if (logged("SondrelCalibration_GetScoring",
             api_.SondrelCalibration_GetScoring(calibration, targetId, eye, &score)) != 0) {
    // On failure the score is reset to zeros, so a caller never sees what the call left in it.
    score = {};
  }
  qDebug() << Q_FUNC_INFO << "end";
  return score;
}

bool Sondrel2Thread::finalizeCalibration() {
  if (!libraryLoaded_) return false;
  qDebug().noquote() << "About to finalize and set with calibration id " << workingCalibration_;
  const int result =
      logged("SondrelCalibration_Finalize", api_.SondrelCalibration_Finalize(workingCalibration_));
  // A failed fit cancels the working calibration; appliedCalibration_ and calibrated_ are
  // untouched.
  if (result != 0) {
    if (result == Sondrel_ERROR_INTERNAL_ERROR) qCritical() << "INTERNAL ERROR IN FINALIZE";
    qCritical() << "The calibration could not be finished; the calibration in use stays.";
    logged("SondrelCalibration_Cancel", api_.SondrelCalibration_Cancel(workingCalibration_));
    return false;
  }
  // The device maps with a calibration of its own, so the next run's initialize of the working
  // calibration leaves it alone.
  int applied = 0;
  // Create with the working id as source makes the copy; when it fails nothing is applied and,
  // unlike a failed fit, the run is not cancelled.
  if (logged("SondrelCalibration_Create",
             api_.SondrelCalibration_Create(workingCalibration_, &applied)) != 0) {
    return false;
  }
  // When the device refuses the copy, appliedCalibration_ and calibrated_ stay as they were.
  return putCalibrationInForce(applied);
}

bool Sondrel2Thread::putCalibrationInForce(int calibration) {
  if (!libraryLoaded_) return false;
  if (logged("SondrelDevice_ApplyCalibration",
             api_.SondrelDevice_ApplyCalibration(device_, calibration)) != 0) {
    return false;
  }
  // Recorded only once the device accepted it; calibrated_ is set here but never cleared.
  appliedCalibration_ = calibration;
  calibrated_ = true;
  return true;
}

// Re-applies whatever appliedCalibration_ holds; calibrated_ is not touched and a refusal is only
// logged.
void Sondrel2Thread::applyCalibration() {
  if (!libraryLoaded_) return;
  logged("SondrelDevice_ApplyCalibration",
         api_.SondrelDevice_ApplyCalibration(device_, appliedCalibration_));
}

void Sondrel2Thread::cancelCalibration() {
  if (!libraryLoaded_) return;
  logged("SondrelCalibration_Cancel", api_.SondrelCalibration_Cancel(workingCalibration_));
}

// Eye index 0 is left, 1 is right; the bias goes into the applied calibration, not the working
// one.
void Sondrel2Thread::addBias(double dx, double dy, bool leftEye) {
  if (!libraryLoaded_) return;
  logged("SondrelCalibration_AddBias",
         api_.SondrelCalibration_AddBias(appliedCalibration_, leftEye ? 0 : 1,
                                         static_cast<float>(dx), static_cast<float>(dy)));
}

void Sondrel2Thread::setCalibrationDistance(bool apply) {
  qDebug() << Q_FUNC_INFO << apply;
  if (!libraryLoaded_) return;
  const double distanceCm = readDoubleSetting(Settings(), QStringLiteral("Calibration/distance"));
  // Radii are measured when not applying, or when applying with neither radius known; so a call
  // with apply false followed by one with apply true sends the radii the first call measured.
  if (!apply || (leftRadius_ == 0 && rightRadius_ == 0)) {
    // The measuring entry point is optional and may be absent from the loaded library.
    if (api_.SondrelDevice_CalibrateEyeRadius == nullptr) {
      qWarning() << "The device library cannot measure eye radii.";
    } else {
      float left = 0;
      float right = 0;
      if (logged("SondrelDevice_CalibrateEyeRadius",
                 api_.SondrelDevice_CalibrateEyeRadius(device_, static_cast<float>(distanceCm),
                                                       &left, &right)) == 0) {
        // Stored only on success; a failed measurement keeps the previous radii.
        leftRadius_ = left;
        rightRadius_ = right;
      }
    }
  }
  if (!apply) return;
  if (leftRadius_ == 0) {
    qCritical() << "Error calibrating radius for the left eye";
  } else {
    // Sent with two decimals: a radius of 3.14159 becomes "3.14".
    setSettingByName("DeviceImageProcessingEyeRadiusLeft", QString::number(leftRadius_, 'f', 2),
                     true);
  }
  if (rightRadius_ == 0) {
    qCritical() << "Error calibrating radius for the right eye";
  } else {
    setSettingByName("DeviceImageProcessingEyeRadiusRight", QString::number(rightRadius_, 'f', 2),
                     true);
  }
  // The settings are imported only when at least one radius was sent.
  if ((leftRadius_ != 0 || rightRadius_ != 0) && !importSettings()) {
    qCritical() << "Error setting the eye radius!";
  }
}

void Sondrel2Thread::loadCalibrationFile(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists()) {
    if (QDir().mkpath(folder)) {
      qDebug() << "Created path for calibration" << folder;
    } else {
      qCritical() << "Failed to create path for calibration" << folder;
      // The warning names the organisation folder, not `folder` itself.
      notices_.warning(
          QCoreApplication::translate("Sondrel2Thread",
                                      "Ravix is unable to save calibration \nfiles to %1.  \n\n"
                                      "Exit and run Ravix as an Administrator \nto fix this "
                                      "problem.")
              .arg("\"" + ravixOrganisationFolder() + "\""));
    }
  }
  // Cleared first, so afterwards it is true only when a file both loaded and was accepted by the
  // device.
  calibrated_ = false;
  bool noneYet = false;
  // Without the library or the folder, noneYet stays false and the critical line at the end is
  // logged.
  if (libraryLoaded_ && dir.exists()) {
    // Newest first; a file that does not load gives way to the next older one of the folder, so
    // a damaged newest calibration never hides the person's own older ones.
    const QFileInfoList files = dir.entryInfoList({"*.cal"}, QDir::Files, QDir::Time);
    noneYet = files.isEmpty();
    bool loadedOne = false;
    for (const QFileInfo& file : files) {
      const QString path = file.absoluteFilePath();
      qDebug() << path;
      int loaded = 0;
      // The library takes a char path in the local 8-bit encoding; localPath keeps the bytes alive
      // through the call.
      const QByteArray localPath = path.toLocal8Bit();
      const int result = logged("SondrelCalibration_Load",
                                api_.SondrelCalibration_Load(localPath.constData(), &loaded));
      if (result != 0) {
        qCritical().noquote() << "The calibration file" << path << "cannot be loaded"
                              << (result == Sondrel_ERROR_INVALID_FILE ? keepDamagedFileAside(path)
                                                                       : QString());
        continue;
      }
      loadedOne = true;
      // Recorded even when the device then refuses it, and the loop still stops, so older files
      // are not tried in that case.
      appliedCalibration_ = loaded;
      if (logged("SondrelDevice_ApplyCalibration",
                 api_.SondrelDevice_ApplyCalibration(device_, loaded)) == 0) {
        calibrated_ = true;
        qWarning().noquote() << "Calibration in use:" << path;  // reaches the log
      }
      break;
    }
    // The empty calibration replaces the id only when files existed and none loaded; an empty
    // folder leaves appliedCalibration_ as it was.
    if (!files.isEmpty() && !loadedOne) {
      int empty = 0;
      // Unlike the other calls here, this result is not logged.
      if (api_.SondrelCalibration_Create(0, &empty) == 0) appliedCalibration_ = empty;
    }
  }
  // A profile the person has not calibrated yet holds no calibration file: no fault, but worth
  // the log's telling.
  if (noneYet) {
    qWarning().noquote() << "  No calibration yet in" << dir.absolutePath();
  } else if (!calibrated_) {
    qCritical() << "Failed to Load a Calibration File!";
  }
}

QString Sondrel2Thread::keepDamagedFileAside(const QString& path) {
  // "x.cal" goes to "x.cal.damaged".
  const QString aside = path + QLatin1String(kDamagedCalibrationFileSuffix);
  std::error_code error;
  // The error_code overload reports failure in `error` instead of throwing; encodeName gives the
  // file system's encoding of each path.
  std::filesystem::rename(QFile::encodeName(path).toStdString(),
                          QFile::encodeName(aside).toStdString(), error);
  if (error) {
    return "(damaged; it could not be moved to " + aside + ": " +
           QString::fromStdString(error.message()) + ")";
  }
  return "(damaged; it is kept as " + aside + ")";
}

void Sondrel2Thread::loadCalibrationFromProfile() {
  loadCalibrationFile(profileFolder());
  // The common folder is tried only when the profile gave no applied calibration, and its outcome
  // then decides isCalibrated().
  if (!calibrated_) loadCalibrationFile(ravixCommonDataFolder());
}

void Sondrel2Thread::saveCalibrationFile() {
  if (!libraryLoaded_) return;
  // The applied calibration is saved to both folders under the fixed name, common folder first; a
  // failure in one does not stop the other.
  for (const QString& folder : {ravixCommonDataFolder(), profileFolder()}) {
    if (!QDir(folder).exists()) {
      qDebug() << "making path" << folder;
      // mkpath's result is not checked; a folder that cannot be made shows up as the Save failure
      // logged below.
      QDir().mkpath(folder);
    }
    const QByteArray path = (folder + "/" + kCalibrationFileName).toLocal8Bit();
    if (logged("SondrelCalibration_Save",
               api_.SondrelCalibration_Save(path.constData(), appliedCalibration_)) == 0) {
      // Success is logged at critical level too.
      qCritical() << "Saved the calibration file!";
    } else {
      qCritical() << "Failed to save the calibration file!" << folder;
    }
  }
}

}  // namespace ravix
