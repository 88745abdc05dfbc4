// The rendered frames match their ground truth: the pupil is the darkest disk at the stated
// centre and radius, the glints are the brightest spots at the stated centres, the
// pupil-glint vector follows the gaze, blinks hide the pupil, windows and decimation keep the
// geometry, and the same scenario and seed give the same frames.
#include "eyesim/Renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "eyesim/Rig.h"
#include "eyesim/Scenario.h"

namespace eyesim {
namespace {

// A still, noise-free scene on a fixed screen: every measured deviation is the renderer's.
Scenario quietScenario(double noise = 0.0) {
  Scenario s;
  s.screen = Screen{1280, 1024, 285.0, 215.0};
  s.look.noiseSigma = noise;
  s.look.jitterDeg = 0.0;
  s.look.pupilVariation = 0.0;
  return s;
}

struct Scene {
  explicit Scene(Scenario s = quietScenario(), CameraModel cam = CameraModel(), int decimation = 1)
      : scenario(std::move(s)),
        camera(std::move(cam)),
        rig(makeRig(camera, *scenario.screen, scenario.look.lightSeparationMm)),
        renderer(camera, rig, scenario.look, scenario.seed, decimation),
        pixels(static_cast<std::size_t>(renderer.frameWidth()) * renderer.frameHeight()) {}

  UserState lookingAt(double x, double y) const {
    UserState u;
    u.gazePix = {x, y};
    return u;
  }
  FrameTruth render(const UserState& u, std::uint64_t frame = 0, double gain = 1.0) {
    return renderer.render(u, frame, {}, gain, pixels.data(), renderer.frameWidth());
  }
  int at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * renderer.frameWidth() + x];
  }
  int width() const { return renderer.frameWidth(); }
  int height() const { return renderer.frameHeight(); }

  Scenario scenario;
  CameraModel camera;
  Rig rig;
  Renderer renderer;
  std::vector<std::uint8_t> pixels;
};

bool nearGlint(const EyeTruth& eye, double x, double y, double reach) {
  for (int g = 0; g < 2; ++g) {
    if (std::hypot(x - eye.glints[g].x, y - eye.glints[g].y) <= reach) return true;
  }
  return false;
}

bool insidePupil(const EyeTruth& eye, double x, double y) {
  const double a = degToRad(eye.pupilAngleDeg);
  const double dx = x - eye.pupilCentre.x, dy = y - eye.pupilCentre.y;
  const double u = dx * std::cos(a) + dy * std::sin(a);
  const double v = -dx * std::sin(a) + dy * std::cos(a);
  return u * u / (eye.pupilMajorPix * eye.pupilMajorPix) +
             v * v / (eye.pupilMinorPix * eye.pupilMinorPix) <
         1.0;
}

TEST(RendererTest, PupilIsTheDarkDiskAtTheStatedCentreAndRadius) {
  Scene scene;
  // A few gaze points so the pupil is seen from several angles.
  const Point2 gazes[] = {{640, 512}, {100, 100}, {1180, 900}, {640, 950}};
  for (const Point2 gaze : gazes) {
    const FrameTruth t = scene.render(scene.lookingAt(gaze.x, gaze.y));
    for (const EyeTruth& eye : t.eyes) {
      ASSERT_TRUE(eye.pupilInFrame);
      ASSERT_DOUBLE_EQ(eye.pupilVisibleFraction, 1.0);
      // Pixels darker than halfway between pupil and iris; the glints, which lie on the pupil,
      // are classified by the truth (they cover a few percent of it).
      const int reach = static_cast<int>(eye.pupilMajorPix) + 4;
      double sum = 0, sx = 0, sy = 0;
      for (int y = static_cast<int>(eye.pupilCentre.y) - reach; y <= eye.pupilCentre.y + reach;
           ++y) {
        for (int x = static_cast<int>(eye.pupilCentre.x) - reach; x <= eye.pupilCentre.x + reach;
             ++x) {
          const bool dark =
              nearGlint(eye, x, y, 5.0) ? insidePupil(eye, x, y) : scene.at(x, y) < 57;
          if (!dark) continue;
          sum += 1;
          sx += x;
          sy += y;
        }
      }
      const double radius = std::sqrt(sum / kPi);
      // Sub-pixel: centre within 0.1 px, radius within 0.25 px.
      EXPECT_NEAR(sx / sum, eye.pupilCentre.x, 0.1) << "gaze " << gaze.x << "," << gaze.y;
      EXPECT_NEAR(sy / sum, eye.pupilCentre.y, 0.1) << "gaze " << gaze.x << "," << gaze.y;
      EXPECT_NEAR(radius, eye.pupilRadiusPix, 0.25) << "gaze " << gaze.x << "," << gaze.y;
    }
    // Nothing else in the frame is that dark: every pixel below 40 lies within a pixel of a pupil.
    for (int y = 0; y < scene.height(); ++y) {
      for (int x = 0; x < scene.width(); ++x) {
        if (scene.at(x, y) >= 40) continue;
        bool inPupil = false;
        for (const EyeTruth& eye : t.eyes) {
          inPupil = inPupil || std::hypot(x - eye.pupilCentre.x, y - eye.pupilCentre.y) <
                                   eye.pupilMajorPix + 1.0;
        }
        ASSERT_TRUE(inPupil) << "dark pixel at " << x << "," << y;
      }
    }
  }
}

TEST(RendererTest, GlintsAreTheBrightestSpotsAtTheStatedCentres) {
  Scene scene(quietScenario(1.5));
  const FrameTruth t = scene.render(scene.lookingAt(300, 700));
  for (const EyeTruth& eye : t.eyes) {
    for (int g = 0; g < 2; ++g) {
      ASSERT_TRUE(eye.glintVisible[g]);
      double sum = 0, sx = 0, sy = 0;
      for (int y = static_cast<int>(eye.glints[g].y) - 6; y <= eye.glints[g].y + 6; ++y) {
        for (int x = static_cast<int>(eye.glints[g].x) - 6; x <= eye.glints[g].x + 6; ++x) {
          const double w = std::max(0, scene.at(x, y) - 175);
          sum += w;
          sx += w * x;
          sy += w * y;
        }
      }
      ASSERT_GT(sum, 0.0);
      // Brightness-weighted centre within 0.25 px: a saturated spot a few pixels wide cannot
      // be measured closer than that.
      EXPECT_NEAR(sx / sum, eye.glints[g].x, 0.25);
      EXPECT_NEAR(sy / sum, eye.glints[g].y, 0.25);
    }
  }
  // Everything at 200 or brighter belongs to a glint.
  for (int y = 0; y < scene.height(); ++y) {
    for (int x = 0; x < scene.width(); ++x) {
      if (scene.at(x, y) < 200) continue;
      ASSERT_TRUE(nearGlint(t.eyes[0], x, y, 4.0) || nearGlint(t.eyes[1], x, y, 4.0))
          << "bright pixel at " << x << "," << y;
    }
  }
}

TEST(RendererTest, GlintsSitLevelAboutThreeMillimetresApartBelowThePupil) {
  // The tracker's glint finder expects a level pair about 3 mm apart, below the pupil.
  Scene scene;
  const FrameTruth t = scene.renderer.truth(scene.lookingAt(640, 512));
  for (const EyeTruth& eye : t.eyes) {
    const double separationMm = (eye.glints[1].x - eye.glints[0].x) / eye.densityPixPerMm;
    EXPECT_GT(separationMm, 2.0);
    EXPECT_LT(separationMm, 4.0);
    EXPECT_NEAR(eye.glints[0].y, eye.glints[1].y, 0.5);
    const double dropMm =
        ((eye.glints[0].y + eye.glints[1].y) / 2 - eye.pupilCentre.y) / eye.densityPixPerMm;
    EXPECT_GT(dropMm, 0.3);
    EXPECT_LT(dropMm, 2.0);
  }
}

TEST(RendererTest, PupilGlintVectorMovesMonotonicallyWithGaze) {
  Scene scene;
  for (int eyeIndex = 0; eyeIndex < 2; ++eyeIndex) {
    auto vector = [&](double gx, double gy) {
      const EyeTruth e = scene.renderer.truth(scene.lookingAt(gx, gy)).eyes[eyeIndex];
      return Point2{e.pupilCentre.x - (e.glints[0].x + e.glints[1].x) / 2,
                    e.pupilCentre.y - (e.glints[0].y + e.glints[1].y) / 2};
    };
    // Along each screen row and column the vector must change strictly one way: the user
    // looking right turns the eye toward the image's left.
    for (double row : {100.0, 512.0, 900.0}) {
      double last = vector(0, row).x;
      for (double x = 80; x <= 1280; x += 80) {
        const double now = vector(x, row).x;
        EXPECT_LT(now, last) << "eye " << eyeIndex << " row " << row << " x " << x;
        last = now;
      }
    }
    for (double column : {100.0, 640.0, 1180.0}) {
      double last = vector(column, 0).y;
      for (double y = 64; y <= 1024; y += 64) {
        const double now = vector(column, y).y;
        EXPECT_GT(now, last) << "eye " << eyeIndex << " column " << column << " y " << y;
        last = now;
      }
    }
  }
}

TEST(RendererTest, ClosedLidsHideThePupilAndTheGlints) {
  Scene scene;
  UserState user = scene.lookingAt(640, 512);
  user.lidClosure[0] = user.lidClosure[1] = 1.0;
  const FrameTruth t = scene.render(user);
  for (const EyeTruth& eye : t.eyes) {
    EXPECT_FALSE(eye.open);
    EXPECT_EQ(eye.pupilVisibleFraction, 0.0);
    EXPECT_FALSE(eye.glintVisible[0] || eye.glintVisible[1]);
  }
  int darkest = 255, brightest = 0;
  for (std::uint8_t v : scene.pixels) {
    darkest = std::min<int>(darkest, v);
    brightest = std::max<int>(brightest, v);
  }
  EXPECT_GT(darkest, 40);     // No pupil anywhere.
  EXPECT_LT(brightest, 200);  // No glint anywhere.

  // Half closed: the upper lid covers the top of the pupil.
  user.lidClosure[0] = user.lidClosure[1] = 0.5;
  const FrameTruth half = scene.render(user);
  for (const EyeTruth& eye : half.eyes) {
    EXPECT_GT(eye.pupilVisibleFraction, 0.0);
    EXPECT_LT(eye.pupilVisibleFraction, 1.0);
  }
}

TEST(RendererTest, SameSceneAndSeedGiveTheSameFrame) {
  Scene a(quietScenario(2.0)), b(quietScenario(2.0));
  const UserState user = a.lookingAt(400, 300);
  a.render(user, 7);
  b.render(user, 7);
  EXPECT_EQ(a.pixels, b.pixels);
  // Another frame index gives other noise; another seed another face and noise.
  b.render(user, 8);
  EXPECT_NE(a.pixels, b.pixels);
  Scenario otherSeed = quietScenario(2.0);
  otherSeed.seed = 99;
  Scene c(otherSeed);
  c.render(user, 7);
  EXPECT_NE(a.pixels, c.pixels);
}

TEST(RendererTest, WindowIsExactlyThatPartOfTheFullFrame) {
  Scene scene(quietScenario(2.0));
  const UserState user = scene.lookingAt(900, 200);
  scene.render(user, 3);
  const PixelRect window{200, 350, 700, 216};
  std::vector<std::uint8_t> part(static_cast<std::size_t>(window.width) * window.height);
  const FrameTruth t = scene.renderer.render(user, 3, window, 1.0, part.data(), window.width);
  EXPECT_EQ(t.window, window);
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      ASSERT_EQ(part[static_cast<std::size_t>(y) * window.width + x],
                scene.at(window.left + x, window.top + y))
          << "at " << x << "," << y;
    }
  }
}

TEST(RendererTest, WindowOutsideTheFrameRendersNothing) {
  Scene scene;
  std::vector<std::uint8_t> part(100 * 100, 7);
  const PixelRect bad[] = {
      {-1, 0, 100, 100}, {1200, 0, 100, 100}, {0, 900, 100, 100}, {0, 0, -5, 10}};
  for (const PixelRect& w : bad) {
    const FrameTruth t =
        scene.renderer.render(scene.lookingAt(640, 512), 0, w, 1.0, part.data(), 100);
    EXPECT_TRUE(t.window.empty()) << w.left << "," << w.top;
  }
  EXPECT_TRUE(std::all_of(part.begin(), part.end(), [](std::uint8_t v) { return v == 7; }));
  const FrameTruth shortStride =
      scene.renderer.render(scene.lookingAt(640, 512), 0, {0, 0, 100, 100}, 1.0, part.data(), 99);
  EXPECT_TRUE(shortStride.window.empty());
}

TEST(RendererTest, DecimatedFrameKeepsTheGeometryAtHalfScale) {
  Scene full, half(quietScenario(), CameraModel(), 2);
  EXPECT_EQ(half.width(), full.width() / 2);
  EXPECT_EQ(half.height(), full.height() / 2);
  const FrameTruth a = full.renderer.truth(full.lookingAt(200, 800));
  const FrameTruth b = half.renderer.truth(half.lookingAt(200, 800));
  // A frame pixel of the half frame covers 2 x 2 sensor pixels: x_half = (x_full - 0.5) / 2.
  for (int e = 0; e < 2; ++e) {
    EXPECT_NEAR(b.eyes[e].pupilCentre.x, (a.eyes[e].pupilCentre.x - 0.5) / 2, 1e-9);
    EXPECT_NEAR(b.eyes[e].pupilCentre.y, (a.eyes[e].pupilCentre.y - 0.5) / 2, 1e-9);
    EXPECT_NEAR(b.eyes[e].pupilRadiusPix, a.eyes[e].pupilRadiusPix / 2, 1e-9);
    EXPECT_NEAR(b.eyes[e].glints[1].x, (a.eyes[e].glints[1].x - 0.5) / 2, 1e-9);
  }
  half.render(half.lookingAt(200, 800));
  const EyeTruth& eye = b.eyes[0];
  EXPECT_LT(half.at(static_cast<int>(std::lround(eye.pupilCentre.x)),
                    static_cast<int>(std::lround(eye.pupilCentre.y - eye.pupilRadiusPix / 2))),
            40);
}

TEST(RendererTest, DensityAtTheEyesIsTheCameraConfigurationsDensity) {
  // The tracker computes 7.76 pixels a millimetre for a 16 mm lens at 55 cm.
  Scene scene;
  const FrameTruth t = scene.renderer.truth(scene.lookingAt(640, 512));
  EXPECT_NEAR(t.cameraDistanceMm, 550.0, 1e-6);
  for (const EyeTruth& eye : t.eyes) EXPECT_NEAR(eye.densityPixPerMm, 7.758, 0.05);
}

TEST(RendererTest, EyesLeavingTheFrameAreReportedAndClipped) {
  Scene scene(quietScenario(1.0));
  struct Case {
    const char* name;
    Vec3 offsetMm;
    bool leftInFrame;
    bool rightInFrame;
  };
  // The camera faces the user: the head moving to the user's right (+x) moves it to the image's
  // left.
  const Case cases[] = {
      {"centred", {0, 0, 0}, true, true},
      {"one eye out", {50, 0, 0}, false, true},
      {"both out", {250, 0, 0}, false, false},
      {"below", {0, 120, 0}, false, false},
  };
  for (const Case& c : cases) {
    UserState user = scene.lookingAt(640, 512);
    user.headOffsetMm = c.offsetMm;
    const FrameTruth t = scene.render(user);
    EXPECT_EQ(t.eyes[kImageLeftEye].pupilInFrame, c.leftInFrame) << c.name;
    EXPECT_EQ(t.eyes[kImageRightEye].pupilInFrame, c.rightInFrame) << c.name;
    for (const EyeTruth& eye : t.eyes) {
      if (!eye.pupilInFrame) {
        EXPECT_FALSE(eye.glintVisible[0] && eye.glintVisible[1]) << c.name;
      }
    }
  }
}

TEST(RendererTest, NonsenseUserStateDrawsNoEyes) {
  Scene scene;
  const double nan = std::nan("");
  UserState states[3];
  states[0].gazePix = {nan, 100};
  states[1].headOffsetMm = {0, 0, -549.5};  // The eyes on the camera's lens.
  states[2].headOffsetMm = {1e12, 0, 0};
  for (const UserState& user : states) {
    const FrameTruth t = scene.render(user);
    EXPECT_FALSE(t.eyes[0].pupilInFrame || t.eyes[1].pupilInFrame);
    EXPECT_FALSE(t.eyes[0].glintVisible[0] || t.eyes[1].glintVisible[1]);
  }
}

TEST(RendererTest, GainScalesTheImageAndZeroGainIsBlack) {
  Scene scene;
  const UserState user = scene.lookingAt(640, 512);
  auto meanOfPatch = [&] {
    double sum = 0;
    for (int y = 100; y < 140; ++y)
      for (int x = 100; x < 140; ++x) sum += scene.at(x, y);
    return sum / 1600.0;
  };
  scene.render(user, 0, 1.0);
  const double unity = meanOfPatch();
  scene.render(user, 0, 0.5);
  EXPECT_NEAR(meanOfPatch(), unity / 2, 1.0);
  scene.render(user, 0, 0.0);
  EXPECT_TRUE(
      std::all_of(scene.pixels.begin(), scene.pixels.end(), [](std::uint8_t v) { return v == 0; }));
}

TEST(RendererTest, SensorNoiseHasTheScenariosSpread) {
  Scene scene(quietScenario(3.0));
  const UserState user = scene.lookingAt(640, 512);
  scene.render(user, 1);
  const std::vector<std::uint8_t> first = scene.pixels;
  scene.render(user, 2);
  double sum = 0, sum2 = 0;
  int n = 0;
  for (int y = 50; y < 250; ++y) {
    for (int x = 50; x < 250; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * scene.width() + x;
      const double d = static_cast<double>(first[i]) - scene.pixels[i];
      sum += d;
      sum2 += d * d;
      ++n;
    }
  }
  const double sigmaOfDifference = std::sqrt(sum2 / n - (sum / n) * (sum / n));
  // Two independent frames: the difference spreads sqrt(2) x sigma; within 15 %.
  EXPECT_NEAR(sigmaOfDifference, std::sqrt(2.0) * 3.0, 0.15 * std::sqrt(2.0) * 3.0);
}

TEST(RendererTest, HeadOutOfFocusBlursTheGlints) {
  Scene scene;
  auto sharpness = [&](const Vec3& offset) {
    UserState user = scene.lookingAt(640, 512);
    user.headOffsetMm = offset;
    const FrameTruth t = scene.render(user);
    const Point2 g = t.eyes[0].glints[0];
    int best = 0;
    for (int y = static_cast<int>(g.y) - 5; y <= g.y + 5; ++y)
      for (int x = static_cast<int>(g.x) - 5; x <= g.x + 5; ++x)
        best = std::max(best, std::abs(scene.at(x + 1, y) - scene.at(x, y)));
    return best;
  };
  const int inFocus = sharpness({0, 0, 0});
  const int far = sharpness({0, 0, 150});
  EXPECT_LT(far, inFocus * 0.7);
}

}  // namespace
}  // namespace eyesim
