// The frame of a gaze journey: Ravix calibrated and running on this test's display, the person's
// own program (the recording client) shown and active, and the simulated person ready at the
// toolbars of the layout Ravix was given. A journey then reads as the person's steps and checks
// what the program received:
//
//   TEST_F(GazeJourney, ThePersonRightClicksTheirProgram) {
//     ASSERT_NO_FATAL_FAILURE(begin("right-click", JourneySetup{}));
//     ASSERT_STEP(person().selectButton("RIGHT_CLICK"));
//     const std::size_t mark = client().mark();
//     const TargetSpot point = client().screenPoint(200, 150);
//     person().lookAt(point);
//     const Found press = client().waitFor(buttonPress(3), mark, 20s);
//     ASSERT_TRUE(press) << press.report() << journal();
//     EXPECT_NEAR_POINT(*press, point, kClickTolerancePix) << journal();
//   }
//
// A journey that fails keeps Ravix's data folder (its log) and says where, and prints the
// person's steps and the client's records. Everything is ended when the test ends, failed or not.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "JourneyRavix.h"
#include "JourneyStep.h"
#include "RecordingClient.h"
#include "SimulatedPerson.h"

namespace ravix::journeys {

using eyesim::driver::PixelRect;
using eyesim::driver::TargetSpot;
using eyesim::journey::ClientOptions;
using eyesim::journey::ClientRecord;
using eyesim::journey::Found;
using eyesim::journey::PersonOptions;
using eyesim::journey::RecordingClient;
using eyesim::journey::RecordMatch;
using eyesim::journey::Sign;
using eyesim::journey::SimulatedPerson;
using eyesim::journey::Step;

// How far a click may land from the point looked at: about one degree of the simulated user's
// view at 55 cm (the accuracy the calibration is held to), in pixels of the test displays.
inline constexpr double kClickTolerancePix = 40.0;

// How long the window manager may take to give the person's newly shown program the focus: as
// long as the program itself may take to show (RecordingClient::waitUntilSeen below).
inline constexpr std::chrono::seconds kClientFocusLimit{10};

// How far from the screen's edge a menu kept on the screen may end: the menu that comes up where
// a tray would be ends a pixel short of the right and bottom edges, one Qt keeps on the screen at
// the edges themselves.
inline constexpr int kScreenEdgeSlackPix = 2;

struct JourneySetup {
  RavixSetup ravix;
  // The person's program; by default 600 x 440 in the upper middle of the screen, clear of the
  // left toolbar, the top one and the rest window.
  ClientOptions client = [] {
    ClientOptions options;
    options.xPix = 340;
    options.yPix = 160;
    options.widthPix = 600;
    options.heightPix = 440;
    return options;
  }();
  PersonOptions person = [] {
    PersonOptions options;
    options.withRestWindow = true;
    return options;
  }();
};

// The distance of a recorded press or release (its root-x, root-y) from a screen point.
// The sign that the cursor follows the gaze to `point` (within kClickTolerancePix).
inline Sign cursorNear(SimulatedPerson& person, TargetSpot point) {
  return {"the cursor to follow the gaze there (within " +
              std::to_string(static_cast<int>(kClickTolerancePix)) + " px)",
          [&person, point] {
            const TargetSpot at = person.cursor();
            return std::hypot(at.xPix - point.xPix, at.yPix - point.yPix) <= kClickTolerancePix;
          }};
}

inline double distanceFrom(const ClientRecord& record, const TargetSpot& point) {
  return std::hypot(record.number("root-x") - point.xPix, record.number("root-y") - point.yPix);
}

// A window's place for a failure message: "<w>x<h>+<x>+<y>".
inline std::string rectText(const PixelRect& r) {
  return std::to_string(r.widthPix) + "x" + std::to_string(r.heightPix) + "+" +
         std::to_string(r.xPix) + "+" + std::to_string(r.yPix);
}

// Asserts a step, printing its report when it failed.
#define ASSERT_STEP(step)                                            \
  do {                                                               \
    const ::eyesim::journey::Step journeyStep_ = (step);             \
    ASSERT_TRUE(journeyStep_) << journeyStep_.report() << journal(); \
  } while (false)

#define EXPECT_NEAR_POINT(record, point, tolerancePix)                                      \
  EXPECT_LE(::ravix::journeys::distanceFrom((record), (point)), (tolerancePix))             \
      << "the client received " << (record).line << ", looked at (" << (point).xPix << ", " \
      << (point).yPix << ")"

class GazeJourney : public ::testing::Test {
 protected:
  // Starts Ravix, the client and the person for the journey `name`; a failure ends the test.
  // Ravix opens no settings window at start: the person's program has the screen and the focus.
  void begin(const std::string& name, const JourneySetup& setup) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs $DISPLAY";
    const auto started = std::chrono::steady_clock::now();
    ravix_ = std::make_unique<JourneyRavix>(name);
    std::string whyNot;
    ASSERT_TRUE(ravix_->prepare(setup.ravix, &whyNot)) << whyNot;
    // The person rests their eyes before Ravix runs: a dwell of the gaze Ravix finds as it starts
    // then lands on their resting place. Resting at the screen's middle, it clicked the desktop
    // where their program was about to show, and the window manager, busy, took the focus from
    // the program once it had it.
    person_ = SimulatedPerson::start(ravix_->layoutPath().toStdString(), &whyNot, setup.person);
    ASSERT_TRUE(person_) << whyNot;
    person_->rest();
    ASSERT_TRUE(ravix_->launch(setup.ravix, &whyNot)) << whyNot;
    const std::string record = ravix_->dataFolder().toStdString() + "/client-" + name + ".txt";
    ClientOptions client = setup.client;
    if (client.title == ClientOptions{}.title) client.title = "journey " + name;
    client_ = RecordingClient::start(binFolder().toStdString() + "/eyesim-recording-client", record,
                                     client, std::chrono::seconds(30), &whyNot);
    ASSERT_TRUE(client_) << whyNot;
    const Found seen = client_->waitUntilSeen(kClientFocusLimit);
    ASSERT_TRUE(seen) << "after Ravix started: " << seen.report() << journal();
    ASSERT_FALSE(ravix_->settingsWindowShown())
        << "Ravix opened its settings window at start, over the person's program" << journal();
    // The person's program is the active one, as it is when a person starts using Ravix on it.
    // The window manager gives a newly shown window the focus a moment after it maps (on a busy
    // machine well after the program says it is ready), so the focus is waited for; after that,
    // its last word must still be that the program has it: Ravix took nothing from it.
    const Found focused = client_->waitFor(eyesim::journey::focusIn(), 0, kClientFocusLimit);
    ASSERT_TRUE(focused) << "the person's program never got the keyboard focus after it showed: "
                         << focused.report() << journal();
    const auto focus = client_->matchingSince(0, RecordMatch{"focus", [](const ClientRecord& r) {
                                                               return r.kind == "focus-in" ||
                                                                      r.kind == "focus-out";
                                                             }});
    ASSERT_TRUE(!focus.empty() && focus.back().kind == "focus-in")
        << "the person's program does not have the keyboard focus once Ravix started:\n"
        << client_->linesSince(0) << journal();
    std::printf("journey %s: Ravix, the client and the person ready after %.1f s\n", name.c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
  }

  void TearDown() override {
    if (HasFailure() && ravix_) {
      std::printf("journey failed; kept %s\n", ravix_->keepForReading().c_str());
      if (client_) std::printf("the client recorded:\n%s", client_->linesSince(0, 80).c_str());
    }
    person_.reset();
    client_.reset();
    if (ravix_) {
      EXPECT_EQ(ravix_->end(), 0) << "Ravix did not end by SIGTERM within 60 s";
    }
    ravix_.reset();
  }

  // Whether `r` reaches the screen's right edge, and with `bottomToo` its bottom edge as well
  // (within kScreenEdgeSlackPix): where Ravix keeps a menu that would run off the screen.
  bool reachesScreenEdge(const PixelRect& r, bool bottomToo) {
    const auto near = [](int edge, int screenEdge) {
      return std::abs(edge - screenEdge) <= kScreenEdgeSlackPix;
    };
    return near(r.xPix + r.widthPix, person().screenWidth()) &&
           (!bottomToo || near(r.yPix + r.heightPix, person().screenHeight()));
  }

  // Opens Ravix's menu as a person without a tray does: the toolbar's Settings button, then the
  // menu button of the settings window's top row (a row of five squares: the four tabs' caps
  // and, in the last, the menu button's left half beside the close button). The settings window
  // goes as the menu pops up. The menu's place, or nothing with the test failed.
  //
  // Without a tray the menu comes up at the bottom right of the screen, and only a pop-up there is
  // taken for it: on a busy machine another pop-up of Ravix's may be seen first, alone for a
  // moment (one at the screen's top left was), and looks planned on its place would land on the
  // menu's entries at random.
  std::optional<PixelRect> openMenuBySettingsWindow() {
    constexpr int kSettingsSquares = 5;
    constexpr double kMenuButtonAt = 4.25;  // squares from the left to the menu button's middle
    using namespace std::chrono_literals;
    const Step opened = person().selectButton(
        "SHOW_SETTINGS",
        {"the settings window to open", [&] { return ravix().settingsWindowShown(); }});
    EXPECT_TRUE(opened) << opened.report() << journal();
    if (!opened) return std::nullopt;
    std::optional<PixelRect> settings;
    if (!eyesim::journey::pollUntil(
            [&] { return (settings = ravix().windowRect("Ravix")).has_value(); }, 10s, 100ms)) {
      ADD_FAILURE() << "the settings window went again" << journal();
      return std::nullopt;
    }
    const double side = double(settings->widthPix) / kSettingsSquares;
    const TargetSpot menuButton{settings->xPix + kMenuButtonAt * side, settings->yPix + side / 2};
    std::optional<PixelRect> menu;
    const Step popped = person().lookUntil(menuButton,
                                           {"the menu to pop up at the bottom right of the screen",
                                            [&] {
                                              menu = ravix().menuRect();
                                              return menu && reachesScreenEdge(*menu, true);
                                            }},
                                           20s);
    EXPECT_TRUE(popped) << popped.report() << "; the last pop-up seen: "
                        << (menu ? rectText(*menu) : std::string("none")) << journal();
    if (!popped) return std::nullopt;
    if (!eyesim::journey::pollUntil([&] { return !ravix().settingsWindowShown(); }, 10s, 100ms)) {
      ADD_FAILURE() << "the settings window stayed beside the menu" << journal();
      return std::nullopt;
    }
    return menu;
  }

  JourneyRavix& ravix() { return *ravix_; }
  SimulatedPerson& person() { return *person_; }
  RecordingClient& client() { return *client_; }
  std::string journal() const { return person_ ? person_->journal() : std::string(); }

 private:
  std::unique_ptr<JourneyRavix> ravix_;
  std::unique_ptr<RecordingClient> client_;
  std::unique_ptr<SimulatedPerson> person_;
};

}  // namespace ravix::journeys
