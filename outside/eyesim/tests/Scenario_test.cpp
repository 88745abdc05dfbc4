// Reading scenarios: the text format, its errors (each naming its line), the built-in
// scenarios and EYESIM_SCENARIO, which never falls back to the default on an error.
#include "eyesim/Scenario.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "HostileFiles.h"
#include "MutationFuzz.h"

namespace eyesim {
namespace {

// Gives one text that uses each statement once (with a whole comment line and a trailing comment)
// and checks that every value lands in its Scenario field; the name passed to parseScenario
// becomes the scenario's name.
TEST(ScenarioTest, ReadsEveryStatement) {
  const ScenarioResult r = parseScenario(R"(# a comment line
seed 42
noise 2.5
blur 1.5   # trailing comment
pupil 3.0 10
jitter 0.1
lights 300
screen 1920 1080 500 300
head 5 -3 20
length 9000
fixate 50% 25% 1000
pursuit 100 200.5 2000
blink 500 150
move 1000 10 0 -20 400
)",
                                         "test.txt");
  // ASSERT rather than EXPECT, so a failed parse stops the test before r.scenario is dereferenced.
  ASSERT_TRUE(r.ok()) << r.error;
  const Scenario& s = *r.scenario;
  EXPECT_EQ(s.name, "test.txt");
  EXPECT_EQ(s.seed, 42u);
  EXPECT_DOUBLE_EQ(s.look.noiseSigma, 2.5);
  EXPECT_DOUBLE_EQ(s.look.blurPix, 1.5);
  EXPECT_DOUBLE_EQ(s.look.pupilRadiusMm, 3.0);
  // The second value of "pupil" is a percentage: "pupil 3.0 10" stores 0.10.
  EXPECT_DOUBLE_EQ(s.look.pupilVariation, 0.10);
  EXPECT_DOUBLE_EQ(s.look.jitterDeg, 0.1);
  EXPECT_DOUBLE_EQ(s.look.lightSeparationMm, 300.0);
  ASSERT_TRUE(s.screen.has_value());
  EXPECT_EQ(s.screen->widthPix, 1920);
  EXPECT_DOUBLE_EQ(s.screen->heightMm, 300.0);
  EXPECT_DOUBLE_EQ(s.headOffsetMm.z, 20.0);
  // The length statement sets the cycle: 9000 ms here, although the path itself (fixate 1000 +
  // pursuit 2000) lasts only 3000 ms.
  EXPECT_DOUBLE_EQ(s.cycleMs(), 9000.0);
  // Only fixate and pursuit enter the path; blink and move go to their own lists.
  ASSERT_EQ(s.path.size(), 2u);
  // "50%" stays a percentage and turns into pixels only when resolved against a size.
  EXPECT_TRUE(s.path[0].x.percent);
  // 25% of 1080 resolves to 270, while a plain number such as 200.5 resolves to itself whatever
  // the size.
  EXPECT_DOUBLE_EQ(s.path[0].y.resolve(1080), 270.0);
  EXPECT_EQ(s.path[1].kind, GazeSegment::Kind::Pursuit);
  EXPECT_DOUBLE_EQ(s.path[1].y.resolve(1080), 200.5);
  ASSERT_EQ(s.blinks.size(), 1u);
  ASSERT_EQ(s.moves.size(), 1u);
  EXPECT_DOUBLE_EQ(s.moves[0].offsetMm.z, -20.0);
}

TEST(ScenarioTest, ErrorsNameTheLineAndTheFault) {
  struct Case {
    const char* text;
    const char* expected;  // Start of the message.
  };
  const Case cases[] = {
      {"fixat 1 2 3", "s.txt:1: unknown statement 'fixat'"},
      {"# ok\n\nfixate 10 20", "s.txt:3: 'fixate' takes 3 values (X Y MS), got 2"},
      {"fixate 10 20 abc", "s.txt:1: 'abc' is not a number"},
      {"fixate 10% 2x0 100", "s.txt:1: '2x0' is not a screen coordinate"},
      {"fixate 10 20 0", "s.txt:1: duration must be above 0"},
      {"noise 1,5", "s.txt:1: '1,5' is not a number"},
      {"noise -1", "s.txt:1: noise must lie in 0..50"},
      {"pupil 9", "s.txt:1: pupil radius must lie in 0.5..5"},
      {"seed 1\nseed 2", "s.txt:2: 'seed' given twice (first on line 1)"},
      {"seed -3", "s.txt:1: '-3' is not a whole number"},
      {"screen 1280 1024 285", "s.txt:1: 'screen' takes 4 values"},
      {"blink 100 0", "s.txt:1: blink duration must be above 0"},
      {"fixate 1 1 1000\nblink 1000 100", "s.txt:2: blink at 1000 ms lies beyond the end"},
      {"fixate 1 1 1000\nmove 5000 0 0 0 10", "s.txt:2: move at 5000 ms lies beyond the end"},
      // Numbers no later computation could hold: NaN, infinities, huge exponents and sizes.
      {"fixate 1 2 nan", "s.txt:1: 'nan' is not a number"},
      {"fixate 1 2 1e999", "s.txt:1: '1e999' is not a number"},
      {"fixate 1 2 inf", "s.txt:1: 'inf' is not a number"},
      {"fixate 1 2 1e300", "s.txt:1: duration must be above 0 and at most 1e+09"},
      {"fixate 1e300 2 100", "s.txt:1: '1e300' is not a screen coordinate"},
      {"fixate -inf% 2 100", "s.txt:1: '-inf%' is not a screen coordinate"},
      {"screen 1280 1024 1e300 300", "s.txt:1: screen width in mm must be above 0 and at most"},
      {"screen 1280 1024 285 -0", "s.txt:1: screen height in mm must be above 0"},
      {"screen 2147483648 1024 285 230", "s.txt:1: screen width must lie in 16..65536"},
      // Beyond every int: refused before the pixel count is made a whole number.
      {"screen 1e300 1024 285 230", "s.txt:1: screen width must lie in 16..65536"},
      {"screen 1280 -1e300 285 230", "s.txt:1: screen height must lie in 16..65536"},
      {"length 1e12", "s.txt:1: length must be above 0 and at most 1e+09"},
      {"fixate 1 1 1000\nblink 1e300 100", "s.txt:2: blink time must lie in 0..1e+09"},
      {"seed 18446744073709551616", "s.txt:1: '18446744073709551616' is not a whole number"},
  };
  for (const Case& c : cases) {
    const ScenarioResult r = parseScenario(c.text, "s.txt");
    EXPECT_FALSE(r.ok()) << c.text;
    // rfind(expected, 0) can match only at position 0, so a result of 0 means the error begins
    // with the expected text.
    EXPECT_EQ(r.error.rfind(c.expected, 0), 0u) << "got: " << r.error;
  }
}

// Every built-in name must parse and have a non-empty path. An unknown name is an error whose
// message contains both that name and "tour".
TEST(ScenarioTest, EveryBuiltinScenarioIsValidAndTheTourComesFirst) {
  const std::vector<std::string> names = builtinScenarioNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "tour");
  for (const std::string& name : names) {
    const ScenarioResult r = builtinScenario(name);
    ASSERT_TRUE(r.ok()) << name << ": " << r.error;
    EXPECT_FALSE(r.scenario->path.empty()) << name;
  }
  const ScenarioResult tour = builtinScenario("tour");
  EXPECT_FALSE(tour.scenario->blinks.empty());
  const ScenarioResult unknown = builtinScenario("nonesuch");
  EXPECT_FALSE(unknown.ok());
  EXPECT_NE(unknown.error.find("nonesuch"), std::string::npos);
  EXPECT_NE(unknown.error.find("tour"), std::string::npos);
}

// Each test gets its own temporary folder, named after the process id and the test, so concurrent
// runs do not share files.
class ScenarioEnvironmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("eyesim_scenario_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // Unsetting the variable keeps one test's choice from reaching the next test.
    unsetenv(kScenarioVariable);
    std::filesystem::remove_all(dir_);
  }
  std::string write(const std::string& name, const std::string& text) {
    const std::filesystem::path p = dir_ / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is handed out.
    std::ofstream(p) << text;
    return p.string();
  }
  std::filesystem::path dir_;
};

TEST_F(ScenarioEnvironmentTest, ChoosesTheDefaultABuiltinOrAFile) {
  // An unset variable and an empty one both give the default, "tour".
  unsetenv(kScenarioVariable);
  EXPECT_EQ(scenarioFromEnvironment().scenario->name, "tour");
  setenv(kScenarioVariable, "", 1);
  EXPECT_EQ(scenarioFromEnvironment().scenario->name, "tour");
  setenv(kScenarioVariable, "blinks", 1);
  EXPECT_EQ(scenarioFromEnvironment().scenario->name, "blinks");
  // A value that is no built-in name is read as a file path, and the scenario takes the path as
  // its name.
  const std::string path = write("mine.txt", "fixate 1 2 300\n");
  setenv(kScenarioVariable, path.c_str(), 1);
  const ScenarioResult r = scenarioFromEnvironment();
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.scenario->name, path);
}

TEST_F(ScenarioEnvironmentTest, FaultyFileIsAnErrorNotTheDefault) {
  const std::string path = write("bad.txt", "fixate 1 2 300\nblonk 4 5\n");
  setenv(kScenarioVariable, path.c_str(), 1);
  const ScenarioResult r = scenarioFromEnvironment();
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, path + ":2: unknown statement 'blonk'");

  const std::string missing = (dir_ / "missing.txt").string();
  setenv(kScenarioVariable, missing.c_str(), 1);
  EXPECT_EQ(scenarioFromEnvironment().error,
            missing + ": cannot read the scenario file: it does not exist");

  // A folder where the file should be.
  std::filesystem::create_directories(dir_ / "folder.txt");
  // A folder at the path must give an error, not a scenario or the default.
  setenv(kScenarioVariable, (dir_ / "folder.txt").c_str(), 1);
  EXPECT_FALSE(scenarioFromEnvironment().ok());

  setenv(kScenarioVariable, "nosuchbuiltin", 1);
  EXPECT_FALSE(scenarioFromEnvironment().ok());
}

TEST_F(ScenarioEnvironmentTest, AScenarioThatIsNoRegularFileIsRefusedAtOnce) {
  using platform::testing::HostileKind;
  // A FIFO, a device and an oversized file, built with a size of 4 MiB plus one byte. Each must be
  // refused within 5 seconds rather than left blocking on a read.
  for (const HostileKind kind : {HostileKind::Fifo, HostileKind::Device, HostileKind::TooLarge}) {
    // The kind's number is part of the name, so the three paths differ.
    const std::filesystem::path path = dir_ / ("hostile" + std::to_string(static_cast<int>(kind)));
    platform::testing::MakeHostilePath(kind, path, (4u << 20) + 1);
    setenv(kScenarioVariable, path.c_str(), 1);
    ScenarioResult r;
    ASSERT_TRUE(platform::testing::ReturnsWithin([&] { r = scenarioFromEnvironment(); },
                                                 std::chrono::seconds(5),
                                                 "reading a scenario that is no regular file"));
    EXPECT_FALSE(r.ok()) << path;
    // Only the common start is checked; the reason after "it " differs from kind to kind.
    EXPECT_EQ(r.error.rfind(path.string() + ": cannot read the scenario file: it ", 0), 0u)
        << r.error;
  }
}

TEST(ScenarioTest, FuzzedScenariosParseOrFailWithAMessage) {
  const std::vector<std::string> seeds = {
      "# a scenario\nseed 7\nscreen 1280 1024 340 270\nnoise 2\npupil 3 10\nfixate 50% 50% 500\n"
      "fixate 10 20 300\nblink 100 150\nmove 200 0 0 10 100\nlength 2000\n",
  };
  const std::string found = platform::testing::RunMutationFuzz(
      seeds,
      [](std::string_view text) {
        const ScenarioResult r = parseScenario(std::string(text), "fuzz.txt");
        // A result must be either a success with an empty error or a failure with a message, never
        // both and never neither.
        if (r.ok() == !r.error.empty()) return "success and error disagree";
        if (!r.ok()) return "";
        const Scenario& s = *r.scenario;
        // Any accepted scenario must have finite cycle and path lengths.
        if (!std::isfinite(s.cycleMs()) || !std::isfinite(s.pathMs())) return "a length not finite";
        return "";
      },
      {.maxBytes = 4096});
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace eyesim
