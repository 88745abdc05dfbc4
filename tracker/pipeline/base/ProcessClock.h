// The tracker's clock as an object: the clock the frame thread and the image processor read, and
// the pause the image processor takes when a frame runs too long. The tracker uses the system
// clock (GetTimeMs); tests and the diagnostic tool drive their own, so that statistics,
// time-outs and found rates follow the frames' times instead of the machine's speed.
#pragma once

namespace vistrel {

class ProcessClock {
 public:
  virtual ~ProcessClock() = default;
  // Milliseconds on the tracker's monotonic time base.
  virtual double NowMs() = 0;
  // Sleeps for the given milliseconds (the frame throttle's pause).
  virtual void SleepMs(int ms) = 0;
};

// GetTimeMs and a real sleep. Stateless; any thread.
class SystemProcessClock final : public ProcessClock {
 public:
  double NowMs() override;
  void SleepMs(int ms) override;
};

// A clock that stands still until it is set or advanced; its pause advances it by the pause.
class ManualProcessClock final : public ProcessClock {
 public:
  explicit ManualProcessClock(double nowMs = 0.0) : nowMs_(nowMs) {}
  double NowMs() override { return nowMs_; }
  void SleepMs(int ms) override { nowMs_ += ms; }
  void SetMs(double nowMs) { nowMs_ = nowMs; }
  void AdvanceMs(double ms) { nowMs_ += ms; }

 private:
  double nowMs_;
};

}  // namespace vistrel
