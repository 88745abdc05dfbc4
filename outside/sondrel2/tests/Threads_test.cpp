// The device library called from several threads at once, as the tracker's frame thread, the
// front end's device thread and the hook library do: frame readers each get rising frames and
// keep their image until their own next read, while other threads change settings, read
// registers and run calibration calls.
#include <atomic>
#include <thread>

#include "SimulatedLibrary.h"

namespace {

using SondrelThreads = SimulatedLibrary;

// Three readers take 40 frames each. Meanwhile two other threads keep changing settings and making
// calibration calls until every reader has finished.
TEST_F(SondrelThreads, ReadersSettingsAndCalibrationCallsRunAtOnce) {
  int device = devices().at(0);
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  constexpr int kReaders = 3;
  constexpr int kFramesEach = 40;
  std::atomic<bool> readersDone{false};
  std::atomic<int> failures{0};

  // Each reader checks that its frame numbers rise strictly, and that the image of its previous
  // read still matches its copy when it reads again.
  auto reader = [&] {
    SondrelFrameData frame{};
    int lastNumber = 0;
    std::vector<std::uint8_t> copy;
    const std::uint8_t* lastPixels = nullptr;
    for (int i = 0; i < kFramesEach; ++i) {
      // The image of the previous read is still this thread's, unchanged by the others.
      if (lastPixels && !std::equal(copy.begin(), copy.end(), lastPixels)) ++failures;
      if (SondrelDevice_GetFrame(device, 2000, &frame) != 0) {
        ++failures;
        continue;
      }
      // lastNumber starts at 0, so the first frame must be numbered at least 1.
      if (frame.frameNumber <= lastNumber) ++failures;
      lastNumber = frame.frameNumber;
      lastPixels = frame.pixels;
      // The pixels are one byte each, and the cast to size_t comes before the multiplication, so
      // the product is not computed in int.
      std::size_t bytes = static_cast<std::size_t>(frame.widthPix) * frame.heightPix;
      copy.assign(frame.pixels, frame.pixels + bytes);
    }
  };
  auto settingsChanger = [&] {
    int settings = newSettings();
    // The results of the setters and of SetIndicator are ignored; only import, export and reading
    // back the factor count as failures.
    for (int i = 0; !readersDone; ++i) {
      // The scale factor alternates between 2 and 1, and the filter mode cycles from 0 to 5.
      SondrelSettings_SetValueFloat(settings, "DeviceDownsampleScaleFactor", i % 2 ? 2.0f : 1.0f);
      SondrelSettings_SetValueInt(settings, "DeviceGazePointFilterMode", i % 6);
      if (SondrelDevice_ImportSettings(device, settings) != 0) ++failures;
      if (SondrelDevice_ExportSettings(device, settings) != 0) ++failures;
      float factor = 0;
      if (SondrelSettings_GetValueFloat(settings, "DeviceDownsampleScaleFactor", &factor) != 0) {
        ++failures;
      }
      SondrelDevice_SetIndicator(device, i % 2, i % 6);
    }
  };
  // Only the creation of the calibration is checked; the other calls simply run concurrently with
  // the readers.
  auto calibrationCaller = [&] {
    int calibration = 0;
    if (SondrelCalibration_Create(0, &calibration) != 0) ++failures;
    for (int i = 0; !readersDone; ++i) {
      SondrelCalibration_Initialize(device, calibration, i % 3);
      SondrelCalibration_Calibrate(calibration, 0, 50, i % 2 == 0);
      int status = 0;
      SondrelCalibration_GetStatus(calibration, 0, &status);
      SondrelCalibration_Cancel(calibration);
      int settings = newSettings();
      SondrelAPI_ExportSettings(settings);
      float left = 0, right = 0;
      SondrelDevice_CalibrateEyeRadius(device, 65.0f, &left, &right);
    }
  };

  std::vector<std::thread> threads;
  for (int i = 0; i < kReaders; ++i) threads.emplace_back(reader);
  std::thread changer(settingsChanger);
  std::thread calibrator(calibrationCaller);
  // The readers are joined before the flag is set, so the changer and the calibrator run for the
  // whole of the readers' work.
  for (auto& thread : threads) thread.join();
  readersDone = true;
  changer.join();
  calibrator.join();
  // All three kinds of thread add to the one atomic counter.
  EXPECT_EQ(failures.load(), 0);
}

TEST_F(SondrelThreads, StoppingWhileOthersReadAndStartEndsCleanly) {
  int device = devices().at(0);
  std::atomic<bool> done{false};
  // The 50 ms timeout lets the reader see done soon after it is set. The results are ignored
  // because the device keeps starting and stopping.
  std::thread reader([&] {
    SondrelFrameData frame{};
    while (!done) SondrelDevice_GetFrame(device, 50, &frame);
  });
  for (int i = 0; i < 5; ++i) {
    // Each round, two threads start the same device at once, and then the device is stopped.
    std::thread starter([device] { SondrelDevice_Start(device); });
    SondrelDevice_Start(device);
    starter.join();
    SondrelDevice_Stop(device);
  }
  done = true;
  reader.join();
  int status = -1;
  // After the last Stop, the status must be STOPPED even though the reader was still polling.
  EXPECT_EQ(SondrelDevice_GetStatus(device, &status), 0);
  EXPECT_EQ(status, Sondrel_DEVICE_STOPPED);
}

}  // namespace
