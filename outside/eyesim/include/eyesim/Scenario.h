// A scenario: what the simulated user does over time (a gaze path of fixations, saccades and
// smooth pursuit, blinks, head moves) and how the scene looks (noise, blur, pupil size). It is
// read from a small text file or chosen by name (EYESIM_SCENARIO); with none, the built-in
// "tour" runs: a slow tour of the screen with a blink now and then.
//
// Text format, one statement a line, '#' starts a comment, numbers in the C locale. Screen
// coordinates are pixels, or percent of the screen when written with '%' ("50%").
//   seed N                     noise and fixation jitter seed (default 1)
//   noise SIGMA                sensor noise, grey levels (default 1.5)
//   blur PIXELS                extra defocus blur (default 0)
//   pupil RADIUS_MM [PERCENT]  pupil radius and its slow variation (default 2.5 5)
//   jitter DEGREES             fixation jitter amplitude (default 0.03)
//   lights MM                  distance between the two infrared lights (default 400)
//   screen WPIX HPIX WMM HMM   screen size (default: the X screen at 285 x 215 mm)
//   head DX DY DZ              head offset from its set-up position, mm (default 0 0 0)
//   length MS                  length of one cycle (default: the gaze path's duration)
//   fixate X Y MS              saccade to (X, Y), then hold; MS includes the saccade
//   pursuit X Y MS             follow a target moving steadily to (X, Y) over MS
//   blink AT_MS DURATION_MS    lids close and reopen (at AT_MS of every cycle)
//   move AT_MS DX DY DZ MS     head moves to the offset (DX, DY, DZ) mm over MS
// The gaze path runs in the order written and the whole scenario repeats every cycle; each
// cycle starts with the head at its `head` offset and the gaze on the path's last point.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "eyesim/Geometry.h"
#include "eyesim/Screen.h"

namespace eyesim {

// A screen coordinate as written: pixels, or percent of the screen's extent.
struct ScreenCoord {
  double value = 0.0;
  bool percent = false;

  double resolve(int extentPix) const { return percent ? value * extentPix / 100.0 : value; }
};

struct GazeSegment {
  enum class Kind { Fixate, Pursuit };
  Kind kind = Kind::Fixate;
  ScreenCoord x;
  ScreenCoord y;
  double durationMs = 0.0;
};

struct BlinkEvent {
  double atMs = 0.0;
  double durationMs = 0.0;
};

struct HeadMove {
  double atMs = 0.0;
  Vec3 offsetMm;
  double durationMs = 0.0;
};

// How the scene looks; constant over a scenario.
struct Appearance {
  double noiseSigma = 1.5;           // Sensor noise, grey levels at unity gain.
  double blurPix = 0.0;              // Defocus blur added to the lens's own.
  double pupilRadiusMm = 2.5;        // Mean pupil radius.
  double pupilVariation = 0.05;      // Relative amplitude of its slow variation.
  double jitterDeg = 0.03;           // Fixation jitter amplitude.
  double lightSeparationMm = 400.0;  // The two lights sit this far apart, centred on the camera.
};

struct Scenario {
  std::string name;  // Built-in name or file path.
  std::uint64_t seed = 1;
  Appearance look;
  std::optional<Screen> screen;  // Unset: the X screen (detectScreen()).
  Vec3 headOffsetMm;
  double lengthMs = 0.0;  // 0: the gaze path's duration.
  std::vector<GazeSegment> path;
  std::vector<BlinkEvent> blinks;
  std::vector<HeadMove> moves;

  // Duration of the gaze path.
  double pathMs() const;
  // Length of one cycle: lengthMs when set, else the path's duration (at least 1 ms).
  double cycleMs() const;
};

// The outcome of reading a scenario: the scenario, or a message that names the source and, for
// errors in the text, the line ("tour.txt:7: unknown statement 'fixat'").
struct ScenarioResult {
  std::optional<Scenario> scenario;
  std::string error;

  bool ok() const { return scenario.has_value(); }
};

// Parses scenario text; sourceName is used in messages and stored as the scenario's name.
ScenarioResult parseScenario(std::string_view text, std::string_view sourceName);
// Reads and parses a scenario file.
ScenarioResult loadScenarioFile(const std::string& path);
// A built-in scenario by name; an error for an unknown name.
ScenarioResult builtinScenario(std::string_view name);
// Names of the built-in scenarios; the first is the default.
std::vector<std::string> builtinScenarioNames();
// The scenario that EYESIM_SCENARIO names: unset or empty gives the default; a value containing
// '/' or ending in ".txt", or naming an existing file, is a file; anything else a built-in name.
// Errors are returned, never replaced by the default.
ScenarioResult scenarioFromEnvironment();

// Name of the environment variable that chooses the scenario.
inline constexpr const char* kScenarioVariable = "EYESIM_SCENARIO";

}  // namespace eyesim
