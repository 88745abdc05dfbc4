// The full-size image window on a real display: it opens scaled to the screen, the first real
// click shows the image 1:1 around the clicked point and the second closes it; an image that
// fits closes on the first click; the remote message closes it with 4; Enter saves one file per
// frame under the data folder; Space freezes; the keys move the sample point and set the device
// scale, but 0 does not. The rest of the tracker is a host that records what the window asks.
#include "FullSizeImageWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include "DesktopInput.h"
#include "EventLoopPollUntil.h"
#include "TempDataFolder.h"
#include "WindowUnderPoint.h"
#include "platform/x11/X11Display.h"

namespace vistrel {
namespace {

class RecordingHost : public FullSizeImageHost {
 public:
  RecordingHost(int widthPix, int heightPix) {
    image.widthPix = widthPix;
    image.heightPix = heightPix;
    image.pixels.assign(static_cast<std::size_t>(widthPix) * heightPix, 90);
  }
  void PushWindowStack(FullSizeImageWindow&) override { ++stack; }
  void PopWindowStack() override { --stack; }
  void DrawLiveImage(ImageControl&) override { ++liveDrawn; }
  void FreezeLiveImage() override {
    ++freezes;
    frozen = image;
  }
  void DrawFrozenImage(ImageControl&, QColor eyes, SamplePoint) override {
    frozenColours.push_back(eyes);
  }
  FrameImage FrozenImage() override { return frozen; }
  void PassFrameToMainDialog() override { ++framesPassed; }
  bool DeviceLibraryLoaded() override { return false; }
  void DeviceImageSize(std::int32_t&, std::int32_t&) override {}
  void ApplyDeviceDisplayScale(double scale) override { scales.push_back(scale); }
  ImageFileCameraState CameraState() override { return {}; }

  FrameImage image;
  FrameImage frozen;
  int stack = 0;
  int freezes = 0;
  int liveDrawn = 0;
  int framesPassed = 0;
  std::vector<QColor> frozenColours;  // one a frozen repaint
  std::vector<double> scales;
};

using namespace std::chrono_literals;
using platform::testing::processEventsUntil;

class FullSizeImageWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_full_size_image_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  void SetUp() override {
    FullSizeSamplePoint() = {};
    DeviceDisplayScale() = 3.0;
  }

  // A window for the image on a screen of the size (the real screen is larger or equal), opened
  // and shown.
  std::unique_ptr<FullSizeImageWindow> Open(RecordingHost& host, int screenW, int screenH,
                                            bool live = true) {
    FullSizeImageSetup setup;
    setup.live = live;
    setup.imageWidthPix = host.image.widthPix;
    setup.imageHeightPix = host.image.heightPix;
    setup.screenWidthPix = screenW;
    setup.screenHeightPix = screenH;
    setup.dataFolder = data_.path();
    auto window = std::make_unique<FullSizeImageWindow>(host, setup);
    QObject::connect(window.get(), &QDialog::finished, [this](int result) { result_ = result; });
    window->open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
  }

  // A real click of the left button at the screen point, once the window is what a click there
  // reaches: the window manager may not have raised it yet, and another program's window (a test
  // beside this one) may cover it.
  void ClickAt(const QWidget& window, LPoint point) {
    using namespace std::chrono_literals;
    const std::string covered = platform::x11test::waitUntilOnTopAt(
        display_, static_cast<platform::WindowId>(window.winId()), {point.x, point.y}, 5s);
    ASSERT_EQ(covered, "") << "the window is not on top where the test clicks";
    desktop_.MoveCursor(point);
    desktop_.SetButton(Button::Left, true);
    desktop_.SetButton(Button::Left, false);
  }

  static inline std::unique_ptr<QApplication> application_;
  test::TempDataFolder data_;
  platform::X11Display display_;
  DesktopInput desktop_;
  int result_ = -1;
};

TEST_F(FullSizeImageWindowTest, TheFirstClickShowsTheImageOneToOneAndTheSecondCloses) {
  ASSERT_TRUE(desktop_.available()) << "needs an X display with XTest";
  // A 1280 x 1024 image on a 1024 x 768 screen opens at 960 x 768, centred across.
  RecordingHost host(1280, 1024);
  auto window = Open(host, 1024, 768);
  EXPECT_EQ(host.stack, 1);
  EXPECT_EQ(window->geometry(), QRect(32, 0, 960, 768));
  EXPECT_EQ(FullSizeSamplePoint(), (SamplePoint{640, 512}));

  // Near the window's right edge: the image's right edge goes to the screen's right edge.
  ClickAt(*window, {32 + 955, 384});
  ASSERT_TRUE(processEventsUntil(
      "the window shown 1:1, 1280 px wide", [&] { return window->geometry().width() == 1280; },
      5s));
  EXPECT_EQ(window->geometry().left(), 1024 - 1280);
  EXPECT_EQ(window->geometry().top(), -128);  // image row 512 at the screen's middle
  EXPECT_EQ(result_, -1);

  ClickAt(*window, {500, 300});
  ASSERT_TRUE(processEventsUntil(
      "the window to close", [&] { return result_ != -1; }, 5s));
  EXPECT_EQ(result_, kFullSizeClosedByClick);
  EXPECT_EQ(host.stack, 0);
}

TEST_F(FullSizeImageWindowTest, AnImageThatFitsClosesOnTheFirstClickAndTheRemoteMessageWithFour) {
  ASSERT_TRUE(desktop_.available()) << "needs an X display with XTest";
  RecordingHost host(320, 240);
  auto window = Open(host, 1024, 768);
  EXPECT_EQ(window->geometry(), QRect(352, 264, 320, 240));
  ClickAt(*window, {352 + 100, 264 + 100});
  ASSERT_TRUE(processEventsUntil(
      "the window to close", [&] { return result_ != -1; }, 5s));
  EXPECT_EQ(result_, kFullSizeClosedByClick);
  EXPECT_EQ(host.stack, 0);

  result_ = -1;
  auto second = Open(host, 1024, 768);
  second->CloseFromRemote();
  EXPECT_EQ(result_, kFullSizeClosedByRemote);
  EXPECT_FALSE(second->isVisible());
  EXPECT_EQ(host.stack, 0);
}

TEST_F(FullSizeImageWindowTest, EnterSavesOneFileUnderTheDataFolderAtTheNextFrame) {
  RecordingHost host(64, 48);
  auto window = Open(host, 1024, 768);
  QTest::keyClick(window.get(), Qt::Key_Return);
  QTest::keyClick(window.get(), Qt::Key_Enter);  // two Enters within one frame
  EXPECT_TRUE(window->saveRequested());
  window->OnFrame(true);
  window->OnFrame(true);
  EXPECT_EQ(host.framesPassed, 2);
  EXPECT_FALSE(window->saveRequested());

  const std::filesystem::path folder = data_.path() / "Vistrel_Images";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], window->lastSavedFile());
  // "yy-mm-dd-HH-MM-SS" and the extension of the format written.
  const std::string stem = files[0].stem().string();
  EXPECT_EQ(stem.size(), 17u) << stem;
  const std::string extension = files[0].extension().string();
  EXPECT_TRUE(extension == ".tif" || extension == ".mvi") << extension;
  // The file holds the shown image.
  TiffClass tiff;
  std::vector<std::uint8_t> read(64 * 48, 0);
  EXPECT_EQ(LoadImageFile(tiff, files[0], read.data(), 64, 48), ImageFileRead::kRead);
  EXPECT_EQ(std::count(read.begin(), read.end(), 90), 64 * 48);
  EXPECT_EQ(host.liveDrawn, 2);
  EXPECT_EQ(host.freezes, 1);  // the live image was copied into the frozen buffer first
}

TEST_F(FullSizeImageWindowTest, ASaveThatCannotWriteItsFolderIsDroppedAndNoFileIsReported) {
  RecordingHost host(64, 48);
  // A file where the images' folder belongs.
  { std::ofstream(data_.path() / "Vistrel_Images") << "not a folder"; }
  auto window = Open(host, 1024, 768);
  QTest::keyClick(window.get(), Qt::Key_Return);
  window->OnFrame(true);
  EXPECT_FALSE(window->saveRequested());  // not retried on every later frame
  EXPECT_TRUE(window->lastSavedFile().empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(data_.path() / "Vistrel_Images"));
}

TEST_F(FullSizeImageWindowTest,
       SpaceFreezesAndTheFrozenViewRepaintsWithTheSaveColourWhileASaveWaits) {
  RecordingHost host(64, 48);
  auto window = Open(host, 1024, 768);
  window->OnFrame(true);
  EXPECT_EQ(host.liveDrawn, 1);
  EXPECT_TRUE(host.frozenColours.empty());

  QTest::keyClick(window.get(), Qt::Key_Space);
  EXPECT_FALSE(window->live());
  EXPECT_EQ(host.freezes, 1);
  ASSERT_EQ(host.frozenColours.size(), 1u);
  EXPECT_EQ(host.frozenColours.back(), kFullSizeEyeColour);
  window->OnFrame(true);
  EXPECT_EQ(host.liveDrawn, 1) << "a frozen view does not draw the frames";
  EXPECT_EQ(host.framesPassed, 2) << "but eye control keeps working over it";

  // Enter: the circles turn orange until the next frame has saved the image.
  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_EQ(host.frozenColours.back(), kFullSizeSavingColour);
  window->OnFrame(true);
  EXPECT_EQ(host.frozenColours.back(), kFullSizeEyeColour);
  EXPECT_FALSE(window->lastSavedFile().empty());
  EXPECT_EQ(host.freezes, 1) << "the frozen image is saved as it is";

  QTest::keyClick(window.get(), Qt::Key_Space);
  EXPECT_TRUE(window->live());
  window->OnFrame(true);
  EXPECT_EQ(host.liveDrawn, 2);
}

TEST_F(FullSizeImageWindowTest, KeysMoveTheSamplePointWithinTheImageAndDigitsOneToNineSetTheScale) {
  RecordingHost host(64, 48);
  auto window = Open(host, 1024, 768);
  EXPECT_EQ(FullSizeSamplePoint(), (SamplePoint{32, 24}));
  QTest::keyClick(window.get(), Qt::Key_Left);
  EXPECT_EQ(FullSizeSamplePoint(), (SamplePoint{34, 24}));
  for (int i = 0; i < 30; ++i) {
    QTest::keyClick(window.get(), Qt::Key_Left);
    QTest::keyClick(window.get(), Qt::Key_Up);
  }
  EXPECT_EQ(FullSizeSamplePoint(), (SamplePoint{54, 10}));

  QTest::keyClick(window.get(), Qt::Key_0);
  EXPECT_EQ(DeviceDisplayScale(), 3.0);
  EXPECT_TRUE(host.scales.empty());
  QTest::keyClick(window.get(), Qt::Key_5);
  EXPECT_EQ(DeviceDisplayScale(), 5.0);
  EXPECT_EQ(host.scales, (std::vector<double>{5.0}));
  EXPECT_EQ(result_, -1);
}

}  // namespace
}  // namespace vistrel
