// A person rests their eyes on a toolbar button a few pixels from its neighbour, and their gaze
// drifts 20 px onto the neighbour part of the way into the dwell (0.3 to 0.7 s): the dwell
// selects one of the two buttons (the one it rested on or the neighbour) within a dwell time and
// a half, and only one; it never stands with the neighbour's hover frame and nothing selected
// until the person looks away. With the movement lock (the profile's default) and without it.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::Clock;
using eyesim::journey::keyPress;

// A key row on the left edge: the person rests on J a few pixels from K and drifts onto K.
constexpr char kDriftKeyRowLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Toolbar>
  <TAB><COLOR>blue</COLOR>
    <HOTSPOT><COLOR>blue</COLOR><EDGE>LEFT</EDGE><POS_PERCENT>0.3</POS_PERCENT>
      <EDGE_PERCENT>0.4</EDGE_PERCENT><ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>
      <OFF_SCREEN_PERCENT>0.10</OFF_SCREEN_PERCENT><OPACITY>0.7</OPACITY></HOTSPOT>
    <ROW><ID>KEYS</ID>
      <BUTTON><ID>KEY_J</ID><CUSTOM_ACTION>J</CUSTOM_ACTION></BUTTON>
      <BUTTON><ID>KEY_K</ID><CUSTOM_ACTION>K</CUSTOM_ACTION></BUTTON>
      <BUTTON><ID>KEY_L</ID><CUSTOM_ACTION>L</CUSTOM_ACTION></BUTTON></ROW>
  </TAB>
</Toolbar>
)";

// The profile's dwell time (the default), and what the person may wait at most from the gaze's
// arrival on the button.
constexpr auto kDriftDwell = 1500ms;
constexpr auto kDriftSelectLimit = kDriftDwell * 3 / 2;
// How far from the two buttons' border the gaze rests, and how far it drifts.
constexpr double kRestFromBorderPix = 4.0;
constexpr double kDriftOntoNeighbourPix = 20.0;
// Eye clicks are held for the keyboard stall time (2 s) after a key the buttons type goes up.
constexpr auto kDriftAfterAKey = 2500ms;

// Every 50 ms of that span: whether a drift stalled depended on where the gaze's way in still
// lay in the dwell, which a moment alone does not fix.
constexpr std::chrono::milliseconds kDriftMoments[] = {300ms, 350ms, 400ms, 450ms, 500ms,
                                                       550ms, 600ms, 650ms, 700ms};

RecordMatch jOrKPressed() {
  return {"a press of j or k", [](const ClientRecord& r) {
            return r.kind == "key-press" && (r.text("keysym") == "j" || r.text("keysym") == "k");
          }};
}

class DriftJourney : public GazeJourney {
 protected:
  void driftOntoTheNeighbour(const std::string& name, bool movementLock) {
    JourneySetup setup;
    setup.ravix.layoutName = QStringLiteral("JourneyKeyRow.xml");
    setup.ravix.layoutText = QByteArray(kDriftKeyRowLayout);
    setup.ravix.profile.insert(QStringLiteral("Eye_Dwell/enable_eye_dwell_movement_lock"),
                               movementLock);
    ASSERT_NO_FATAL_FAILURE(begin(name, setup));

    // The person learns where the two buttons stand: found by their hover frames, chosen once.
    TargetSpot looks[2];
    const char* const buttons[2] = {"KEY_J", "KEY_K"};
    const char* const keys[2] = {"j", "k"};
    auto keyTypedAt = Clock::now();
    for (int i = 0; i < 2; ++i) {
      std::this_thread::sleep_until(keyTypedAt + kDriftAfterAKey);
      const std::size_t learning = client().mark();
      ASSERT_STEP(person().selectButton(buttons[i]));
      const Found learnt = client().waitFor(keyPress(keys[i]), learning, 10s);
      ASSERT_TRUE(learnt) << "choosing " << buttons[i] << " to learn its place: " << learnt.report()
                          << journal();
      keyTypedAt = Clock::now();
      looks[i] = *person().lastButtonLook();
    }
    // J's and K's looks are the middles of their uncovered parts: their border lies between.
    const double dx = looks[1].xPix - looks[0].xPix;
    const double dy = looks[1].yPix - looks[0].yPix;
    const double pitch = std::hypot(dx, dy);
    ASSERT_GT(pitch, 2 * kDriftOntoNeighbourPix) << journal();
    const auto along = [&](double fromBorderPix) {
      const double at = pitch / 2 + fromBorderPix;
      return TargetSpot{looks[0].xPix + dx / pitch * at, looks[0].yPix + dy / pitch * at};
    };
    const TargetSpot rest = along(-kRestFromBorderPix);
    const TargetSpot drift = along(-kRestFromBorderPix + kDriftOntoNeighbourPix);

    std::vector<std::string> failures;
    for (const auto moment : kDriftMoments) {
      const std::string what =
          "the drift onto K " + std::to_string(moment.count()) + " ms into the dwell on J";
      std::this_thread::sleep_until(keyTypedAt + kDriftAfterAKey);
      ASSERT_STEP(person().openToolbarOf("KEY_J"));
      const std::size_t mark = client().mark();
      ASSERT_STEP(person().lookUntil(rest, cursorNear(person(), rest), 10s));
      const auto arrived = Clock::now();
      std::this_thread::sleep_until(arrived + moment);
      person().lookAt(drift);
      person().note(what, "looked 20 px on");
      const Found typed = client().waitFor(jOrKPressed(), mark, kDriftSelectLimit + 8s);
      keyTypedAt = Clock::now();
      if (!typed) {
        failures.push_back(what + ": nothing selected; " + typed.report());
      } else {
        const double tookMs =
            typed->ms -
            std::chrono::duration<double, std::milli>(arrived.time_since_epoch()).count();
        std::printf("%s: %s selected after %.0f ms\n", what.c_str(), typed->text("keysym").c_str(),
                    tookMs);
        if (tookMs > std::chrono::milliseconds(kDriftSelectLimit).count()) {
          failures.push_back(what + ": selected only after " + std::to_string(int(tookMs)) + " ms");
        }
      }
      person().lookUntil(person().restingPlace(), cursorNear(person(), person().restingPlace()),
                         10s);
      const auto selections = client().matchingSince(mark, jOrKPressed());
      if (selections.size() > 1) {
        failures.push_back(what + ": more than one button selected:\n" + client().linesSince(mark));
      }
    }
    std::string all;
    for (const std::string& failure : failures) all += failure + "\n";
    EXPECT_TRUE(failures.empty()) << all << journal();
  }
};

TEST_F(DriftJourney, ADwellThatDriftsOntoTheNeighbourSelectsOneButtonWithTheMovementLock) {
  driftOntoTheNeighbour("drift-lock", true);
}

TEST_F(DriftJourney, ADwellThatDriftsOntoTheNeighbourSelectsOneButtonWithoutTheMovementLock) {
  driftOntoTheNeighbour("drift-no-lock", false);
}

}  // namespace
}  // namespace ravix::journeys
