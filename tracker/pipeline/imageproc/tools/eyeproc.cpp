// eyeproc: runs the tracker's image processor over 8-bit grey images as the tracker would
// (default settings, the image size from the file) and prints one CSV line per image: the file
// name, then for the left and the right eye whether it was found, the pupil centre and radius
// and both glints, in image pixels. Several files are processed in order as consecutive frames.
// With eyesim's truth files beside the images (same name, ".txt") it also prints the accuracy
// table after the CSV lines, each of its lines starting with "#".
//
// Usage: eyeproc [--fov WIDTHxHEIGHT] [--interval MS] IMAGE...
//   --fov       field of view in millimetres (default: the image's size at 7.76 pixels a mm,
//               the 16 mm lens at 50-60 cm; 82.5x61.875 for 640 x 480)
//   --interval  time between frames without truth files (default 33.3 ms); with truth files
//               the frames' own times are used
// Images are binary or plain PGM, or TIFF (".tif", ".tiff", read through libtiff when it is
// installed); each must be 8-bit grey.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "AccuracyTable.h"
#include "CImageProc.h"
#include "FrameTruthRecord.h"
#include "ImageInput.h"
#include "VideoCapSettings.h"

namespace {

using vistrel::CImageProc;
using vistrel::EyeChannel;

constexpr double kDefaultDensityPixPerMm = 7.76;
constexpr double kClockBaseMs = 1'000'000.0;  // frame times start well after the clock's start

struct Options {
  double fovXMm = 0.0;  // 0: from the image size
  double fovYMm = 0.0;
  double intervalMs = 100.0 / 3.0;
  std::vector<std::string> images;
};

int Usage(const std::string& message) {
  std::fprintf(stderr,
               "eyeproc: %s\nusage: eyeproc [--fov WIDTHxHEIGHT] [--interval MS] IMAGE...\n",
               message.c_str());
  return 2;
}

// Field of view (mm) and frame interval (ms) beyond this are no real setting.
constexpr double kLargestValue = 1e6;

// A finite number in (0, kLargestValue]: NaN, infinities and overflowing exponents are refused.
bool ParsePositive(const char* text, double& value) {
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(parsed) || parsed <= 0.0 ||
      parsed > kLargestValue) {
    return false;
  }
  value = parsed;
  return true;
}

bool ParseFov(const std::string& text, Options& o) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const std::string w = text.substr(0, x);
  const std::string h = text.substr(x + 1);
  return ParsePositive(w.c_str(), o.fovXMm) && ParsePositive(h.c_str(), o.fovYMm) &&
         o.fovXMm >= vistrel::kSmallestFieldOfViewMm && o.fovYMm >= vistrel::kSmallestFieldOfViewMm;
}

void PrintEye(const CImageProc& p, int side) {
  const EyeChannel* found = nullptr;
  for (int i = 0; i < 2; ++i) {
    const EyeChannel& c = p.channel(i);
    if (c.track.state == vistrel::kEyeFound && c.track.side == side) found = &c;
  }
  if (found == nullptr) {
    std::printf(",0,,,,,,,");
    return;
  }
  const double density = p.scales().densityXPixPerMm;
  const double radiusMm = found->track.pupil.radiusMm > 0.0 ? found->track.pupil.radiusMm
                                                            : found->result.candidate.radiusMm;
  std::printf(",1,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f,%.3f", found->track.pupil.xPix,
              found->track.pupil.yPix, radiusMm * density, found->result.glint1.xPix,
              found->result.glint1.yPix, found->result.glint2.xPix, found->result.glint2.yPix);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Usage("diagnostic run of the image processor");
    if (arg == "--fov" || arg == "--interval") {
      if (i + 1 >= argc) return Usage("missing value after " + arg);
      const std::string value = argv[++i];
      if (arg == "--fov" && !ParseFov(value, o)) return Usage("bad field of view " + value);
      if (arg == "--interval" && !ParsePositive(value.c_str(), o.intervalMs)) {
        return Usage("bad interval " + value);
      }
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') return Usage("unknown option " + arg);
    o.images.push_back(arg);
  }
  if (o.images.empty()) return Usage("no images given");

  vistrel::ManualProcessClock clock(kClockBaseMs);
  vistrel::StillFrameCamera camera;
  vistrel::NullCalibrationLink calibration;
  // 3.5 MB of working tables, laid in 2 MB pages by eyeproc's allocation functions
  // (LargeBlocksInHugePages.cpp) with the frame's pixels and the pupil finder's tables.
  std::unique_ptr<CImageProc> processorMemory;
  try {
    processorMemory = std::make_unique<CImageProc>(clock, camera, calibration);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "eyeproc: no memory for the image processor\n");
    return 1;
  }
  CImageProc& processor = *processorMemory;
  processor.SetFatalHandler([](const vistrel::ImageProcError& e) {
    std::fprintf(stderr, "eyeproc: %s\n", e.text);
    std::exit(e.exitCode);
  });

  vistrel::AccuracyTable table;
  int status = 0;
  bool initialised = false;
  double nextTimeMs = 0.0;
  vistrel::GreyImage image;
  std::printf(
      "file,left_found,left_pupil_x,left_pupil_y,left_pupil_radius,left_glint1_x,left_glint1_y,"
      "left_glint2_x,left_glint2_y,right_found,right_pupil_x,right_pupil_y,right_pupil_radius,"
      "right_glint1_x,right_glint1_y,right_glint2_x,right_glint2_y\n");
  for (const std::string& path : o.images) {
    std::string error;
    if (!vistrel::ReadImageFile(path, image, error)) {
      std::fprintf(stderr, "eyeproc: %s\n", error.c_str());
      status = 1;
      continue;
    }
    const std::optional<vistrel::FrameTruthRecord> truth = vistrel::ReadTruthBeside(path);
    const double timeMs = truth ? truth->timeMs : nextTimeMs;
    nextTimeMs = timeMs + o.intervalMs;
    if (o.fovXMm > 0.0) {
      processor.SetFieldOfView(o.fovXMm, o.fovYMm);
    } else {
      processor.SetFieldOfView(image.widthPix / kDefaultDensityPixPerMm,
                               image.heightPix / kDefaultDensityPixPerMm);
    }
    if (!initialised) {
      initialised = processor.Init(image.widthPix, image.heightPix);
      if (!initialised) return 1;
    }
    clock.SetMs(kClockBaseMs + timeMs);
    camera.SetFrame(vistrel::PackedImage(image.pixels.data(), image.widthPix, image.heightPix),
                    kClockBaseMs + timeMs);
    processor.ProcessFrame();
    std::printf("%s", path.c_str());
    PrintEye(processor, vistrel::kLeftEye);
    PrintEye(processor, vistrel::kRightEye);
    std::printf("\n");
    if (truth) table.Add(processor, *truth);
  }
  if (table.frames() > 0) table.Print(stdout);
  return status;
}
