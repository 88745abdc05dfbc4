// The image processor's results on eyesim's scenarios "tour", "blinks" and "away", at 640 x 480
// and 1280 x 960, against the results kept in testdata/: a change that makes processing faster
// must leave them as they were (whether each eye was found identical, every position within
// 0.01 px, which allows for a changed order of floating-point operations). The frames are
// written by eyesim's frames tool and processed by eyeproc, as a person would run them.
//
// After a change that is meant to change the results, the reference is written again with
//   EYEPROC_REFERENCE_WRITE=1 build/bin/vistrel_eyeproc_reference_test
// and the difference is reviewed before it is committed.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDataFolder.h"

namespace vistrel {
namespace {

namespace fs = std::filesystem;

constexpr double kTolerancePix = 0.01;

struct ScenarioRun {
  const char* scenario;
  const char* camera;
  int count;
  double intervalMs;
  const char* reference;  // file in testdata/
};

// Enough frames to cover each scenario's events: blinks, the head leaving and coming back.
const ScenarioRun kRuns[] = {
    {"tour", "Dragonfly2 VGA", 160, 100.0, "eyeproc-tour-640.csv"},
    {"blinks", "Dragonfly2 VGA", 100, 50.0, "eyeproc-blinks-640.csv"},
    {"away", "Dragonfly2 VGA", 160, 50.0, "eyeproc-away-640.csv"},
    {"tour", "Dragonfly2 DR2-13S2M", 40, 400.0, "eyeproc-tour-1280.csv"},
    {"blinks", "Dragonfly2 DR2-13S2M", 50, 100.0, "eyeproc-blinks-1280.csv"},
    {"away", "Dragonfly2 DR2-13S2M", 40, 200.0, "eyeproc-away-1280.csv"},
};

int RunCommand(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The CSV lines (the accuracy table's "#" lines left out), image paths cut to their file names.
std::vector<std::string> CsvLines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t comma = line.find(',');
    const std::size_t slash = line.rfind('/', comma);
    if (slash != std::string::npos) line.erase(0, slash + 1);
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
  if (!line.empty() && line.back() == ',') fields.push_back("");
  return fields;
}

// A number as eyeproc writes it, whatever the test's locale; NaN when it is none.
double Number(const std::string& text) {
  double value = std::nan("");
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nan("");
  return value;
}

// Frames written and processed; returns eyeproc's CSV lines, or fails the test.
std::vector<std::string> Process(const ScenarioRun& run, const fs::path& folder) {
  const fs::path frames = folder / (std::string(run.scenario) + "-" + run.reference);
  const fs::path out = folder / "out.csv";
  std::ostringstream count;
  count << " --count " << run.count << " --interval " << run.intervalMs;
  // `timeout` bounds each step: a tool that hangs ends with 124.
  const int written = RunCommand(std::string("timeout 120 ") + EYESIM_FRAMES_PATH + " --scenario " +
                                 run.scenario + " --camera '" + run.camera + "'" + count.str() +
                                 " --out " + frames.string() + " > /dev/null");
  EXPECT_NE(written, 124) << "eyesim-frames did not end within 120 s";
  EXPECT_EQ(written, 0);
  std::string images;
  for (int i = 0; i < run.count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%04d.pgm", i);
    images += " " + (frames / name).string();
  }
  const int processed =
      RunCommand(std::string("timeout 120 ") + EYEPROC_PATH + images + " > " + out.string());
  EXPECT_NE(processed, 124) << "eyeproc did not end within 120 s";
  EXPECT_EQ(processed, 0);
  fs::remove_all(frames);
  return CsvLines(out);
}

TEST(EyeprocReferenceTest, ResultsOnEyesimScenariosMatchTheKeptReference) {
  unsetenv("EYESIM_CAMERAS");
  unsetenv("EYESIM_SCENARIO");
  test::TempDataFolder folder;
  const bool write = std::getenv("EYEPROC_REFERENCE_WRITE") != nullptr;
  for (const ScenarioRun& run : kRuns) {
    SCOPED_TRACE(run.reference);
    const std::vector<std::string> actual = Process(run, folder.path());
    ASSERT_EQ(actual.size(), static_cast<std::size_t>(run.count) + 1);
    const fs::path reference = fs::path(EYEPROC_REFERENCE_DIR) / run.reference;
    if (write) {
      std::ofstream out(reference);
      for (const std::string& line : actual) out << line << '\n';
      continue;
    }
    const std::vector<std::string> expected = CsvLines(reference);
    ASSERT_EQ(expected.size(), actual.size()) << "reference " << reference;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const std::vector<std::string> e = Fields(expected[i]);
      const std::vector<std::string> a = Fields(actual[i]);
      ASSERT_EQ(e.size(), a.size()) << actual[i];
      for (std::size_t f = 0; f < e.size(); ++f) {
        // File name and the found flags exactly; positions and radii within the tolerance.
        if (f == 0 || f == 1 || f == 9 || e[f].empty() || a[f].empty() || i == 0) {
          EXPECT_EQ(e[f], a[f]) << "field " << f << " of " << e[0];
        } else {
          EXPECT_NEAR(Number(e[f]), Number(a[f]), kTolerancePix) << "field " << f << " of " << e[0];
        }
      }
    }
  }
}

}  // namespace
}  // namespace vistrel
