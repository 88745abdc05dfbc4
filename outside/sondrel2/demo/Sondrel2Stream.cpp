// sondrel2-stream: loads the device library by name, as the tracker and the front end do,
// starts the first device and prints a line a frame (frame number, time stamp, eyes, gaze) for
// the given number of seconds (default 3). With --pgm FILE the last frame's image is written
// there as a PGM picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "platform/Library.h"
#include "sondrel2/Sondrel2.h"

namespace {

template <class F>
F* bind(const platform::Library& library, const char* name) {
  auto* function = library.function<F>(name);
  if (!function) {
    std::fprintf(stderr, "sondrel2-stream: %s is missing\n", name);
    std::exit(1);
  }
  return function;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3;
  const char* pgmPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("usage: sondrel2-stream [--pgm FILE] [seconds]\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--pgm") == 0 && i + 1 < argc) {
      pgmPath = argv[++i];
      continue;
    }
    seconds = std::atof(argv[i]);
  }
  platform::Library library = platform::Library::load("Sondrel2.dll");
  if (!library.isLoaded()) {
    std::fprintf(stderr, "sondrel2-stream: %s\n", library.errorText().c_str());
    return 1;
  }
  auto enumerate =
      bind<std::remove_pointer_t<SondrelDevice_Enumerate_t>>(library, "SondrelDevice_Enumerate");
  auto getInfo =
      bind<std::remove_pointer_t<SondrelDevice_GetInfo_t>>(library, "SondrelDevice_GetInfo");
  auto start = bind<std::remove_pointer_t<SondrelDevice_Start_t>>(library, "SondrelDevice_Start");
  auto stop = bind<std::remove_pointer_t<SondrelDevice_Stop_t>>(library, "SondrelDevice_Stop");
  auto getFrame =
      bind<std::remove_pointer_t<SondrelDevice_GetFrame_t>>(library, "SondrelDevice_GetFrame");

  int ids[128];
  int count = 128;
  if (int result = enumerate(&count, ids); result != 0 || count == 0) {
    std::fprintf(stderr, "sondrel2-stream: no device (result %d)\n", result);
    return 1;
  }
  SondrelDeviceInfo info{};
  getInfo(ids[0], &info);
  std::printf("device %d: %s, serial %s, %d x %d\n", ids[0], info.modelName, info.serialNumber,
              info.sensorWidthPix, info.sensorHeightPix);
  if (int result = start(ids[0]); result != 0) {
    std::fprintf(stderr, "sondrel2-stream: start failed (result %d)\n", result);
    return 1;
  }
  SondrelFrameData frame{};
  double endMs = platform::nowMs() + seconds * 1000;
  while (platform::nowMs() < endMs) {
    int result = getFrame(ids[0], 1000, &frame);
    if (result != 0) {
      std::printf("no frame (result %d)\n", result);
      continue;
    }
    std::printf("frame %6d  %.1f ms  %dx%d  left %s (%.1f, %.1f)  right %s (%.1f, %.1f)  ",
                frame.frameNumber, frame.timestampMs, frame.widthPix, frame.heightPix,
                frame.leftEye.found ? "found" : "-    ", frame.leftEye.pupilXPix,
                frame.leftEye.pupilYPix, frame.rightEye.found ? "found" : "-    ",
                frame.rightEye.pupilXPix, frame.rightEye.pupilYPix);
    if (frame.gazeValid) {
      std::printf("gaze %.1f %% %.1f %%  distance %.1f cm\n", frame.gazeXPercent,
                  frame.gazeYPercent, frame.distanceCm);
    } else {
      std::printf("gaze -  distance %.1f cm\n", frame.distanceCm);
    }
  }
  if (pgmPath && frame.pixels) {
    if (std::FILE* file = std::fopen(pgmPath, "wb")) {
      std::fprintf(file, "P5\n%d %d\n255\n", frame.widthPix, frame.heightPix);
      std::fwrite(frame.pixels, 1, static_cast<std::size_t>(frame.widthPix) * frame.heightPix,
                  file);
      std::fclose(file);
    }
  }
  stop(ids[0]);
  return 0;
}
