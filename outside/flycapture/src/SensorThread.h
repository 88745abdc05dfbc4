// The thread on which a simulated camera makes its frames. A real camera exposes and reads out
// its frames in hardware, outside the program that grabs them; the simulated one renders them.
// Rendering on a thread of its own, named "eyesim-camera", keeps the program's own threads
// doing only the program's work, so their CPU time (/proc/<pid>/task) shows what the program
// would cost with a real camera. The grab still waits for its frame, as with a real camera.
//
// Ownership: owns its thread; the destructor stops and joins it.
// Threads: run() may be called from any thread, one call at a time (the context's mutex).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace flycapture {

class SensorThread {
 public:
  // The thread's name as /proc/<pid>/task/<tid>/comm shows it.
  static constexpr const char* kName = "eyesim-camera";

  SensorThread();
  ~SensorThread();
  SensorThread(const SensorThread&) = delete;
  SensorThread& operator=(const SensorThread&) = delete;

  // Runs job on the thread and returns its result once it has finished; false when the job
  // throws.
  bool run(const std::function<bool()>& job);

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  const std::function<bool()>* job_ = nullptr;  // set by run(), cleared by the thread when done
  bool result_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace flycapture
