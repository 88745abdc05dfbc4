// The yardstick both demos judge by (tools/demo-yardstick, sourced by bash as the sessions source
// it): a measurement of the calibration driver's is good enough for a person when the worst
// point between the targets is within 1 degree, said with the pixels that is on this screen (a
// degree's pixels: the mean between the targets over its degrees); otherwise, or without a
// measurement, the run fails: the failure line names the step and why, the load note says how
// busy the run's cores were, the last line where to read more, and the exit code is 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct ScriptRun {
  std::string output;
  int exitCode = -1;
};

// Runs `script` in bash from the source tree after sourcing the yardstick, as Vistrel's demo.
// The cores' counters at the start are given as all zero, so the load note measures them since
// the machine started: a run that fails within a clock tick of sourcing the yardstick, before
// the counters move, still has a figure to say (a real demo never fails that fast).
ScriptRun WithYardstick(const std::string& script) {
  const std::string command =
      "cd '" SOURCE_DIR
      "' && bash -c 'set -uo pipefail; source tools/demo-yardstick; "
      "run_stat=$(cores_stat | while read -r core _; do echo \"$core 0 0 0 0 0 0 0 0\"; done); "
      "demo_program=Vistrel; demo_program_log=/data/Log.txt; " +
      script + "' 2>&1";
  ScriptRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 4096> buffer{};
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    run.output.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  return run;
}

class DemoYardstickTest : public ::testing::Test {
 protected:
  // A measurement file as the calibration driver writes it (the mean between the targets is
  // 46 px a degree on this made-up screen).
  std::string Measurement(const std::string& worstLine) {
    std::ofstream(path_) << "accuracy 9.8 px 0.21 deg\n"
                            "accuracy between targets 12.4 px 0.27 deg\n"
                         << worstLine << "the worst point between targets (512, 307): ...\n";
    return path_.string();
  }
  void TearDown() override { std::filesystem::remove(path_); }

  const std::filesystem::path path_ = std::filesystem::temp_directory_path() /
                                      ("demo-yardstick-" + std::to_string(::getpid()) + ".txt");
};

TEST_F(DemoYardstickTest, JudgesTheWorstPointBetweenTheTargetsAgainstOneDegree) {
  const std::string need =
      "a person who uses only their eyes needs it within 1.0 degree (about 46 px here)";
  struct Case {
    const char* worstLine;
    int exitCode;
    std::string said;
  };
  const Case cases[] = {
      {"worst between targets 20.5 px 0.45 deg\n", 0,
       "demo: good enough for a person: the cursor stays within 0.45 degrees (20.5 px) of the "
       "gaze between the targets; " +
           need},
      {"worst between targets 46.0 px 1.00 deg\n", 0, "within 1.00 degrees (46.0 px)"},
      {"worst between targets 47.0 px 1.02 deg\n", 1,
       "demo: FAILED at \"accuracy\": the cursor strays up to 1.02 degrees (47.0 px) from the gaze "
       "between the targets; " +
           need},
      {"worst between targets 300.0 px 6.52 deg\n", 1, "strays up to 6.52 degrees"},
      {"", 1, "demo: FAILED at \"accuracy\": the driver gave no measurement between the targets"},
      {"worst between targets nan px nan deg\n", 1, "gave no measurement between the targets"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worstLine);
    const ScriptRun run = WithYardstick("judge_accuracy " + Measurement(c.worstLine));
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    if (c.exitCode != 0) {
      EXPECT_NE(run.output.find("% of the time (core by core: "), std::string::npos)
          << "no load note: " << run.output;
      EXPECT_NE(run.output.find("demo: see " + path_.string() +
                                " (and Vistrel's log "
                                "/data/Log.txt)\n"),
                std::string::npos)
          << "the failure does not end saying where to read more: " << run.output;
    }
  }
}

TEST_F(DemoYardstickTest, AFailureSaysTheWholeMessageAndPointsAtTheLogItWasGiven) {
  struct Case {
    const char* call;
    const char* said;
  };
  const Case cases[] = {
      // A message in several words of the caller's: the log is the last argument only.
      {"fail \"dwell click\" \"no dwell click reached\" \"the window\" /data/dwell.txt",
       "demo: FAILED at \"dwell click\": no dwell click reached the window\n"},
      {"fail \"dwell click\" \"no dwell click reached\" \"the window\" /data/dwell.txt",
       "demo: see /data/dwell.txt (and Vistrel's log /data/Log.txt)\n"},
      {"fail \"start Vistrel\" \"its window did not appear\" /data/Log.txt",
       "demo: FAILED at \"start Vistrel\": its window did not appear\n"},
      {"fail \"start Vistrel\" \"its window did not appear\" /data/Log.txt",
       "demo: see Vistrel's log /data/Log.txt\n"},
      {"fail x y /data/Log.txt; echo went on", "demo: see Vistrel's log /data/Log.txt\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const ScriptRun run = WithYardstick(c.call);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("went on"), std::string::npos) << "the run went on after failing";
  }
}

}  // namespace
