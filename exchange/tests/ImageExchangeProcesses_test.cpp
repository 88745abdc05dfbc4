// Image exchange between processes as client programs see it: a writer and readers in separate
// processes (image_peer), the 180-degree pixel copy, the slot a reader holds, refused images,
// time-outs and latency, a bulk capture, a reader killed while it waits, and a bulk capture
// still running when the library is unloaded.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>

#include "IpcPrefixTest.h"
#include "PeerProcess.h"

namespace {

class ImageExchangeProcessesTest : public IpcPrefixTest {};

// image_peer, the writer and the readers of these tests, driven as a PeerProcess.
class ImagePeer : public PeerProcess {
 public:
  ImagePeer() : PeerProcess(IMAGE_PEER_PATH, {}, {}) {}
};

// Asks `peer` `command` until it answers `expected` (or 20 s have passed); the last answer.
std::string answerOnceItIs(PeerProcess& peer, const std::string& command,
                           const std::string& expected) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string answer = peer.call(command);
  while (answer != expected && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    answer = peer.call(command);
  }
  return answer;
}

// The latency a GetImageDataAndLatency answer ("<ok> <latency>") reports.
double latencyOf(const std::string& answer) {
  std::istringstream in(answer);
  int ok = 0;
  double latencyMs = -1;
  in >> ok >> latencyMs;
  return latencyMs;
}

TEST_F(ImageExchangeProcessesTest, AReaderInAnotherProcessGetsTheHeaderAndThePixelsTurned) {
  ImagePeer writer;
  ImagePeer reader;
  ASSERT_TRUE(writer.started() && reader.started());

  writer.call("StartRawCapture");
  writer.call("Write 10 2 2 01020304");
  EXPECT_EQ(reader.call("GetImageDataEx 5000"), "1 10 2 2 04030201");
  EXPECT_EQ(reader.call("HeaderMatches"), "1") << "every header byte but the pointer travels";
  EXPECT_EQ(reader.call("GetFocusAndDistance"), "1 1 100");

  // Without the flag the next slot keeps what it held (nothing yet: zeros).
  writer.call("StopRawCapture");
  writer.call("Write 11 2 2 05060708");
  EXPECT_EQ(reader.call("GetImageData 5000"), "1 11 2 2 00000000");
}

TEST_F(ImageExchangeProcessesTest, AReadWithNoNewImageFailsAtOnceAndReportsNoLatency) {
  ImagePeer writer;
  ImagePeer reader;
  ASSERT_TRUE(writer.started() && reader.started());

  EXPECT_EQ(reader.call("GetImageDataEx 0").substr(0, 2), "0 ");
  EXPECT_EQ(reader.call("GetImageDataAndLatency 0"), "0 0");

  writer.call("WriteNow 4 4");
  const std::string answer = reader.call("GetImageDataAndLatency 5000");
  ASSERT_EQ(answer.substr(0, 2), "1 ") << answer;
  EXPECT_GE(latencyOf(answer), 0.0);
  EXPECT_LT(latencyOf(answer), 20000.0) << "the writer's time stamp is on the reader's clock";
  EXPECT_EQ(reader.call("GetImageDataAndLatency 0"), "0 0") << "one announcement, one read";
}

TEST_F(ImageExchangeProcessesTest, TheWriterPassesOverTheSlotAReaderHolds) {
  ImagePeer writer;
  ImagePeer reader;
  ASSERT_TRUE(writer.started() && reader.started());
  writer.call("StartRawCapture");

  writer.call("Write 1 2 2 aaaaaaaa");
  ASSERT_EQ(reader.call("GetImageDataEx 5000"), "1 1 2 2 aaaaaaaa");
  for (const char* image :
       {"Write 2 2 2 bbbbbbbb", "Write 3 2 2 cccccccc", "Write 4 2 2 dddddddd"}) {
    writer.call(image);
  }
  EXPECT_EQ(reader.call("LastPixels"), "1 1 2 2 aaaaaaaa");
  EXPECT_EQ(reader.call("GetImageDataEx 5000"), "1 4 2 2 dddddddd") << "the newest image";
}

TEST_F(ImageExchangeProcessesTest, ImagesThatDoNotFitASlotAreRefusedWhole) {
  struct Case {
    const char* size;
  };
  // Each with the pixel copy on and a 16-byte pixel buffer in the writer.
  const Case cases[] = {
      {"0 4"},          {"4 0"},       {"-2 -2"},
      {"-4 4"},         {"2501 2500"}, {"65536 65536"},  // a product of 2^32 is 0 in 32 bits
      {"2147483647 2"},
  };
  ImagePeer writer;
  ImagePeer reader;
  ASSERT_TRUE(writer.started() && reader.started());
  writer.call("StartRawCapture");
  writer.call("Write 1 2 2 01020304");
  ASSERT_EQ(reader.call("GetImageDataEx 5000"), "1 1 2 2 04030201");

  for (const Case& c : cases) {
    writer.call(std::string("Write 9 ") + c.size + " 0102030405060708");
    EXPECT_EQ(reader.call("GetImageDataEx 0").substr(0, 2), "0 ") << c.size << " was announced";
  }
  EXPECT_EQ(reader.call("GetFocusAndDistance"), "1 0.10000000000000001 10")
      << "a refused image changes nothing";

  writer.call("Write 2 2500 2500");
  EXPECT_EQ(reader.call("GetImageDataEx 5000").substr(0, 14), "1 2 2500 2500 ")
      << "a whole slot of pixels fits";
}

TEST_F(ImageExchangeProcessesTest, ABulkCaptureOfFiveQueuesThemForReadingUntilEmpty) {
  ImagePeer writer;
  ImagePeer reader;
  ASSERT_TRUE(writer.started() && reader.started());

  reader.call("StartBulkCapture 5");
  EXPECT_EQ(reader.call("QueryBulkCapture"), "1 0 5 0 0 1");
  for (int i = 1; i <= 5; ++i) {
    writer.call("Write " + std::to_string(i) + " 2 2");
    // One announcement at a time: the capture takes each before the next is written.
    if (i < 5) {
      const std::string counters =
          "1 " + std::to_string(i) + " " + std::to_string(5 - i) + " 0 " + std::to_string(i) + " 1";
      ASSERT_EQ(answerOnceItIs(reader, "QueryBulkCapture", counters), counters);
    }
    if (i == 3) {
      EXPECT_EQ(reader.call("GetImageDataEx 5000").substr(0, 2), "0 ");
      EXPECT_EQ(reader.call("LastHeaderIsZero"), "1") << "direct reads stand aside during capture";
    }
  }
  EXPECT_EQ(answerOnceItIs(reader, "QueryBulkCapture", "1 5 0 0 5 0"), "1 5 0 0 5 0");

  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(reader.call("ReadBulkCapture 1000"), "1 " + std::to_string(i));
  }
  EXPECT_EQ(reader.call("ReadBulkCapture 1000"), "0 0");
  EXPECT_EQ(reader.call("QueryBulkCapture"), "1 5 0 5 0 0");

  // Direct reads work again once the capture has ended.
  writer.call("Write 6 2 2");
  EXPECT_EQ(reader.call("GetImageDataEx 5000").substr(0, 4), "1 6 ");
}

TEST_F(ImageExchangeProcessesTest, ReadingTheQueueDoesNotWaitForTheNextImage) {
  ImagePeer writer;
  ImagePeer reader;
  ASSERT_TRUE(writer.started() && reader.started());
  reader.call("StartBulkCapture 3");
  writer.call("Write 1 2 2");
  ASSERT_EQ(answerOnceItIs(reader, "QueryBulkCapture", "1 1 2 0 1 1"), "1 1 2 0 1 1");
  // The capture now waits for its second image; the queue is free meanwhile.
  EXPECT_EQ(reader.call("ReadBulkCapture 0"), "1 1");
  reader.call("StopBulkCapture");
}

TEST_F(ImageExchangeProcessesTest, AReaderKilledWhileWaitingLeavesTheNextReaderWorking) {
  ImagePeer writer;
  ImagePeer doomed;
  ImagePeer reader;
  ASSERT_TRUE(writer.started() && doomed.started() && reader.started());

  auto waiting =
      std::async(std::launch::async, [&] { return doomed.call("GetImageDataEx 60000"); });
  ASSERT_TRUE(doomed.waitUntilWaitingInTheLibrary(20000))
      << "waited 20 s for the doomed reader to wait for an image";
  doomed.kill();
  EXPECT_EQ(waiting.get(), "") << "the reader died without an answer";

  auto next = std::async(std::launch::async, [&] { return reader.call("GetImageDataEx 20000"); });
  ASSERT_TRUE(reader.waitUntilWaitingInTheLibrary(20000))
      << "waited 20 s for the next reader to wait for an image";
  writer.call("Write 7 2 2");
  EXPECT_EQ(next.get().substr(0, 4), "1 7 ");
  writer.call("Write 8 2 2");
  EXPECT_EQ(reader.call("GetImageDataEx 5000").substr(0, 4), "1 8 ");
}

TEST_F(ImageExchangeProcessesTest, AProgramEndsNormallyWithItsBulkCaptureRunning) {
  ImagePeer reader;
  ASSERT_TRUE(reader.started());
  reader.call("StartBulkCapture -1");
  ASSERT_EQ(reader.call("QueryBulkCapture"), "1 0 -1 0 0 1");
  EXPECT_TRUE(reader.exit()) << "the library joined its capture thread and exited cleanly";
}

// How many threads of this process carry the bulk capture thread's name.
int captureThreads() {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string name;
    std::getline(std::ifstream(task.path() / "comm"), name);
    count += name == "SondrelCapture";
  }
  return count;
}

// Closing the library while its capture runs leaves it loaded, so the capture thread never runs
// into unmapped code; opening it again reaches the same capture, which stops as asked.
TEST_F(ImageExchangeProcessesTest, ClosingTheLibraryLeavesItLoadedWithItsCapture) {
  void* library = dlopen(SONDREL_API_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto start = reinterpret_cast<void (*)(std::int32_t)>(dlsym(library, "StartBulkCapture"));
  auto query =
      reinterpret_cast<bool (*)(std::int32_t*, std::int32_t*, std::int32_t*, std::int32_t*, bool*)>(
          dlsym(library, "QueryBulkCapture"));
  ASSERT_TRUE(start && query);
  start(-1);
  std::int32_t captured = 0, remaining = 0, read = 0, queued = 0;
  bool running = false;
  ASSERT_TRUE(query(&captured, &remaining, &read, &queued, &running));
  ASSERT_TRUE(running);
  EXPECT_EQ(captureThreads(), 1);

  ASSERT_EQ(dlclose(library), 0);
  void* again = dlopen(SONDREL_API_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(again, nullptr) << "the library was unloaded under its capture thread";
  EXPECT_EQ(captureThreads(), 1);
  auto stop = reinterpret_cast<void (*)()>(dlsym(again, "StopBulkCapture"));
  ASSERT_NE(stop, nullptr);
  stop();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (captureThreads() != 0 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(captureThreads(), 0) << "the capture thread did not end within 10 s of the stop";
  dlclose(again);
}

}  // namespace
