// The fatal exit: from any thread it logs its code and ends the process at once with that code,
// after the message handler has shown the message, and without running the destructors of
// global objects that other threads may still be using.
#include "FatalExit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <thread>

#include "Log.h"
#include "TempDataFolder.h"

namespace vistrel {
namespace {

// A global object whose destructor leaves a mark in a file.
struct MarksItsDestruction {
  std::filesystem::path mark;
  ~MarksItsDestruction() {
    if (!mark.empty()) std::ofstream(mark) << "destroyed\n";
  }
};

[[noreturn]] void EndFromAnotherThreadWhileThisOneWaits(const std::filesystem::path& mark) {
  static MarksItsDestruction global;
  global.mark = mark;
  SetFatalMessageHandler([&](const FatalMessage& message) {
    std::ofstream(mark.parent_path() / "shown") << message.exitCode << " " << message.text;
  });
  std::mutex mutex;
  std::condition_variable never;
  std::thread worker([] { FatalError({10, "***  BlockSize < 1 ***", "ERROR", true}); });
  std::unique_lock lock(mutex);
  // The fatal error ends the process long before; should it not, the death test fails here
  // with its own exit code instead of waiting for ever.
  never.wait_for(lock, std::chrono::seconds(60));
  std::fprintf(stderr, "the fatal error did not end the process within 60 s\n");
  std::_Exit(99);
}

TEST(FatalExitTest, AnyThreadEndsTheProcessAtOnceWithItsLoggedCode) {
  test::TempDataFolder folder;
  ProcessLog().SetFolder(folder.path());
  LogMessage("First Line");
  const std::filesystem::path mark = folder / "mark";
  EXPECT_EXIT(EndFromAnotherThreadWhileThisOneWaits(mark), ::testing::ExitedWithCode(10), "");
  EXPECT_NE(test::ReadFileBytes(folder / "Log.txt").find("Vistrel exited with an error code of 10"),
            std::string::npos);
  EXPECT_EQ(test::ReadFileBytes(folder / "shown"), "10 ***  BlockSize < 1 ***");
  EXPECT_FALSE(std::filesystem::exists(mark));
}

}  // namespace
}  // namespace vistrel
