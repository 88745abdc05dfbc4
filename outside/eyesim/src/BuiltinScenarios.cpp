// The built-in scenarios, written in the scenario text format so that they read like the files
// a tester writes. "tour" is the default: a slow tour of the screen with a blink now and then.
#include <array>

#include "eyesim/Scenario.h"

namespace eyesim {

namespace {

// Pairs a scenario's name with its text; both point at string literals, so the table owns no
// memory.
struct Builtin {
  const char* name;
  const char* text;
};

// Order matters: builtinScenarioNames lists these in this order, and builtinScenario takes the
// first entry whose name matches.
constexpr std::array kBuiltins = {
    Builtin{"tour", R"(# A slow tour of the screen: fixations on a 3 x 3 grid with smooth pursuit
# between some of them, a blink every few seconds and a little head sway.
fixate 50% 50% 2000
fixate 10% 10% 1500
pursuit 50% 10% 1500
fixate 90% 10% 1500
fixate 90% 50% 1500
pursuit 50% 50% 1200
fixate 10% 50% 1500
fixate 10% 90% 1500
pursuit 50% 90% 1500
fixate 90% 90% 1500
fixate 50% 50% 1800
blink 1400 150
blink 5200 200
blink 9300 170
blink 13900 240
move 3000 6 -3 10 1500
move 8000 -5 2 -15 2000
move 13000 0 0 0 1500
)"},
    Builtin{"still", R"(# Looks at the screen's centre and does nothing else.
fixate 50% 50% 10000
)"},
    Builtin{"grid", R"(# Fixates the nine points of a 3 x 3 grid for two seconds each.
fixate 10% 10% 2000
fixate 50% 10% 2000
fixate 90% 10% 2000
fixate 10% 50% 2000
fixate 50% 50% 2000
fixate 90% 50% 2000
fixate 10% 90% 2000
fixate 50% 90% 2000
fixate 90% 90% 2000
)"},
    Builtin{"reading", R"(# Reads three lines of text: short saccades to the right, a return sweep.
fixate 15% 40% 250
fixate 25% 40% 250
fixate 35% 40% 250
fixate 45% 40% 250
fixate 55% 40% 250
fixate 65% 40% 250
fixate 75% 40% 250
fixate 85% 40% 300
fixate 15% 50% 250
fixate 28% 50% 250
fixate 41% 50% 250
fixate 54% 50% 250
fixate 67% 50% 250
fixate 80% 50% 300
fixate 15% 60% 250
fixate 30% 60% 250
fixate 45% 60% 250
fixate 60% 60% 250
fixate 75% 60% 400
blink 4900 150
)"},
    Builtin{"pursuit", R"(# Follows a target round a circle, then a diagonal.
fixate 80% 50% 800
pursuit 71% 78% 700
pursuit 50% 90% 700
pursuit 29% 78% 700
pursuit 20% 50% 700
pursuit 29% 22% 700
pursuit 50% 10% 700
pursuit 71% 22% 700
pursuit 80% 50% 700
pursuit 10% 90% 2500
)"},
    Builtin{"blinks", R"(# Looks at the centre and blinks: three short blinks and one long closure.
fixate 50% 50% 5000
blink 500 150
blink 1500 250
blink 2500 120
blink 3300 900
)"},
    Builtin{"away", R"(# Turns away: the head leaves the frame to the side and comes back.
fixate 50% 50% 8000
move 1000 120 0 0 1000
move 4000 0 0 0 1000
move 6000 0 0 60 800
move 7000 0 0 0 800
)"},
};

}  // namespace

// Returns the names in table order, so "tour" comes first.
std::vector<std::string> builtinScenarioNames() {
  std::vector<std::string> names;
  for (const Builtin& b : kBuiltins) names.emplace_back(b.name);
  return names;
}

// Looks the name up by exact, case-sensitive comparison. A match has its text parsed on every
// call, with the built-in name passed as parseScenario's second argument.
ScenarioResult builtinScenario(std::string_view name) {
  for (const Builtin& b : kBuiltins) {
    if (name == b.name) return parseScenario(b.text, b.name);
  }
  // No match: the error lists every built-in name, for example "unknown scenario 'x' (built-in:
  // tour, still, grid, reading, pursuit, blinks, away; or a scenario file path)".
  std::string known;
  // The separator goes in front of every name except the first, because `known` is empty only
  // then.
  for (const Builtin& b : kBuiltins) known += std::string(known.empty() ? "" : ", ") + b.name;
  ScenarioResult result;
  result.error = "unknown scenario '" + std::string(name) + "' (built-in: " + known +
                 "; or a scenario file path)";
  return result;
}

}  // namespace eyesim
