// The shared block between real processes: what a second process sees, what the tracker's start
// and end do to clients, the tracker mark, guards held or abandoned by other processes, and the
// names of the kernel objects every client program finds.
#include <SondrelAPI/OptionRecords.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "IpcPrefixTest.h"
#include "PeerProcess.h"
#include "RecordHex.h"
#include "SharedBlock.h"
#include "platform/NamedEvent.h"
#include "platform/NamedMutex.h"
#include "platform/NamedSemaphore.h"
#include "platform/SharedSection.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kFlagMutex = "Morvane_SondrelAPI_g_OptChangedFlagMutex";
constexpr const char* kToolbarMutex = "Morvane_SondrelAPI_g_ToolbarOptMutex";
constexpr const char* kClickingMutex = "Morvane_SondrelAPI_g_ClickingOptMutex";

ClickingOptions sampleClicking() {
  ClickingOptions r{};
  r.Click_AudibleFeedback = true;
  r.Click_Delay = 5;
  r.Click_ZoomFactor = 3;
  r.Click_Method = 2;
  r.Blink_PrimaryTime = 4;
  r.Blink_SecondaryTime = 9;
  r.Blink_CancelTime = 20;
  r.Blink_EnableSecondaryClick = true;
  r.Blink_BothEyesRequired = false;
  r.Blink_VisualFeedback = true;
  r.Dwell_BoxSize = 40;
  r.Dwell_Time = 12;
  return r;
}

ProcessingOptions sampleProcessing() {
  ProcessingOptions r{};
  r.Processing_SmoothingFactor = 6;
  r.Processing_EyesToProcess = 1;
  r.Processing_EnableCapture = true;
  r.Processing_EnableProcessing = true;
  r.Processing_EnableDisplay = false;
  r.Processing_EnableCursorMovement = true;
  r.Processing_EnableClicking = true;
  r.Processing_MaxProcessTime = 33;
  r.Processing_ProcessPriority = -2;
  return r;
}

CameraOptions sampleCamera() {
  CameraOptions r{};
  r.Camera_BusBandwidthPercentage = 80;
  r.Camera_ImageROIPercentage = 55;
  r.Camera_GainMethod = 1;
  r.reserved12 = 0x1234;
  r.Camera_GainValue = 7.25;
  r.Camera_GPIO_1 = 1;
  r.Camera_GPIO_2 = 2;
  r.Camera_GPIO_3 = 3;
  r.reserved36 = -9;
  return r;
}

// The five records with distinctive values, as "Set<Record> <hex>" commands and the answer that
// "Get<Record>" must give afterwards.
struct RecordCase {
  std::string name;
  std::string hex;
};

std::vector<RecordCase> sampleRecords() {
  return {
      {"ClickingOptions", hexOf(sampleClicking())},
      {"CalibrationOptions", hexOf(CalibrationOptions{30, 2})},
      {"ProcessingOptions", hexOf(sampleProcessing())},
      {"CameraOptions", hexOf(sampleCamera())},
      {"ToolbarOptions", hexOf(ToolbarOptions{64, 48, 2})},
  };
}

// Holds a named mutex in a forked child of the test until the child is killed; the child runs
// `whileHolding` once it holds it.
class MutexHolderProcess {
 public:
  explicit MutexHolderProcess(const char* name, const std::function<void()>& whileHolding = {}) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      platform::NamedMutex mutex = platform::NamedMutex::createOrOpen(name);
      const char held = mutex.wait(1000ms) == platform::WaitResult::Acquired ? '1' : '0';
      if (held == '1' && whileHolding) whileHolding();
      if (write(ready[1], &held, 1) != 1) _exit(1);
      while (true) pause();
    }
    close(ready[1]);
    char held = '0';
    holding_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == '1';
    close(ready[0]);
  }
  ~MutexHolderProcess() { kill(); }

  bool holding() const { return holding_; }
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool holding_ = false;
};

class SharedBlockProcessesTest : public IpcPrefixTest {};

TEST_F(SharedBlockProcessesTest, ASecondProcessSeesTheFirstOnesRecordsAndMessages) {
  PeerProcess first;
  ASSERT_TRUE(first.started());
  for (const RecordCase& r : sampleRecords()) {
    ASSERT_EQ(first.call("Set" + r.name + " " + r.hex), "1") << r.name;
  }
  first.call("ExitVistrel");
  first.call("SetMWState 3");
  first.call("RegisterClickEvent 4194305 1025 1026");

  PeerProcess second;
  ASSERT_TRUE(second.started());
  for (const RecordCase& r : sampleRecords()) {
    EXPECT_EQ(second.call("Get" + r.name), "1 " + r.hex) << r.name;
  }
  EXPECT_EQ(second.call("GetOptionsChangedFlag"), "1");
  EXPECT_EQ(second.call("PopDllMessage"), "1 9 0 0");
  EXPECT_EQ(second.call("PopDllMessage"), "1 1 3 0");
  EXPECT_EQ(second.call("PopDllMessage"), "0 0 0 0");
  EXPECT_EQ(second.call("GetRegisteredClickEvent"), "4194305 1025 1026");
}

TEST_F(SharedBlockProcessesTest, TrackerStartKeepsRecordsAndFlagAndClearsTheRest) {
  PeerProcess client;
  ASSERT_TRUE(client.started());
  for (const RecordCase& r : sampleRecords()) client.call("Set" + r.name + " " + r.hex);
  client.call("MoveUpDown");
  client.call("SetDoubleValue 4 2.5");
  client.call("SetLongValue 4 77");
  client.call("SetCustomGPIO 1 1 1");
  client.call("RegisterClickEvent 99 1 2");

  PeerProcess tracker;
  ASSERT_TRUE(tracker.started());
  ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");

  for (const RecordCase& r : sampleRecords()) {
    EXPECT_EQ(client.call("Get" + r.name), "1 " + r.hex) << r.name;
  }
  EXPECT_EQ(tracker.call("GetOptionsChangedFlag"), "1")
      << "the tracker pulls them on its first pass";
  EXPECT_EQ(client.call("PopDllMessage"), "0 0 0 0");
  EXPECT_EQ(client.call("GetDoubleValue 4"), "0");
  EXPECT_EQ(client.call("GetLongValue 4"), "0");
  EXPECT_EQ(client.call("GetCustomGPIO"), "1 0 0 0");
  EXPECT_EQ(client.call("GetRegisteredClickEvent"), "0 0 0");
  EXPECT_EQ(client.call("GetFocusAndDistance"), "1 0 1000");
}

TEST_F(SharedBlockProcessesTest,
       ASecondTrackerIsRefusedTheTrackerAskingAgainIsNotAndTheBlockStaysAsItWas) {
  PeerProcess tracker;
  PeerProcess client;
  ASSERT_TRUE(tracker.started() && client.started());
  ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");
  client.call("ShowLargeImage");
  client.call("SetDoubleValue 0 1.5");

  {
    PeerProcess secondTracker;
    ASSERT_TRUE(secondTracker.started());
    EXPECT_EQ(secondTracker.call("CreateNamedMutex"), "0");
    EXPECT_EQ(client.call("PeekDllMessage"), "1 16 0 0");
    EXPECT_EQ(client.call("GetDoubleValue 0"), "1.5");
    // The refused process is no tracker: ending it must not tell clients the tracker closed.
    ASSERT_TRUE(secondTracker.exit());
  }
  // The tracker asking again is still the tracker, and the block stays as it was.
  EXPECT_EQ(tracker.call("CreateNamedMutex"), "1");
  EXPECT_EQ(client.call("GetDoubleValue 0"), "1.5");
  EXPECT_EQ(client.call("PopDllMessage"), "1 16 0 0");
  EXPECT_EQ(client.call("PopDllMessage"), "0 0 0 0");
  EXPECT_EQ(client.call("GetVistrelOnFlag"), "1");
}

TEST_F(SharedBlockProcessesTest, UnloadingTellsClientsTheTrackerClosedOnlyFromTheInternalSide) {
  struct Case {
    const char* what;
    std::vector<std::string> commands;
    std::string firstMessageAfterExit;
  };
  const Case cases[] = {
      {"client", {}, "0 0 0 0"},
      {"tracker", {"CreateNamedMutex"}, "1 1 0 0"},
      {"client marked internal", {"SetAsInternal 1"}, "1 1 0 0"},
      {"tracker marked external", {"CreateNamedMutex", "SetAsInternal 0"}, "0 0 0 0"},
  };
  PeerProcess observer;
  ASSERT_TRUE(observer.started());
  for (const Case& c : cases) {
    PeerProcess leaving;
    ASSERT_TRUE(leaving.started()) << c.what;
    for (const std::string& command : c.commands) leaving.call(command);
    ASSERT_TRUE(leaving.exit()) << c.what;
    EXPECT_EQ(observer.call("PopDllMessage"), c.firstMessageAfterExit) << c.what;
    EXPECT_EQ(observer.call("PopDllMessage"), "0 0 0 0") << c.what;
  }
}

TEST_F(SharedBlockProcessesTest, TrackerFlagIsOnOnlyWhileATrackerLives) {
  PeerProcess client;
  ASSERT_TRUE(client.started());
  EXPECT_EQ(client.call("GetVistrelOnFlag"), "0");
  {
    PeerProcess tracker;
    ASSERT_TRUE(tracker.started());
    ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");
    EXPECT_EQ(client.call("GetVistrelOnFlag"), "1");
    tracker.kill();
  }
  EXPECT_EQ(client.call("GetVistrelOnFlag"), "0");

  PeerProcess nextTracker;
  ASSERT_TRUE(nextTracker.started());
  EXPECT_EQ(nextTracker.call("CreateNamedMutex"), "1")
      << "a killed tracker does not block the next";
}

// The names are an interface with every client program, so they are written out here as those
// programs use them. A call whose guard another process holds by that name waits the guard's
// whole time (1000 ms for the records, the flag, the output lines and focus and distance, 5000 ms
// for the message ring and the value slots) and then answers its failure value. The guards are
// held together and the calls made side by side, each from a client of its own.
TEST_F(SharedBlockProcessesTest, EachGuardFoundByItsNameHoldsOffItsCallsForTheirWholeWait) {
  struct Case {
    std::string name;
    std::string command;
    std::string failed;  // the answer, or its first word for the records and readings
    bool wholeAnswer;
    std::chrono::milliseconds wait;
  };
  const std::vector<Case> cases = {
      {"Morvane_SondrelAPI_g_ClickingOptMutex", "GetClickingOptions", "0", false, 1000ms},
      {"Morvane_SondrelAPI_g_CalibrationOptMutex", "GetCalibrationOptions", "0", false, 1000ms},
      {"Morvane_SondrelAPI_g_ProcessingOptMutex", "GetProcessingOptions", "0", false, 1000ms},
      {"Morvane_SondrelAPI_g_CameraOptMutex", "GetCameraOptions", "0", false, 1000ms},
      {"Morvane_SondrelAPI_g_ToolbarOptMutex", "GetToolbarOptions", "0", false, 1000ms},
      {"Morvane_SondrelAPI_g_OptChangedFlagMutex", "SetOptionsChangedFlag 1", "0", true, 1000ms},
      {"Morvane_SondrelAPI_g_CustomGPIOMutex", "GetCustomGPIO", "0", false, 1000ms},
      {"Morvane_SondrelAPI_g_FocusAndDistanceMutex", "GetFocusAndDistance", "0", false, 1000ms},
      // The ring holds a message, so a peek that got through would answer "1 ...".
      {"MorvaneLibAutoMutex-SondrelAPI_SharedMem_Message_Buffer_Mutex", "PeekDllMessage",
       "0 0 0 0", true, 5000ms},
      {"MorvaneLibAutoMutex-SondrelAPI_SharedMem_Double_Buffer_Mutex", "GetDoubleValue 3", "0",
       true, 5000ms},
      {"MorvaneLibAutoMutex-SondrelAPI_SharedMem_Long_Buffer_Mutex", "GetLongValue 3", "0", true,
       5000ms},
  };
  std::vector<std::unique_ptr<PeerProcess>> clients;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    clients.push_back(std::make_unique<PeerProcess>());
    ASSERT_TRUE(clients.back()->started()) << cases[i].name;
  }
  PeerProcess& writer = *clients.front();
  ASSERT_EQ(writer.call("SetMWState 3"), "ok");
  ASSERT_EQ(writer.call("SetDoubleValue 3 2.5"), "ok");
  ASSERT_EQ(writer.call("SetLongValue 3 7"), "ok");

  std::vector<platform::NamedMutex> held;
  for (const Case& c : cases) {
    held.push_back(platform::NamedMutex::createOrOpen(c.name));
    ASSERT_EQ(held.back().wait(1000ms), platform::WaitResult::Acquired) << c.name;
  }
  struct Outcome {
    std::string answer;
    std::chrono::steady_clock::duration took;
  };
  std::vector<std::future<Outcome>> calls;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    calls.push_back(std::async(std::launch::async, [&client = *clients[i], &c = cases[i]] {
      const auto start = std::chrono::steady_clock::now();
      std::string answer = client.call(c.command);  // the peer answers within 20 s or not at all
      return Outcome{std::move(answer), std::chrono::steady_clock::now() - start};
    }));
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const Outcome outcome = calls[i].get();
    if (c.wholeAnswer) {
      EXPECT_EQ(outcome.answer, c.failed) << c.name;
    } else {
      EXPECT_EQ(outcome.answer.substr(0, outcome.answer.find(' ')), c.failed)
          << c.name << ": " << outcome.answer;
    }
    EXPECT_GE(outcome.took, c.wait * 9 / 10) << c.name << ": the call did not wait its time";
  }
  for (platform::NamedMutex& m : held) m.release();
  EXPECT_EQ(writer.call("GetDoubleValue 3"), "2.5") << "the slot was there all along";
}

// The objects that are no guards: the tracker's mark, which the front end creates by the same
// name, and the image event and the calibration request box's semaphore of the block that the
// first client built.
TEST_F(SharedBlockProcessesTest, TheTrackerMarkImageEventAndRequestSemaphoreGoByTheirNames) {
  PeerProcess client;
  ASSERT_TRUE(client.started());
  EXPECT_TRUE(platform::NamedEvent::openExisting("Morvane_SondrelAPI_IMAGE_READ_WRITE_EVENT_NAME")
                  .isValid());
  EXPECT_TRUE(
      platform::NamedSemaphore::openExisting("Morvane_SondrelAPI_SAFE_SEMAPHORE_NAME").isValid());

  ASSERT_EQ(client.call("GetVistrelOnFlag"), "0");
  platform::NamedMutex mark = platform::NamedMutex::createOrOpen("{Sondrel}-{Morvane}");
  ASSERT_TRUE(mark.isValid());
  EXPECT_EQ(client.call("GetVistrelOnFlag"), "1");
  PeerProcess tracker;
  ASSERT_TRUE(tracker.started());
  EXPECT_EQ(tracker.call("CreateNamedMutex"), "0") << "the mark is taken";
}

// The flag is the tracker's: it clears it as it reads it, while a client that looks leaves it.
TEST_F(SharedBlockProcessesTest, AClientThatReadsTheOptionsFlagLeavesItToTheTracker) {
  PeerProcess tracker;
  PeerProcess client;
  ASSERT_TRUE(tracker.started() && client.started());
  ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");
  ASSERT_EQ(client.call("SetToolbarOptions " + hexOf(ToolbarOptions{10, 20, 1})), "1");
  EXPECT_EQ(client.call("GetOptionsChangedFlag"), "1");
  EXPECT_EQ(client.call("GetOptionsChangedFlag"), "1") << "a client's look took the flag away";
  EXPECT_EQ(tracker.call("GetOptionsChangedFlag"), "1") << "the tracker missed the change";
  EXPECT_EQ(tracker.call("GetOptionsChangedFlag"), "0") << "the tracker's read clears it";
  EXPECT_EQ(client.call("GetOptionsChangedFlag"), "0");
}

TEST_F(SharedBlockProcessesTest, AKilledHolderOfTheFlagMutexDoesNotBlockTheNextSet) {
  PeerProcess client;  // keeps the block and its mutexes alive across the holder's death
  ASSERT_TRUE(client.started());
  ASSERT_EQ(client.call("SetAsInternal 1"), "ok") << "the flag's reader is the tracker";
  MutexHolderProcess holder(kFlagMutex);
  ASSERT_TRUE(holder.holding());
  holder.kill();

  const std::string toolbar = hexOf(ToolbarOptions{10, 20, 1});
  EXPECT_EQ(client.call("SetToolbarOptions " + toolbar), "1");
  EXPECT_EQ(client.call("GetOptionsChangedFlag"), "1");
  EXPECT_EQ(client.call("SetToolbarOptions " + toolbar), "1") << "the mutex stays usable";
  EXPECT_EQ(client.call("GetToolbarOptions"), "1 " + toolbar);
}

TEST_F(SharedBlockProcessesTest, ASetWhileTheFlagMutexIsBusyChangesNothing) {
  PeerProcess client;
  ASSERT_TRUE(client.started());
  ASSERT_EQ(client.call("SetAsInternal 1"), "ok") << "the flag's reader is the tracker";
  const std::string before = hexOf(ToolbarOptions{1, 2, 3});
  ASSERT_EQ(client.call("SetToolbarOptions " + before), "1");
  ASSERT_EQ(client.call("GetOptionsChangedFlag"), "1");

  platform::NamedMutex flagMutex = platform::NamedMutex::createOrOpen(kFlagMutex);
  ASSERT_EQ(flagMutex.wait(1000ms), platform::WaitResult::Acquired);
  EXPECT_EQ(client.call("SetToolbarOptions " + hexOf(ToolbarOptions{7, 8, 9})), "0");
  // The refused Set let go of the record's mutex: another process gets it at once.
  platform::NamedMutex recordMutex = platform::NamedMutex::createOrOpen(kToolbarMutex);
  EXPECT_EQ(recordMutex.wait(0ms), platform::WaitResult::Acquired);
  recordMutex.release();
  flagMutex.release();

  EXPECT_EQ(client.call("GetToolbarOptions"), "1 " + before);
  EXPECT_EQ(client.call("GetOptionsChangedFlag"), "0");
}

TEST_F(SharedBlockProcessesTest, PollSeesNoChangeWhileTheFlagMutexIsBusyAndKeepsTheFlag) {
  PeerProcess client;
  ASSERT_TRUE(client.started());
  ASSERT_EQ(client.call("SetAsInternal 1"), "ok") << "the poll is the tracker's";
  ASSERT_EQ(client.call("SetOptionsChangedFlag 1"), "1");

  platform::NamedMutex flagMutex = platform::NamedMutex::createOrOpen(kFlagMutex);
  ASSERT_EQ(flagMutex.wait(1000ms), platform::WaitResult::Acquired);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.call("GetOptionsChangedFlag"), "0");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms) << "the poll does not wait";
  flagMutex.release();

  EXPECT_EQ(client.call("GetOptionsChangedFlag"), "1");
  EXPECT_EQ(client.call("GetOptionsChangedFlag"), "0");
}

// A writer of the clicking record that dies after copying half of `record` in, as the library's
// writer would have left it: the record marked as being written, its mutex held.
void writeHalfOfClickingRecordAndHang(const ClickingOptions& record) {
  platform::SharedSection section =
      platform::SharedSection::openExisting("SondrelAPIDLL", sizeof(SharedBlock));
  if (!section.isValid()) _exit(2);
  auto* block = reinterpret_cast<SharedBlock*>(section.data());
  beginRecordWrite(*block, OptionRecordIndex::Clicking);
  std::memcpy(&block->clickingOptions, &record, sizeof record / 2);
  section.keepUntilProcessExit();
}

TEST_F(SharedBlockProcessesTest, ARecordAWriterLeftHalfWrittenIsNeverReadAsWhole) {
  PeerProcess tracker;
  ASSERT_TRUE(tracker.started());
  ASSERT_EQ(tracker.call("CreateNamedMutex"), "1");
  PeerProcess client;
  ASSERT_TRUE(client.started());
  const std::string whole = hexOf(sampleClicking());
  const std::string unread = "0 " + hexOf(ClickingOptions{});
  ClickingOptions other = sampleClicking();
  other.Click_Delay = other.Dwell_Time = 77;
  ASSERT_EQ(tracker.call("SetClickingOptions " + whole), "1");

  const auto tear = [&] {
    MutexHolderProcess writer(kClickingMutex, [&] { writeHalfOfClickingRecordAndHang(other); });
    ASSERT_TRUE(writer.holding());
    writer.kill();
  };
  tear();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.call("GetClickingOptions"), unread) << "half a record read as whole";
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms) << "the dead writer's mutex is free";
  EXPECT_EQ(client.call("GetClickingOptions"), unread) << "still half-written for a client";
  EXPECT_EQ(tracker.call("GetClickingOptions"), "1 " + whole)
      << "the tracker puts back the record it published";
  EXPECT_EQ(client.call("GetClickingOptions"), "1 " + whole);

  // A whole write from anyone ends the tear as well.
  tear();
  EXPECT_EQ(client.call("SetClickingOptions " + hexOf(other)), "1");
  EXPECT_EQ(client.call("GetClickingOptions"), "1 " + hexOf(other));

  // A holder that died without writing leaves the record whole.
  MutexHolderProcess reader(kClickingMutex);
  ASSERT_TRUE(reader.holding());
  reader.kill();
  EXPECT_EQ(client.call("GetClickingOptions"), "1 " + hexOf(other));
}

// A client registers one window and then another, each with its own messages, over and over:
// whoever reads the registration gets one of the two whole, never one window with the other's
// messages. A client that cannot have the guard within its wait reads nothing (all three zero):
// the registering loop holds it almost without a pause, so on a busy machine that happens too.
TEST_F(SharedBlockProcessesTest, TheClickRegistrationIsNeverReadHalfOldHalfNew) {
  PeerProcess registering;
  PeerProcess reader;
  ASSERT_TRUE(registering.started() && reader.started());
  ASSERT_EQ(registering.call("RegisterClickEventsForEver"), "1");
  const std::string seen = reader.call("Repeat 100000 GetRegisteredClickEvent");
  std::set<std::string> kinds;
  std::istringstream readings(seen);
  for (std::string reading; std::getline(readings, reading, '|');) kinds.insert(reading);
  for (const std::string& reading : kinds) {
    EXPECT_TRUE(reading == "1 2 3" || reading == "4 5 6" || reading == "0 0 0")
        << "a registration read half old, half new: " << reading << " (all: " << seen << ")";
  }
  EXPECT_TRUE(kinds.count("1 2 3") + kinds.count("4 5 6") > 0) << "no registration read: " << seen;
  registering.kill();
}

// Holds the message ring's mutex in a forked child, half-way through a push as the library does
// it: the message stored at the write index, the index not yet moved on. The push ends, and the
// mutex is let go, when finish() is called.
class HalfPushProcess {
 public:
  HalfPushProcess() {
    int ready[2];
    int go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(go[1]);
      platform::SharedSection section =
          platform::SharedSection::openExisting("SondrelAPIDLL", sizeof(SharedBlock));
      platform::NamedMutex ring = platform::NamedMutex::createOrOpen(
          "MorvaneLibAutoMutex-SondrelAPI_SharedMem_Message_Buffer_Mutex");
      char held = '0';
      if (section.isValid() && ring.wait(1000ms) == platform::WaitResult::Acquired) held = '1';
      auto* block = reinterpret_cast<SharedBlock*>(section.data());
      const std::int32_t write = held == '1' ? block->ringWriteIndex : 0;
      if (held == '1') block->ring[write] = MsgTemplate{13, 0, 0};
      if (::write(ready[1], &held, 1) != 1) _exit(1);
      char byte = 0;
      if (read(go[0], &byte, 1) != 1) _exit(1);
      if (held == '1') {
        block->ringWriteIndex = (write + 1) % 30;
        ring.release();
      }
      _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    go_ = go[1];
    char held = '0';
    holding_ = pid_ > 0 && read(ready[0], &held, 1) == 1 && held == '1';
    close(ready[0]);
  }
  ~HalfPushProcess() {
    finish();
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool holding() const { return holding_; }
  // Ends the push and waits for the child to have let the mutex go.
  void finish() {
    if (go_ < 0) return;
    const char byte = 'g';
    if (write(go_, &byte, 1) != 1) return;
    close(go_);
    go_ = -1;
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  bool holding_ = false;
};

// The tracker's start clears the ring while a client is half-way through a push: it waits for
// the push to end rather than clearing under it, which would leave the ring's indices counting
// messages that are no longer there.
TEST_F(SharedBlockProcessesTest, TheTrackersStartClearsTheRingOnlyBetweenTwoPushes) {
  PeerProcess client;
  PeerProcess tracker;
  ASSERT_TRUE(client.started() && tracker.started());
  ASSERT_EQ(client.call("SetCopyImageFlag 1"), "ok");
  client.call("ExitVistrel");
  platform::SharedSection section =
      platform::SharedSection::openExisting("SondrelAPIDLL", sizeof(SharedBlock));
  ASSERT_TRUE(section.isValid());
  auto* block = reinterpret_cast<SharedBlock*>(section.data());

  HalfPushProcess pusher;
  ASSERT_TRUE(pusher.holding());
  std::future<std::string> started =
      std::async(std::launch::async, [&] { return tracker.call("CreateNamedMutex"); });
  // The parts no mutex guards are cleared first; once the copy-pixels flag has gone, the
  // tracker has begun rebuilding the block.
  const auto giveUp = std::chrono::steady_clock::now() + 20s;
  while (std::atomic_ref<bool>(block->copyPixels).load() &&
         std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_FALSE(std::atomic_ref<bool>(block->copyPixels).load())
      << "the tracker's start never cleared the copy-pixels flag";
  pusher.finish();
  EXPECT_EQ(started.get(), "1");
  EXPECT_EQ(client.call("PopDllMessage"), "0 0 0 0") << "the ring holds what was cleared";
}

// A client program that ends while one of its threads still calls into the library: its unload
// must neither crash under that thread nor lose the tracker's closing message.
TEST_F(SharedBlockProcessesTest, AProgramEndsCleanlyWhileItsThreadsStillCallTheLibrary) {
  PeerProcess watcher;
  ASSERT_TRUE(watcher.started());
  for (int run = 0; run < 6; ++run) {
    PeerProcess client;
    ASSERT_TRUE(client.started());
    const bool tracker = run == 0;
    if (tracker) {
      ASSERT_EQ(client.call("CreateNamedMutex"), "1");
    }
    ASSERT_EQ(client.call("StartCallingForEver"), "1") << run;
    EXPECT_TRUE(client.exit()) << "run " << run << ": the program did not end with 0";
    if (tracker) {
      EXPECT_EQ(watcher.call("PopDllMessage"), "1 1 0 0") << "the tracker's goodbye";
    }
  }
  ASSERT_TRUE(watcher.exit());
  // The last program to end takes the names of the block and its objects with it.
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(platform::ipcObjectFolder())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix_)) left.push_back(name);
  }
  EXPECT_TRUE(left.empty()) << left.size() << " names outlived their programs, such as "
                            << (left.empty() ? "" : left.front());
}

}  // namespace
