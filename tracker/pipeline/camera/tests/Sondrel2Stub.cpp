// A stand-in device library for the binding tests: every entry point the tracker binds, each
// counting its calls and returning 0 without touching its arguments, except the device
// enumeration and information, which offer SONDREL2_STUB_DEVICES devices (default 2) with a
// sensor of SONDREL2_STUB_SENSOR pixels ("WxH", default 1280x1024). Built twice: complete, and
// without one entry point (hidden by a version script).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Sondrel2EntryPoints.h"

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

int calls = 0;
const char* lastCall = "";

int Count(const char* name) {
  ++calls;
  lastCall = name;
  return 0;
}

int EnvironmentNumber(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atoi(value) : fallback;
}

}  // namespace

STUB_EXPORT int Sondrel2Stub_CallCount() { return calls; }
STUB_EXPORT const char* Sondrel2Stub_LastCall() { return lastCall; }

// The two entry points with behaviour are written out below; the generic stubs of their names
// get other names.
#define SondrelDevice_Enumerate SondrelDevice_Enumerate_generic
#define SondrelDevice_GetInfo SondrelDevice_GetInfo_generic
#define VISTREL_STUB(name) \
  STUB_EXPORT int name() { return Count(#name); }
VISTREL_SONDREL2_ENTRY_POINTS(VISTREL_STUB)
#undef VISTREL_STUB
#undef SondrelDevice_Enumerate
#undef SondrelDevice_GetInfo

STUB_EXPORT int SondrelDevice_Enumerate(int* count, int* ids) {
  Count("SondrelDevice_Enumerate");
  const int devices = EnvironmentNumber("SONDREL2_STUB_DEVICES", 2);
  if (*count < devices) return 11;
  for (int i = 0; i < devices; ++i) ids[i] = i + 1;
  *count = devices;
  return 0;
}

// The device information record: sensor width, sensor height, serial text, model text.
struct StubDeviceInfo {
  int sensorWidthPix;
  int sensorHeightPix;
  char serialNumber[128];
  char modelName[128];
};

STUB_EXPORT int SondrelDevice_GetInfo(int, StubDeviceInfo* info) {
  Count("SondrelDevice_GetInfo");
  int width = 1280;
  int height = 1024;
  if (const char* sensor = std::getenv("SONDREL2_STUB_SENSOR")) {
    std::sscanf(sensor, "%dx%d", &width, &height);
  }
  std::memset(info, 0, sizeof(*info));
  info->sensorWidthPix = width;
  info->sensorHeightPix = height;
  std::strcpy(info->serialNumber, "4242");
  std::strcpy(info->modelName, "Stub");
  return 0;
}
