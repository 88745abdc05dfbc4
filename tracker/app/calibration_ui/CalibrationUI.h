// The tracker's full-screen calibration target screen: it shows the engine's targets one at a
// time (grey, then green once the user had 600 ms to find it), lets the engine sample while a
// target is green, and follows CalibrationRun's rules for errors, redos and the score dialog.
// Run it modally only after SetUp() returned true; it ends with kCalibrationFinished (the
// caller writes the calibration), kCalibrationQuit, kCalibrationCancelled (Escape or Cancel) or
// another code of the score dialog. The frame thread keeps feeding the engine meanwhile.
//
// While it exists the process-wide recording flag is set (cleared while one of its dialogs is
// open); the target on screen is published from the moment the engine starts sampling it until
// a timer pass finds the engine done with it.
//
// With AC105 the camera image of each finished target is saved under CalibrationImageNames'
// names through the caller's writer.
//
// While it is shown it is on the window stack (CalibrationFrameLinks): it keeps the latest frame
// handed to it and moves no cursor; its error and score dialogs go on the stack over it.
//
// Threads: user-interface thread only.
#pragma once

#include <QColor>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "CalibrationEngine.h"
#include "CalibrationFrames.h"
#include "CalibrationImageNames.h"
#include "CalibrationRun.h"
#include "CalibrationScoreText.h"
#include "DeviceCalibration.h"

namespace vistrel {

class CalibrationUI : public QDialog, private CalibrationRunHost {
  Q_OBJECT

 public:
  static constexpr int kTimerPeriodMs = 10;
  static constexpr int kFindTargetMs = 600;

  // `previous`: the applied calibration's scores and validity, shown by the score dialog.
  // `engine` outlives the screen; `greyLevel` is the background's grey (180 unless AC103);
  // `device`: the device library's calibration to run beside the engine, or null.
  CalibrationUI(CalibrationEngine& engine, const EyeScores& previous, std::string user,
                int greyLevel = 180, QWidget* parent = nullptr,
                std::unique_ptr<DeviceCalibration> device = nullptr);
  ~CalibrationUI() override;

  // Initialises the engine and fetches the targets; false: do not run the screen.
  bool SetUp(const CalibrationSetup& setup);

  const CalibrationRun& run() const { return run_; }

  // Saves `image` (the latest camera image the screen was handed) under `fileName` in the
  // calibration folder; set it with AC105. `tiff` chooses the ".tif" names, else ".mvi".
  using TargetImageWriter =
      std::function<void(const std::string& fileName, const FrameImage& image)>;
  void SetTargetImageWriter(bool tiff, TargetImageWriter write) {
    imageTiff_ = tiff;
    writeImage_ = std::move(write);
  }

  // The window stack, the main dialog's per-frame operations and the error dialog's images;
  // set before the screen is shown.
  void SetFrameLinks(CalibrationFrameLinks links) { frames_ = std::move(links); }

  void reject() override;

 signals:
  // The target screen is shown (true), or hidden behind one of its dialogs or gone (false):
  // while it is shown no dwell completes.
  void shownChanged(bool shown);

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // CalibrationRunHost.
  void ShowTarget(LPoint position) override;
  void TargetOnScreen(bool onScreen, LPoint position) override;
  int RunErrorDialog() override;
  int RunScoreDialog() override;
  void End(int code) override;
  // The screen is shown to the user (true) or hidden behind its dialogs or gone (false).
  void ScreenShown(bool shown);

  CalibrationEngine& engine_;
  std::unique_ptr<DeviceCalibration> device_;  // while the device library is loaded
  CalibrationRun run_;
  EyeScores previous_;
  CalibrationSetup setup_;
  std::string user_;
  QColor background_;
  QTimer timer_;
  QTimer findTarget_;
  LPoint target_{};
  bool targetShown_ = false;
  bool sampling_ = false;
  bool started_ = false;
  bool imageTiff_ = false;
  TargetImageWriter writeImage_;
  CalibrationImageNames imageNames_;
  CalibrationFrameLinks frames_;
  WindowStackPlace stackPlace_;
  FrameImage latestImage_;  // the latest frame handed to the screen
  FrameReport latestReport_;
};

}  // namespace vistrel
