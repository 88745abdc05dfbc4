// The camera layer with the simulated cameras: which table row each attached camera selects,
// which cameras it refuses, the hardware set-up and its failures, and the frames it delivers
// (repeated frames, the tracking window, the Sumix camera's dropped frames), the Sumix
// camera's clock and gain in the SDK's own units, and the FlyCapture camera's strobe, shutter
// and gain.
#include "CVideoCap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CameraFixture.h"
#include "ImageBuffers.h"
#include "TestImageFile.h"
#include "platform/Library.h"

namespace vistrel::test {
namespace {

class CVideoCapTest : public CameraFixture {};

std::set<int> DetectedRows(const CVideoCap& camera) {
  std::set<int> rows;
  for (int row = 0; row < kDeviceTypeCount; ++row) {
    if (camera.table()[row].detected) rows.insert(row);
  }
  return rows;
}

TEST_F(CVideoCapTest, EveryModelTheTableCanSelectIsSelectedWhenTheStandInsPresentIt) {
  struct Case {
    const char* cameras;
    int row;
    std::set<int> detected;
  };
  const Case cases[] = {
      {"Dragonfly2 DR2-13S2M", kRowDragonfly2Sxga, {kRowDragonfly2Sxga}},
      {"Chameleon CMLN-13S2M", kRowChameleon, {kRowChameleon}},
      {"Grasshopper GRAS-14S5M", kRowGrasshopper14, {kRowGrasshopper14}},
      {"Grasshopper GRAS-50S5M", kRowGrasshopper50, {kRowGrasshopper50}},
      {"Flea2 FL2-20S4M", kRowFlea2, {kRowFlea2}},
      {"Dragonfly2 VGA", kRowDragonfly2Vga, {kRowDragonflyVgaPlain, kRowDragonfly2Vga}},
      {"Dragonfly2 XGA", kRowDragonfly2Xga, {kRowDragonfly2Xga}},
      {"Dragonfly VGA", kRowDragonflyVga, {kRowDragonflyVgaPlain, kRowDragonflyVga}},
      {"Dragonfly XGA", kRowDragonflyXga, {kRowDragonflyXga}},
      {"SMX-11MX", kRowSumix, {kRowSumix}},
  };
  for (const Case& c : cases) {
    CVideoCap& camera = Camera(c.cameras);
    EXPECT_TRUE(camera.InitializeCamera()) << c.cameras;
    EXPECT_EQ(camera.selectedRow(), c.row) << c.cameras;
    EXPECT_EQ(DetectedRows(camera), c.detected) << c.cameras;
  }
  EXPECT_NE(Log().find("InitializeCamera: PGR camera successfully initialized"), std::string::npos);
  EXPECT_NE(Log().find("InitializeCamera: SMX camera successfully initialized"), std::string::npos);
}

TEST_F(CVideoCapTest, CamerasOutsideTheTableOrMoreThanOneAreRefused) {
  struct Case {
    const char* cameras;
    const char* line;
  };
  const Case cases[] = {
      // Its row exists but the search never chooses it.
      {"Grasshopper FL2G-50S5M", "**** InitializePGRCamera: Model not found"},
      {"Lumenera LU-075M;size=640x480", "**** InitializePGRCamera: Model not found"},
      {"Dragonfly2 DR2-13S2M,Chameleon CMLN-13S2M",
       "**** InitializePGRCamera: Error - NumPGRCameras not equal to 1"},
      {"none", "**** InitializePGRCamera: Error - NumPGRCameras not equal to 1"},
      {"SMX-11MX;fail=open", "**** InitializeCamera: SMX camera not initialized"},
  };
  for (const Case& c : cases) {
    CVideoCap& camera = Camera(c.cameras);
    EXPECT_FALSE(camera.InitializeCamera()) << c.cameras;
    EXPECT_EQ(camera.selectedRow(), kRowNone) << c.cameras;
    EXPECT_NE(Log().find(c.line), std::string::npos) << c.cameras;
  }
}

TEST_F(CVideoCapTest, HardwareSetUpConnectsTheStoredCameraOrReportsWhyNot) {
  struct Case {
    const char* name;
    const char* cameras;
    int storedRow;
    bool hidden;
    int dialogChoice;  // -1: the dialog is cancelled
    int expected;
  };
  const Case cases[] = {
      {"stored camera attached", "Dragonfly2 DR2-13S2M", kRowDragonfly2Sxga, true, -1,
       kHardwareReady},
      {"stored camera missing, hidden", "Dragonfly2 DR2-13S2M", kRowChameleon, true, -1,
       kHardwareCancelled},
      {"stored camera missing, dialog cancelled", "Dragonfly2 DR2-13S2M", kRowChameleon, false, -1,
       kHardwareCancelled},
      {"stored camera missing, dialog chooses", "Dragonfly2 DR2-13S2M", kRowChameleon, false,
       kRowDragonfly2Sxga, kHardwareReady},
      {"stored camera does not connect", "SMX-11MX;fail=grab", kRowSumix, true, -1,
       kHardwareConnectFailed},
      {"chosen camera does not connect", "SMX-11MX;fail=grab", kRowNone, false, kRowSumix,
       kHardwareChoiceConnectFailed},
  };
  for (const Case& c : cases) {
    CVideoCap& camera = Camera(c.cameras, c.hidden);
    ASSERT_TRUE(camera.InitializeCamera()) << c.name;
    StoreChoice(c.storedRow);
    int dialogRuns = 0;
    CameraEnvironment environment;
    environment.options = &options_;
    environment.stored = &stored_;
    environment.hidden = c.hidden;
    environment.runVideoHardwareDialog = [&] {
      ++dialogRuns;
      if (c.dialogChoice < 0) return 2;
      StoreChoice(c.dialogChoice);
      return 0;
    };
    camera.SetEnvironment(environment);
    EXPECT_EQ(camera.SetupHardware(), c.expected) << c.name;
    EXPECT_EQ(dialogRuns, c.hidden || c.storedRow == camera.selectedRow() ? 0 : 1) << c.name;
    EXPECT_EQ(camera.hardwareReady(), c.expected == kHardwareReady) << c.name;
  }
}

TEST_F(CVideoCapTest, TheImageSizeIsTheRowsOrTheBinnedSensors) {
  struct Case {
    const char* cameras;
    int row;
    int binning;
    int widthPix;
    int heightPix;
  };
  const Case cases[] = {
      {"Dragonfly2 DR2-13S2M", kRowDragonfly2Sxga, 2, 1280, 960},
      {"Dragonfly2 VGA", kRowDragonfly2Vga, 1, 640, 480},
      {"SMX-11MX", kRowSumix, 2, 1296, 972},
      {"SMX-11MX", kRowSumix, 0, 2592, 1944},  // a binning of 0 counts as 1
  };
  for (const Case& c : cases) {
    options_.CustomParams_Binning = c.binning;
    CVideoCap& camera = Camera(c.cameras);
    ASSERT_TRUE(camera.InitializeCamera()) << c.cameras;
    StoreChoice(c.row);
    ASSERT_EQ(camera.SetupHardware(), kHardwareReady) << c.cameras << " " << c.binning;
    EXPECT_EQ(camera.image().widthPix, c.widthPix) << c.cameras << " " << c.binning;
    EXPECT_EQ(camera.image().heightPix, c.heightPix) << c.cameras << " " << c.binning;
  }
}

// A camera connected to the stored row, ready to grab.
class ConnectedCameraTest : public CameraFixture {
 protected:
  CVideoCap& Connect(const std::string& cameras, int row) {
    CVideoCap& camera = Camera(cameras);
    EXPECT_TRUE(camera.InitializeCamera());
    StoreChoice(row);
    EXPECT_EQ(camera.SetupHardware(), kHardwareReady);
    EXPECT_TRUE(buffers_.Allocate());
    camera.SetWorkImage(buffers_.buffer(0));
    return camera;
  }

  std::vector<bool> Grab(CVideoCap& camera, int frames) {
    std::vector<bool> ready;
    for (int i = 0; i < frames; ++i) {
      camera.GetNewImage();
      ready.push_back(camera.imageReady());
    }
    return ready;
  }

  ImageBuffers buffers_;
};

TEST_F(ConnectedCameraTest, TheTestImageDeviceProcessesThePictureOfItsSize) {
  CVideoCap& camera = Camera("none");
  camera.table()[kRowTest640].detected = true;
  StoreChoice(kRowTest640);
  ASSERT_EQ(camera.SetupHardware(), kHardwareReady);
  std::vector<std::uint8_t> picture(640 * 480, 0);
  LoadTestImageFile(picture.data(), 640, 480);
  ASSERT_GT(std::count_if(picture.begin(), picture.end(), [](std::uint8_t p) { return p != 0; }), 0)
      << "no test picture beside the test program";

  for (int frame = 1; frame <= 2; ++frame) {
    camera.GetNewImage();
    ASSERT_TRUE(camera.imageReady()) << "frame " << frame;
    // Past the first eight bytes, which carry the image size.
    EXPECT_TRUE(std::equal(picture.begin() + 8, picture.end(), camera.image().processing + 8))
        << "frame " << frame;
  }
}

TEST_F(ConnectedCameraTest, ARepeatedFrameIsABadFrame) {
  CVideoCap& camera = Connect("Dragonfly2 DR2-13S2M;repeat=3", kRowDragonfly2Sxga);
  // Every third grab of the simulated camera hands out the frame before it again.
  EXPECT_EQ(Grab(camera, 6), (std::vector<bool>{true, true, false, true, true, false}));
  EXPECT_NE(Log().find("**** Bad Frame Count = 1  GrabImage2 Failure Count = 1 Matching Frames "
                       "Count = 1"),
            std::string::npos);
}

TEST_F(ConnectedCameraTest, AGoodFrameCarriesTheImageSizeInItsFirstBytes) {
  CVideoCap& camera = Connect("Dragonfly2 VGA", kRowDragonfly2Vga);
  camera.GetNewImage();
  ASSERT_TRUE(camera.imageReady());
  std::int32_t size[2] = {};
  std::memcpy(size, camera.image().processing, sizeof(size));
  EXPECT_EQ(size[0], 640);
  EXPECT_EQ(size[1], 480);
  EXPECT_EQ(camera.frameCounter(), 1);
}

TEST_F(ConnectedCameraTest, TheTrackingBandFollowsTheEyesInsideTheImage) {
  struct Case {
    int roiPercent;
    double eyeYPix;
    int bandHeightPix;
    int topPix;
  };
  const Case cases[] = {
      {25, 480.0, 240, 360},  // centred: (480 - 120) on the camera's 8-row units
      {25, 950.0, 240, 720},  // near the bottom: moved up to end at the last row
      {25, 50.0, 240, 0},     // near the top: starts at row 0
      {5, 480.0, 96, 432},    // 5 percent acts as 10
      {150, 480.0, 960, 0},   // 150 percent acts as 100
  };
  CVideoCap& camera = Connect("Dragonfly2 DR2-13S2M", kRowDragonfly2Sxga);
  camera.SetTrackingWindow(true);
  for (const Case& c : cases) {
    options_.camera.Camera_ImageROIPercentage = c.roiPercent;
    camera.SetEyeCentre(640.0, c.eyeYPix);
    EXPECT_TRUE(camera.SetCameraRate(kRowDragonfly2Sxga)) << c.roiPercent << " " << c.eyeYPix;
    EXPECT_EQ(camera.grabHeight(), c.bandHeightPix) << c.roiPercent << " " << c.eyeYPix;
    EXPECT_EQ(camera.requestedTop(), c.topPix) << c.roiPercent << " " << c.eyeYPix;
  }
}

TEST_F(ConnectedCameraTest, ATrackedWindowLandsAtItsPlaceInAClearedFrame) {
  CVideoCap& camera = Connect("Dragonfly2 DR2-13S2M", kRowDragonfly2Sxga);
  // The first two full frames confirm that the camera embeds its window position.
  EXPECT_EQ(Grab(camera, 2), (std::vector<bool>{true, true}));
  options_.camera.Camera_ImageROIPercentage = 25;
  camera.SetTrackingWindow(true);
  camera.SetEyeCentre(640.0, 480.0);
  ASSERT_TRUE(camera.SetCameraRate(kRowDragonfly2Sxga));
  EXPECT_EQ(Grab(camera, 1), (std::vector<bool>{true}));
  EXPECT_EQ(camera.placedTop(), 360);

  const std::uint8_t* frame = camera.image().processing;
  ASSERT_EQ(frame, buffers_.buffer(0));
  auto rowSum = [&](int row) {
    long sum = 0;
    for (int x = 0; x < 1280; ++x) sum += frame[row * 1280 + x];
    return sum;
  };
  EXPECT_EQ(rowSum(359), 0);
  EXPECT_EQ(rowSum(600), 0);
  EXPECT_GT(rowSum(361), 0);
  EXPECT_GT(rowSum(599), 0);
}

TEST_F(ConnectedCameraTest, TheSumixWindowSwitchDropsTwoFrames) {
  CVideoCap& camera = Connect("SMX-11MX", kRowSumix);
  EXPECT_EQ(Grab(camera, 1), (std::vector<bool>{true}));
  camera.SetTrackingWindow(true);
  camera.SetEyeCentre(1296.0, 972.0);
  ASSERT_TRUE(camera.SetCameraRate(kRowSumix));
  EXPECT_EQ(Grab(camera, 3), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(camera.grabWidth(), 1360);
  EXPECT_EQ(camera.grabHeight(), 512);
  camera.SetTrackingWindow(false);
  ASSERT_TRUE(camera.SetCameraRate(kRowSumix));
  EXPECT_EQ(Grab(camera, 3), (std::vector<bool>{false, false, true}));
  // Dropped frames are not bad frames.
  EXPECT_EQ(Log().find("**** Bad Frame Count"), std::string::npos);
}

// The header the Sumix SDK wrote for the camera's latest frame: it sits at the start of the frame
// buffer, CX_FRAME_HEADER_BYTES before the pixels.
CxFrameHeader LatestSumixHeader(const CVideoCap& camera) {
  CxFrameHeader header{};
  if (camera.image().grabbed != nullptr) {
    std::memcpy(&header, camera.image().grabbed - CX_FRAME_HEADER_BYTES, sizeof(header));
  }
  return header;
}

TEST_F(ConnectedCameraTest, TheSumixClockIsTheBandwidthsShareOfItsTopClock) {
  struct Case {
    std::int32_t fullPercent;
    std::int32_t trackingPercent;
    std::int32_t fullMHz;
    std::int32_t trackingMHz;
  };
  const Case cases[] = {
      {100, 30, 96, 28},  // a percentage taken for MHz would be past the top clock
      {50, 100, 48, 96},
      {20, 25, 19, 24},  // the integer part of 19.2
  };
  for (const Case& c : cases) {
    options_.CustomParams_FullFrameBandwidth = c.fullPercent;
    options_.CustomParams_TrackingFrameBandwidth = c.trackingPercent;
    CVideoCap& camera = Connect("SMX-11MX", kRowSumix);
    ASSERT_TRUE(camera.hardwareReady()) << c.fullPercent;
    EXPECT_EQ(Grab(camera, 1), (std::vector<bool>{true})) << c.fullPercent;
    EXPECT_EQ(LatestSumixHeader(camera).clockMHz, c.fullMHz) << "full frame " << c.fullPercent;

    camera.SetTrackingWindow(true);
    camera.SetEyeCentre(1296.0, 972.0);
    ASSERT_TRUE(camera.SetCameraRate(kRowSumix)) << c.trackingPercent;
    Grab(camera, 1);
    EXPECT_EQ(LatestSumixHeader(camera).clockMHz, c.trackingMHz)
        << "tracking " << c.trackingPercent;
  }
}

// A binning changed while the Sumix camera runs (a camera preset chosen in the settings, applied
// to the live options and re-applied to the camera by the next options pull) makes the camera
// deliver frames of the new binned size; the image is sized by them from then on, so every frame
// is used whole (none refused as a window under way, none read with the old size). While
// tracking, the window of the old image's pixels gives way to the full frame.
TEST_F(ConnectedCameraTest, TheSumixImageFollowsABinningChangedWhileItRuns) {
  struct Case {
    std::int32_t from;
    std::int32_t to;
    bool tracking;
  };
  const Case cases[] = {{-2, 1, false}, {1, -2, false}, {1, -4, true}, {-4, -2, true}};
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.from) + " to " + std::to_string(c.to) +
                             (c.tracking ? " while tracking" : "");
    options_.CustomParams_Binning = c.from;
    CVideoCap& camera = Connect("SMX-11MX", kRowSumix);
    ASSERT_EQ(Grab(camera, 1), (std::vector<bool>{true})) << name;
    if (c.tracking) {
      camera.SetTrackingWindow(true);
      camera.SetEyeCentre(camera.image().widthPix / 2.0, camera.image().heightPix / 2.0);
      ASSERT_TRUE(camera.SetCameraRate(kRowSumix)) << name;
      Grab(camera, 3);  // the two frames dropped at the switch, then a window
    }

    options_.CustomParams_Binning = c.to;
    ASSERT_TRUE(camera.SetCameraRate(kRowSumix)) << name;
    const std::int32_t b = std::abs(c.to);
    EXPECT_EQ(camera.image().widthPix, 2592 / b) << name;
    EXPECT_EQ(camera.image().heightPix, 1944 / b) << name;
    EXPECT_FALSE(camera.trackingWindow()) << name;
    // From the switch back to the full frame two frames are dropped; none is refused.
    const std::vector<bool> ready = Grab(camera, 4);
    EXPECT_GE(std::count(ready.begin(), ready.end(), true), 2) << name;
    ASSERT_TRUE(ready.back()) << name;
    const CxFrameHeader header = LatestSumixHeader(camera);
    EXPECT_EQ(header.width, 2592 / b) << name;
    EXPECT_EQ(header.height, 1944 / b) << name;
    const PackedPixels image = camera.CurrentImage();
    EXPECT_EQ(image.widthPix, header.width) << name;
    EXPECT_EQ(image.heightPix, header.height) << name;
    EXPECT_EQ(camera.image().fullWidthPix, header.width) << name;
  }
  EXPECT_EQ(Log().find("**** Bad Frame Count"), std::string::npos) << Log();
}

TEST_F(ConnectedCameraTest, TheAutomaticGainReachesTheSumixCameraInItsGainUnits) {
  options_.camera.Camera_GainMethod = 0;
  options_.camera.Camera_GainValue = 30.0;
  CVideoCap& camera = Connect("SMX-11MX", kRowSumix);
  EXPECT_EQ(Grab(camera, 1), (std::vector<bool>{true}));
  EXPECT_EQ(LatestSumixHeader(camera).gain, 38);  // the start's 30 percent: 30 x 128 / 100
  // The first good frame ran one automatic step; the next frame is taken with its gain.
  const double percent = camera.autoGainPercent();
  ASSERT_GT(percent, 0.0);
  Grab(camera, 1);
  EXPECT_EQ(LatestSumixHeader(camera).gain, static_cast<std::int32_t>(percent * 128 / 100))
      << percent << " percent";
}

TEST_F(ConnectedCameraTest, OutputLineWritesReachTheFlyCaptureCamerasRegisters) {
  CVideoCap& camera = Connect("Dragonfly2 DR2-13S2M", kRowDragonfly2Sxga);
  // Another context on the same simulated camera reads what the lines are set to.
  FlyCaptureLibrary fly;
  ASSERT_TRUE(fly.Load());
  FlyCaptureContext reader = nullptr;
  ASSERT_EQ(fly.flycaptureCreateContext(&reader), FLYCAPTURE_OK);
  ASSERT_EQ(fly.flycaptureInitialize(reader, 0), FLYCAPTURE_OK);
  auto line = [&](std::uint32_t address) {
    unsigned long value = 0;
    EXPECT_EQ(fly.flycaptureGetCameraRegister(reader, address, &value), FLYCAPTURE_OK);
    return value;
  };

  // The set-up leaves every line off; the lines switch on and off again as written.
  for (const std::uint32_t address : {0x1120u, 0x1130u, 0x1140u}) {
    EXPECT_EQ(line(address), 0x80010000u) << std::hex << address;
    camera.WriteOutputLineRegister(address, 0x80010001);
    EXPECT_EQ(line(address), 0x80010001u) << std::hex << address;
  }
  camera.WriteOutputLineRegister(0x1130, 0x80010000);
  EXPECT_EQ(line(0x1130), 0x80010000u);
  fly.flycaptureDestroyContext(reader);
}

TEST_F(ConnectedCameraTest, StrobeShutterAndGainReachTheFlyCaptureCamerasRegisters) {
  // With the strobe the shutter is 6 ms. The strobe drives output line 0 (0x1110 := 0x80030000);
  // its length goes to 0x1114 in ticks of 1/1,024,000 s (6 ms: 6144), except on the first
  // Dragonfly's rows, which take 0xC000 there and the shutter's milliseconds less one in 0x1104.
  // The gain is set in dB: 24 dB for 100 %, of the manual value or the automatic gain's 30 %.
  struct Case {
    const char* name;
    const char* cameras;
    int row;
    std::int32_t gainMethod;
    double gainValue;
    unsigned long strobeLength;          // 0x1114
    std::optional<unsigned long> delay;  // 0x1104
    float gainDb;
  } cases[] = {
      {"Dragonfly2 1280 x 960, manual gain 50 %", "Dragonfly2 DR2-13S2M", kRowDragonfly2Sxga, 1,
       50.0, 6144, std::nullopt, 12.0f},
      {"Dragonfly 640 x 480, automatic gain", "Dragonfly VGA", kRowDragonflyVga, 0, 80.0, 0xC000, 5,
       7.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    options_.camera.Camera_GainMethod = c.gainMethod;
    options_.camera.Camera_GainValue = c.gainValue;
    CVideoCap& camera = Connect(c.cameras, c.row);
    ASSERT_TRUE(camera.hardwareReady());
    // Another context on the same simulated camera reads what the tracker set.
    FlyCaptureLibrary fly;
    ASSERT_TRUE(fly.Load());
    FlyCaptureContext reader = nullptr;
    ASSERT_EQ(fly.flycaptureCreateContext(&reader), FLYCAPTURE_OK);
    ASSERT_EQ(fly.flycaptureInitialize(reader, 0), FLYCAPTURE_OK);
    auto reg = [&](unsigned long address) {
      unsigned long value = 0;
      EXPECT_EQ(fly.flycaptureGetCameraRegister(reader, address, &value), FLYCAPTURE_OK);
      return value;
    };
    // The camera layer itself never reads a property's absolute value back.
    const platform::Library sdk = platform::Library::load("PGRFlyCapture.dll");
    auto* getAbsolute =
        sdk.function<decltype(::flycaptureGetCameraAbsProperty)>("flycaptureGetCameraAbsProperty");
    ASSERT_NE(getAbsolute, nullptr);
    auto abs = [&](FlyCaptureProperty property) {
      float value = -1.0f;
      EXPECT_EQ(getAbsolute(reader, property, &value), FLYCAPTURE_OK);
      return value;
    };
    EXPECT_EQ(reg(0x1110), 0x80030000ul);
    EXPECT_EQ(reg(0x1114), c.strobeLength);
    if (c.delay) {
      EXPECT_EQ(reg(0x1104), *c.delay);
    }
    EXPECT_FLOAT_EQ(abs(FLYCAPTURE_SHUTTER), 6.0f);
    EXPECT_NEAR(abs(FLYCAPTURE_GAIN), c.gainDb, 1e-4);
    fly.flycaptureDestroyContext(reader);
  }
}

TEST_F(ConnectedCameraTest, WithOneSimulatedDeviceTheDeviceLibrarysCameraIsChosen) {
  ASSERT_TRUE(BindSimulatedDevices("1"));
  CVideoCap& camera = Camera("Dragonfly2 DR2-13S2M");
  ASSERT_TRUE(camera.InitializeCamera());
  EXPECT_EQ(camera.selectedRow(), kRowSondrel2);
  const DeviceTypeRow& row = camera.table()[kRowSondrel2];
  EXPECT_EQ(row.kind, kDeviceLibrary);
  EXPECT_TRUE(row.detected);
  EXPECT_EQ(row.description.rfind(kSondrel2DescriptionPrefix, 0), 0u) << row.description;
  EXPECT_GT(row.description.size(), std::string(kSondrel2DescriptionPrefix).size());
  EXPECT_NE(ProcessSondrel2().device(), ProcessSondrel2().pseudoDevice());
  EXPECT_NE(Log().find("InitializeCamera: Sondrel2 camera successfully initialized"),
            std::string::npos);

  StoreChoice(kRowSondrel2);
  ASSERT_EQ(camera.SetupHardware(), kHardwareReady);
  EXPECT_EQ(camera.image().widthPix, row.widthPix);
  EXPECT_EQ(camera.ReadCameraSerialNumber(),
            std::stoul(row.description.substr(std::string(kSondrel2DescriptionPrefix).size())));
  EXPECT_TRUE(Grab(camera, 3).back());
  EXPECT_EQ(camera.image().processing, ProcessSondrel2().frame().pixels);
}

TEST_F(ConnectedCameraTest, ADeviceLibraryWithoutADeviceIsUnloadedAndTheCamerasAreTried) {
  // The library then offers its pseudo device only.
  ASSERT_TRUE(BindSimulatedDevices("0"));
  CVideoCap& camera = Camera("Dragonfly2 DR2-13S2M");
  ASSERT_TRUE(camera.InitializeCamera());
  EXPECT_FALSE(ProcessSondrel2().isBound());
  EXPECT_EQ(camera.selectedRow(), kRowDragonfly2Sxga);
  EXPECT_EQ(Log().find("Sondrel2 camera not initialized"), std::string::npos);
}

TEST_F(ConnectedCameraTest, GrabbingFromTheDeviceLibrarysRowWithoutTheLibraryEndsTheProgram) {
  ASSERT_TRUE(BindSimulatedDevices("1"));
  CVideoCap& camera = Connect("none", kRowSondrel2);
  ProcessSondrel2().Unbind();
  EXPECT_EXIT(camera.GetNewImage(), ::testing::ExitedWithCode(9), "");
  EXPECT_NE(Log().find("Vistrel exited with an error code of 9"), std::string::npos);
}

}  // namespace
}  // namespace vistrel::test
