// Devices of the device library: enumeration as the test control sets it up, start (slow,
// failing, stopped while starting), frames at a steady rate with rising numbers and time stamps,
// two devices side by side, settings that shape the frames, registers and indicators, and the
// codes for bad arguments.
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "SimulatedLibrary.h"
#include "ThreadSleep.h"
#include "platform/Clock.h"

namespace {

// A user who looks at the screen's centre and keeps still, drawn without sensor noise.
constexpr const char* kStillUser =
    "screen 1280 1024 285 215\n"
    "noise 0\n"
    "jitter 0\n"
    "pupil 2.5 0\n"
    "fixate 50% 50% 600000\n";

// A fixture over SimulatedLibrary. Each test shapes the simulated library through simulate(),
// settings containers from newSettings() and the ids devices() returns. The helpers below let a
// test make the user hold still, read one frame, or import a single float setting into a device.
class SondrelDevices : public SimulatedLibrary {
 protected:
  // The temporary ofstream writes and closes the scenario file before EYESIM_SCENARIO names it;
  // the overwrite flag 1 replaces any scenario set before. With NOISE 0 as well, the eyes stay at
  // the same place from frame to frame, so the scale and flip tests can compare pupil coordinates
  // to within 1e-3.
  void useStillUser() {
    std::ofstream(path("still.txt")) << kStillUser;
    ::setenv("EYESIM_SCENARIO", path("still.txt").c_str(), 1);
    simulate("NOISE", "0");
  }

  // Waits up to 2000 ms for the next frame. A failure is recorded with EXPECT, not ASSERT, because
  // an ASSERT cannot appear in a function that returns a value. The caller then gets a
  // zero-initialised frame and the test goes on.
  static SondrelFrameData frameOf(int device) {
    SondrelFrameData frame{};
    EXPECT_EQ(SondrelDevice_GetFrame(device, 2000, &frame), 0);
    return frame;
  }

  // Puts only this one float into a fresh container and imports it into the device. A failed
  // ASSERT here returns from the helper only, and the calling test keeps running.
  static void setFloat(int device, const char* name, float value) {
    int settings = newSettings();
    ASSERT_EQ(SondrelSettings_SetValueFloat(settings, name, value), 0);
    ASSERT_EQ(SondrelDevice_ImportSettings(device, settings), 0);
  }
};

// DEVICES sets the number of cameras, and SystemPseudoDeviceCount sets the number of playback
// devices added after them. For example, {"1", 1, 2} gives a camera at index 0 and a playback
// device at index 1. {"0", 1, 1} gives a single device, which is a playback device.
TEST_F(SondrelDevices, EnumerationFollowsTheTestControlWithPlaybackDevicesAfterTheCameras) {
  struct Case {
    const char* devices;
    int playbackDevices;
    int expectedCount;
  };
  const Case cases[] = {{"1", 0, 1}, {"2", 0, 2}, {"0", 0, 0}, {"1", 1, 2}, {"0", 1, 1}};
  for (const Case& c : cases) {
    simulate("DEVICES", c.devices);
    int settings = newSettings();
    ASSERT_EQ(SondrelSettings_SetValueInt(settings, "SystemPseudoDeviceCount", c.playbackDevices),
              0);
    ASSERT_EQ(SondrelAPI_ImportSettings(settings), 0);
    std::vector<int> ids = devices();
    ASSERT_EQ(static_cast<int>(ids.size()), c.expectedCount)
        << c.devices << " devices, " << c.playbackDevices << " playback";
    for (std::size_t i = 0; i < ids.size(); ++i) {
      SondrelDeviceInfo info{};
      ASSERT_EQ(SondrelDevice_GetInfo(ids[i], &info), 0);
      // An index is a playback device once it reaches the camera count. With "2" cameras and no
      // playback, indexes 0 and 1 both stay below 2, so both are cameras.
      bool playback = static_cast<int>(i) >= std::atoi(c.devices);
      EXPECT_EQ(std::string(info.modelName), playback ? "Sondrel2 Playback" : "Orrin Sim");
      // strtoll returns 0 for text with no leading digits, so a serial number that does not start
      // with digits fails this check.
      EXPECT_GT(std::strtoll(info.serialNumber, nullptr, 10), 0) << "serial numbers are digits";
    }
  }
  // With 3 devices and room for only 2 ids, Enumerate refuses the call and writes the needed
  // count, 3, back into count.
  simulate("DEVICES", "3");
  int ids[2];
  int count = 2;
  EXPECT_EQ(SondrelDevice_Enumerate(&count, ids), Sondrel_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(count, 3);
}

TEST_F(SondrelDevices, AStartedDeviceDeliversRisingFramesAtASteadyRateUntilStopped) {
  int device = devices().at(0);
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  int status = -1;
  EXPECT_EQ(SondrelDevice_GetStatus(device, &status), 0);
  EXPECT_EQ(status, Sondrel_DEVICE_RUNNING);

  // The first frame is the baseline for both the rising checks and the rate measured after the
  // loop.
  SondrelFrameData first = frameOf(device);
  SondrelFrameData last = first;
  constexpr int kFrames = 30;
  for (int i = 0; i < kFrames; ++i) {
    SondrelFrameData frame = frameOf(device);
    ASSERT_GT(frame.frameNumber, last.frameNumber);
    ASSERT_GT(frame.timestampMs, last.timestampMs);
    ASSERT_NE(frame.pixels, nullptr);
    ASSERT_EQ(frame.widthPix, 1280);
    ASSERT_EQ(frame.heightPix, 1024);
    last = frame;
  }
  // 60 frames a second; loose bounds for a busy machine.
  double intervalMs =
      (last.timestampMs - first.timestampMs) / (last.frameNumber - first.frameNumber);
  // The interval is the time span divided by the frame-number span, so frames skipped between
  // reads do not skew it. At 60 frames a second the interval is about 16.7 ms, well inside (12,
  // 40).
  EXPECT_GT(intervalMs, 12.0);
  EXPECT_LT(intervalMs, 40.0);
  // The frame time stamps share the clock of platform::nowMs, to within a second.
  EXPECT_NEAR(last.timestampMs, platform::nowMs(), 1000.0) << "the suite's clock";

  // After a stop, both a frame read and a second stop report DEVICE_NOT_STARTED.
  EXPECT_EQ(SondrelDevice_Stop(device), 0);
  SondrelFrameData frame{};
  EXPECT_EQ(SondrelDevice_GetFrame(device, 100, &frame), Sondrel_ERROR_DEVICE_NOT_STARTED);
  EXPECT_EQ(SondrelDevice_Stop(device), Sondrel_ERROR_DEVICE_NOT_STARTED);

  ASSERT_EQ(SondrelDevice_Start(device), 0);
  // After a restart, frame numbers carry on past the last frame read; they do not start over.
  EXPECT_GT(frameOf(device).frameNumber, last.frameNumber) << "numbers keep rising after a restart";
}

TEST_F(SondrelDevices, AReaderWaitingForAFrameReturnsWhenTheDeviceStops) {
  // At 2 frames a second a new frame comes only every 500 ms. This leaves the reader below plenty
  // of time to block before the stop.
  simulate("FPS", "2");
  int device = devices().at(0);
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  SondrelFrameData frame{};
  ASSERT_EQ(SondrelDevice_GetFrame(device, 2000, &frame), 0);
  // A busy machine may have let a frame or two more come meanwhile: a poll takes those, and
  // then finds no new frame without waiting for one.
  int poll = 0;
  // Zero-timeout polls take up to 10 frames that are already waiting. The loop stops at the first
  // non-zero result, which is left in poll.
  for (int taken = 0; taken < 10 && (poll = SondrelDevice_GetFrame(device, 0, &frame)) == 0;) {
    ++taken;
  }
  EXPECT_EQ(poll, Sondrel_ERROR_TIMEOUT_ELAPSED) << "a poll once every frame is taken";
  std::promise<pid_t> readerId;
  std::future<pid_t> readerIdKnown = readerId.get_future();
  // The reader publishes its thread id, then takes frames with 10 s waits until a call fails. Only
  // the stop should end the loop, returning DEVICE_NOT_STARTED.
  auto reader = std::async(std::launch::async, [device, &readerId] {
    readerId.set_value(gettid());
    SondrelFrameData waited{};
    int result = 0;
    while ((result = SondrelDevice_GetFrame(device, 10000, &waited)) == 0) {
    }
    return result;
  });
  // The stop is issued only once the reader's thread is seen waiting on a futex. The test
  // therefore checks that a blocked frame call is woken, not a call made after the stop.
  EXPECT_TRUE(platform::testing::waitUntilInFutexWait(getpid(), readerIdKnown.get(),
                                                      std::chrono::seconds(20)))
      << "waited 20 s for the reader to wait for a frame";
  ASSERT_EQ(SondrelDevice_Stop(device), 0);
  // Five seconds is half the reader's 10 s timeout, so a reader that finishes within it was ended
  // by the stop, not by its own timeout.
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(reader.get(), Sondrel_ERROR_DEVICE_NOT_STARTED);
}

// A device thread that does not come back from its frame call until the device is stopped, as the
// front end's tests need it: the hold outlasts the frames that come meanwhile and ends with the
// stop, other threads read frames meanwhile, and a hold that runs out gives the frame.
TEST_F(SondrelDevices, AHeldFrameCallReturnsOnlyWhenTheDeviceStopsOrTheHoldEnds) {
  // A hold of 600000 ms is ten minutes, so within this test only the stop can end the held call.
  // FRAME_HOLD_THREAD selects the thread by name, and the reader gives itself that name below.
  simulate("FRAME_HOLD_MS", "600000");
  simulate("FRAME_HOLD_THREAD", "held reader");
  int device = devices().at(0);
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  SondrelFrameData frame{};
  std::promise<pid_t> readerId;
  std::future<pid_t> readerIdKnown = readerId.get_future();
  std::atomic<bool> returned{false};
  auto reader = std::async(std::launch::async, [device, &readerId, &returned] {
    // The name must be set before the frame call so that the hold applies to this thread.
    pthread_setname_np(pthread_self(), "held reader");
    readerId.set_value(gettid());
    SondrelFrameData held{};
    const int result = SondrelDevice_GetFrame(device, 100, &held);
    returned = true;
    return result;
  });
  const pid_t readerThread = readerIdKnown.get();
  ASSERT_TRUE(
      platform::testing::waitUntilInFutexWait(getpid(), readerThread, std::chrono::seconds(20)))
      << "waited 20 s for the reader to be held in its frame call";
  // The main thread has a different name, so it gets frames while the reader is held.
  EXPECT_EQ(SondrelDevice_GetFrame(device, 2000, &frame), 0) << "a thread of another name";
  // Frames come every 17 ms and the call's own timeout is 100 ms: a reader that was not held
  // would be back long before this watch ends.
  const auto watchEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
  // Checks the flag every 10 ms for up to 500 ms.
  while (!returned && std::chrono::steady_clock::now() < watchEnd) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(returned) << "the frame call came back within 500 ms while the device ran";
  ASSERT_EQ(SondrelDevice_Stop(device), 0);
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(20)), std::future_status::ready)
      << "waited 20 s for the held frame call to end once the device stopped";
  EXPECT_EQ(reader.get(), Sondrel_ERROR_DEVICE_NOT_STARTED);

  // A hold of 50 ms is far below the 2000 ms timeout, so once it runs out the call must return a
  // frame.
  ASSERT_EQ(SondrelSim_Configure("FRAME_HOLD_MS", "50"), 0);
  ASSERT_EQ(SondrelSim_Configure("FRAME_HOLD_THREAD", ""), 0);
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  EXPECT_EQ(SondrelDevice_GetFrame(device, 2000, &frame), 0) << "a hold that ran out";
}

TEST_F(SondrelDevices, TwoDevicesRunSideBySideWithTheirOwnModelsAndFrames) {
  simulate("DEVICES", "2");
  // Model names are separated by ';' and given to the devices in order. The first name contains a
  // comma, which stays part of the name.
  simulate("MODEL", "Orrin, rev 2;Tessik Sim");
  std::vector<int> ids = devices();
  ASSERT_EQ(ids.size(), 2u);
  SondrelDeviceInfo info[2] = {};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(SondrelDevice_GetInfo(ids[i], &info[i]), 0);
    ASSERT_EQ(SondrelDevice_Start(ids[i]), 0);
  }
  EXPECT_STREQ(info[0].modelName, "Orrin, rev 2");
  EXPECT_STREQ(info[1].modelName, "Tessik Sim");
  EXPECT_STRNE(info[0].serialNumber, info[1].serialNumber);
  // Indexed as [device][round]; each round reads both devices in turn.
  SondrelFrameData frames[2][2];
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 2; ++i) frames[i][round] = frameOf(ids[i]);
  }
  for (int i = 0; i < 2; ++i) {
    EXPECT_GT(frames[i][1].frameNumber, frames[i][0].frameNumber) << "device " << i;
    // The found flags are added, so 2 means both eyes were found on each device's first frame.
    EXPECT_EQ(frames[i][0].leftEye.found + frames[i][0].rightEye.found, 2) << "device " << i;
  }
  // Stopping one leaves the other running.
  ASSERT_EQ(SondrelDevice_Stop(ids[0]), 0);
  // frameOf's EXPECT fails if the device still running gives no frame within 2000 ms.
  frameOf(ids[1]);
  // Stop_All also stops ids[1], the one still running, so it reports STOPPED.
  EXPECT_EQ(SondrelDevice_Stop_All(), 0);
  int status = -1;
  EXPECT_EQ(SondrelDevice_GetStatus(ids[1], &status), 0);
  EXPECT_EQ(status, Sondrel_DEVICE_STOPPED);
}

TEST_F(SondrelDevices, ASlowStartBlocksForItsTimeAndAStopMeanwhileEndsIt) {
  // Start blocks its caller for the 400 ms delay; the check of 390 ms leaves 10 ms for clock
  // granularity.
  simulate("START_DELAY_MS", "400");
  int device = devices().at(0);
  double beforeMs = platform::nowMs();
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  EXPECT_GE(platform::nowMs() - beforeMs, 390.0);
  ASSERT_EQ(SondrelDevice_Stop(device), 0);

  // A 60 s delay keeps the start pending for this whole test. The loop polls the status for at
  // most 200 × 5 ms = 1 s until it reads STARTING.
  simulate("START_DELAY_MS", "60000");
  device = devices().at(0);
  auto start = std::async(std::launch::async, [device] { return SondrelDevice_Start(device); });
  int status = -1;
  for (int i = 0; i < 200 && status != Sondrel_DEVICE_STARTING; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SondrelDevice_GetStatus(device, &status);
  }
  EXPECT_EQ(status, Sondrel_DEVICE_STARTING);
  // Stopping a device while it starts returns 0. The pending Start must then return
  // DEVICE_NOT_STARTED within 5 s, long before its 60 s delay.
  EXPECT_EQ(SondrelDevice_Stop(device), 0);
  ASSERT_EQ(start.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  EXPECT_EQ(start.get(), Sondrel_ERROR_DEVICE_NOT_STARTED);
  EXPECT_EQ(SondrelDevice_GetStatus(device, &status), 0);
  EXPECT_EQ(status, Sondrel_DEVICE_STOPPED);
}

TEST_F(SondrelDevices, AStartWhoseThreadIsCancelledLeavesTheDeviceStoppedAndStartable) {
  // The front end gives up on a start that takes too long and terminates the starting thread.
  // GCC tells an AddressSanitizer build by __SANITIZE_ADDRESS__, clang 14 only by __has_feature.
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer cannot follow the unwinding of a cancelled thread";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer cannot follow the unwinding of a cancelled thread";
#endif
#endif
  // The 60 s delay keeps the starter thread blocked inside Start until it is cancelled.
  simulate("START_DELAY_MS", "60000");
  int device = devices().at(0);
  // The thread function is a capture-less lambda so that it converts to a function pointer. It can
  // only reach the id through a static. The static keeps its value across repeated runs of the
  // test, so it is cleared first.
  static std::atomic<pid_t> starterId{0};
  starterId = 0;
  pthread_t starter;
  // A raw pthread is used so that pthread_cancel can be applied to it. Passing device by address
  // is sound because the thread is joined before this scope ends.
  ASSERT_EQ(pthread_create(
                &starter, nullptr,
                [](void* id) -> void* {
                  starterId = gettid();
                  SondrelDevice_Start(*static_cast<int*>(id));
                  return nullptr;
                },
                &device),
            0);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (starterId == 0 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
  EXPECT_TRUE(
      platform::testing::waitUntilInFutexWait(getpid(), starterId, std::chrono::seconds(20)))
      << "waited 20 s for the start to wait out its delay";
  // PTHREAD_CANCELED from the join shows that the thread was cancelled inside Start and did not
  // return from it. The device must still be left STOPPED, and once the delay is set to 0 it
  // starts normally.
  ASSERT_EQ(pthread_cancel(starter), 0);
  void* result = nullptr;
  ASSERT_EQ(pthread_join(starter, &result), 0);
  EXPECT_EQ(result, PTHREAD_CANCELED);
  int status = -1;
  EXPECT_EQ(SondrelDevice_GetStatus(device, &status), 0);
  EXPECT_EQ(status, Sondrel_DEVICE_STOPPED);
  ASSERT_EQ(SondrelSim_Configure("START_DELAY_MS", "0"), 0);
  EXPECT_EQ(SondrelDevice_Start(device), 0);
}

TEST_F(SondrelDevices, AFailingStartReportsItsCodeAndLeavesTheDeviceStopped) {
  // The test expects the configured start result to be reported as INTERNAL_ERROR. It also expects
  // no frames and a STOPPED status afterwards.
  simulate("START_RESULT", "10");
  int device = devices().at(0);
  EXPECT_EQ(SondrelDevice_Start(device), Sondrel_ERROR_INTERNAL_ERROR);
  int status = -1;
  EXPECT_EQ(SondrelDevice_GetStatus(device, &status), 0);
  EXPECT_EQ(status, Sondrel_DEVICE_STOPPED);
  SondrelFrameData frame{};
  EXPECT_EQ(SondrelDevice_GetFrame(device, 10, &frame), Sondrel_ERROR_DEVICE_NOT_STARTED);
}

TEST_F(SondrelDevices, BadIdsAndPointersGiveTheirDocumentedCodes) {
  int device = devices().at(0);
  // The test treats an id 100 above a real device as unknown.
  int unknown = device + 100;
  int value = 0;
  float radius = 0;
  SondrelFrameData frame{};
  SondrelDeviceInfo info{};
  struct Case {
    const char* what;
    int result;
    int expected;
  };
  // Every call in this array runs while the array is built, in order, before any result is
  // checked. None of them starts the device, which the not-started cases rely on.
  const Case cases[] = {
      {"info of an unknown device", SondrelDevice_GetInfo(unknown, &info),
       Sondrel_ERROR_INVALID_DEVICE_ID},
      {"start of an unknown device", SondrelDevice_Start(unknown), Sondrel_ERROR_INVALID_DEVICE_ID},
      {"a settings id is no device", SondrelDevice_Start(0x01000001),
       Sondrel_ERROR_INVALID_DEVICE_ID},
      {"frame of an unknown device", SondrelDevice_GetFrame(unknown, 0, &frame),
       Sondrel_ERROR_INVALID_DEVICE_ID},
      {"frame into null", SondrelDevice_GetFrame(device, 0, nullptr),
       Sondrel_ERROR_INVALID_POINTER},
      {"frame of a device not started", SondrelDevice_GetFrame(device, 0, &frame),
       Sondrel_ERROR_DEVICE_NOT_STARTED},
      {"info into null", SondrelDevice_GetInfo(device, nullptr), Sondrel_ERROR_INVALID_POINTER},
      {"count null", SondrelDevice_Enumerate(nullptr, &value), Sondrel_ERROR_INVALID_POINTER},
      {"indicator 2", SondrelDevice_SetIndicator(device, 2, 4), Sondrel_ERROR_INVALID_ARGUMENT},
      {"indicator mode 9", SondrelDevice_SetIndicator(device, 0, 9),
       Sondrel_ERROR_INVALID_ARGUMENT},
      {"import of an unknown container", SondrelDevice_ImportSettings(device, 12345),
       Sondrel_ERROR_INVALID_SETTINGS_ID},
      {"setting name null", SondrelDevice_IsSettingSupported(device, nullptr),
       Sondrel_ERROR_INVALID_POINTER},
      {"eye radius of a device not started",
       SondrelDevice_CalibrateEyeRadius(device, 65.0f, &radius, &radius),
       Sondrel_ERROR_DEVICE_NOT_STARTED},
      {"apply an unknown calibration", SondrelDevice_ApplyCalibration(device, 0x02000099),
       Sondrel_ERROR_INVALID_CALIBRATION_ID},
      {"group of an unknown id", SondrelDeviceGroup_AddDevice(77, device),
       Sondrel_ERROR_INVALID_DEVICE_GROUP_ID},
      {"gaze filter of an unknown device", SondrelSim_GazeFilter(unknown, &value, &value),
       Sondrel_ERROR_INVALID_DEVICE_ID},
      {"gaze filter into null", SondrelSim_GazeFilter(device, &value, nullptr),
       Sondrel_ERROR_INVALID_POINTER},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

  // Only a started device gets this far in checking the arguments: a timeout of -1 gives
  // INVALID_DURATION, and a zero first argument to CalibrateEyeRadius gives INVALID_ARGUMENT.
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  EXPECT_EQ(SondrelDevice_GetFrame(device, -1, &frame), Sondrel_ERROR_INVALID_DURATION);
  EXPECT_EQ(SondrelDevice_CalibrateEyeRadius(device, 0.0f, &radius, &radius),
            Sondrel_ERROR_INVALID_ARGUMENT);
}

// Indicators 0 and 1 each keep the mode set for them; the test shows that setting one does not
// overwrite the other.
TEST_F(SondrelDevices, IndicatorsKeepTheModesSet) {
  int device = devices().at(0);
  ASSERT_EQ(SondrelDevice_SetIndicator(device, 0, 2), 0);
  ASSERT_EQ(SondrelDevice_SetIndicator(device, 1, 3), 0);
  int left = -1, right = -1;
  EXPECT_EQ(SondrelDevice_GetIndicator(device, 0, &left), 0);
  EXPECT_EQ(SondrelDevice_GetIndicator(device, 1, &right), 0);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 3);
}

TEST_F(SondrelDevices, ImportedSettingsAreClampedAndAValueThatCannotBeConvertedChangesNothing) {
  int device = devices().at(0);
  // The gaze filter the device filters with, as the test entry tells it.
  const auto filterInForce = [device] {
    std::pair<int, int> filter{-1, -1};
    EXPECT_EQ(SondrelSim_GazeFilter(device, &filter.first, &filter.second), 0);
    return filter;
  };
  EXPECT_EQ(filterInForce(), std::make_pair(3, 69)) << "the device's own default";
  int settings = newSettings();
  // A single container mixes device settings, a setting this model lacks, a library-wide setting
  // and an unknown name. The import still returns 0. Exposure 80 is exported as 50, and filter
  // value 20000 takes effect as 10000.
  ASSERT_EQ(SondrelSettings_SetValueInt(settings, "DeviceExposure", 80), 0);
  ASSERT_EQ(SondrelSettings_SetValueInt(settings, "DeviceGazePointFilterMode", 5), 0);
  ASSERT_EQ(SondrelSettings_SetValueInt(settings, "DeviceGazePointFilterValue", 20000), 0);
  ASSERT_EQ(SondrelSettings_SetValueInt(settings, "DeviceBinning", 2), 0);  // not on this model
  ASSERT_EQ(SondrelSettings_SetValueInt(settings, "SystemPseudoDeviceCount", 2), 0);  // library's
  ASSERT_EQ(SondrelSettings_SetValueInt(settings, "SomethingElse", 1), 0);
  ASSERT_EQ(SondrelDevice_ImportSettings(device, settings), 0);

  int exported = newSettings();
  ASSERT_EQ(SondrelDevice_ExportSettings(device, exported), 0);
  double exposure = 0;
  int filter = 0;
  EXPECT_EQ(SondrelSettings_GetValueDouble(exported, "DeviceExposure", &exposure), 0);
  EXPECT_EQ(exposure, 50.0) << "clamped to the device's range";
  EXPECT_EQ(SondrelSettings_GetValueInt(exported, "DeviceGazePointFilterMode", &filter), 0);
  EXPECT_EQ(filter, 5);
  EXPECT_EQ(filterInForce(), std::make_pair(5, 10000)) << "the value clamped to its range";
  int binning = 0;
  EXPECT_EQ(SondrelSettings_GetValueInt(exported, "DeviceBinning", &binning),
            Sondrel_ERROR_NOT_FOUND);
  // SystemPseudoDeviceCount 2 was inside the device import, yet the device count stays 1, so only
  // the library's own import applies it.
  EXPECT_EQ(devices().size(), 1u) << "a device import leaves the library's settings alone";

  // A valid mode together with an exposure that cannot be converted makes the whole import fail.
  // The mode stays 5, both in the export and in the filter in force.
  int bad = newSettings();
  ASSERT_EQ(SondrelSettings_SetValueInt(bad, "DeviceGazePointFilterMode", 1), 0);
  ASSERT_EQ(SondrelSettings_SetValueString(bad, "DeviceExposure", "bright"), 0);
  EXPECT_EQ(SondrelDevice_ImportSettings(device, bad), Sondrel_ERROR_INVALID_ARGUMENT);
  ASSERT_EQ(SondrelDevice_ExportSettings(device, exported), 0);
  EXPECT_EQ(SondrelSettings_GetValueInt(exported, "DeviceGazePointFilterMode", &filter), 0);
  EXPECT_EQ(filter, 5) << "nothing of a refused import is applied";
  EXPECT_EQ(filterInForce(), std::make_pair(5, 10000)) << "a refused import filters as before";

  struct Support {
    const char* name;
    int expected;
  };
  // Device settings this model has give 0, and device settings it lacks give NOT_SUPPORTED.
  // Library-level names and unknown names give NOT_FOUND.
  const Support support[] = {{"DeviceExposure", 0},
                             {"DeviceBinning", Sondrel_ERROR_NOT_SUPPORTED},
                             {"DevicePseudoFilePath", Sondrel_ERROR_NOT_SUPPORTED},
                             {"SystemLogFilePath", Sondrel_ERROR_NOT_FOUND},
                             {"NoSuchSetting", Sondrel_ERROR_NOT_FOUND}};
  for (const Support& s : support) {
    EXPECT_EQ(SondrelDevice_IsSettingSupported(device, s.name), s.expected) << s.name;
  }
}

TEST_F(SondrelDevices, TheScaleFactorSetsTheImageSizeAndTheEyeCoordinatesFollowIt) {
  // The first frame at factor 1 is the reference for every scaled case.
  useStillUser();
  int device = devices().at(0);
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  SondrelFrameData full = frameOf(device);
  ASSERT_TRUE(full.leftEye.found);
  ASSERT_EQ(full.scaleFactor, 1.0f);

  struct Case {
    float factor;
    int width;
    int height;
  };
  // Factor 2 halves 1280 × 1024 to 640 × 512, and 1280/300 gives 300 × 240. Factor 0 gives no
  // image: a size of 0, null pixels, and eye coordinates left in sensor pixels.
  const Case cases[] = {{2.0f, 640, 512}, {1280.0f / 300.0f, 300, 240}, {0.0f, 0, 0}};
  for (const Case& c : cases) {
    setFloat(device, "DeviceDownsampleScaleFactor", c.factor);
    // One frame is discarded so that the next one is produced under the new factor.
    frameOf(device);  // a frame produced before the change may still be waiting
    SondrelFrameData frame = frameOf(device);
    EXPECT_EQ(frame.widthPix, c.width) << c.factor;
    EXPECT_EQ(frame.heightPix, c.height) << c.factor;
    EXPECT_EQ(frame.scaleFactor, c.factor);
    EXPECT_EQ(frame.pixels == nullptr, c.factor == 0.0f) << c.factor;
    // Image pixel centres: x_image = (x_sensor + 0.5) / factor - 0.5; sensor pixels without an
    // image.
    double scale = c.factor > 0 ? c.factor : 1.0;
    // For example, a sensor x of 639.5 at factor 2 gives (639.5 + 0.5)/2 − 0.5 = 319.5. The pupil
    // diameter is divided by the factor, and by 1 when the factor is 0.
    double expectedX =
        c.factor > 0 ? (full.leftEye.pupilXPix + 0.5) / scale - 0.5 : full.leftEye.pupilXPix;
    EXPECT_NEAR(frame.leftEye.pupilXPix, expectedX, 1e-3) << c.factor;
    EXPECT_NEAR(frame.leftEye.pupilDiameterPix, full.leftEye.pupilDiameterPix / scale, 1e-3);
  }
}

TEST_F(SondrelDevices, FlippingMirrorsTheImageAndTheEyes) {
  useStillUser();
  int device = devices().at(0);
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  SondrelFrameData plain{};
  // Row 500 is copied as 1280 bytes starting at offset 500 × 1280, which takes one byte per pixel
  // and a row stride of the full width.
  for (int i = 0; i < 5; ++i) plain = frameOf(device);  // the tracking window has settled
  std::vector<std::uint8_t> plainRow(plain.pixels + 500 * 1280, plain.pixels + 501 * 1280);
  int settings = newSettings();
  ASSERT_EQ(SondrelSettings_SetValueBool(settings, "DeviceFlipX", true), 0);
  ASSERT_EQ(SondrelDevice_ImportSettings(device, settings), 0);
  frameOf(device);
  SondrelFrameData flipped = frameOf(device);
  // Mirroring maps pixel x to 1279 − x and leaves y unchanged. The glints stay ordered by x, so
  // glint 1 is still the left one after the flip.
  EXPECT_NEAR(flipped.leftEye.pupilXPix, 1279 - plain.leftEye.pupilXPix, 1e-3);
  EXPECT_NEAR(flipped.leftEye.pupilYPix, plain.leftEye.pupilYPix, 1e-3);
  EXPECT_LT(flipped.leftEye.glint1XPix, flipped.leftEye.glint2XPix) << "glint 1 stays the left one";
  // The window's left edge becomes 1280 minus its old right edge. For example, x 320 with width
  // 640 maps to 1280 − 960 = 320.
  EXPECT_EQ(flipped.roiXPix, 1280 - (plain.roiXPix + plain.roiWidthPix));
  std::vector<std::uint8_t> flippedRow(flipped.pixels + 500 * 1280, flipped.pixels + 501 * 1280);
  // Reversing the flipped row must give back the plain row byte for byte.
  std::reverse(flippedRow.begin(), flippedRow.end());
  EXPECT_EQ(flippedRow, plainRow);
}

TEST_F(SondrelDevices, TheTrackingWindowClosesOnTheEyesAndOpensWhenTheyAreLost) {
  useStillUser();
  int device = devices().at(0);
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  SondrelFrameData frame{};
  for (int i = 0; i < 5; ++i) frame = frameOf(device);
  // 50 % x 20 % of the sensor around the eyes, with the tracking bandwidth.
  EXPECT_EQ(frame.roiWidthPix, 640);
  EXPECT_EQ(frame.roiHeightPix, 204);
  // The window reaches left of the right eye's pupil and right of the left eye's pupil, so both
  // pupils lie inside it in x.
  EXPECT_LT(frame.roiXPix, frame.rightEye.pupilXPix);
  EXPECT_GT(frame.roiXPix + frame.roiWidthPix, frame.leftEye.pupilXPix);

  // Image source 1 is the test pattern: no eyes, and the window goes back to the whole sensor.
  int settings = newSettings();
  // The register-write entry is taken from the library's exported settings, looked up by name as
  // an entry address.
  ASSERT_EQ(SondrelAPI_ExportSettings(settings), 0);
  SondrelDevice_SetDeviceRegister_t writeRegister = nullptr;
  ASSERT_EQ(SondrelSettings_GetValue(settings, "SondrelDevice_SetDeviceRegister",
                                     Sondrel_TYPE_ENTRY_ADDRESS, 0, &writeRegister),
            0);
  ASSERT_EQ(writeRegister(device, Sondrel_BUS_AXI, kSondrelRegisterImageSource,
                          kSondrelImageSourceTestPattern),
            0);
  // Eight frames give the window time to reopen to the whole sensor after the eyes are lost.
  for (int i = 0; i < 8; ++i) frame = frameOf(device);
  EXPECT_FALSE(frame.leftEye.found);
  EXPECT_FALSE(frame.rightEye.found);
  EXPECT_EQ(frame.roiWidthPix, 1280);
  EXPECT_EQ(frame.roiHeightPix, 1024);
  EXPECT_EQ(frame.pixels[0], 255) << "the pattern's grid";
}

TEST_F(SondrelDevices, RegistersFromTheTestControlAreReadBackAndTheCameraMemoryIsReadOnly) {
  // REGISTERS takes comma-separated address=value pairs. Values with a decimal point are read back
  // as float bits, as the bit_cast checks below show.
  simulate("REGISTERS", "0xB9000004=0x01020304,0xFCF80018=1.5,0xFCF8001C=70.9");
  int device = devices().at(0);
  int settings = newSettings();
  ASSERT_EQ(SondrelAPI_ExportSettings(settings), 0);
  SondrelDevice_GetDeviceRegister_t read = nullptr;
  SondrelDevice_SetDeviceRegister_t write = nullptr;
  // Here the entries are read as UInt64 and reinterpreted as function pointers, whereas the window
  // test reads one by type; both ways are used.
  ASSERT_EQ(SondrelSettings_GetValueUInt64(settings, "SondrelDevice_GetDeviceRegister",
                                           reinterpret_cast<std::uint64_t*>(&read)),
            0);
  ASSERT_EQ(SondrelSettings_GetValueUInt64(settings, "SondrelDevice_SetDeviceRegister",
                                           reinterpret_cast<std::uint64_t*>(&write)),
            0);
  std::uint32_t value = 0;
  EXPECT_EQ(read(device, Sondrel_BUS_AXI, kSondrelRegisterFirmwareVersion, &value), 0);
  EXPECT_EQ(value, 0x01020304u);
  EXPECT_EQ(read(device, Sondrel_BUS_AXI, kSondrelRegisterLensFocalLength, &value), 0);
  EXPECT_EQ(std::bit_cast<float>(value), 1.5f);
  EXPECT_EQ(read(device, Sondrel_BUS_AXI, kSondrelRegisterUserDistance, &value), 0);
  EXPECT_EQ(std::bit_cast<float>(value), 70.9f);

  // The focal-length register refuses writes, while the image-source register stores a written
  // value and gives it back when read.
  EXPECT_EQ(write(device, Sondrel_BUS_AXI, kSondrelRegisterLensFocalLength, 0),
            Sondrel_ERROR_NOT_SUPPORTED);
  EXPECT_EQ(write(device, Sondrel_BUS_AXI, kSondrelRegisterImageSource, 0x1230), 0);
  EXPECT_EQ(read(device, Sondrel_BUS_AXI, kSondrelRegisterImageSource, &value), 0);
  EXPECT_EQ(value, 0x1230u);
  // An unknown address gives NOT_FOUND, bus 5 gives INVALID_ARGUMENT, an unknown device gives
  // INVALID_DEVICE_ID and a null output gives INVALID_POINTER.
  EXPECT_EQ(read(device, Sondrel_BUS_AXI, 0x12345678, &value), Sondrel_ERROR_NOT_FOUND);
  EXPECT_EQ(read(device, 5, kSondrelRegisterImageSource, &value), Sondrel_ERROR_INVALID_ARGUMENT);
  EXPECT_EQ(read(device + 50, Sondrel_BUS_AXI, kSondrelRegisterImageSource, &value),
            Sondrel_ERROR_INVALID_DEVICE_ID);
  EXPECT_EQ(read(device, Sondrel_BUS_AXI, kSondrelRegisterImageSource, nullptr),
            Sondrel_ERROR_INVALID_POINTER);
}

TEST_F(SondrelDevices, TheLibraryLogsStartsStopsAndGazeFilterChangesToTheFileItIsGiven) {
  // Reads the whole file into a string; a file that cannot be opened gives an empty string.
  const auto logText = [this](const char* file) {
    std::ifstream log(path(file));
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  };
  int device = devices().at(0);
  int settings = newSettings();
  ASSERT_EQ(SondrelSettings_SetValueString(settings, "SystemLogFilePath",
                                           path("Sondrel2Log.txt").c_str()),
            0);
  ASSERT_EQ(SondrelAPI_ImportSettings(settings), 0);
  ASSERT_EQ(SondrelDevice_Start(device), 0);
  ASSERT_EQ(SondrelDevice_Stop(device), 0);
  std::string text = logText("Sondrel2Log.txt");
  EXPECT_NE(text.find("device 1 started"), std::string::npos) << text;
  EXPECT_NE(text.find("device 1 stopped"), std::string::npos) << text;

  // A log path that cannot be written loses the lines, nothing else.
  ASSERT_EQ(SondrelSettings_SetValueString(settings, "SystemLogFilePath",
                                           path("no/such/folder/log.txt").c_str()),
            0);
  ASSERT_EQ(SondrelAPI_ImportSettings(settings), 0);
  EXPECT_EQ(SondrelDevice_Start(device), 0);

  // From the test control's file on, each change of the gaze filter, and only a change, is told.
  simulate("LOG_FILE", path("FromTheStart.txt"));
  device = devices().at(0);
  const struct {
    int mode;
    int value;
  } imports[] = {{3, 69}, {5, 65}, {5, 65}, {5, 40}};
  for (const auto& filter : imports) {
    int values = newSettings();
    ASSERT_EQ(SondrelSettings_SetValueInt(values, "DeviceGazePointFilterMode", filter.mode), 0);
    ASSERT_EQ(SondrelSettings_SetValueInt(values, "DeviceGazePointFilterValue", filter.value), 0);
    ASSERT_EQ(SondrelDevice_ImportSettings(device, values), 0);
  }
  std::vector<std::string> told;
  std::istringstream lines(logText("FromTheStart.txt"));
  for (std::string line; std::getline(lines, line);) {
    // Keeps the text after the "Sondrel2: " prefix, which is 10 characters long.
    told.push_back(line.substr(line.find("Sondrel2: ") + 10));
  }
  EXPECT_EQ(told, (std::vector<std::string>{"device 1 gaze filter: mode 5, value 65",
                                            "device 1 gaze filter: mode 5, value 40"}));
}

TEST_F(SondrelDevices, AGroupReadsAFrameOfEachOfItsDevices) {
  simulate("DEVICES", "2");
  std::vector<int> ids = devices();
  int group = 0;
  ASSERT_EQ(SondrelDeviceGroup_Create(&group), 0);
  for (int id : ids) {
    ASSERT_EQ(SondrelDeviceGroup_AddDevice(group, id), 0);
    ASSERT_EQ(SondrelDevice_Start(id), 0);
  }
  // count goes in as the buffer size and comes back as the number of members.
  int members[4];
  int count = 4;
  ASSERT_EQ(SondrelDeviceGroup_Enumerate(group, &count, members), 0);
  ASSERT_EQ(count, 2);
  SondrelFrameData frames[2] = {};
  count = 2;
  // A count of 2 gives room for one frame from each member.
  ASSERT_EQ(SondrelDeviceGroup_GetFrame(group, 2000, &count, frames), 0);
  EXPECT_EQ(count, 2);
  EXPECT_GT(frames[0].frameNumber, 0);
  EXPECT_GT(frames[1].frameNumber, 0);
  // A count of 1 is less than the 2 members, so the group read is refused.
  count = 1;
  EXPECT_EQ(SondrelDeviceGroup_GetFrame(group, 2000, &count, frames),
            Sondrel_ERROR_BUFFER_TOO_SMALL);
  EXPECT_EQ(SondrelDeviceGroup_RemoveDevice(group, ids[0]), 0);
  // A second removal of the same device finds it no longer in the group.
  EXPECT_EQ(SondrelDeviceGroup_RemoveDevice(group, ids[0]), Sondrel_ERROR_NOT_FOUND);
  count = 4;
  ASSERT_EQ(SondrelDeviceGroup_Enumerate(group, &count, members), 0);
  EXPECT_EQ(count, 1);
  // Only ids[1] is left in the group. Once it is stopped, the group read reports
  // DEVICE_NOT_STARTED, even though ids[0], now outside the group, is still running.
  ASSERT_EQ(SondrelDevice_Stop(ids[1]), 0);
  count = 2;
  EXPECT_EQ(SondrelDeviceGroup_GetFrame(group, 100, &count, frames),
            Sondrel_ERROR_DEVICE_NOT_STARTED);
}

}  // namespace
