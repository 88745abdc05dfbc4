// eyesim-frames: writes a few simulated camera frames as PGM images, each with its ground truth
// in a text file beside it, so a person can look at what the simulated cameras film.
//
// Usage: eyesim-frames [--scenario NAME_OR_FILE] [--camera MODEL] [--count N]
//                      [--interval MS] [--start MS] [--out DIR]
// The scenario defaults to EYESIM_SCENARIO (or the built-in tour), the camera to the first one
// EYESIM_CAMERAS names, the folder to $MORVANE_DATA_DIR/eyesim-frames or ./eyesim-frames.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "eyesim/CameraCatalog.h"
#include "eyesim/Scenario.h"
#include "eyesim/Simulator.h"

namespace {

struct Options {
  std::string scenario;
  std::string camera;
  int count = 5;
  double intervalMs = 500.0;
  double startMs = 0.0;
  std::string out;
};

int usage(const char* message) {
  std::fprintf(stderr,
               "eyesim-frames: %s\nusage: eyesim-frames [--scenario NAME_OR_FILE] [--camera "
               "MODEL] [--count N] [--interval MS] [--start MS] [--out DIR]\n",
               message);
  return 2;
}

bool parseArgs(int argc, char** argv, Options* o, std::string* error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      *error = "missing value after " + arg;
      return false;
    }
    const std::string value = argv[++i];
    char* end = nullptr;
    if (arg == "--scenario") {
      o->scenario = value;
    } else if (arg == "--camera") {
      o->camera = value;
    } else if (arg == "--out") {
      o->out = value;
    } else if (arg == "--count" || arg == "--interval" || arg == "--start") {
      const double v = std::strtod(value.c_str(), &end);
      if (end == value.c_str() || *end != '\0' || v < 0.0) {
        *error = "bad number '" + value + "' for " + arg;
        return false;
      }
      if (arg == "--count") o->count = static_cast<int>(v);
      if (arg == "--interval") o->intervalMs = v;
      if (arg == "--start") o->startMs = v;
    } else {
      *error = "unknown option " + arg;
      return false;
    }
  }
  return true;
}

void writeTruth(const std::string& path, const eyesim::FrameTruth& t) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return;
  std::fprintf(f, "# eyesim ground truth; frame pixels, pixel centres at integer coordinates\n");
  std::fprintf(f, "time_ms %.3f\nframe %llu\n", t.timeMs,
               static_cast<unsigned long long>(t.frameIndex));
  std::fprintf(f, "gaze_pix %.3f %.3f\non_screen %d\n", t.gazePix.x, t.gazePix.y, t.gazeOnScreen);
  std::fprintf(f, "camera_distance_mm %.2f\nscreen_distance_mm %.2f\n", t.cameraDistanceMm,
               t.screenDistanceMm);
  const char* names[2] = {"image_left_eye", "image_right_eye"};
  for (int e = 0; e < 2; ++e) {
    const eyesim::EyeTruth& eye = t.eyes[e];
    std::fprintf(f, "[%s]\n", names[e]);
    std::fprintf(f, "open %d\nlid_closure %.3f\npupil_visible %.3f\npupil_in_frame %d\n", eye.open,
                 eye.lidClosure, eye.pupilVisibleFraction, eye.pupilInFrame);
    std::fprintf(f, "pupil_centre %.3f %.3f\npupil_radius_pix %.3f\n", eye.pupilCentre.x,
                 eye.pupilCentre.y, eye.pupilRadiusPix);
    std::fprintf(f, "pupil_axes_pix %.3f %.3f\npupil_angle_deg %.2f\npupil_radius_mm %.3f\n",
                 eye.pupilMajorPix, eye.pupilMinorPix, eye.pupilAngleDeg, eye.pupilRadiusMm);
    for (int g = 0; g < 2; ++g) {
      std::fprintf(f, "glint%d %.3f %.3f visible %d\n", g + 1, eye.glints[g].x, eye.glints[g].y,
                   eye.glintVisible[g]);
    }
    std::fprintf(f, "density_pix_per_mm %.4f\n", eye.densityPixPerMm);
  }
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parseArgs(argc, argv, &o, &error)) return usage(error.c_str());

  if (!o.scenario.empty()) setenv(eyesim::kScenarioVariable, o.scenario.c_str(), 1);
  const eyesim::ScenarioResult scenario = eyesim::scenarioFromEnvironment();
  if (!scenario.ok()) {
    std::fprintf(stderr, "eyesim-frames: %s\n", scenario.error.c_str());
    return 1;
  }
  const eyesim::CameraListResult cameras = eyesim::parseCameraList(
      !o.camera.empty()                       ? o.camera
      : std::getenv(eyesim::kCamerasVariable) ? std::getenv(eyesim::kCamerasVariable)
                                              : "");
  if (!cameras.ok() || cameras.cameras.empty()) {
    std::fprintf(stderr, "eyesim-frames: %s\n",
                 cameras.ok() ? "no camera to film with" : cameras.error.c_str());
    return 1;
  }
  if (o.out.empty()) {
    const char* data = std::getenv("MORVANE_DATA_DIR");
    o.out = std::string(data != nullptr && *data != '\0' ? data : ".") + "/eyesim-frames";
  }
  std::error_code ec;
  std::filesystem::create_directories(o.out, ec);
  if (ec) {
    std::fprintf(stderr, "eyesim-frames: cannot create %s: %s\n", o.out.c_str(),
                 ec.message().c_str());
    return 1;
  }

  eyesim::Simulator sim(*scenario.scenario, cameras.cameras.front().model, false);
  const eyesim::Renderer& renderer = sim.renderer(1);
  const int w = renderer.frameWidth(), h = renderer.frameHeight();
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h);
  for (int i = 0; i < o.count; ++i) {
    const double t = o.startMs + i * o.intervalMs;
    const eyesim::FrameTruth truth =
        sim.render(t, 0.0, static_cast<std::uint64_t>(i), 1, {}, 1.0, pixels.data(), w);
    char name[64];
    std::snprintf(name, sizeof name, "frame_%04d", i);
    const std::string base = o.out + "/" + name;
    std::ofstream pgm(base + ".pgm", std::ios::binary);
    pgm << "P5\n" << w << " " << h << "\n255\n";
    pgm.write(reinterpret_cast<const char*>(pixels.data()),
              static_cast<std::streamsize>(pixels.size()));
    if (!pgm) {
      std::fprintf(stderr, "eyesim-frames: cannot write %s.pgm\n", base.c_str());
      return 1;
    }
    writeTruth(base + ".txt", truth);
  }
  std::printf("eyesim-frames: wrote %d frames (%d x %d, %s) to %s\n", o.count, w, h,
              cameras.cameras.front().model.name.c_str(), o.out.c_str());
  return 0;
}
