// Key macros become presses, a pause per chord and releases in reverse order; a key name the
// table lacks is skipped, never pressed as key 0.
#include "KeyMacro.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "MutationFuzz.h"

namespace ravix {
namespace {

// A step list written compactly: "+164" press, "-164" release, "|" pause.
std::string describe(const std::vector<KeyMacroStep>& steps) {
  std::string text;
  for (const KeyMacroStep& step : steps) {
    if (!text.empty()) text += ' ';
    switch (step.kind) {
      case KeyMacroStep::Kind::Press:
        text += '+' + std::to_string(step.key);
        break;
      case KeyMacroStep::Kind::Release:
        text += '-' + std::to_string(step.key);
        break;
      case KeyMacroStep::Kind::Pause:
        text += '|';
        break;
    }
  }
  return text;
}

TEST(KeyMacroTest, ChordsArePressedHeldAndReleasedInReverse) {
  const struct {
    const char* macro;
    const char* steps;
  } cases[] = {
      {"Alt+F4", "+164 +115 | -115 -164"},
      {"Ctrl+Shift+Escape", "+162 +160 +27 | -27 -160 -162"},
      {"Ctrl+C,Ctrl+V", "+162 +67 | -67 -162 +162 +86 | -86 -162"},
      {"Enter", "+13 | -13"},
      // The separators are looked for from the second character on.
      {",", "+188 | -188"},
      {"+", "+187 | -187"},
      {"Ctrl++", "+162 +187 | -187 -162"},
      {"Shift+,", "+160 +188 | -188 -160"},
      {"a,b", "+65 | -65 +66 | -66"},
      // Unknown names are skipped; the known keys of their chord are still typed.
      {"Ctrl+Bogus+C", "+162 +67 | -67 -162"},
      {"Bogus", ""},
      {"Bogus,Ctrl+V", "+162 +86 | -86 -162"},
      {"ctrl+c", "+67 | -67"},  // names are case-sensitive: "ctrl" is no key
      {"", ""},
      {"Ctrl+", "+162 | -162"},  // the empty name after the last "+" presses nothing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(describe(keyMacroSteps(QString::fromLatin1(c.macro))), c.steps) << c.macro;
  }
}

TEST(KeyMacroTest, NoStepEverPressesOrReleasesKeyZero) {
  for (const char* macro : {"Bogus", "Ctrl+Nope,Alt+Never", ",,", "++", "Ctrl+,+", "\t"}) {
    for (const KeyMacroStep& step : keyMacroSteps(QString::fromLatin1(macro))) {
      if (step.kind != KeyMacroStep::Kind::Pause) {
        EXPECT_NE(step.key, 0u) << macro;
      }
    }
  }
}

// Mutated macros as a layout's CUSTOM_ACTION may hold them: every key pressed is released once the
// macro ends, in reverse order, and no step is key 0.
TEST(KeyMacroTest, FuzzedMacrosReleaseEveryKeyTheyPress) {
  const std::vector<std::string> seeds = {"Ctrl+C,Ctrl+V", "ctrl+shift+up", "Alt+F4", ",",
                                          "Ctrl++",        "Win+D,Enter"};
  const std::string found = platform::testing::RunMutationFuzz(seeds, [](std::string_view input) {
    std::vector<VKeyCode> down;
    for (const KeyMacroStep& step :
         keyMacroSteps(QString::fromUtf8(input.data(), static_cast<qsizetype>(input.size())))) {
      if (step.kind == KeyMacroStep::Kind::Pause) continue;
      if (step.key == 0) return std::string("a step with key 0");
      if (step.kind == KeyMacroStep::Kind::Press) {
        down.push_back(step.key);
      } else if (down.empty() || down.back() != step.key) {
        return std::string("a key released that is not the last one down");
      } else {
        down.pop_back();
      }
    }
    return down.empty() ? std::string() : std::string("a key left down at the end");
  });
  EXPECT_EQ(found, "");
}

}  // namespace
}  // namespace ravix
