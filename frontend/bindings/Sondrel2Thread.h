// The front end's device thread: binds the device library Sondrel2, opens and starts the eye
// tracker with its start-up checks, carries the profile's device settings to the device, wraps
// the device's calibration with its per-profile calibration files, and runs the frame loop on
// its own thread while a view needs live frames.
//
// Threads: the object lives on the GUI thread. Loading and the first start happen in the
// constructor; later starts, settings and calibration calls run on the caller's thread (the GUI
// thread, or the hook thread for a start and a settings reload), never while the frame loop runs
// unless said otherwise. The frame loop runs on the object's own QThread; its signals reach
// receivers as queued copies. isCalibrated(), isEyeTrackerStarted() and the signal switches may
// be used from any thread.
//
// Profile settings are read through Settings() (the program points its default INI path at the
// current profile), the organisation-wide settings through the system scope of "Morvane".
#pragma once

#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "DeviceSettingsCatalogue.h"
#include "FrameLoop.h"
#include "FrameViewers.h"
#include "GazePoint.h"
#include "Sondrel2Entries.h"
#include "UserNotices.h"
#include "platform/Library.h"
#include "sondrel2/Sondrel2.h"

namespace ravix {

// The calibration files' name, in the common data folder and in each profile's folder.
inline constexpr const char* kCalibrationFileName = "SondrelCalibration_Default_User.cal";
// A calibration file the device library finds damaged is moved to its name with this suffix, so
// the next start no longer tries it and whoever looks after the machine still has its bytes.
inline constexpr const char* kDamagedCalibrationFileSuffix = ".damaged";

// How long the device may take to start before the start is abandoned.
inline constexpr int kDeviceStartTimeoutMs = 5000;

// How many frames grabImage() reads, at most 1000 ms each, before it gives up.
inline constexpr int kGrabImageAttempts = 10;

struct Sondrel2ThreadSetup {
  // The tracker application holds the device: the device is not opened.
  bool partialIntegration = false;
  // The registry store naming the library's install path; empty: the store's default file.
  std::filesystem::path registryFile;
};

class Sondrel2Thread : public QObject {
  Q_OBJECT
 public:
  // Loads the library and starts the device (see isEyeTrackerStarted()). A library that lacks a
  // required entry point is refused: notices.critical() names it and the program is ended with
  // RavixExitCode::DeviceLibraryIncomplete. `notices` outlives the object.
  explicit Sondrel2Thread(UserNotices& notices, Sondrel2ThreadSetup setup = {},
                          QObject* parent = nullptr);
  // Stops the frame loop and waits for it (at most one frame wait); the device keeps running.
  ~Sondrel2Thread() override;

  // ---- Start-up ----
  bool isLibraryLoaded() const { return libraryLoaded_; }
  // The library file, as loaded (or as looked for when it was not found).
  QString libraryPath() const { return libraryPath_; }
  // Opens, starts and prepares the device: its calibration from the profile, its settings, the
  // gaze area and the live-view scale, and the last commanded display scale again. False (with
  // its log lines and messages) when there is no device, the tracker application holds it, or
  // the start failed or took longer than kDeviceStartTimeoutMs.
  bool startEyeTracker();
  // The enumeration, timed start, firmware and camera-memory steps of startEyeTracker().
  bool initializeEyeTracker();
  void stopEyeTracker();
  bool isEyeTrackerStarted() const { return libraryLoaded_ && deviceStarted_.load(); }
  int deviceId() const { return device_; }
  QString getModelName() const { return modelName_; }
  QString getDeviceText() const { return deviceText_; }
  QString firmwareVersionText() const { return firmwareText_; }
  bool isSmartTracker() const { return smartTracker_; }
  bool isZelt2Model() const { return zelt2Model_; }
  int sensorWidth() const { return sensorWidth_; }
  int sensorHeight() const { return sensorHeight_; }
  // The device-information messages, once: the list is empty afterwards.
  QStringList takeList();
  // Logs a library call's result: the name at debug level for 0, else the name, " error: " and
  // the code's name at critical level.
  static void logResult(const char* entry, int result);
  static QString sondrelErrorText(int result);

  // ---- Settings ----
  bool applySettingsFromIniFile();
  void reloadSettings();
  void setSkipSettingsReload(bool skip) { skipSettingsReload_ = skip; }
  void setSondrel2Setting(int index, int option);
  void setSettingByValue(int index, const QString& value);
  void setSettingByName(const QString& name, const QString& value, bool withPrefix);
  void readDeviceSettings();
  const std::vector<DeviceSetting>& settingsCatalogue();
  int settingsContainer() const { return settings_; }

  // ---- Frame loop ----
  // Starts the frame loop on the object's thread (nothing when it runs or the device is not
  // started). Callers set the signal switches they need.
  void start();
  // ---- Viewers of the frame loop ----
  // Views that need live frames while they show register as viewers, so that several of them
  // can share the loop: each signal is on while any viewer (or the plain switches below) asks
  // for it, and the device is given the width that serves every viewer (widerLiveViewWidth).
  // `viewer` is only a key. GUI thread.
  //
  // Registers the viewer (or replaces what it needs) and starts the loop when it does not run.
  void attachViewer(const void* viewer, FrameNeeds needs);
  // Replaces what a registered viewer needs; nothing for a viewer that is not registered.
  void setViewerNeeds(const void* viewer, FrameNeeds needs);
  // Withdraws the viewer. Only when no viewer is left and no plain switch asks for a signal is
  // the loop stopped, and then this waits for it to end (at most one frame wait). True when it
  // stopped the loop.
  bool detachViewer(const void* viewer);
  bool hasViewer(const void* viewer) const;
  int viewerCount() const;
  bool isRunning() const { return loopThread_ && loopThread_->isRunning(); }
  // True while the loop emits that signal (for any viewer or switch).
  bool imageSignalOn() const { return loopState_.imageSignal.load(); }
  bool eyeDataSignalOn() const { return loopState_.eyeDataSignal.load(); }
  bool statsSignalOn() const { return loopState_.statsSignal.load(); }
  // The live-view width last commanded to the device (-1000 before the first).
  int commandedLiveViewWidth() const { return lastCommandedWidth_; }
  // Waits for the loop to end after stop(); false when it still runs after timeoutMs.
  bool wait(int timeoutMs);
  void setGazeOutputRect(int left, int top, int right, int bottom);
  void setGazeOutputScreen(int screen);
  void updateLiveViewScale();
  LiveViewScale liveViewScale() { return loopState_.liveViewScale(); }
  void enableOneToOne();
  void disableOneToOne();
  double displayScale() const;
  int frameWidth() const { return loopState_.frameWidth.load(); }
  int frameHeight() const { return loopState_.frameHeight.load(); }
  int displayRefreshFps() const { return loopState_.refreshFps.load(); }
  // One full-resolution frame as a mirrored RGB888 image; a null image when no full-width frame
  // came within kGrabImageAttempts reads. Not while the frame loop runs. The device is given the
  // viewers' width again afterwards.
  QImage grabImage();
  float commandedScaleFactor() const { return commandedScaleFactor_; }

  // ---- Calibration ----
  void initializeCalibration(int targetCount);
  std::vector<SondrelCalibrationTarget> getCalibrationTargets();
  // Starts collecting the target. Internal errors are retried up to three times, each after a
  // warning; when the third retry fails too the program is ended with
  // RavixExitCode::CalibrationKeepsFailing and false is returned.
  bool calibrateTarget(int targetId, int durationMs, bool blocking);
  int getTargetStatus(int targetId);
  std::vector<SondrelCalibrationTarget> getCalibrationStatus(
      const std::vector<SondrelCalibrationTarget>& targets);
  // The eye's score at the target, of the working (true) or the applied calibration; zero on
  // any failure.
  SondrelCalibrationScore getScore(int targetId, SondrelEyeType eye, bool working);
  // Fits the working calibration and, when the fit and the device's apply succeed, makes a copy
  // of it the applied calibration. False (nothing applied, the run cancelled) otherwise.
  bool finalizeCalibration();
  // Makes `calibration` (an id appliedCalibrationId() gave while it was in force) the one the
  // device maps gaze with again: how a calibration in force before a run comes back. False,
  // with the calibration in force unchanged, when the device refuses it.
  bool putCalibrationInForce(int calibration);
  void applyCalibration();
  void cancelCalibration();
  void addBias(double dx, double dy, bool leftEye);
  void setCalibrationDistance(bool apply);
  bool isCalibrated() const { return calibrated_.load(); }
  // Applies the newest "*.cal" file of the folder that loads; a file the library finds damaged
  // is moved aside (kDamagedCalibrationFileSuffix) and the next older one is tried. The log
  // names the file in use. When none loads, an empty calibration is applied and
  // isCalibrated() is false.
  void loadCalibrationFile(const QString& folder);
  // The profile's own calibrations first; the common folder's copy only when none of them loads.
  void loadCalibrationFromProfile();
  void saveCalibrationFile();
  int workingCalibrationId() const { return workingCalibration_; }
  int appliedCalibrationId() const { return appliedCalibration_; }
  int lastResult() const { return lastResult_; }
  float eyeRadiusLeft() const { return leftRadius_; }
  float eyeRadiusRight() const { return rightRadius_; }

 public slots:
  // Ends the frame loop whoever needs it (sleep, shutdown); registered viewers stay registered
  // and are served again by the next start(). Views withdraw with detachViewer() instead.
  void stop();
  // The plain switches: what the callers that do not register as viewers ask for. They count
  // alongside the viewers' needs; switching one off never takes a signal from a viewer.
  // setLiveViewWidth is GUI thread; the signal switches may be used from any thread.
  void setLiveViewWidth(int width);
  void enableGazePointSignal() { setPlainNeed(&FrameNeeds::gazePoints, true); }
  void disableGazePointSignal() { setPlainNeed(&FrameNeeds::gazePoints, false); }
  void enableEyeDataSignal() { setPlainNeed(&FrameNeeds::eyeData, true); }
  void disableEyeDataSignal() { setPlainNeed(&FrameNeeds::eyeData, false); }
  void enableImageSignal() { setPlainNeed(&FrameNeeds::images, true); }
  void disableImageSignal() { setPlainNeed(&FrameNeeds::images, false); }
  void enableStats() { setPlainNeed(&FrameNeeds::stats, true); }
  void disableStats() { setPlainNeed(&FrameNeeds::stats, false); }
  void calcStats();

 signals:
  void newCurrentFrameSize(int width, int height);
  void updatedEyesToUse();
  void stats(qreal dist, qreal focus, qreal softwarePercent, qreal leftEyePercent,
             qreal rightEyePercent, qreal fps);
  void capturedGazePoint(ravix::GazePoint gazePoint);
  void capturedImage(QImage image);
  void capturedEyeData(SondrelFrameData eyeData);
  void isUsingFrameData(bool using_);

 private:
  bool loadSondrel2Library();
  bool startDevice();
  bool readFirmwareAndCameraMemory();
  void readCameraMemory(SondrelDevice_GetDeviceRegister_t readRegister);
  bool createSettingsContainer();
  void setIndicator(const char* key, int defaultMode, std::initializer_list<int> allowed,
                    int indicator, int& lastMode);
  void sendValue(const DeviceSetting& setting, int type, const void* value);
  void commandScaleFactor(float factor);
  // Commands the live-view width (the former body of setLiveViewWidth).
  void commandLiveViewWidth(int width);
  void setPlainNeed(bool FrameNeeds::*signal, bool on);
  // Sets the loop's switches to what the viewers and the plain switches need together and,
  // with `width`, commands their width.
  enum class Width { Keep, Command };
  void applyNeeds(Width width);
  bool importSettings();
  int logged(const char* entry, int result);
  QString profileFolder() const;
  // Moves a damaged calibration file aside; the words that say where it went, for the log.
  static QString keepDamagedFileAside(const QString& path);
  // Runs `work` now on the GUI thread, or queues it there from another thread (screens are
  // GUI-thread objects).
  void onGuiThread(std::function<void()> work);
  static QRect screenGeometry(int screen);

  UserNotices& notices_;
  Sondrel2ThreadSetup setup_;

  // Binding.
  std::shared_ptr<const platform::Library> library_;
  Sondrel2Entries api_;
  bool libraryLoaded_ = false;
  QString libraryPath_;
  std::atomic<bool> deviceStarted_{false};
  int device_ = 0;
  int settings_ = 0;

  // Device description.
  QString modelName_;
  int sensorWidth_ = 0;
  int sensorHeight_ = 0;
  bool smartTracker_ = false;
  bool zelt2Model_ = false;
  quint32 firmwareVersion_ = 0;
  QString firmwareText_;
  QString deviceText_;
  std::mutex messagesMutex_;
  QStringList messages_;

  // Calibration.
  std::atomic<bool> calibrated_{false};
  int appliedCalibration_ = 0;
  int workingCalibration_ = 0;
  int targetCount_ = 0;
  float leftRadius_ = 0;
  float rightRadius_ = 0;
  bool blockingCalibration_ = false;
  int lastResult_ = 0;

  // Settings.
  std::vector<DeviceSetting> catalogue_;
  int leftIndicatorMode_ = -1;
  int rightIndicatorMode_ = -1;
  std::atomic<bool> skipSettingsReload_{true};
  int roiXPercent_ = 0;
  int roiYPercent_ = 0;
  int gainMode_ = 0;
  float gainValue_ = 0;

  // Frame loop.
  FrameLoopState loopState_;
  mutable std::mutex needsMutex_;
  FrameViewers viewers_;   // the views that registered
  FrameNeeds plainNeeds_;  // what the plain switches asked for
  std::unique_ptr<QThread> loopThread_;
  std::unique_ptr<FrameLoop> loop_;
  double displayScale_ = 1.0;

  // The display scale last commanded to the device; sent again after every start.
  int lastCommandedWidth_ = -1000;
  float lastCommandedFactor_ = -1000.0f;
  float commandedScaleFactor_ = 0;
  int scaleSettings_ = 0;
};

}  // namespace ravix
