// A person who can move only their eyes minimises their program with the shipped layout's
// minimise button (the top toolbar, the active window's row) and brings it back with the
// restore button of the same row: with no taskbar and no mouse, that is their only way back.
#include <chrono>
#include <string>
#include <vector>

#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::focusIn;
using eyesim::journey::kindIs;

// The window manager acts within a moment; a loaded machine may take a few seconds.
constexpr auto kWindowManagerLimit = 15s;

RecordMatch stateWith(const std::string& atom, bool present) {
  return {std::string("a state record ") + (present ? "with " : "without ") + atom,
          [atom, present](const ClientRecord& r) {
            return r.kind == "state" &&
                   (r.text("atoms").find(atom) != std::string::npos) == present;
          }};
}

// Waits for each of `signs` after `mark` (the window manager sends them in an order of its own);
// the report of the first that did not come, or nothing when all came.
std::string missingOf(RecordingClient& client, const std::vector<RecordMatch>& signs,
                      std::size_t mark) {
  for (const RecordMatch& sign : signs) {
    const Found seen = client.waitFor(sign, mark, kWindowManagerLimit);
    if (!seen) return seen.report();
  }
  return {};
}

TEST_F(GazeJourney, ThePersonMinimisesTheirProgramAndRestoresItByGaze) {
  ASSERT_NO_FATAL_FAILURE(begin("minimise-restore", JourneySetup{}));

  const std::size_t minimising = client().mark();
  ASSERT_STEP(person().selectButton("MINIMIZE_ACTIVE_WINDOW"));
  const std::string notIconic =
      missingOf(client(), {kindIs("unmap"), stateWith("_NET_WM_STATE_HIDDEN", true)}, minimising);
  ASSERT_TRUE(notIconic.empty()) << "after the minimise button: " << notIconic << journal();
  person().rest();

  const std::size_t restoring = client().mark();
  ASSERT_STEP(person().selectButton("MAXIMIZE_ACTIVE_WINDOW"));
  const std::string notBack = missingOf(
      client(), {kindIs("map"), stateWith("_NET_WM_STATE_HIDDEN", false), focusIn()}, restoring);
  ASSERT_TRUE(notBack.empty()) << "after the restore button, with the program minimised: "
                               << notBack << journal();
  // Restored, not maximised: the button brings back the window as it was.
  const auto states = client().matchingSince(restoring, kindIs("state"));
  ASSERT_FALSE(states.empty());
  EXPECT_EQ(states.back().text("atoms").find("_NET_WM_STATE_MAXIMIZED"), std::string::npos)
      << "the restored window is maximised:\n"
      << client().linesSince(restoring) << journal();
}

}  // namespace
}  // namespace ravix::journeys
