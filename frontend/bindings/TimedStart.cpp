// The timed device start.
#include "TimedStart.h"

#include <QDebug>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ravix {
namespace {

// Shared by the waiting caller and the start thread; whichever leaves last frees it.
struct StartCall {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int result = 10;
};

}  // namespace

TimedStartResult startDeviceWithin(SondrelDevice_Start_t start, int device, int timeoutMs,
                                   std::shared_ptr<const platform::Library> library) {
  auto call = std::make_shared<StartCall>();
  std::thread([call, start, device, library = std::move(library)] {
    const int result = start(device);
    qDebug() << "finished SondrelDevice_Start";
    std::lock_guard lock(call->mutex);
    call->result = result;
    call->finished = true;
    call->done.notify_all();
  }).detach();

  std::unique_lock lock(call->mutex);
  call->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return call->finished; });
  return {call->finished, call->finished ? call->result : 10};
}

}  // namespace ravix
