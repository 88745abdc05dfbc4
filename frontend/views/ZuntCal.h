// The calibration screen: a frameless, always-on-top view over one monitor that leads the
// person's gaze over the device's 5, 9 or 16 calibration targets with one animated target. At
// each target, once it stands on the display, the device collects while the target spins and
// shrinks (where the person's eyes rest, so a late look takes longer); a failed target shakes and
// is tried again, every third failure in a row opens the failure view (the camera picture, with
// continue, restart and cancel) and the ninth ends the screen and opens the live view. After the
// last target a short finish animation runs, an optional score picture shows each eye's error at
// each target, and the calibration is finalized, saved and applied; a run whose scores show it
// unusable (CalibrationVerdict) is not: its score picture is shown with an offer to calibrate
// again or keep it, answered by gaze, and the calibration in use stays until the answer. "Keep it"
// puts the run on trial: it is in force for kTrialMs, and only a dwell on the large target in the
// middle of the screen keeps it; otherwise the calibration in force before comes back by itself.
// A person who had no calibration before gets the run in force for the offer (else no dwell could
// answer it); left unanswered, the offer calibrates again, and after kFirstCalibrationRuns far-off
// runs the best of them stays offered with how far off it is. The same screen runs the one-point
// update: one target in the centre, and the gaze offset of the last frame seen inside the central
// region is added to both eyes' calibration and saved with it.
//
// The Hub builds one screen at start, shows it and calls startCalibration() or
// onePointCalibrationUpdate(); the screen hides itself at the end and emits aboutToClose().
//
// What the person can always rely on: the device's answers are read on a timer, never in a loop
// that freezes the screen, and a device that stops answering ends the screen with a message; a
// failed finalize is told and leaves the calibration in use as it was; a screen that waits for
// something the person cannot give (measurements still missing at the end, no gaze at the
// centre of an update) gives the eye clicks back so a dwell closes it, and closes by itself
// after kWayOutCloseMs.
//
// Scene coordinates are desktop pixels: the view shows exactly its monitor's rectangle.
// Threads: GUI thread only; the device thread's eye data arrive as queued copies.
#pragma once

#include <QAbstractAnimation>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QTimer>
#include <memory>
#include <optional>
#include <vector>

#include "CalibrationVerdict.h"
#include "hakmar/HakmarVocabulary.h"
#include "sondrel2/SondrelFrameData.h"
#include "sondrel2/SondrelTypes.h"

class QGraphicsItemGroup;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QGraphicsScene;
class QGraphicsSimpleTextItem;
class QParallelAnimationGroup;
class QPropertyAnimation;
class QSequentialAnimationGroup;
class QSoundEffect;

namespace ravix {

class Settings;

class AnimatedGVPixmap;
class LiveViewWidget;
class Sondrel2Thread;
class ZuntCalDevice;

class ZuntCal : public QGraphicsView {
  Q_OBJECT
  Q_PROPERTY(QPointF targetPos READ targetPos WRITE setTargetPos)
  Q_PROPERTY(qreal targetRot READ targetRot WRITE setTargetRot)
  Q_PROPERTY(qreal targetScale READ targetScale WRITE setTargetScale)

 public:
  // How often the device is asked whether a target's collection has ended, and how long past the
  // collection time it may keep saying "still collecting" before it counts as stuck.
  static constexpr int kStatusPollMs = 50;
  static constexpr int kStatusTimeoutMs = 5000;
  // A target is collected once the screen is on the display: looked for this often, and
  // collected anyway after kShowWaitMs.
  static constexpr int kShowPollMs = 20;
  static constexpr int kShowWaitMs = 5000;
  // A screen that waits for what the person cannot give closes by itself after this long.
  static constexpr int kWayOutCloseMs = 30000;
  // An update that has seen no gaze inside the central region this long gives the eye clicks
  // back (a dwell closes it) and starts the kWayOutCloseMs countdown.
  static constexpr int kUpdateNoGazeMs = 10000;
  // How long a far-off run kept by "Keep it" is on trial: the time to read the target's words and
  // hold a look on it, and no longer than a person locked out by a stray cursor should wait for
  // the calibration they had.
  static constexpr int kTrialMs = 15000;
  // The trial's target: this share of the screen's width and of its height, in the middle, where
  // a calibration fitted over the whole screen strays least, so a look a person can work with
  // lands on it while a cursor far off does not.
  static constexpr double kTrialTargetShare = 0.4;
  // With no calibration before the screen opened, an unanswered offer calibrates again until this
  // many runs came out far off; then the best of them stays offered, with how far off it is.
  static constexpr int kFirstCalibrationRuns = 3;
  // The update keeps frames whose gaze lies strictly inside this range, in percent, on both axes.
  static constexpr double kUpdateRegionLow = 25.0;
  static constexpr double kUpdateRegionHigh = 75.0;
  // The target's height as a share of its monitor's width.
  static constexpr double kTargetHeightShare = 0.0625;
  // The built-in target and its form after a failed target, in the images folder; the screen
  // draws its own in their place when they cannot be read.
  static constexpr const char* kBuiltInTargetPicture = "calTarget.png";
  static constexpr const char* kBuiltInFailedTargetPicture = "calTargetRed.png";

  // The screen over `calibrationArea` (desktop pixels) with the device thread's calibration; a
  // null thread means no eye tracker: a run then ends at once with a message.
  ZuntCal(QRect calibrationArea, Sondrel2Thread* deviceThread);
  // The same over another way to the device (tests make single calls fail or hang).
  ZuntCal(QRect calibrationArea, std::unique_ptr<ZuntCalDevice> device);
  ~ZuntCal() override;

  // A full calibration run; the Hub calls it after show().
  void startCalibration();

  QPointF targetPos() const;
  void setTargetPos(QPointF pos);
  qreal targetRot() const;
  void setTargetRot(qreal degrees);
  qreal targetScale() const;
  void setTargetScale(qreal scale);

  // ---- State, for the Hub and for tests ----
  int failureCount() const { return failureCount_; }
  int pointCount() const { return pointCount_; }
  int targetIndex() const { return targetIndex_; }
  const std::vector<int>& targetOrder() const { return targetOrder_; }
  const std::vector<SondrelCalibrationTarget>& targets() const { return targets_; }
  // The target being visited (null when there is none).
  const SondrelCalibrationTarget* currentTarget() const;
  int targetStatus() const { return targetStatus_; }
  bool eyeClicksEnabled() const { return eyeClicksEnabled_; }
  bool isFailureViewShown() const { return failureViewShown_; }
  // The failure view (null without a device thread).
  LiveViewWidget* failureView() const { return failureView_.get(); }
  bool isCollecting() const;
  bool isMoving() const;
  bool isWaitingForStatus() const { return statusPoll_.isActive(); }
  bool isShowingScore() const { return scoreGroup_ != nullptr; }
  // Where the screen stands with a run too far off to put in force silently. The offer's and the
  // trial's pictures are drawn while the screen is in their state, and only then.
  enum class OfferState {
    NoOffer,         // no offer and no trial: a run, an update, or nothing
    Offered,         // the offer is open; the calibration from before the run is in force, if any
    OfferedInForce,  // the offer is open with the run in force: there was none before it
    OnTrial,         // the kept run is in force on trial
  };
  OfferState offerState() const { return offerState_; }
  // A finished run too far off to put in force silently is shown with its score picture and an
  // offer, answered by a dwell (or a click) on one of two buttons: calibrate again, or keep it.
  // Until the answer the calibration in use before the run stays in force.
  bool isOfferingRedo() const {
    return offerState_ == OfferState::Offered || offerState_ == OfferState::OfferedInForce;
  }
  // The offer's buttons, in desktop pixels (empty without an offer).
  QRectF redoButtonRect() const { return isOfferingRedo() ? redoRect_ : QRectF(); }
  QRectF keepButtonRect() const { return isOfferingRedo() ? keepRect_ : QRectF(); }
  // A kept far-off run on trial, and its target in desktop pixels (empty without a trial).
  bool isOnTrial() const { return offerState_ == OfferState::OnTrial; }
  QRectF trialTargetRect() const { return isOnTrial() ? trialRect_ : QRectF(); }
  // The offer's words as shown (empty without an offer).
  QString offerCaption() const { return isOfferingRedo() ? offerCaption_ : QString(); }
  // Far-off runs since the screen opened without a calibration in force.
  int farOffRuns() const { return session_.farOffRuns; }
  // The run is waiting with targets still missing data (the way out is open).
  bool isWaitingForMissing() const { return waitingForMissing_; }
  int targetHeight() const { return targetHeight_; }
  QRect calibrationArea() const { return area_; }
  QRect screenRect() const { return screenRect_; }
  const QPixmap& failedPixmap() const { return failedPixmap_; }
  const QPixmap& arrivedPixmap() const { return arrivedPixmap_; }
  QString targetImagePath() const { return targetPath_; }
  QGraphicsPixmapItem* targetItem() const { return targetItem_; }
  int targetTimeMs() const { return targetTimeMs_; }
  int updateTimeMs() const { return updateTimeMs_; }
  double inBetweenTargetsSpeed() const { return speed_; }
  bool showScore() const { return showScore_; }
  int updateFrameCount() const { return static_cast<int>(collectedFrames_.size()); }

  // Replaces kUpdateNoGazeMs and kWayOutCloseMs, and kTrialMs (tests shorten the waits).
  void setWaitLimits(int updateNoGazeMs, int wayOutCloseMs);
  void setTrialTime(int trialMs);

  // Position of a target in desktop pixels.
  QPointF percentToPixel(qreal xPercent, qreal yPercent) const;

 signals:
  void hookAction(Hakmar_Action action);
  void displayMessage(QString message);
  void doSetVKey(bool enabled);
  void pauseEyeClicks();
  void resumeEyeClicks();
  void launchLiveView();
  void aboutToClose();
  void pauseEyeMoves();
  void resumeEyeMoves();

 public slots:
  void doResumeEyeClicks();
  void doPauseEyeClicks();
  // One frame of the device during an update (a copy: the device thread reuses its records).
  void handleEyeData(SondrelFrameData frame);
  void processCollectedFrames();
  void onePointCalibrationUpdate();
  void handleTargetMoveFinished();
  void handleTargetReadyToMove();
  void handleTargetRepeat();
  void readSettings();
  void handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                  Hakmar_Action action, Hakmar_Source source);
  void afterScoreView();
  void doAdvance();
  void doContinueCalibration();
  void doRestartCalibration();
  void doLaunchLiveView();
  void handleEndOfPostDialog(QAbstractAnimation::State newState,
                             QAbstractAnimation::State oldState);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void moveTargetTo(QPointF pixel);
  void buildTargetOrder();
  void prepareShake(QPointF centre);
  // A finished run as the device scored it before it was finalized.
  struct ScoredRun {
    std::vector<SondrelCalibrationTarget> targets;
    std::vector<TargetScore> scores;
    CalibrationVerdict verdict;
    int calibration = -1;  // the device's id of the run once it was put in force
  };

  void showFinishedDialog();
  void drawScore(const ScoredRun& run);
  // The scores of the finished run and the verdict on them, at the person's distance.
  ScoredRun scoreRun();
  void offerRedo(ScoredRun run);
  // The turns of OfferState, each drawing or removing what the new state shows. The offer of
  // `run` with `why` opens (or opens again) as Offered or OfferedInForce; the offer closes; the
  // kept run goes on trial; the trial ends. Closing and ending leave OfferState::NoOffer.
  void openOffer(const ScoredRun& run, const QString& why, OfferState state);
  void closeOffer();
  void startTrial();
  void endTrial();
  void setOfferState(OfferState next);
  // The offer answered at `pos` (desktop pixels): true when a button was there.
  bool answerOfferAt(QPointF pos);
  void redoCalibration();
  void keepOfferedCalibration();
  // The way out's time ran out on an open offer (or a trial with no calibration to go back to):
  // with an earlier calibration the screen closes and it stays; without one the person is
  // calibrated again, or, after kFirstCalibrationRuns far-off runs, offered the best of them.
  void offerLeftUnanswered();
  // Closing (or an update) with the offer or the trial unanswered: the calibration in use before
  // the run stays or comes back (when there was one; else the run in force for the offer is kept
  // and saved, and the person told how far off it is). Leaves OfferState::NoOffer.
  void leaveUnanswered();
  // The run in force for an offer or a trial with no calibration before it, kept and saved.
  void keepRunForLackOfAny();
  void removeScore();
  // The trial of a kept far-off run (ZuntCalTrial.cpp).
  bool answerTrialAt(QPointF pos);
  void confirmTrial();
  void trialLapsed();
  void updateTrialCaption();
  // The calibration in force when the screen opened back in force; false when there was none
  // or the device refused it.
  bool bringBackEarlierCalibration();
  // Tells the person that the trial ended unconfirmed and whether the earlier calibration is back.
  void tellTrialEnded(bool earlierBack);
  void deleteTargets();

  void buildAnimations();
  void useBuiltInTarget();
  void applyTargetImageSetting(Settings& settings);
  // Asks the device to collect the current target once it stands on the screen.
  void beginCollection();
  void collectOnceShown();
  // Paints the target where it stands and waits until the X server has the picture: from then on
  // the person can see it there.
  void showTargetStanding();
  // Reads the current target's status now and then every kStatusPollMs until it is no longer
  // "still collecting"; then runs what is pending (advance, step back).
  void startStatusPoll();
  void pollStatus();
  void statusRead(int status);
  void endStuck();
  // Gives the eye clicks and the cursor back, tells the person, and closes after kWayOutCloseMs.
  void openWayOut(const QString& message);
  void setBlankCursor();
  void restoreCursor();
  void playSound(const char* file);
  // What the end of the collection runs: the next step of a run, or the update's bias.
  void rewireCollectGroup(void (ZuntCal::*finished)());
  void startCollectGroup();
  void startShake();
  void stopPhases();
  void showFailureView();
  void hideFailureView();
  // Hides the failure view; false (and the screen closed) when the screen is no longer shown.
  bool leaveFailureViewForTheRun();
  bool finishOnePointUpdate();

  std::unique_ptr<ZuntCalDevice> device_;
  QString targetPath_;
  // The post-calibration live view: the camera picture with Restart, Continue and Cancel.
  std::unique_ptr<LiveViewWidget> failureView_;
  int failureCount_ = 0;
  bool failureViewShown_ = false;
  bool eyeClicksEnabled_ = false;
  QGraphicsItemGroup* scoreGroup_ = nullptr;  // in the scene while shown
  // What the screen is in with a far-off run, and what the screen opened with, kept through every
  // run until it closes: the calibration in force then, and without one the far-off runs made
  // since and the best of them.
  OfferState offerState_ = OfferState::NoOffer;
  struct FarOffSession {
    bool open = false;
    std::optional<int> earlierCalibration;
    int farOffRuns = 0;
    std::optional<ScoredRun> bestRun;
  };
  FarOffSession session_;
  // The offer's drawing: in the scene while the offer is open.
  QGraphicsItemGroup* offerGroup_ = nullptr;
  QRectF redoRect_;
  QRectF keepRect_;
  QString offerCaption_;
  // The trial: its target and words in the scene while it runs, its end and its countdown.
  QGraphicsItemGroup* trialGroup_ = nullptr;
  QGraphicsSimpleTextItem* trialCaption_ = nullptr;  // in trialGroup_
  QRectF trialRect_;
  QTimer trialEnd_;
  QTimer trialTick_;
  QElapsedTimer trialClock_;
  QGraphicsRectItem* background_ = nullptr;  // in the scene
  double speed_ = 1.5;
  bool spacebarClick_ = false;
  int targetStatus_ = Sondrel_TARGET_NO_EYE;
  std::vector<SondrelFrameData> collectedFrames_;
  std::vector<int> targetOrder_;
  int pointCount_ = 16;
  QGraphicsScene* scene_ = nullptr;                  // child
  QGraphicsPixmapItem* targetItem_ = nullptr;        // in the scene
  QParallelAnimationGroup* moveGroup_ = nullptr;     // children of the screen; they own
  QParallelAnimationGroup* collectGroup_ = nullptr;  // their animations
  QPropertyAnimation* moveAnimation_ = nullptr;
  QPropertyAnimation* rotateAnimation_ = nullptr;
  QPropertyAnimation* growAnimation_ = nullptr;
  QPropertyAnimation* shrinkAnimation_ = nullptr;
  QSequentialAnimationGroup* shakeGroup_ = nullptr;
  std::vector<QPropertyAnimation*> shakeAnimations_;  // owned by shakeGroup_
  QPixmap arrivedPixmap_;
  QPixmap movingPixmap_;
  QPixmap failedPixmap_;
  int targetHeight_ = 0;
  std::vector<SondrelCalibrationTarget> targets_;
  int targetIndex_ = 0;
  QRect area_;
  QRect screenRect_;
  int targetTimeMs_ = 1300;
  int updateTimeMs_ = 2000;
  bool useSounds_ = true;
  bool spaceAdvance_ = false;
  bool targetArrived_ = false;
  AnimatedGVPixmap* finishIcon_ = nullptr;  // in the scene once the first finish built them
  AnimatedGVPixmap* finishTick_ = nullptr;
  QParallelAnimationGroup* finishGroup_ = nullptr;
  bool showScore_ = false;

  // The run's phases end on these timers, each as long as the animation that shows the phase:
  // the animations only show what happens, so an animation that stalls or is left out (a move
  // of no distance, speed 0) never holds up the run.
  QTimer moveEnd_;
  QTimer collectEnd_;
  QTimer shakeEnd_;
  // The wait for the screen to be on the display before a collection.
  QTimer showWait_;
  QElapsedTimer showClock_;
  // Stops the finish animation at its end, so its end is reported once even if it stalled.
  QTimer finishEnd_;
  void (ZuntCal::*collectFinished_)() = nullptr;
  QPointF moveTo_;
  QPointF shakeCentre_;
  // The status poll and what waits for its answer.
  QTimer statusPoll_;
  QElapsedTimer statusClock_;
  bool advanceAfterStatus_ = false;
  bool stepBackAfterStatus_ = false;
  // A space-bar step back: the next successful advance visits the current target again.
  bool repeatTarget_ = false;
  // The way out of a wait the person cannot end by gaze alone.
  QTimer wayOutTimer_;
  QTimer updateNoGazeTimer_;
  bool waitingForMissing_ = false;
  bool cursorBlank_ = false;
  QMetaObject::Connection eyeDataConnection_;
  std::unique_ptr<QSoundEffect> sound_;
};

}  // namespace ravix
