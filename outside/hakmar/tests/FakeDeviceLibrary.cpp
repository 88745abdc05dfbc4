// A stand-in for the device library in the hook library's tests: one device whose gaze rests at
// a point the test sets (percent of the output area) and whose eyes-to-use setting the test
// chooses, so that the device hook is tested without the simulated eye. Built as its own shared
// library and handed to Hakmar_Set_Sondrel2_DLLPath as a file.
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "sondrel2/Sondrel2.h"

namespace {

std::mutex mutex;
float gazeXPercent = 50.0f;
float gazeYPercent = 50.0f;
bool gazeValid = true;
int eyesToUse = 3;
int framesRead = 0;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int SondrelDevice_GetFrame(int device, int timeoutMs,
                                                                  SondrelFrameData* frame) {
  if (device != 7 || frame == nullptr) return 1;
  // 60 frames a second.
  std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 16)));
  std::lock_guard lock(mutex);
  std::memset(frame, 0, sizeof *frame);
  frame->gazeValid = gazeValid ? 1 : 0;
  frame->gazeXPercent = gazeXPercent;
  frame->gazeYPercent = gazeYPercent;
  frame->leftEye.found = 1;
  frame->rightEye.found = 1;
  ++framesRead;
  return 0;
}

__attribute__((visibility("default"))) int SondrelSettings_Create(int, int* settings) {
  *settings = 1;
  return 0;
}

__attribute__((visibility("default"))) int SondrelDevice_ExportSettings(int device, int) {
  return device == 7 ? 0 : 1;
}

__attribute__((visibility("default"))) int SondrelSettings_GetValue(int, const char* name, int type,
                                                                    int, void* value) {
  if (std::strcmp(name, "DeviceImageProcessingEyesToUse") != 0 || type != 0) return 15;
  std::lock_guard lock(mutex);
  *static_cast<int*>(value) = eyesToUse;
  return 0;
}

// Test control.
__attribute__((visibility("default"))) void FakeDevice_SetGaze(float xPercent, float yPercent,
                                                               bool valid) {
  std::lock_guard lock(mutex);
  gazeXPercent = xPercent;
  gazeYPercent = yPercent;
  gazeValid = valid;
}

__attribute__((visibility("default"))) void FakeDevice_SetEyesToUse(int eyes) {
  std::lock_guard lock(mutex);
  eyesToUse = eyes;
}

__attribute__((visibility("default"))) int FakeDevice_FramesRead() {
  std::lock_guard lock(mutex);
  return framesRead;
}

}  // extern "C"
