// Blink detection: the watched eyes close and open again; the length decides between an
// involuntary blink, a blink click, a long blink and a cancel. Pure logic over timed samples.
#pragma once

namespace hakmar {

struct BlinkConfig {
  double normalMs = 300.0;   // shortest blink that clicks
  double longMs = 1200.0;    // shortest long blink
  double cancelMs = 2000.0;  // a blink this long is cancelled
};

enum class BlinkPhase {
  kNone,       // eyes open, no blink
  kStarted,    // the eyes closed at this sample
  kProgress,   // still closed
  kClick,      // opened after a blink from the normal to the long time
  kLongClick,  // opened after a blink from the long to the cancel time
  kTooShort,   // opened before the normal time: an involuntary blink
  kCancelled,  // closed for the cancel time (reported once, at that moment)
};

struct BlinkStep {
  BlinkPhase phase = BlinkPhase::kNone;
  double progressPercent = 0.0;  // 100 at the normal, 200 at the long, 300 at the cancel time
};

// The progress of a blink of that length: 0 to 100 up to the normal time, 100 to 200 up to the
// long time, 200 to 300 up to the cancel time, 300 beyond. Out-of-order times are taken in order
// (a long time below the normal time counts as the normal time).
double blinkProgressPercent(double lengthMs, const BlinkConfig& config);

// One thread at a time.
class BlinkDetector {
 public:
  BlinkStep feed(double timeMs, bool eyesClosed, const BlinkConfig& config);
  // Forgets a running blink without reporting it.
  void reset();
  bool isClosed() const { return state_ == State::kClosed; }

 private:
  enum class State { kOpen, kClosed, kCancelled };
  State state_ = State::kOpen;
  double closedSinceMs_ = 0.0;
};

}  // namespace hakmar
