// The pupil finder's circle candidates and scored pupil candidates on varied images, against the
// lists kept in testdata/pupil-candidates.txt: a change that makes the finder faster must leave
// every value of every list exactly as it was (bit for bit), with the AVX2 and the portable code.
//
// The images are eyesim's frames at three sizes and eyes drawn here, not by eyesim: pupils small
// and large, round and oval, weak contrast, strong noise, an upper lid over the pupil, and dark
// clutter (brows, lashes, shadows) that gives the vote many chords that are no pupil. Each image
// is searched whole, as after a loss, and then around its best candidates as while tracked, at
// several thresholds; the circle candidates of both scan directions over the whole-image window
// are kept as well, so that every vote, trim and fit of a search is compared.
//
// After a change that is meant to change the results, the lists are written again with
//   PUPIL_CANDIDATES_WRITE=1 build/bin/vistrel_pipeline_test --gtest_filter='*/PupilCand*'
// and the difference is reviewed before it is committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BothSimdPaths.h"
#include "CPupilProc2.h"
#include "ImageScales.h"
#include "eyesim/Simulator.h"

namespace vistrel {
namespace {

constexpr double kDrawnDensity = 7.76;  // pixels a millimetre, the 16 mm lens at 55 cm

struct TestFrame {
  std::string name;
  int width = 0;
  int height = 0;
  ImageScales scales;
  std::vector<std::uint8_t> pixels;
  std::vector<int> thresholds;
  ImageView view() const { return PackedImage(pixels.data(), width, height); }
};

TestFrame EyesimFrame(const char* scenarioText, double tMs, int width, int height) {
  eyesim::Scenario scenario = *eyesim::parseScenario(scenarioText, "test").scenario;
  scenario.screen = eyesim::Screen{};  // never ask an X server
  eyesim::CameraModel camera;
  camera.widthPix = width;
  camera.heightPix = height;
  eyesim::Simulator sim(scenario, camera, false);
  TestFrame f;
  f.name = "eyesim " + std::to_string(width) + "x" + std::to_string(height) + " t" +
           std::to_string(static_cast<int>(tMs));
  f.width = width;
  f.height = height;
  f.scales =
      ImageScales::FromFieldOfView(width, height, camera.fieldOfViewXMm(), camera.fieldOfViewYMm());
  f.pixels.assign(std::size_t(width) * height, 0);
  sim.render(tMs, tMs, 0, 1, {}, 1.0, f.pixels.data(), width);
  f.thresholds = {35, 60, 90};
  return f;
}

// Eyes drawn without eyesim. Every value comes from integer noise and squared distances, so the
// image is the same on every machine.
struct DrawnLook {
  const char* name;
  double pupilRadiusMm;
  double ovalX;  // the pupil's width over its height
  int pupilGrey;
  int noise;        // uniform noise of +-noise grey levels
  double lidCover;  // share of the pupil's height under the upper lid
  bool clutter;     // brows, lashes and shadows
};

TestFrame DrawnFrame(const DrawnLook& look, int width, int height, unsigned seed) {
  TestFrame f;
  f.name = std::string("drawn ") + look.name + " " + std::to_string(width) + "x" +
           std::to_string(height) + " seed " + std::to_string(seed);
  f.width = width;
  f.height = height;
  const double d = kDrawnDensity;
  f.scales = {width, height, d, d};
  f.pixels.assign(std::size_t(width) * height, 0);
  std::mt19937 random(seed);
  const double shiftX = static_cast<int>(random() % 41) - 20;
  const double shiftY = static_cast<int>(random() % 31) - 15;
  struct Eye {
    double x, y;
  } eyes[2] = {{width / 2.0 - 31.0 * d + shiftX, height / 2.0 + shiftY},
               {width / 2.0 + 31.0 * d + shiftX, height / 2.0 + shiftY + 3.0}};
  const double pupil = look.pupilRadiusMm;
  const double iris = 6.0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int grey = 150 + 20 * x / width;
      for (const Eye& e : eyes) {
        const double ex = (x - e.x) / d;
        const double ey = (y - e.y) / d;
        if (look.clutter) {
          // A brow 9 mm above the eye, lashes along the lid, a shadow below.
          if (std::fabs(ey + 9.0) < 1.2 && std::fabs(ex) < 9.0) grey = 45;
          if (std::fabs(ey + 6.5) < 0.3 && std::fabs(ex) < 7.0 && (x / 3) % 2 == 0) grey = 30;
          if (ex * ex / 64.0 + (ey - 9.0) * (ey - 9.0) < 1.0) grey = 70;
        }
        const double lidTopMm = -pupil + look.lidCover * 2.0 * pupil;
        if (ex * ex / 2.56 + ey * ey > iris * iris * 1.1 || ey < lidTopMm) continue;
        const double r2 = ex * ex + ey * ey;
        if (r2 < iris * iris) grey = 110;
        const double px = ex / look.ovalX;
        if (px * px + ey * ey < pupil * pupil) grey = look.pupilGrey;
        for (const double gx : {-1.5, 1.5}) {
          if ((ex - gx) * (ex - gx) + (ey - 0.8) * (ey - 0.8) < 0.09) grey = 250;
        }
      }
      if (look.noise > 0) grey += static_cast<int>(random() % (2 * look.noise + 1)) - look.noise;
      f.pixels[std::size_t(y) * width + x] = static_cast<std::uint8_t>(std::clamp(grey, 0, 255));
    }
  }
  f.thresholds = {(look.pupilGrey + 110) / 2, look.pupilGrey + 12, 100};
  return f;
}

const DrawnLook kLooks[] = {
    {"small pupil", 1.4, 1.0, 40, 2, 0.0, false},
    {"large pupil", 3.6, 1.0, 25, 2, 0.0, false},
    {"oval pupil", 2.5, 0.7, 35, 3, 0.0, false},
    {"weak contrast", 2.5, 1.0, 60, 3, 0.0, false},
    {"strong noise", 2.5, 1.0, 30, 14, 0.0, false},
    {"lid over a tenth", 2.5, 1.0, 35, 2, 0.1, false},
    {"lid over a third", 2.0, 1.0, 35, 2, 0.33, false},
    {"clutter", 2.2, 1.0, 30, 4, 0.0, true},
    {"clutter and a large oval pupil", 3.4, 0.8, 30, 6, 0.15, true},
};

std::vector<TestFrame> Frames() {
  const char* const tour =
      "noise 2\nfixate 50% 50% 300\npursuit 10% 10% 400\npursuit 90% 20% 400\n"
      "pursuit 80% 90% 400\n";
  std::vector<TestFrame> frames;
  for (double t : {0.0, 450.0, 1300.0}) frames.push_back(EyesimFrame(tour, t, 640, 480));
  for (double t : {200.0, 900.0}) frames.push_back(EyesimFrame(tour, t, 1280, 960));
  frames.push_back(EyesimFrame(tour, 600.0, 2048, 1536));
  unsigned seed = 1;
  for (const DrawnLook& look : kLooks) frames.push_back(DrawnFrame(look, 640, 480, seed++));
  frames.push_back(DrawnFrame(kLooks[1], 1280, 960, seed++));
  frames.push_back(DrawnFrame(kLooks[7], 1280, 960, seed++));
  return frames;
}

// The exact value as a hexadecimal float, "0x1.8p+1", whatever the process's locale (printf's %a
// writes a decimal comma under de_DE).
std::string Hex(double v) {
  char text[40];
  const auto [end, error] = std::to_chars(text, text + sizeof text, v, std::chars_format::hex);
  if (error != std::errc()) return "?";
  return (v < 0 ? "-0x" + std::string(text + 1, end) : "0x" + std::string(text, end));
}

void WriteCircles(std::ostream& out, const std::string& what, const PupilCircle* circles,
                  int count) {
  for (int i = 0; i < count; ++i) {
    const PupilCircle& c = circles[i];
    out << what << " circle " << i << ": " << Hex(c.alongPix) << ' ' << Hex(c.acrossPix) << ' '
        << Hex(c.fitAlongPix) << " r" << c.radiusIndex << " chords " << c.chordCount << " points "
        << c.pointCount << ' ' << Hex(c.coverage) << ' ' << Hex(c.largestGap) << '\n';
  }
  if (count == 0) out << what << ": no circle\n";
}

void WriteCandidates(std::ostream& out, const std::string& what, const CPupilProc2& finder) {
  for (int i = 0; i < finder.candidateCount(); ++i) {
    const PupilCandidate& c = finder.candidate(i);
    out << what << " candidate " << i << ": " << Hex(c.xPix) << ' ' << Hex(c.yPix) << ' '
        << Hex(c.rowFitYPix) << ' ' << Hex(c.columnFitXPix) << " r" << c.radiusIndex << " chords "
        << c.chordCount << ' ' << Hex(c.coverage) << ' ' << Hex(c.largestGap) << ' ' << Hex(c.score)
        << '\n';
  }
  if (finder.candidateCount() == 0) out << what << ": no candidate\n";
}

// Every search of one frame, written line by line.
void SearchFrame(const TestFrame& frame, std::ostream& out) {
  ManualProcessClock clock(1000.0);
  ProcessingThrottle throttle(clock);
  CPupilProc2 finder(throttle);
  ASSERT_TRUE(finder.BuildRadiusTables(CPupilProc2::InitParameters()).ok());
  ASSERT_TRUE(finder.ScalePupilParameters(frame.scales).ok());
  const ImageView image = frame.view();
  std::vector<PupilCircle> circles(CPupilProc2::kMaxCandidates);
  for (int threshold : frame.thresholds) {
    const std::string at = frame.name + " threshold " + std::to_string(threshold);
    finder.SetThreshold(threshold);
    PupilSearchRequest whole;
    whole.searchMode = kSearchWholeImage;
    finder.FindPupil(image, whole);
    WriteCandidates(out, at + " whole image", finder);
    const PixelWindow window = finder.searchWindow();
    // The best candidates of the whole image, looked for again as a tracked eye and as one to
    // reacquire.
    struct Found {
      int x, y, radiusIndex;
    };
    std::vector<Found> found;
    for (int i = 0; i < std::min(finder.candidateCount(), 2); ++i) {
      const PupilCandidate& c = finder.candidate(i);
      found.push_back({static_cast<int>(c.xPix), static_cast<int>(c.yPix), c.radiusIndex});
    }
    for (bool alongRows : {true, false}) {
      const int n = finder.FindCircleCandidates(image, alongRows, window,
                                                CPupilProc2::kMaxCandidates, -1, circles.data());
      WriteCircles(out, at + (alongRows ? " rows" : " columns"), circles.data(), n);
    }
    for (std::size_t k = 0; k < found.size(); ++k) {
      PupilSearchRequest r;
      r.centreXPix = found[k].x;
      r.centreYPix = found[k].y;
      r.offsetXPix = 1.5;
      r.offsetYPix = -1.0;
      r.channelState = kEyeFound;
      r.searchMode = kTrackAtLastPupil;
      finder.SetPreviousRadiusIndex(found[k].radiusIndex);
      finder.FindPupil(image, r);
      WriteCandidates(out, at + " tracked " + std::to_string(k), finder);
      r.channelState = kEyeLost;
      r.searchMode = kReacquireAtLastPupil;
      finder.FindPupil(image, r);
      WriteCandidates(out, at + " reacquired " + std::to_string(k), finder);
    }
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PupilCandidatesReferenceTest : public BothSimdPaths {};

TEST_P(PupilCandidatesReferenceTest, EveryCandidateOfEveryImageIsAsBefore) {
  std::ostringstream out;
  for (const TestFrame& frame : Frames()) {
    SearchFrame(frame, out);
    if (HasFatalFailure()) return;
  }
  const std::string reference =
      std::string(PUPIL_CANDIDATES_REFERENCE_DIR) + "/pupil-candidates.txt";
  if (std::getenv("PUPIL_CANDIDATES_WRITE") != nullptr) {
    std::ofstream(reference) << out.str();
    GTEST_SKIP() << "wrote " << reference;
  }
  std::ifstream in(reference);
  ASSERT_TRUE(in) << "no reference at " << reference;
  std::stringstream kept;
  kept << in.rdbuf();
  const std::vector<std::string> want = Lines(kept.str());
  const std::vector<std::string> got = Lines(out.str());
  int shown = 0;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()) && shown < 10; ++i) {
    const std::string w = i < want.size() ? want[i] : "(nothing)";
    const std::string g = i < got.size() ? got[i] : "(nothing)";
    if (w == g) continue;
    ADD_FAILURE() << "line " << i + 1 << "\n  was: " << w << "\n  now: " << g;
    ++shown;
  }
  EXPECT_EQ(got.size(), want.size());
}

MORVANE_BOTH_SIMD_PATHS(PupilCandidatesReferenceTest);

}  // namespace
}  // namespace vistrel
