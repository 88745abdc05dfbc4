// EYESIM_CAMERAS: which simulated cameras are attached, with the models, sizes, serial numbers,
// optics and faults that the camera table and its tests need.
#include "eyesim/CameraCatalog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MutationFuzz.h"

namespace eyesim {
namespace {

// Empty or blank text yields the one default camera, while "none" yields an empty list. The
// expected numbers agree: 1280 px over 165 mm is 7.76 px/mm, and 165 x 960 / 1280 = 123.75 mm.
TEST(CameraCatalogTest, DefaultIsOneDragonfly2WithTheSixteenMillimetreLensAtFiftyFiveCentimetres) {
  for (const char* text : {"", "  "}) {
    const CameraListResult r = parseCameraList(text);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(r.cameras.size(), 1u);
    const SimulatedCamera& c = r.cameras[0];
    EXPECT_EQ(c.model.name, "Dragonfly2 DR2-13S2M");
    EXPECT_EQ(c.sdk, CameraSdk::FlyCapture);
    EXPECT_EQ(c.model.widthPix, 1280);
    EXPECT_EQ(c.model.heightPix, 960);
    EXPECT_NEAR(c.model.densityPixPerMm(), 7.76, 0.005);
    EXPECT_NEAR(c.model.fieldOfViewXMm(), 165.0, 1e-9);
    EXPECT_NEAR(c.model.fieldOfViewYMm(), 123.75, 1e-9);
  }
  EXPECT_TRUE(parseCameraList("none").cameras.empty());
}

TEST(CameraCatalogTest, ModelsMatchTheSizesAndOpticsTheTrackerAssumes) {
  struct Case {
    const char* name;
    CameraSdk sdk;
    int width, height;
    // Expected fields scale with width: 640 px gives 82.5 mm, half of 1280's 165, so the
    // FlyCapture models share one pixel pitch; the SMX-11MX's 2592 px over 196.02 mm show a
    // smaller one.
    double fovXMm;  // At 16 mm and 55 cm.
  };
  const Case cases[] = {
      {"Dragonfly2 VGA", CameraSdk::FlyCapture, 640, 480, 82.5},
      {"Dragonfly VGA", CameraSdk::FlyCapture, 640, 480, 82.5},
      {"Dragonfly2 XGA", CameraSdk::FlyCapture, 1024, 768, 132.0},
      {"Chameleon CMLN-13S2M", CameraSdk::FlyCapture, 1280, 960, 165.0},
      {"Grasshopper GRAS-14S5M", CameraSdk::FlyCapture, 1280, 1024, 165.0},
      {"Grasshopper GRAS-50S5M", CameraSdk::FlyCapture, 2448, 2048, 315.5625},
      {"Flea2 FL2-20S4M", CameraSdk::FlyCapture, 1624, 1224, 209.34375},
      {"SMX-11MX", CameraSdk::Sumix, 2592, 1944, 196.02},
  };
  for (const Case& c : cases) {
    const CameraListResult r = parseCameraList(c.name);
    ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
    const SimulatedCamera& cam = r.cameras.at(0);
    EXPECT_EQ(cam.sdk, c.sdk) << c.name;
    EXPECT_EQ(cam.model.widthPix, c.width) << c.name;
    EXPECT_EQ(cam.model.heightPix, c.height) << c.name;
    EXPECT_NEAR(cam.model.fieldOfViewXMm(), c.fovXMm, 1e-6) << c.name;
    // The sensor text carries the size, as the camera layer's model matching reads it.
    EXPECT_NE(cam.sensorText.find(std::to_string(c.width)), std::string::npos) << c.name;
    EXPECT_NE(cam.sensorText.find(std::to_string(c.height)), std::string::npos) << c.name;
  }
}

TEST(CameraCatalogTest, SettingsAndSerialNumbersPerSdk) {
  // Entries are trimmed of surrounding spaces. "Scorpion X" is accepted because it states its
  // size, unlike "Unknown Cam" below, and gets a generated sensor text.
  const CameraListResult r = parseCameraList(
      "Dragonfly2 VGA, SMX-11MX;fail=grab , Scorpion X;size=800x600;serial=42;fail=open,"
      "Dragonfly2 DR2-13S2M;lens=25;distance=650;roi=0;repeat=3;fps=7.5,SMX-11MX");
  ASSERT_TRUE(r.ok()) << r.error;
  ASSERT_EQ(r.cameras.size(), 5u);
  // Serial numbers count up per SDK in list order: FlyCapture 13100001 then 13100002, Sumix
  // 11010001 then 11010002. An explicit `serial` replaces the generated one.
  EXPECT_EQ(r.cameras[0].serialNumber, 13100001u);
  EXPECT_EQ(r.cameras[1].serialNumber, 11010001u);
  EXPECT_EQ(r.cameras[1].fault, CameraFault::Grab);
  EXPECT_EQ(r.cameras[2].model.name, "Scorpion X");
  EXPECT_EQ(r.cameras[2].serialNumber, 42u);
  EXPECT_EQ(r.cameras[2].fault, CameraFault::Open);
  EXPECT_EQ(r.cameras[2].sensorText, "Mono CCD 800x600");
  EXPECT_EQ(r.cameras[3].serialNumber, 13100002u);
  EXPECT_DOUBLE_EQ(r.cameras[3].model.focalLengthMm, 25.0);
  EXPECT_DOUBLE_EQ(r.cameras[3].model.workingDistanceMm, 650.0);
  // `roi=0` turns off embedding the window position.
  EXPECT_FALSE(r.cameras[3].embedsWindowPosition);
  EXPECT_EQ(r.cameras[3].repeatEvery, 3);
  EXPECT_DOUBLE_EQ(r.cameras[3].fullFrameRate, 7.5);
  EXPECT_EQ(r.cameras[4].serialNumber, 11010002u);
  EXPECT_EQ(camerasOf(r.cameras, CameraSdk::Sumix).size(), 2u);
}

TEST(CameraCatalogTest, FaultyListsNameTheCamera) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"Unknown Cam", "EYESIM_CAMERAS: camera 1 (\"Unknown Cam\"): unknown model"},
      {"Dragonfly2 VGA,,", "EYESIM_CAMERAS: camera 2 (\"\"): empty model name"},
      {"Dragonfly2 VGA;size=64",
       "EYESIM_CAMERAS: camera 1 (\"Dragonfly2 VGA\"): bad value '64' for size"},
      {"SMX-11MX;fail=sometimes",
       "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value 'sometimes' for fail"},
      {"SMX-11MX;colour=red", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): unknown setting 'colour'"},
      {"SMX-11MX;serial", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): 'serial' is not key=value"},
      // Numbers no optics computation could use: NaN, infinities, tiny and huge values.
      {"SMX-11MX;lens=nan", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value 'nan' for lens"},
      {"SMX-11MX;lens=1e-300", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value '1e-300'"},
      {"SMX-11MX;lens=inf", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value 'inf' for lens"},
      {"SMX-11MX;pitch=1e-300", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value '1e-300'"},
      {"SMX-11MX;fps=1e-300", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value '1e-300'"},
      {"SMX-11MX;distance=-inf", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value '-inf'"},
      {"SMX-11MX;size=2147483648x64", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value"},
      {"SMX-11MX;size=-64x64", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value"},
      {"SMX-11MX;serial=99999999999999999999999",
       "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value"},
      {"SMX-11MX;repeat=4294967296", "EYESIM_CAMERAS: camera 1 (\"SMX-11MX\"): bad value"},
  };
  for (const Case& c : cases) {
    const CameraListResult r = parseCameraList(c.text);
    EXPECT_FALSE(r.ok()) << c.text;
    // `rfind(expected, 0) == 0` checks only that the error begins with the expected text, so
    // details may follow. Cameras are numbered from 1, and an empty entry between commas is
    // reported under its own number. 2147483648 is one past the largest 32-bit int and 4294967296
    // is 2 to the 32nd, so both must be rejected rather than wrapped.
    EXPECT_EQ(r.error.rfind(c.expected, 0), 0u) << "got: " << r.error;
  }
}

TEST(CameraCatalogTest, FuzzedCameraListsGiveCamerasWithUsableOpticsOrAnError) {
  const std::vector<std::string> seeds = {
      "Dragonfly2 DR2-13S2M;lens=16;distance=550,SMX-11MX;size=640x480;fps=60;pitch=5.2",
      "Dragonfly2 VGA;serial=13100009;roi=0;repeat=3;fail=grab", "none"};
  const std::string found = platform::testing::RunMutationFuzz(
      seeds,
      [](std::string_view text) {
        const CameraListResult r = parseCameraList(text);
        // A rejected list is an acceptable outcome; the check returns text only when an accepted
        // list holds a camera too small, too large, or with optics that are not positive finite
        // numbers.
        if (!r.ok()) return "";
        for (const SimulatedCamera& c : r.cameras) {
          const CameraModel& m = c.model;
          if (m.widthPix < 16 || m.heightPix < 16 || m.widthPix > 8192 || m.heightPix > 8192) {
            return "a size out of range";
          }
          for (const double v :
               {m.focalLengthMm, m.workingDistanceMm, m.pixelPitchMm, c.fullFrameRate}) {
            if (!std::isfinite(v) || v <= 0.0) return "optics that are no usable number";
          }
        }
        return "";
      },
      {.maxBytes = 1024});
  // An empty string means no mutated input broke the check.
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace eyesim
