// The device thread: construction, library loading, device start and stop, firmware and camera
// memory, result logging, and the control of the frame loop. Settings and calibration are in
// Sondrel2ThreadSettings.cpp and Sondrel2ThreadCalibration.cpp.
#include "Sondrel2Thread.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include "Settings.h"
#include <cmath>
#include <cstring>

#include "DisplayImage.h"
#include "LogFlush.h"
#include "ScreenChoice.h"
#include "ProgramSettings.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "Sondrel2Library.h"
#include "TimedStart.h"
#include "platform/RegistryStore.h"

namespace ravix {
namespace {

// Shown as a warning when the device start times out or answers result 10. The text uses HTML line
// breaks.
const char* const kSlowStartText =
    "The camera is taking longer than<br> expected to starup.<br><br>Disconnect the eye "
    "tracker.<br>Reconnect it after a few seconds.<br>Then restart Ravix.";

QString firmwareText(quint32 version) {
  return QString("%1.%2.%3.%4")
      .arg((version >> 24) & 0xFF)
      .arg((version >> 16) & 0xFF)
      .arg((version >> 8) & 0xFF)
      .arg(version & 0xFF);
}

// The register's bits are reinterpreted as a float, not converted from the integer. For example,
// 0x40A00000 reads as 5.0. memcpy does this without breaking aliasing rules.
float registerAsFloat(quint32 raw) {
  float value = 0;
  std::memcpy(&value, &raw, sizeof value);
  return value;
}

// Writes the value to the profile settings and to the organisation-wide settings, through the
// one writer that never writes through a link (commitSettings); a failed write is logged.
void writeBothScopes(const QString& key, const QVariant& value) {
  Settings profile;
  profile.setValue(key, value);
  Settings system(organisationFallbackFile(systemSettingsFile()));
  system.setValue(key, value);
  // Both commits are attempted even when the first fails, so one scope can end up with the new
  // value and the other without it. The log then names both files.
  const bool profileWritten = commitSettings(profile);
  const bool systemWritten = commitSettings(system);
  if (!profileWritten || !systemWritten) {
    qCritical() << "Could not write the setting" << key << "to" << profile.fileName() << "and"
                << system.fileName();
  }
}

}  // namespace

// Builds the frame loop on its own QThread and wires its signals through this object, then loads
// the library and starts the device at once. A failure is only logged and leaves deviceStarted_
// false; the frame loop itself is not started here.
Sondrel2Thread::Sondrel2Thread(UserNotices& notices, Sondrel2ThreadSetup setup, QObject* parent)
    : QObject(parent), notices_(notices), setup_(std::move(setup)) {
  // Registered so these types can travel through queued connections from the loop thread.
  qRegisterMetaType<ravix::GazePoint>("ravix::GazePoint");
  qRegisterMetaType<SondrelFrameData>("SondrelFrameData");

  loopThread_ = std::make_unique<QThread>();
  // The system shows the frame loop's thread by this name (a name given once it runs is Qt's
  // alone).
  loopThread_->setObjectName(QStringLiteral("Sondrel2_Thread"));
  loop_ = std::make_unique<FrameLoop>(api_, loopState_);
  // Moving the loop makes its slots and the started handler below run in loopThread_.
  loop_->moveToThread(loopThread_.get());
  // The handler runs in the loop thread because loop_ is its context. run() blocks until the loop
  // ends, and quit() then ends the thread's event loop so that wait() can return.
  connect(loopThread_.get(), &QThread::started, loop_.get(), [loop = loop_.get()] {
    loop->run();
    QThread::currentThread()->quit();
  });
  // The loop's signals are re-emitted from this object, so receivers connect here instead of to
  // the loop.
  connect(loop_.get(), &FrameLoop::newCurrentFrameSize, this, &Sondrel2Thread::newCurrentFrameSize);
  connect(loop_.get(), &FrameLoop::stats, this, &Sondrel2Thread::stats);
  connect(loop_.get(), &FrameLoop::capturedGazePoint, this, &Sondrel2Thread::capturedGazePoint);
  connect(loop_.get(), &FrameLoop::capturedImage, this, &Sondrel2Thread::capturedImage);
  connect(loop_.get(), &FrameLoop::capturedEyeData, this, &Sondrel2Thread::capturedEyeData);
  connect(loop_.get(), &FrameLoop::isUsingFrameData, this, &Sondrel2Thread::isUsingFrameData);

  if (loadSondrel2Library() && startEyeTracker()) {
    qDebug() << "Sondrel2 loaded and device started.";
  } else {
    qDebug() << "Unable to load library!";
  }
}

Sondrel2Thread::~Sondrel2Thread() {
  // The stop flag is set first so a running loop can notice it and return; the wait is bounded to
  // 5000 ms.
  loopState_.stop = true;
  if (loopThread_->isRunning() && !loopThread_->wait(QDeadlineTimer(5000))) {
    // Still inside the device library: leave the thread and its loop rather than free them
    // under it.
    qCritical() << "The device thread did not end; it is left running.";
    (void)loopThread_.release();
    (void)loop_.release();
  }
}

// ---- Loading ----

bool Sondrel2Thread::loadSondrel2Library() {
  // An empty registryFile uses the default store; otherwise the store is read from the given file.
  const platform::RegistryStore registry = setup_.registryFile.empty()
                                               ? platform::RegistryStore()
                                               : platform::RegistryStore(setup_.registryFile);
  const std::filesystem::path file = findSondrel2Library(registry);
  libraryPath_ = QString::fromStdString(file.string());
  // Qualified with ravix:: because this member function of the same name would otherwise hide the
  // free function.
  Sondrel2Load load = ravix::loadSondrel2Library(file);
  switch (load.status) {
    case Sondrel2LoadStatus::Loaded:
      break;
    case Sondrel2LoadStatus::FileMissing:
      // Only FileMissing and EntryMissing show a notice, while LoadFailed is only logged. Only
      // EntryMissing ends the program, with DeviceLibraryIncomplete.
      notices_.critical("STILL unable to find Sondrel2.dll");
      qWarning() << "Failed to load Sondrel 2 DLL!" << libraryPath_ << "does not exist";
      return false;
    case Sondrel2LoadStatus::LoadFailed:
      qWarning() << "Failed to load Sondrel 2 DLL!" << QString::fromStdString(load.errorText);
      return false;
    case Sondrel2LoadStatus::EntryMissing: {
      const QString entry = QString::fromStdString(load.missingEntry);
      qCritical() << "Failed to Load Sondrel2 Functions!" << entry << "is missing from"
                  << libraryPath_;
      // The path is HTML-escaped because the notice text is HTML. The entry name comes from the
      // fixed entry table.
      notices_.critical(QString("Failed to Load Sondrel2 Functions!<br><br>%1 lacks %2.<br><br>"
                                "Ravix will close.")
                            .arg(libraryPath_.toHtmlEscaped(), entry));
      notices_.endProgram(RavixExitCode::DeviceLibraryIncomplete);
      return false;
    }
  }
  // On success the shared library handle and the entry table are kept. libraryLoaded_ then lets
  // startEyeTracker and stopEyeTracker call into api_.
  library_ = std::move(load.library);
  api_ = load.entries;
  libraryLoaded_ = true;
  return true;
}

// ---- Start and stop ----

bool Sondrel2Thread::startEyeTracker() {
  // Cleared first, so every early return below leaves the device counted as not started.
  deviceStarted_ = false;
  if (!libraryLoaded_) return false;
  if (!initializeEyeTracker()) return false;
  qDebug() << "Loading calibration file";
  flushLog();
  loadCalibrationFromProfile();
  qDebug() << "applySettingsFromIniFile here";
  flushLog();
  // A restarted device has lost what was sent to it: send the indicators again.
  leftIndicatorMode_ = -1;
  rightIndicatorMode_ = -1;
  // A failed settings apply ends the start with deviceStarted_ false. The device started inside
  // initializeEyeTracker is left as it is.
  if (!applySettingsFromIniFile()) {
    deviceStarted_ = false;
    return false;
  }
  readDeviceSettings();
  // The refresh rate and screen are read from the profile after the settings are applied. The
  // screen id is kept to existing screens when its geometry is looked up.
  loopState_.refreshFps =
      readIntSetting(Settings(), QStringLiteral("EyeTracker/display_refresh_fps"));
  const int screen = readIntSetting(Settings(), QStringLiteral("ScreenId"));
  setGazeOutputScreen(screen);
  updateLiveViewScale();
  deviceStarted_ = true;
  // The factor is sent again only when some width was commanded before (lastCommandedWidth_ is not
  // -1000). lastCommandedFactor_ is reset so that it matches no factor commandLiveViewWidth
  // computes (0 or at least 1). commandScaleFactor then sets it again from the device's read-back.
  if (lastCommandedWidth_ != -1000) {
    // The display scale the views asked for before the restart or the sleep.
    lastCommandedFactor_ = -1000.0f;
    commandScaleFactor(commandedScaleFactor_);
  }
  return true;
}

bool Sondrel2Thread::initializeEyeTracker() {
  qDebug() << Q_FUNC_INFO;
  // count goes in as the buffer size of 128 ids. It is clamped below because the number found that
  // comes back may be larger.
  int ids[128] = {};
  int count = 128;
  if (api_.SondrelDevice_Enumerate(&count, ids) != 0) return false;
  qDebug().noquote() << QString::asprintf("Num devices found = %d\n", count);
  if (count <= 0) {
    qCritical() << "No EyeTracker is plugged in!";
    return false;
  }
  count = std::min(count, 128);
  // Every listed device is queried, but each pass overwrites the model fields and device_, so the
  // last device listed is the one used. A failing GetInfo aborts the whole start.
  for (int i = 0; i < count; ++i) {
    SondrelDeviceInfo info{};
    if (api_.SondrelDevice_GetInfo(ids[i], &info) != 0) return false;
    // strnlen keeps the name within its array even without a terminator. Commas become '-', so
    // "A,B" becomes "A-B".
    const auto nameLength = strnlen(info.modelName, sizeof info.modelName);
    modelName_ = QString::fromLatin1(info.modelName, static_cast<qsizetype>(nameLength))
                     .replace(',', '-')
                     .trimmed();
    qCritical() << "Model:" << modelName_;
    // smartTracker_ enables the firmware and camera-memory reads and the live-view width commands.
    // It also makes displayScale() report 1.0.
    smartTracker_ = modelName_.contains("Orrin") || modelName_.contains("Tessik");
    zelt2Model_ = modelName_.toLower().contains("zelt2");
    sensorWidth_ = info.sensorWidthPix;
    sensorHeight_ = info.sensorHeightPix;
    device_ = ids[i];
  }
  loopState_.device = device_;
  // With partialIntegration the device is enumerated but never started, and the start counts as
  // failed.
  if (setup_.partialIntegration) {
    qCritical() << "Vistrel is open.";
    return false;
  }
  if (!startDevice()) return false;
  return readFirmwareAndCameraMemory();
}

bool Sondrel2Thread::startDevice() {
  // The start runs under kDeviceStartTimeoutMs. library_ goes with it so that a start left running
  // holds its own reference to the library.
  const TimedStartResult start =
      startDeviceWithin(api_.SondrelDevice_Start, device_, kDeviceStartTimeoutMs, library_);
  // Both a timeout and result 10 ("Internal Error" in sondrelErrorText) show the slow-start
  // advice. This path leaves lastResult_ unchanged.
  if (!start.finished || start.result == 10) {
    notices_.warning(kSlowStartText);
    qCritical() << "Sondrel 2 failed to start the device."
                << (start.finished ? "It answered an internal error."
                                   : "The start did not finish in time and was abandoned.");
    return false;
  }
  lastResult_ = start.result;
  if (start.result != 0) {
    qCritical() << "Sondrel 2 failed to start the device.";
    logResult("SondrelDevice_Start", start.result);
    return false;
  }
  return true;
}

bool Sondrel2Thread::readFirmwareAndCameraMemory() {
  // Only smart trackers are read. For other devices this returns true with the firmware and device
  // texts as they were.
  if (smartTracker_) {
    int container = 0;
    // A failed container still returns true, so the start goes on without firmware or camera
    // memory.
    if (logged("SondrelSettings_Create", api_.SondrelSettings_Create(0, &container)) != 0) {
      qDebug() << "unable to access settings??? error?";
      return true;
    }
    // The register reader is not an entry of the table. Its address is requested by name through a
    // settings container, exported, then read back as a 64-bit value. Only the read-back result
    // and a non-zero address decide whether it is used.
    api_.SondrelSettings_SetValue(container, "SondrelDevice_GetDeviceRegister",
                                  Sondrel_TYPE_ENTRY_ADDRESS, nullptr);
    api_.SondrelAPI_ExportSettings(container);
    std::uint64_t address = 0;
    firmwareText_.clear();
    const int result = api_.SondrelSettings_GetValue(container, "SondrelDevice_GetDeviceRegister",
                                                     Sondrel_TYPE_ENTRY_ADDRESS, 0, &address);
    if (result != 0 || address == 0) {
      qDebug() << "The device library hands out no register reader.";
    } else {
      // The 64-bit address is turned back into a function pointer through uintptr_t.
      auto readRegister =
          reinterpret_cast<SondrelDevice_GetDeviceRegister_t>(static_cast<std::uintptr_t>(address));
      quint32 version = 0;
      readRegister(device_, Sondrel_BUS_AXI, kSondrelRegisterFirmwareVersion, &version);
      qDebug() << "Firmware Version: " << version;
      firmwareVersion_ = version;
      firmwareText_ = firmwareText(version);
      readCameraMemory(readRegister);
    }
  }
  qCritical() << "Successfully Loaded Sondrel2.";
  return true;
}

// Two registers are read as floats: the lens focal length in centimetres and the user distance in
// centimetres. Values are only added to deviceText_ and the settings when they lie strictly
// between 0 and 1000; a NaN fails both tests.
void Sondrel2Thread::readCameraMemory(SondrelDevice_GetDeviceRegister_t readRegister) {
  deviceText_.clear();
  quint32 rawFocal = 0;
  readRegister(device_, Sondrel_BUS_AXI, kSondrelRegisterLensFocalLength, &rawFocal);
  const float focalCm = registerAsFloat(rawFocal);
  qDebug() << "Read the OrrinMemoryData focal length:" << Qt::hex << kSondrelRegisterLensFocalLength
           << ":" << Qt::dec << focalCm << Qt::hex << rawFocal;
  const bool ignoreMemory = readBoolSetting(Settings(), QStringLiteral("ignore_camera_memory"));
  bool lensUpdated = false;
  if (focalCm > 0 && focalCm < 1000) {
    // Rounds to whole millimetres: 1.24 cm gives floor(12.4 + 0.5) = 12, shown as "12 mm lens" and
    // stored as "1.2".
    const int millimetres = static_cast<int>(std::floor(focalCm * 10.0 + 0.5));
    deviceText_ += QString::number(millimetres) + " mm lens";
    const double stored = Settings().value("Orrin/LensFocalLength").toDouble();
    // The stored value goes through the same rounding, so 1.24 and a stored 1.2 compare equal and
    // nothing is written. ignore_camera_memory blocks the write but not deviceText_.
    if (static_cast<int>(std::floor(stored * 10.0 + 0.5)) != millimetres && !ignoreMemory) {
      writeBothScopes("Orrin/LensFocalLength", QString::number(millimetres / 10.0, 'f', 1));
      lensUpdated = true;
      // messages_ is locked because takeList reads and empties it under the same mutex.
      std::lock_guard lock(messagesMutex_);
      messages_ << QCoreApplication::translate("Sondrel2Thread", "Reading Camera Memory (lens)...");
    }
  }
  quint32 rawDistance = 0;
  readRegister(device_, Sondrel_BUS_AXI, kSondrelRegisterUserDistance, &rawDistance);
  const float distanceCm = registerAsFloat(rawDistance);
  qDebug() << "Read the OrrinMemoryData distance:" << Qt::hex << kSondrelRegisterUserDistance << ":"
           << Qt::dec << distanceCm << Qt::hex << rawDistance;
  // The distance is shown with one decimal but stored truncated: 64.8 cm shows ", 64.8 cm" and
  // stores 64. Without a lens value, deviceText_ starts with the comma.
  if (distanceCm > 0 && distanceCm < 1000) {
    deviceText_ += ", " + QString::number(distanceCm, 'f', 1) + " cm";
    const int centimetres = static_cast<int>(distanceCm);
    // The distance is written only together with a new lens value, so a changed distance alone
    // leaves the setting as it is.
    if (lensUpdated && !ignoreMemory &&
        centimetres != readIntSetting(Settings(), QStringLiteral("EyeTracker/distance"))) {
      writeBothScopes("EyeTracker/distance", centimetres);
      std::lock_guard lock(messagesMutex_);
      messages_ << QCoreApplication::translate("Sondrel2Thread",
                                               "Reading Camera Memory (distance)...");
    }
  }
}

void Sondrel2Thread::stopEyeTracker() {
  // Stop is sent only with a loaded library and a non-zero device. deviceStarted_ is cleared
  // either way, even when Stop fails.
  if (libraryLoaded_ && device_ != 0)
    logged("SondrelDevice_Stop", api_.SondrelDevice_Stop(device_));
  deviceStarted_ = false;
}

// Swapping under the lock hands out every queued message and leaves the list empty, so each
// message is taken once.
QStringList Sondrel2Thread::takeList() {
  std::lock_guard lock(messagesMutex_);
  QStringList list;
  list.swap(messages_);
  return list;
}

// ---- Result logging ----

QString Sondrel2Thread::sondrelErrorText(int result) {
  // Codes without a case, such as 5 and 16, give an empty string, which logResult then leaves out.
  switch (result) {
    case 0:
      return "Error OK";
    case 1:
      return "Invalid Device ID";
    case 2:
      return "Invalid Settings Id";
    case 3:
      return "Invalid Calibration Id";
    case 4:
      return "Invalid Target Id";
    case 6:
      return "Invalid Path";
    case 7:
      return "Invalid duration";
    case 8:
      return "Invalid pointer";
    case 9:
      return "Timeout Elapsed";
    case 10:
      return "Internal Error";
    case 11:
      return "Buffer too small";
    case 12:
      return "calibration not initialized";
    case 13:
      return "device not started";
    case 14:
      return "not supported";
    case 15:
      return "not found";
    case 17:
      return "invalid device group id";
    default:
      return {};
  }
}

// Success logs only the entry name at debug level. A failure logs the code as critical, plus its
// name when one is known.
void Sondrel2Thread::logResult(const char* entry, int result) {
  if (result == 0) {
    qDebug() << entry;
    return;
  }
  qCritical().noquote() << entry << " error: " << result;
  const QString name = sondrelErrorText(result);
  if (!name.isEmpty()) qCritical().noquote() << name;
}

// Stores the result in lastResult_, logs it and returns it unchanged, so calls can be wrapped
// inline inside conditions.
int Sondrel2Thread::logged(const char* entry, int result) {
  lastResult_ = result;
  logResult(entry, result);
  return result;
}

// ---- Frame loop ----

void Sondrel2Thread::start() {
  // Ignored when already running or without a started device. The stop flag is cleared before the
  // thread starts, so a flag left set by an earlier stop does not end the new loop at once.
  if (isRunning()) return;
  if (!isEyeTrackerStarted()) {
    qWarning() << "The frame loop needs a started device; not started.";
    return;
  }
  loopState_.stop = false;
  loopThread_->start(QThread::InheritPriority);  // the creator's priority
}

// QThread::wait also returns true for a thread that was never started; false means the deadline
// passed while it still ran.
bool Sondrel2Thread::wait(int timeoutMs) { return loopThread_->wait(QDeadlineTimer(timeoutMs)); }

void Sondrel2Thread::stop() {
  if (!isRunning()) {
    qDebug() << "Attempt to stop sondrel2thread when it isn't running.  Use "
                "Sondrel2Thread::stopEyeTracker() or Hakmar_Stop_Sondrel2_Hook() instead.";
    return;
  }
  // Only raises the flag; the loop ends when it next checks it, so callers use wait() to know it
  // has ended.
  loopState_.stop = true;
}

void Sondrel2Thread::setGazeOutputRect(int left, int top, int right, int bottom) {
  std::lock_guard lock(loopState_.gazeMutex);
  // Right and bottom are the last pixel inside, as QRect::right() and bottom() give them in
  // setGazeOutputScreen.
  loopState_.gazeRect = GazeOutputRect::fromInclusive(left, top, right, bottom);
}

QRect Sondrel2Thread::screenGeometry(int screen) { return screenIdGeometry(screen); }

// Runs the work at once when called on this object's thread, otherwise queues it there. A queued
// call runs later, after this returns, and screen queries stay on that thread.
void Sondrel2Thread::onGuiThread(std::function<void()> work) {
  if (QThread::currentThread() == thread()) {
    work();
  } else {
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
  }
}

void Sondrel2Thread::setGazeOutputScreen(int screen) {
  onGuiThread([this, screen] {
    const QRect geometry = screenGeometry(screen);
    // An empty geometry (no GUI application or no screen) leaves the previous rectangle in place.
    if (geometry.isValid()) {
      setGazeOutputRect(geometry.left(), geometry.top(), geometry.right(), geometry.bottom());
    }
  });
}

void Sondrel2Thread::updateLiveViewScale() {
  // The screen id is read on the caller's thread; only the geometry lookup moves to this object's
  // thread.
  const int screen = readIntSetting(Settings(), QStringLiteral("ScreenId"));
  onGuiThread([this, screen] {
    const QRect geometry = screenGeometry(screen);
    if (geometry.isValid()) {
      std::lock_guard lock(loopState_.scaleMutex);
      loopState_.screenWidth = geometry.width();
    }
    // The scale is recomputed even without a geometry, using the last screen width stored.
    loopState_.updateLiveViewScale();
  });
}

void Sondrel2Thread::enableOneToOne() {
  loopState_.oneToOne = true;
  // displayScale_ takes the live view's current decimation, but displayScale() still reports 1.0
  // for a smart tracker.
  displayScale_ = loopState_.liveViewScale().decimation;
}

void Sondrel2Thread::disableOneToOne() {
  loopState_.oneToOne = false;
  displayScale_ = 1.0;
}

double Sondrel2Thread::displayScale() const { return smartTracker_ ? 1.0 : displayScale_; }

void Sondrel2Thread::calcStats() { loop_->calcStats(); }

void Sondrel2Thread::setLiveViewWidth(int width) {
  {
    std::lock_guard lock(needsMutex_);
    plainNeeds_.liveViewWidth = width;
  }
  // Unlike setPlainNeed, this commands the combined width to the device as well.
  applyNeeds(Width::Command);
}

// signal points at one bool member of FrameNeeds, such as &FrameNeeds::images. Only the loop's
// flags are refreshed and the device width is not commanded.
void Sondrel2Thread::setPlainNeed(bool FrameNeeds::*signal, bool on) {
  {
    std::lock_guard lock(needsMutex_);
    plainNeeds_.*signal = on;
  }
  applyNeeds(Width::Keep);
}

void Sondrel2Thread::attachViewer(const void* viewer, FrameNeeds needs) {
  {
    std::lock_guard lock(needsMutex_);
    // Viewers are keyed by pointer, so attaching the same pointer twice replaces its needs.
    // start() then returns early if the loop already runs or the device is not started.
    viewers_.set(viewer, needs);
  }
  applyNeeds(Width::Command);
  start();
}

void Sondrel2Thread::setViewerNeeds(const void* viewer, FrameNeeds needs) {
  {
    std::lock_guard lock(needsMutex_);
    // An unknown viewer is ignored, so a late update cannot re-attach a viewer that has detached.
    if (!viewers_.contains(viewer)) return;
    viewers_.set(viewer, needs);
  }
  applyNeeds(Width::Command);
}

// Returns true only when this detach stopped the loop: the last viewer left, no plain need remains
// and the loop was running. It then waits with no limit, logging each second until the loop ends.
bool Sondrel2Thread::detachViewer(const void* viewer) {
  bool lastOne = false;
  {
    std::lock_guard lock(needsMutex_);
    if (!viewers_.remove(viewer)) return false;
    const FrameNeeds plain = plainNeeds_;
    lastOne =
        viewers_.empty() && !plain.images && !plain.eyeData && !plain.gazePoints && !plain.stats;
  }
  applyNeeds(Width::Command);
  if (!lastOne || !isRunning()) return false;
  stop();
  while (!wait(1000)) qCritical() << "  still waiting for the device thread's frame loop";
  return true;
}

bool Sondrel2Thread::hasViewer(const void* viewer) const {
  std::lock_guard lock(needsMutex_);
  return viewers_.contains(viewer);
}

int Sondrel2Thread::viewerCount() const {
  std::lock_guard lock(needsMutex_);
  return viewers_.count();
}

void Sondrel2Thread::applyNeeds(Width width) {
  FrameNeeds all;
  {
    std::lock_guard lock(needsMutex_);
    // Needs are merged in a copy with this object's plain needs keyed by this, so viewers_ itself
    // never holds them. The lock is held only while merging.
    FrameViewers everyone = viewers_;
    everyone.set(this, plainNeeds_);
    all = everyone.combined();
  }
  // The four loop flags are set outside needsMutex_. The device width is sent only for
  // Width::Command.
  loopState_.imageSignal = all.images;
  loopState_.eyeDataSignal = all.eyeData;
  loopState_.gazeSignal = all.gazePoints;
  loopState_.statsSignal = all.stats;
  if (width == Width::Command) commandLiveViewWidth(all.liveViewWidth);
}

void Sondrel2Thread::commandLiveViewWidth(int width) {
  // Nothing is sent, and the width is not remembered, when it equals the last commanded one, for a
  // non-smart tracker, or without a started device.
  if (width == lastCommandedWidth_ || !smartTracker_ || !isEyeTrackerStarted()) return;
  float factor = 1.0f;
  // Width 0 commands factor 0 and -1 commands 1. Any other width gives the sensor width divided by
  // it, at least 1: with a 1280-pixel sensor, width 320 gives 4 and width 2000 gives 1.
  if (width == 0) {
    factor = 0.0f;
  } else if (width != -1) {
    factor = std::max(1.0f, static_cast<float>(sensorWidth_) / static_cast<float>(width));
  }
  commandedScaleFactor_ = factor;
  lastCommandedWidth_ = width;
  // The width is recorded first, so a different width that yields the same factor sends nothing
  // again.
  if (factor == lastCommandedFactor_) return;
  commandScaleFactor(factor);
}

void Sondrel2Thread::commandScaleFactor(float factor) {
  // One settings container is made on first use and kept in scaleSettings_. A failed creation
  // resets it to 0, so the next call tries again.
  if (scaleSettings_ == 0 &&
      logged("SondrelSettings_Create", api_.SondrelSettings_Create(0, &scaleSettings_)) != 0) {
    scaleSettings_ = 0;
    return;
  }
  qDebug() << "Commanding a scaleFactor" << factor;
  // The same factor goes to both the display-window and the downsample setting. It is imported to
  // the device, then exported back into the container.
  api_.SondrelSettings_SetValue(scaleSettings_, "DeviceDisplayWindowScaleFactor",
                                Sondrel_TYPE_FLOAT32, &factor);
  api_.SondrelSettings_SetValue(scaleSettings_, "DeviceDownsampleScaleFactor", Sondrel_TYPE_FLOAT32,
                                &factor);
  logged("SondrelDevice_ImportSettings",
         api_.SondrelDevice_ImportSettings(device_, scaleSettings_));
  logged("SondrelDevice_ExportSettings",
         api_.SondrelDevice_ExportSettings(device_, scaleSettings_));
  // The device's read-back replaces the commanded factor, and the downsample value wins when both
  // read back. lastCommandedFactor_ therefore holds what the device reports.
  float readBack = factor;
  if (api_.SondrelSettings_GetValue(scaleSettings_, "DeviceDisplayWindowScaleFactor",
                                    Sondrel_TYPE_FLOAT32, 0, &readBack) == 0) {
    commandedScaleFactor_ = readBack;
  }
  if (api_.SondrelSettings_GetValue(scaleSettings_, "DeviceDownsampleScaleFactor",
                                    Sondrel_TYPE_FLOAT32, 0, &readBack) == 0) {
    commandedScaleFactor_ = readBack;
  }
  lastCommandedFactor_ = commandedScaleFactor_;
}

QImage Sondrel2Thread::grabImage() {
  // Needs the frame loop stopped because it reads frames itself. The device is switched to full
  // width for the grab, and the viewers' width is restored on every exit after that.
  if (!isEyeTrackerStarted() || isRunning()) {
    qWarning() << "grabImage needs a started device and a stopped frame loop.";
    return {};
  }
  commandLiveViewWidth(kFullResolutionWidth);
  // The viewers' width once the grab is done (the full resolution was for the grab alone).
  auto restoreWidth = [this] { applyNeeds(Width::Command); };
  SondrelFrameData frame{};
  for (int attempt = 0; attempt < kGrabImageAttempts; ++attempt) {
    // A failed read counts toward kGrabImageAttempts like a skipped frame.
    if (api_.SondrelDevice_GetFrame(device_, 1000, &frame) != 0) continue;
    // A changed frame size is published to loopState_. Frames narrower than the sensor are then
    // skipped until a full-width one arrives or the attempts run out.
    if (frame.widthPix != loopState_.frameWidth.load()) {
      loopState_.frameWidth = frame.widthPix;
      loopState_.frameHeight = frame.heightPix;
    }
    if (frame.widthPix != sensorWidth_) continue;
    DisplayImageResult built = displayImageOf(frame, false, {});
    // A frame that yields no image is logged with displayImageOf's reason and the next read is
    // tried.
    if (built.image.isNull()) {
      qWarning() << "grabImage:" << built.why;
      continue;
    }
    restoreWidth();
    return built.image;
  }
  qWarning() << "grabImage gave up: no full-resolution frame in" << kGrabImageAttempts << "reads.";
  restoreWidth();
  return {};
}

}  // namespace ravix
