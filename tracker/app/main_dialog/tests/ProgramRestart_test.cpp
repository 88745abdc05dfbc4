// The tracker's restart: the program is replaced by a fresh run of its own file with the same
// command line, in the same process (so no second copy ever meets the first).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChildProcess.h"
#include "TempDataFolder.h"

namespace {

using namespace std::chrono_literals;

TEST(ProgramRestartTest, TheProgramRunsAgainWithTheSameArguments) {
  vistrel::test::TempDataFolder folder;
  const std::filesystem::path record = folder / "runs.txt";
  setenv("VISTREL_RESTART_RECORD", record.c_str(), 1);
  platform::testing::ChildProcess program(
      platform::testing::besideThisProgram("vistrel_restart_peer"), {"-p", "1500 ms", "-h"});
  const int status = program.finish(30s);
  unsetenv("VISTREL_RESTART_RECORD");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(vistrel::test::ReadFileBytes(record), "-p|1500 ms|-h|\n-p|1500 ms|-h|\n");
}

}  // namespace
