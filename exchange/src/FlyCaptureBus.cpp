// The camera bus through the FlyCapture library, loaded by name at the first question and kept
// loaded once found (a library that is missing is looked for again at the next question).
#include <PGRFlyCapture.h>

#include <mutex>

#include "CameraBus.h"
#include "calibration/NoDestructor.h"
#include "platform/Library.h"

namespace {

constexpr unsigned int kCameraRecords = 10;

}  // namespace

std::int32_t firstCameraSerialOnBus() {
  static std::mutex lock;
  static NoDestructor<platform::Library> kept;
  std::lock_guard<std::mutex> guard(lock);
  platform::Library& library = kept.get();
  if (!library.isLoaded()) library = platform::Library::load("PGRFlyCapture.dll");
  auto* enumerate = library.function<decltype(flycaptureBusEnumerateCamerasEx)>(
      "flycaptureBusEnumerateCamerasEx");
  if (enumerate == nullptr) return 0;
  FlyCaptureInfoEx cameras[kCameraRecords] = {};
  unsigned int count = kCameraRecords;
  if (enumerate(cameras, &count) != FLYCAPTURE_OK || count == 0) return 0;
  return static_cast<std::int32_t>(cameras[0].serialNumber);
}
