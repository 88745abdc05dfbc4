// The frame of a tracker journey: starting, ending and the person's common steps.
#include "TrackerJourney.h"

#include <QString>
#include <cstdio>
#include <thread>

#include "SimulatedUserPriority.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/X11Display.h"

namespace vistrel::journeys {

using namespace std::chrono_literals;

// Order matters here. The person starts and rests before Vistrel starts. The client starts last
// and must be seen within 10 s. Each ASSERT returns from begin alone, not from the test, so a
// journey wraps the call in ASSERT_NO_FATAL_FAILURE to stop there.
void TrackerJourney::begin(const std::string& name, const TrackerJourneySetup& setup) {
  // Neither the simulated person nor Vistrel can run without an X display, so the journey fails at
  // once.
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "needs $DISPLAY";
  const auto started = Clock::now();
  // Made before the person but started after it; TearDown ends whichever of the three exist, so a
  // failure part way through leaves nothing running.
  vistrel_ = std::make_unique<JourneyVistrel>(name);
  std::string whyNot;
  // The person looks at their resting place from the start, so no glance dwells on anything
  // while Vistrel comes up.
  person_ = SimulatedPerson::startWithoutToolbars(&whyNot, setup.person);
  ASSERT_TRUE(person_) << whyNot;
  person_->rest();
  ASSERT_TRUE(vistrel_->start(setup.vistrel, &whyNot)) << whyNot;
  if (setup.withClient) {
    ClientOptions client = setup.client;
    // A client title left at its default becomes "journey " plus the name, e.g. "journey
    // settings", so each journey's client window is told apart.
    if (client.title == ClientOptions{}.title) client.title = "journey " + name;
    // The record lies in Vistrel's user folder, which a failed journey keeps for reading.
    const std::string record = vistrel_->userFolder().toStdString() + "/client-" + name + ".txt";
    client_ = RecordingClient::start(binFolder().toStdString() + "/eyesim-recording-client", record,
                                     client, 30s, &whyNot);
    ASSERT_TRUE(client_) << whyNot;
    const Found seen = client_->waitUntilSeen(10s);
    ASSERT_TRUE(seen) << "after Vistrel started: " << seen.report() << situation();
  }
  // The time since begin was entered, e.g. "journey settings: Vistrel and the person ready after
  // 12.3 s".
  std::printf("journey %s: Vistrel and the person ready after %.1f s\n", name.c_str(),
              std::chrono::duration<double>(Clock::now() - started).count());
}

// The journal and the failure reports print while everything still exists. Then the client goes,
// and the person rests so no dwell clicks during shutdown. Vistrel is ended by the end message and
// must return 0. The person and Vistrel objects are destroyed last.
void TrackerJourney::TearDown() {
  // The person's steps with their times, failed or not: how long each took on this machine.
  if (person_) std::printf("%s", journal().c_str());
  if (HasFailure() && vistrel_) {
    // Keeps Vistrel's data folder and says where; with a client, its record is printed from its
    // first line, at most 80 lines.
    std::printf("journey failed; %s\n", vistrel_->keepForReading().c_str());
    if (client_) std::printf("the client recorded:\n%s", client_->linesSince(0, 80).c_str());
  }
  client_.reset();
  if (person_) person_->rest();
  // A journey that already ended Vistrel, as endAsAnotherProgramDoes does, is not ended a second
  // time.
  if (vistrel_ && !vistrel_->hasEnded()) {
    std::string whyNot;
    EXPECT_EQ(vistrel_->end(&whyNot), 0)
        << "Vistrel did not end in order on the end message: " << whyNot << "; "
        << vistrel_->keepForReading();
  }
  person_.reset();
  vistrel_.reset();
}

void TrackerJourney::endAsAnotherProgramDoes() {
  person_->note("another program ends Vistrel", "the end message to the window \"Vistrel\"");
  std::string whyNot;
  EXPECT_EQ(vistrel_->end(&whyNot), 0) << whyNot << situation();
  const QString log = vistrel_->logText();
  // The last request counts, so an earlier one in the log cannot stand in for this one.
  const qsizetype asked = log.lastIndexOf(QStringLiteral("End requested by another program"));
  EXPECT_GE(asked, 0) << "the log does not say another program asked Vistrel to end:\n"
                      << log.right(2000).toStdString();
  // The shutdown line is searched for from the request's position, so it must come after the
  // request to pass.
  EXPECT_GT(log.indexOf(QStringLiteral("On Destroy Called"), asked), asked)
      << "the log has no orderly shutdown after the end message:\n"
      << log.right(2000).toStdString();
}

// The driver is started before the click, so it is already running when the calibration targets
// appear. Nothing is returned, with a failure added, when the driver does not start within 10 s or
// any part of the click fails.
std::unique_ptr<QProcess> TrackerJourney::startCalibrationByAHelper(
    const MainViewButtons& buttons) {
  auto driver = std::make_unique<QProcess>();
  driver->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  driver->start(binFolder() + QStringLiteral("/eyesim-calibration-driver"), {"--seconds", "200"});
  if (!driver->waitForStarted(10'000)) {
    ADD_FAILURE() << "the calibration driver did not start";
    return nullptr;
  }
  // Applied to the driver process before the click.
  test::FavourTheSimulatedUser(*driver);

  platform::X11Display display;
  platform::SyntheticInput mouse(display);
  // The helper clicks the button's centre.
  const TargetSpot calibrate = centreOf(buttons.calibrate);
  person().note("a helper clicks Calibrate with the mouse", "at " + rectText(buttons.calibrate));
  // The calls short-circuit: a failed move sends no press, and a failed press sends no release.
  if (!mouse.isAvailable() ||
      mouse.moveCursorTo({int(calibrate.xPix), int(calibrate.yPix)}) != platform::X11Result::Ok ||
      mouse.pressButton(platform::MouseButton::Left) != platform::X11Result::Ok ||
      mouse.releaseButton(platform::MouseButton::Left) != platform::X11Result::Ok) {
    ADD_FAILURE() << "the helper's click on Calibrate failed (it needs the XTest extension)";
    return nullptr;
  }
  return driver;
}

// Two waits in turn. First, up to 10 s for the main window's place. Then up to 10 s, looking every
// 200 ms, for mainViewButtons to recognise the buttons inside it. The last whyNot explains a
// failure.
std::optional<MainViewButtons> TrackerJourney::mainView() {
  std::optional<PixelRect> window;
  if (!eyesim::journey::pollUntil([&] { return (window = vistrel_->mainWindowRect()).has_value(); },
                                  10s, 100ms)) {
    ADD_FAILURE() << "Vistrel's main window is not on the screen" << situation();
    return std::nullopt;
  }
  // The window may still be drawing its controls: the person looks again a moment later.
  std::string whyNot;
  std::optional<MainViewButtons> buttons;
  eyesim::journey::pollUntil(
      [&] {
        const auto found = findButtonsOnScreen(person_->screen(), *window);
        buttons = mainViewButtons(found, &whyNot);
        return buttons.has_value();
      },
      10s, 200ms);
  if (!buttons) {
    person_->fail("find the main view's buttons in " + rectText(*window), whyNot);
    ADD_FAILURE() << "the person does not see the main view's buttons in Vistrel's window "
                  << rectText(*window) << ": " << whyNot << situation();
    return std::nullopt;
  }
  person_->note("find the main view's buttons", "Exit at " + rectText(buttons->exit));
  return buttons;
}

// Polls every 100 ms for three reads in a row that are each within 2 px of the read before and
// within 3 × 40 = 120 px of near's middle. With movedFrom, reads closer than minMovePix to it are
// skipped. Once one read moves that far, movedFrom is cleared and every later read counts.
std::optional<TargetSpot> TrackerJourney::restingCursor(const PixelRect& near,
                                                        Clock::duration limit,
                                                        std::optional<TargetSpot> movedFrom,
                                                        double minMovePix) {
  constexpr double kStillPix = 2.0;
  constexpr double kNearPix = 3 * kGazeTolerancePix;
  constexpr int kStillReads = 3;
  const TargetSpot middle = centreOf(near);
  // The person sees where the cursor goes a moment after they look: the eyes' move and the
  // tracker's next frames.
  std::this_thread::sleep_for(200ms);
  TargetSpot last = person_->cursor();
  int stillReads = 0;
  std::optional<TargetSpot> rested;
  eyesim::journey::pollUntil(
      [&] {
        const TargetSpot now = person_->cursor();
        // E.g. reads at (500, 300), (501, 301), (501, 300) move at most about 1.4 px each, so each
        // counts as still.
        const bool still = std::hypot(now.xPix - last.xPix, now.yPix - last.yPix) <= kStillPix;
        const bool close = std::hypot(now.xPix - middle.xPix, now.yPix - middle.yPix) <= kNearPix;
        last = now;
        // Until the cursor has answered the new look, where it stands is the old look's.
        if (movedFrom &&
            std::hypot(now.xPix - movedFrom->xPix, now.yPix - movedFrom->yPix) < minMovePix) {
          return false;
        }
        movedFrom.reset();
        // A read that moves or lies far resets the count, so the three still reads must come in a
        // row.
        stillReads = still && close ? stillReads + 1 : 0;
        if (stillReads >= kStillReads) rested = now;
        return rested.has_value();
      },
      limit, 100ms);
  return rested;
}

// Up to three aims. Each waits for the cursor to rest and stops when it rests inside the button
// less 3 px per side, or rests nowhere. Otherwise the look shifts by the cursor's miss. E.g.
// middle (400, 300), rest at (410, 296): the next look is (390, 304).
TargetSpot TrackerJourney::aimAt(const std::string& what, const PixelRect& target) {
  const TargetSpot middle = centreOf(target);
  // Inside, a few pixels from the edges: where a click surely takes the button.
  const PixelRect inside{target.xPix + 3, target.yPix + 3, std::max(target.widthPix - 6, 1),
                         std::max(target.heightPix - 6, 1)};
  TargetSpot look = middle;
  std::optional<TargetSpot> before;
  double moved = 0.0;
  constexpr int kAims = 3;
  for (int aim = 1; aim <= kAims; ++aim) {
    person_->lookAt(look);
    // After a miss, the cursor must move half the look's shift away from its last rest before a
    // rest counts, so the old look's rest is not read again. On the first aim, nothing is skipped.
    const auto rested = restingCursor(target, 3s, before, moved / 2);
    if (!rested || inside.contains(rested->xPix, rested->yPix)) break;
    const TargetSpot next{look.xPix + middle.xPix - rested->xPix,
                          look.yPix + middle.yPix - rested->yPix};
    before = rested;
    moved = std::hypot(next.xPix - look.xPix, next.yPix - look.yPix);
    look = next;
    char text[96];
    std::snprintf(text, sizeof text, "the cursor rests at (%.0f, %.0f); look at (%.0f, %.0f)",
                  rested->xPix, rested->yPix, look.xPix, look.yPix);
    person_->note("aim at " + what, text);
  }
  // The last look is returned even when the third aim still misses or the cursor never rested.
  return look;
}

// Waits up to 5 s for the cursor to rest within 120 px of the resting place; the result is not
// checked.
void TrackerJourney::lookAway() {
  const TargetSpot restPlace = person_->restingPlace();
  person_->lookAt(restPlace);
  restingCursor(PixelRect{int(restPlace.xPix), int(restPlace.yPix), 1, 1}, 5s);
}

// Two tries share limit. The first gets half. If its sign is not seen, the person looks away, aims
// again, and the second try gets what is left, at least 1 s. E.g. limit 20 s, first try over at 10
// s, aiming again takes 2 s: the second gets 8 s.
Step TrackerJourney::dwellOn(const std::string& what, const PixelRect& target, const Sign& sign,
                             Clock::duration limit) {
  person_->note("dwell on " + what, "at " + rectText(target));
  const auto started = Clock::now();
  // A dwell begins where the eyes come to rest: when the cursor already stands about the button
  // (the window changed under a resting gaze), the person looks away first.
  constexpr double kDwellBoxPix = 100.0;
  const TargetSpot at = person_->cursor();
  const TargetSpot middle = centreOf(target);
  // E.g. cursor at (420, 300) and button centre (400, 310): about 22 px apart, under 100, so the
  // person looks away before aiming.
  if (std::hypot(at.xPix - middle.xPix, at.yPix - middle.yPix) < kDwellBoxPix) lookAway();
  TargetSpot look = aimAt(what, target);
  const Step first = person_->lookUntil(look, sign, limit / 2);
  if (first) return first;
  // The dwell clicked before the cursor was on the button, and stays put while the eyes do: the
  // person looks away, and dwells again.
  lookAway();
  person_->note("dwell on " + what, "again");
  look = aimAt(what, target);
  const auto left = limit - (Clock::now() - started);
  return person_->lookUntil(look, sign, std::max<Clock::duration>(left, 1s));
}

// E.g. a 1920 x 1080 screen and a 300 x 200 window at +1560+820: 60 px to the right and 60 px
// below, both in 1..80, and its area of 60000 px must be under the main window's.
bool TrackerJourney::inLowerRightCorner(const PixelRect& window,
                                        const PixelRect& mainWindow) const {
  // 10 mm on the test screens, with room for a frame.
  constexpr int kCornerMarginMaxPix = 80;
  const int right = person_->screenWidth() - (window.xPix + window.widthPix);
  const int below = person_->screenHeight() - (window.yPix + window.heightPix);
  return window.widthPix * window.heightPix < mainWindow.widthPix * mainWindow.heightPix &&
         right > 0 && right <= kCornerMarginMaxPix && below > 0 && below <= kCornerMarginMaxPix;
}

std::optional<PixelRect> TrackerJourney::openEyeTools(Clock::duration watch) {
  // Read before the dwell to give the main view's size. The same query, read in the sign and after
  // watch, gives the panel's place.
  const auto mainWindow = vistrel_->mainWindowRect();
  const auto buttons = mainView();
  if (!mainWindow || !buttons) return std::nullopt;
  std::optional<PixelRect> panel;
  const Step opened = dwellOn("Eye Tools", buttons->eyeTools,
                              {"the Eye Tools panel in the screen's lower right corner", [&] {
                                 // Kept from the sign's last check for the failure message.
                                 panel = vistrel_->mainWindowRect();
                                 return panel && inLowerRightCorner(*panel, *mainWindow);
                               }});
  if (!opened) {
    ADD_FAILURE() << opened.report() << "; Vistrel's window is "
                  << (panel ? rectText(*panel) : std::string("not on the screen")) << situation();
    return std::nullopt;
  }
  rest();
  // The panel must still stand in the corner after watch, with Vistrel not ended.
  person_->keepLooking(watch);
  panel = vistrel_->mainWindowRect();
  if (vistrel_->hasEnded() || !panel || !inLowerRightCorner(*panel, *mainWindow)) {
    ADD_FAILURE() << "Eye Tools did not stay: after "
                  << std::chrono::duration<double>(watch).count() << " s Vistrel "
                  << vistrel_->howItRuns() << " and its window is "
                  << (panel ? rectText(*panel) : std::string("not on the screen")) << situation();
    return std::nullopt;
  }
  person_->note("see the Eye Tools panel stay", "at " + rectText(*panel));
  return panel;
}

// No aimAt here: lookUntil waits up to 10 s for the cursor to stand inside the button, then the
// middle is compared with its hovered look.
std::optional<std::vector<std::uint32_t>> TrackerJourney::dwellUntilItChanges(
    const std::string& what, const PixelRect& button, const std::string& change, int minPixels) {
  Display* screen = person_->display();
  const PixelRect middle = middleOf(button);
  // The cursor comes, and the button shows it is under the cursor: the look to compare with.
  // (The button is large enough that the cursor lands on it: no aiming, which would take the
  // time the dwell ring leaves before it comes.)
  person_->note("dwell on " + what, "at " + rectText(button));
  const Step arrived = person_->lookUntil(centreOf(button),
                                          {"the cursor on " + what,
                                           [&] {
                                             const TargetSpot at = person_->cursor();
                                             return button.contains(at.xPix, at.yPix);
                                           }},
                                          10s);
  if (!arrived) {
    ADD_FAILURE() << arrived.report() << situation();
    return std::nullopt;
  }
  // The hover shading follows the cursor within a frame or two; the dwell ring comes near the
  // gaze only after 40 % of the dwell time.
  std::vector<std::uint32_t> hovered = pixelsOf(screen, middle);
  std::this_thread::sleep_for(100ms);
  // The sample taken 100 ms after arrival, with the hover shading drawn, replaces the first one as
  // the look to compare with.
  hovered = pixelsOf(screen, middle);
  // The new look: changed, and still over two looks (the shrinking dwell ring, which may cover
  // the button until the click, changes every frame).
  std::vector<std::uint32_t> before = hovered, now;
  int changed = 0;
  // Every 300 ms up to kDwellLimit. changed counts pixels whose summed RGB difference from the
  // hovered look exceeds 24, and still needs no such change since the last poll. E.g. minPixels
  // 40: 55 changed but 3 moved since the last poll is not yet; 55 and 0 is seen.
  const bool seen = eyesim::journey::pollUntil(
      [&] {
        now = pixelsOf(screen, middle);
        changed = changedPixels(hovered, now);
        const bool still = changedPixels(before, now) == 0;
        before = now;
        return changed >= minPixels && still;
      },
      kDwellLimit, 300ms);
  if (!seen) {
    person_->fail("look at " + what, "waited for " + change + "; " + std::to_string(changed) +
                                         " pixels of its middle changed, not " +
                                         std::to_string(minPixels) + ", or it did not settle");
    ADD_FAILURE() << "the person dwelt on " << what << " at " << rectText(button) << " and waited "
                  << kDwellLimit.count() << " s for " << change << ": " << changed
                  << " pixels of its middle " << rectText(middle) << " changed (wanted "
                  << minPixels << "), or it did not settle" << situation();
    return std::nullopt;
  }
  person_->note("see " + what + " change", change + " (" + std::to_string(changed) + " pixels)");
  // The settled middle, for a later comparison by the caller.
  return now;
}

// The sign keeps this and its own copy of title, and asks Vistrel each time it is checked, so it
// needs Vistrel to exist then.
Sign TrackerJourney::windowSign(const std::string& what, const std::string& title) {
  return {what + " (a window titled \"" + title + "\") on the screen",
          [this, title] { return vistrel_->windowRect(title).has_value(); }};
}

Sign TrackerJourney::windowGoneSign(const std::string& what, const std::string& title) {
  return {what + " (the window titled \"" + title + "\") to go",
          [this, title] { return !vistrel_->windowRect(title).has_value(); }};
}

// The cursor counts as near when its straight distance to point is at most 40 px.
Sign TrackerJourney::cursorNearSign(TargetSpot point) {
  return {"the cursor to follow the gaze there (within " +
              std::to_string(static_cast<int>(kGazeTolerancePix)) + " px)",
          [this, point] {
            const TargetSpot at = person_->cursor();
            return std::hypot(at.xPix - point.xPix, at.yPix - point.yPix) <= kGazeTolerancePix;
          }};
}

// The journal comes first; the windows and Vistrel's state are added only while Vistrel exists,
// which after TearDown's reset it does not.
std::string TrackerJourney::situation() {
  std::string text = journal();
  if (vistrel_) {
    text += "windows on the screen: " + vistrel_->windowsText() + "\nVistrel " +
            vistrel_->howItRuns() + "\n";
  }
  return text;
}

}  // namespace vistrel::journeys
