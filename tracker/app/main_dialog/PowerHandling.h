// The main dialog's side of a power suspend: when the system is about to sleep the frame thread
// parks and a real camera (FlyCapture, the device library, Sumix) stops; after the resume the
// camera is tried again every resumeRetryMs from a timer until it initialises and connects, then
// the frame thread resumes. The user interface stays responsive meanwhile, so the program can be
// closed while the camera is missing. The sleep and wake news come from a SleepWatcher it owns.
//
// Ownership: the frame thread and the camera outlive it. Threads: user-interface thread only.
#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

#include "SleepWatcher.h"

namespace vistrel {

class CameraControl;
class FrameThread;

class PowerHandling : public QObject {
  Q_OBJECT

 public:
  PowerHandling(FrameThread& frameThread, CameraControl& camera, int resumeRetryMs,
                QObject* parent = nullptr);

  // Whether a camera retry after a resume is pending.
  bool resumePending() const { return retry_.isActive(); }
  // The program is ending: a pending retry is dropped and suspend and resume do nothing more.
  void Stop();

  // Whether the device kind is a real camera, which a suspend disconnects.
  static bool RealCamera(std::int32_t deviceKind);

 public slots:
  // The system is about to sleep: park the frame thread and stop a real camera.
  void OnSuspend();
  // The system woke: reconnect a real camera, retrying until it works or Stop, then resume the
  // frame thread.
  void OnResume();

 private:
  void TryCameraAfterResume();

  FrameThread& frameThread_;
  CameraControl& camera_;
  int resumeRetryMs_;
  bool stopped_ = false;
  QTimer retry_;
  SleepWatcher watcher_;
};

}  // namespace vistrel
