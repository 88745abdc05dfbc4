// The Processing page: the smoothing arrows, the gaze-filter list and its dependence on the
// device library, the switches and the live view that follows the copy (and changes the live
// block only under the options mutex), Save Image in the format that can be written and at the
// size the image was delivered, and Open Image: played in place of the camera, through the device
// library's pseudo device when the library is bound, and reported when the file cannot be read.
#include "SettingsPage_Processing.h"

#include <unistd.h>

#include <QCheckBox>
#include <QPushButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "ImageFiles.h"
#include "OptionsMutex.h"
#include "SettingsPagesFixture.h"
#include "Sondrel2Binding.h"
#include "ThreadSleep.h"

namespace vistrel {
namespace {

using test::SettingsPagesTest;

// Each Page() opens a new sheet from the current live_ block, so a case sets live_ first and then
// reads that sheet's copy.
class ProcessingPageTest : public SettingsPagesTest {
 protected:
  SettingsPage_Processing& Page() {
    OpenPagesSheet();
    return ShowPage<SettingsPage_Processing>("IDD_SettingsPage_Processing");
  }
  ProcessingOptions& Copy() { return sheet_->optionsCopy().processing; }
  bool Called(const char* call) const {
    return std::find(services_.calls.begin(), services_.calls.end(), call) != services_.calls.end();
  }
  // A picture of the camera image's size, written as a file to be opened.
  std::vector<std::uint8_t> WritePicture(const std::filesystem::path& file) {
    // The pattern 255 - i % 200 gives values that change between 56 and 255, so a read with a
    // wrong size or offset shows up as a mismatch. The file is always written with the real
    // libtiff.
    std::vector<std::uint8_t> picture(kImageWidthPix * kImageHeightPix);
    for (std::size_t i = 0; i < picture.size(); ++i) {
      picture[i] = static_cast<std::uint8_t>(255 - i % 200);
    }
    EXPECT_TRUE(SaveImageFile(services_.realTiff, file, picture.data(), kImageWidthPix,
                              kImageHeightPix, {}))
        << file;
    return picture;
  }
};

// Delta -1 raises the factor by 2 and +1 lowers it by 2, held within 1 to 200. So 199 becomes 200,
// and 2 becomes 1 rather than 0.
TEST_F(ProcessingPageTest, TheSmoothingFactorStepsByTwoWithinItsLimits) {
  struct Case {
    std::int32_t loaded;
    int delta;
    std::int32_t stored;
  };
  for (const Case c : {Case{30, -1, 32}, Case{30, 1, 28}, Case{200, -1, 200}, Case{199, -1, 200},
                       Case{1, 1, 1}, Case{2, 1, 1}}) {
    live_.processing.Processing_SmoothingFactor = c.loaded;
    Page().OnSmoothingArrow(c.delta);
    EXPECT_EQ(Copy().Processing_SmoothingFactor, c.stored) << c.loaded << " delta " << c.delta;
    EXPECT_EQ(TextOf("IDC_txtSmoothing"), QString::number(c.stored));
  }
}

// Modes 1 and 3 belong to no entry and leave no selection. The four entries map to modes 4, 5, 2
// and 0. The copy is set to 77 before each choice, so every expected mode must have been written
// by that choice.
TEST_F(ProcessingPageTest, TheFilterListOffersFourFiltersAndStoresTheirModes) {
  for (const std::int32_t loaded : {1, 3}) {
    live_.CustomParams_FilterMode = loaded;
    Page();
    EXPECT_EQ(Find<QComboBox>("IDC_cmbGazeFilter")->currentIndex(), -1) << "mode " << loaded;
  }
  auto* filters = Find<QComboBox>("IDC_cmbGazeFilter");
  EXPECT_EQ(Items(filters),
            (QStringList{"Heuristic", "Weighted Previous Frame", "Median", "None"}));
  const std::int32_t modes[] = {4, 5, 2, 0};
  for (int index = 0; index < 4; ++index) {
    sheet_->optionsCopy().CustomParams_FilterMode = 77;
    Choose(filters, index);
    EXPECT_EQ(sheet_->optionsCopy().CustomParams_FilterMode, modes[index]) << index;
  }
}

// Without a bound library the filter list is disabled while the smoothing arrows stay usable. When
// smoothing is hidden through DisableControls, the filter list, its group and the smoothing text
// are hidden too.
TEST_F(ProcessingPageTest, WithoutTheDeviceLibraryTheFilterIsDisabledUnlessStabilityIsHidden) {
  Page();
  EXPECT_FALSE(Find<QWidget>("IDC_cmbGazeFilter")->isEnabled());
  EXPECT_TRUE(Find<QWidget>("IDC_spnSmoothing")->isEnabled());

  live_.DisableControls[kProcessing_Smoothing] = kControlHidden;
  Page();
  for (const char* name : {"IDC_cmbGazeFilter", "IDC_grpCursorMovement", "IDC_txtSmoothing"}) {
    EXPECT_TRUE(Find<QWidget>(name)->isHidden()) << name;
  }
}

// The update draws the live image only while the copy's display switch is on, and live_'s display
// type is 1 again after the draw. Unchecking the switch stops the drawing before Apply and marks
// the page modified, with live_ left unchanged.
TEST_F(ProcessingPageTest, TheLiveViewFollowsTheDisplaySwitchOfTheCopy) {
  live_.processing.Processing_EnableDisplay = true;
  live_.toolbar.Toolbar_ImageDisplayType = 1;
  SettingsPage_Processing& page = Page();
  FrameState frame;
  frame.imageReady = true;
  page.OnTrackerUpdate(frame);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"DrawLiveImage"}));
  EXPECT_EQ(live_.toolbar.Toolbar_ImageDisplayType, 1);

  Find<QCheckBox>("IDC_chkEnableImageDisplay")->click();
  EXPECT_FALSE(Copy().Processing_EnableDisplay);
  EXPECT_TRUE(live_.processing.Processing_EnableDisplay) << "nothing is applied before Apply";
  services_.calls.clear();
  page.OnTrackerUpdate(frame);
  EXPECT_TRUE(services_.calls.empty());
  EXPECT_TRUE(page.modified());
}

// The holder thread takes the options mutex and waits until the page thread, whose id was taken
// beforehand on that thread, is blocked in a futex wait, meaning its update is waiting for the
// mutex. Only then does it release. So the draw must come after the release, see display type 0
// while drawing, and leave type 1 behind. Every wait gives up after 20 s, so a broken page fails
// the test instead of hanging it.
TEST_F(ProcessingPageTest, TheLiveViewChangesTheDisplayTypeOnlyUnderTheOptionsMutex) {
  live_.processing.Processing_EnableDisplay = true;
  live_.toolbar.Toolbar_ImageDisplayType = 1;
  SettingsPage_Processing& page = Page();
  std::atomic<bool> held{false};
  bool drawnWhileHeld = false;
  std::int32_t typeWhileDrawn = -1;
  services_.onDrawLiveImage = [&] {
    drawnWhileHeld = held.load();
    typeWhileDrawn = live_.toolbar.Toolbar_ImageDisplayType;
  };
  // Another thread copies the options block: while it holds the mutex, the page must neither
  // change the block nor draw with a changed one.
  // It holds the mutex until the page's update waits for it.
  const pid_t pageThread = gettid();
  std::atomic<bool> updating{false};
  std::promise<void> holding;
  std::future<void> holds = holding.get_future();
  std::jthread holder([&] {
    std::lock_guard lock(OptionsMutex());
    held = true;
    holding.set_value();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!updating && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(
        platform::testing::waitUntilInFutexWait(getpid(), pageThread, std::chrono::seconds(20)))
        << "waited 20 s for the page's update to wait for the options mutex";
    held = false;
  });
  ASSERT_EQ(holds.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "the other thread never took the options mutex";
  FrameState frame;
  frame.imageReady = true;
  // The flag is set just before the call, so the holder starts checking the page thread only when
  // the thread is about to block.
  updating = true;
  page.OnTrackerUpdate(frame);
  holder.join();
  EXPECT_FALSE(drawnWhileHeld) << "the display type was changed while another thread held the "
                                  "options mutex";
  EXPECT_EQ(typeWhileDrawn, 0);
  EXPECT_EQ(live_.toolbar.Toolbar_ImageDisplayType, 1);
}

// With libtiff the save dialog proposes .tif, and without it .mvi. Divisors 2 and 4 make the
// current image that much smaller, as from a downsampling device, and it must be written and read
// back at that size, byte for byte. ParkFrameThread is the only call that reaches the host.
TEST_F(ProcessingPageTest, SaveImageWritesTheCurrentImageInTheFormatThatCanBeWritten) {
  struct Case {
    bool libtiff;
    const char* extension;
    const char* file;
    int divisor;  // a device that downsamples its frames delivers them this much smaller
  };
  const std::vector<std::uint8_t> picture = services_.current;
  for (const Case c :
       {Case{true, ".tif", "saved.tif", 1}, Case{false, ".mvi", "saved.mvi", 1},
        Case{true, ".tif", "downsampled.tif", 2}, Case{false, ".mvi", "downsampled.mvi", 4}}) {
    services_.currentWidthPix = kImageWidthPix / c.divisor;
    services_.currentHeightPix = kImageHeightPix / c.divisor;
    services_.current.assign(
        picture.begin(), picture.begin() + services_.currentWidthPix * services_.currentHeightPix);
    services_.tiff = c.libtiff ? &services_.realTiff : &services_.missingTiff;
    services_.fileRequests.clear();
    services_.chosenFile = data_ / c.file;
    host_.calls.clear();
    SettingsPage_Processing& page = Page();
    Find<QPushButton>("IDC_btnSaveImage")->click();

    ASSERT_EQ(services_.fileRequests.size(), 1u) << c.file;
    EXPECT_TRUE(services_.fileRequests[0].save);
    EXPECT_EQ(services_.fileRequests[0].defaultExtension, c.extension);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"ParkFrameThread"})) << c.file;
    EXPECT_TRUE(events_.IsSet(FrameThreadEvents::kRun)) << "resumed before the dialog";
    std::vector<std::uint8_t> read(services_.current.size());
    EXPECT_EQ(LoadImageFile(services_.realTiff, data_ / c.file, read.data(),
                            services_.currentWidthPix, services_.currentHeightPix),
              ImageFileRead::kRead)
        << c.file;
    EXPECT_EQ(read, services_.current) << c.file;
    (void)page;
  }
}

// Opening an image turns cursor movement off in both the copy and live_, unchecks capture and
// starts playback. It also puts the file's pixels into the spare image and then resumes the frame
// thread. Without the device library, capture is also turned off in both. Checking capture again
// ends playback and turns capture back on in the copy.
TEST_F(ProcessingPageTest, AnOpenedImageIsPlayedInPlaceOfTheCameraUntilCaptureIsCheckedAgain) {
  live_.processing.Processing_EnableCapture = true;
  live_.processing.Processing_EnableCursorMovement = true;
  // The type is the extension's, whatever its case.
  const std::filesystem::path file = data_ / "opened.TIF";
  const std::vector<std::uint8_t> picture = WritePicture(file);
  services_.chosenFile = file;
  SettingsPage_Processing& page = Page();
  Find<QPushButton>("IDC_btnOpenImage")->click();

  // With libtiff, both .tif and .mvi files are offered.
  EXPECT_EQ(services_.fileRequests.at(0).defaultExtension, ".tif|*.mvi");
  EXPECT_FALSE(Copy().Processing_EnableCursorMovement);
  EXPECT_FALSE(live_.processing.Processing_EnableCursorMovement);
  EXPECT_FALSE(Find<QCheckBox>("IDC_chkEnableImageCapture")->isChecked());
  EXPECT_TRUE(services_.memory.playback.active);
  EXPECT_EQ(services_.spare, picture);
  EXPECT_EQ(services_.calls, (std::vector<std::string>{"ShowSpareImage", "ResumeFrameThread"}));
  EXPECT_TRUE(events_.IsSet(FrameThreadEvents::kRun));

  // Without the device library nothing plays the file: the capture stops, so that no grab
  // replaces the opened image.
  EXPECT_FALSE(Copy().Processing_EnableCapture);
  EXPECT_FALSE(live_.processing.Processing_EnableCapture);
  // Another switch leaves capture as the copy holds it.
  Find<QCheckBox>("IDC_chkEnableImageDisplay")->click();
  EXPECT_FALSE(Copy().Processing_EnableCapture);
  EXPECT_TRUE(services_.memory.playback.active);

  Find<QCheckBox>("IDC_chkEnableImageCapture")->click();
  EXPECT_FALSE(services_.memory.playback.active);
  EXPECT_TRUE(Copy().Processing_EnableCapture);
  (void)page;
}

// Without libtiff only .mvi is offered. The raw file is still read into the spare image, and with
// no library bound there is no playback.
TEST_F(ProcessingPageTest, WithoutLibtiffAnOpenedRawImageTurnsCaptureOff) {
  services_.tiff = &services_.missingTiff;
  live_.processing.Processing_EnableCapture = true;
  const std::filesystem::path file = data_ / "opened.mvi";
  const std::vector<std::uint8_t> picture = WritePicture(file);
  services_.chosenFile = file;
  Page();
  Find<QPushButton>("IDC_btnOpenImage")->click();
  EXPECT_EQ(services_.fileRequests.at(0).defaultExtension, ".mvi");
  EXPECT_FALSE(Copy().Processing_EnableCapture);
  EXPECT_FALSE(live_.processing.Processing_EnableCapture);
  EXPECT_FALSE(services_.memory.playback.active);
  EXPECT_EQ(services_.spare, picture);
}

// A folder cannot be read as an image. The message names the file and says it could not be read,
// and no spare image is shown. The frame thread still resumes, and capture, cursor movement and
// the checkbox stay as they were.
TEST_F(ProcessingPageTest, AnImageThatCannotBeReadIsReportedAndChangesNothing) {
  live_.processing.Processing_EnableCapture = true;
  live_.processing.Processing_EnableCursorMovement = true;
  // A folder where the file should be.
  const std::filesystem::path file = data_ / "folder.tif";
  std::filesystem::create_directories(file);
  services_.chosenFile = file;
  Page();
  QString message;
  AnswerNextMessageBox(QMessageBox::Ok, &message);
  Find<QPushButton>("IDC_btnOpenImage")->click();
  EXPECT_TRUE(message.contains("could not be read")) << message.toStdString();
  EXPECT_TRUE(message.contains("folder.tif")) << message.toStdString();
  EXPECT_FALSE(Called("ShowSpareImage"));
  EXPECT_TRUE(Called("ResumeFrameThread"));
  EXPECT_TRUE(events_.IsSet(FrameThreadEvents::kRun));
  EXPECT_FALSE(services_.memory.playback.active);
  EXPECT_TRUE(live_.processing.Processing_EnableCapture);
  EXPECT_TRUE(live_.processing.Processing_EnableCursorMovement);
  EXPECT_TRUE(Find<QCheckBox>("IDC_chkEnableImageCapture")->isChecked());
}

// The simulated library starts with one device and no start delay. Importing a pseudo device count
// of 1 makes enumeration return two ids, the camera first and the pseudo device second, which
// SetDevices records in that order.
TEST_F(ProcessingPageTest, OpenImageThroughTheDeviceLibraryPlaysTheFileOnThePseudoDevice) {
  setenv("SONDREL2_SIM_START_DELAY_MS", "0", 1);
  setenv("SONDREL2_SIM_DEVICES", "1", 1);
  ASSERT_TRUE(BindSondrel2());
  Sondrel2Binding& library = ProcessSondrel2();
  const Sondrel2Entries& entries = library.entries();
  int settings = 0;
  ASSERT_EQ(DeviceLib_CreateSettings(&settings), 0);
  ASSERT_EQ(entries.SondrelSettings_SetValueInt(settings, "SystemPseudoDeviceCount", 1), 0);
  ASSERT_EQ(entries.SondrelAPI_ImportSettings(settings), 0);
  int ids[8] = {};
  int count = 8;
  ASSERT_EQ(entries.SondrelDevice_Enumerate(&count, ids), 0);
  ASSERT_EQ(count, 2) << "the camera and the pseudo device";
  library.SetDevices(ids[0], ids[1]);
  // Handing the binding to the services makes the page treat the library as bound, which enables
  // the gaze-filter list.
  services_.library = &library;

  live_.processing.Processing_EnableCapture = false;
  const std::filesystem::path file = data_ / "played.tif";
  const std::vector<std::uint8_t> picture = WritePicture(file);
  services_.chosenFile = file;
  Page();
  EXPECT_TRUE(Find<QWidget>("IDC_cmbGazeFilter")->isEnabled()) << "the library is bound";
  Find<QPushButton>("IDC_btnOpenImage")->click();

  // With the library bound, the opened file plays on the pseudo device and the handle switches to
  // it. Capture is turned on in the copy and live_ so frames come from that device, while the
  // checkbox stays unchecked. The grabbed frame has the camera image's size and the file's pixels.
  EXPECT_EQ(library.device(), ids[1]) << "the device handle addresses the pseudo device";
  EXPECT_TRUE(Copy().Processing_EnableCapture);
  EXPECT_TRUE(live_.processing.Processing_EnableCapture);
  EXPECT_FALSE(Find<QCheckBox>("IDC_chkEnableImageCapture")->isChecked());
  ASSERT_EQ(DeviceLib_GetFrame(library.device()), 0);
  const SondrelFrameData& frame = library.frame();
  ASSERT_EQ(frame.widthPix, kImageWidthPix);
  ASSERT_EQ(frame.heightPix, kImageHeightPix);
  ASSERT_NE(frame.pixels, nullptr);
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), frame.pixels));

  // Checking capture switches the handle back to the camera device and ends playback.
  Find<QCheckBox>("IDC_chkEnableImageCapture")->click();
  EXPECT_EQ(library.device(), ids[0]) << "back to the camera";
  EXPECT_FALSE(services_.memory.playback.active);
  sheet_.reset();
  library.Unbind();
}

}  // namespace
}  // namespace vistrel
