// The device thread's frame loop: while a view needs live data it reads the device's frames on
// its own thread and turns each into signals: the gaze point in screen pixels, the live image
// at most at the display refresh rate, a copy of the frame's eye data, a frame-size change and
// once a second a line of statistics. Every signal carries copies, so a receiver on another
// thread never sees a record the loop is rewriting.
//
// Threads: FrameLoop lives on the loop's thread and run() runs there until the stop flag is set.
// FrameLoopState is shared with the GUI thread: single words are atomics, the gaze area, the
// live-view scale and the statistics samples have their own mutexes.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <atomic>
#include <mutex>
#include <vector>

#include "FrameStatistics.h"
#include "GazePoint.h"
#include "LiveViewScale.h"
#include "Sondrel2Entries.h"
#include "sondrel2/SondrelFrameData.h"

Q_DECLARE_METATYPE(SondrelFrameData)

namespace ravix {

struct FrameLoopState {
  std::atomic<int> device{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> gazeSignal{false};
  std::atomic<bool> eyeDataSignal{false};
  std::atomic<bool> imageSignal{false};
  std::atomic<bool> statsSignal{false};
  std::atomic<bool> oneToOne{false};
  std::atomic<int> refreshFps{kDefaultDisplayRefreshFps};
  std::atomic<int> frameWidth{100};  // the last frame's size, written by the loop
  std::atomic<int> frameHeight{100};

  // The screen area gaze percentages map onto.
  std::mutex gazeMutex;
  GazeOutputRect gazeRect = GazeOutputRect::fromInclusive(0, 0, 1919, 1079);

  // The live-view size for the current frame size and the width of the screen it shows on.
  std::mutex scaleMutex;
  LiveViewScale liveView;
  int screenWidth = 1920;

  std::mutex statsMutex;
  std::vector<StatisticsSample> samples;

  // Recomputes the live-view scale from the stored frame size and screen width.
  void updateLiveViewScale();
  LiveViewScale liveViewScale();
};

class FrameLoop : public QObject {
  Q_OBJECT
 public:
  // `entries` and `state` outlive the loop; the loop reads the device named in `state`.
  FrameLoop(const Sondrel2Entries& entries, FrameLoopState& state);

  // Runs the loop on the calling thread until the stop flag is set; then emits
  // isUsingFrameData(false) and returns. Each wait for a frame lasts at most 1000 ms.
  void run();

  // Emits `stats` for the samples gathered so far (nothing with fewer than two).
  void calcStats();

 signals:
  void newCurrentFrameSize(int width, int height);
  void stats(qreal dist, qreal focus, qreal softwarePercent, qreal leftEyePercent,
             qreal rightEyePercent, qreal fps);
  void capturedGazePoint(ravix::GazePoint gazePoint);
  void capturedImage(QImage image);
  void capturedEyeData(SondrelFrameData eyeData);
  void isUsingFrameData(bool using_);

 private:
  void handleFrame(const SondrelFrameData& frame, bool isNew);
  void emitImage(const SondrelFrameData& frame);

  const Sondrel2Entries& entries_;
  FrameLoopState& state_;
  GazePoint lastGaze_;
  QElapsedTimer imageTimer_;
  QElapsedTimer statsTimer_;
  bool imageDropLogged_ = false;
};

}  // namespace ravix
