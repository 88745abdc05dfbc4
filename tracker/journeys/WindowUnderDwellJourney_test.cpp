// A window comes up over the point the person rests their eyes on, part of the way into a dwell
// on their program (a dialog or a notification of another program): Vistrel's dwell begins again
// there, and its click comes only a whole dwell after the window came, on that window; the
// person's program receives none. Whether the window takes the focus or not, is managed or
// override-redirect.
#include <chrono>
#include <string>
#include <thread>

#include "PopUpWindow.h"
#include "TrackerJourney.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::driver::PopUpKind;
using eyesim::driver::PopUpWindow;
using eyesim::journey::kindIs;
using eyesim::journey::pollUntil;

// The user's dwell time (kDwellUserSettings).
constexpr double kPopUpDwellMs = 1500.0;
// The window is taken for what it is at most this long before the journey saw it lie there.
constexpr double kPopUpSeenSlackMs = 50.0;

struct PopUpArrival {
  PopUpKind kind;
  std::chrono::milliseconds after;  // the cursor's arrival at the point
  double xInClient;
  double yInClient;
};

constexpr PopUpArrival kPopUpArrivals[] = {
    {PopUpKind::kOverrideRedirect, 600ms, 80, 80},
    {PopUpKind::kManagedTakingFocus, 1000ms, 220, 160},
};

TEST_F(TrackerJourney, AWindowThatComesUnderADwellIsClickedOnlyAfterAWholeDwellOnIt) {
  TrackerJourneySetup setup;
  setup.withClient = true;
  ASSERT_NO_FATAL_FAILURE(begin("window-under-dwell", setup));
  for (const PopUpArrival& arrival : kPopUpArrivals) {
    const std::string what = std::string(eyesim::driver::popUpKindName(arrival.kind)) + " " +
                             std::to_string(arrival.after.count()) + " ms into the dwell";
    SCOPED_TRACE(what);
    const TargetSpot point = client().screenPoint(arrival.xInClient, arrival.yInClient);
    const PixelRect over{int(point.xPix) - 60, int(point.yPix) - 45, 120, 90};
    std::string whyNot;
    auto popUp = PopUpWindow::create(arrival.kind, over, &whyNot);
    ASSERT_TRUE(popUp) << whyNot;

    const std::size_t mark = client().mark();
    ASSERT_STEP(person().lookUntil(point, cursorNearSign(point), kDwellLimit));
    const auto arrived = Clock::now();
    std::this_thread::sleep_until(arrived + arrival.after);
    const auto shownMs = popUp->showOver(int(point.xPix), int(point.yPix), 2s, &whyNot);
    ASSERT_TRUE(shownMs) << whyNot << situation();
    person().note("a window comes over the point", what);

    const Found press = client().waitFor(kindIs("screen-press"), mark, kDwellLimit);
    ASSERT_TRUE(press) << press.report() << situation();
    EXPECT_GE(press->ms, *shownMs + kPopUpDwellMs - kPopUpSeenSlackMs)
        << "the click came " << press->ms - *shownMs << " ms after the window, less than a dwell:\n"
        << client().linesSince(mark) << situation();
    EXPECT_TRUE(over.contains(press->number("root-x"), press->number("root-y")))
        << press->line << situation();
    EXPECT_TRUE(pollUntil([&] { return !popUp->presses().empty(); }, 5s))
        << "the window that came never received the click" << situation();
    EXPECT_TRUE(client().matchingSince(mark, kindIs("button-press")).empty())
        << "the person's program, covered, received a click:\n"
        << client().linesSince(mark) << situation();
    popUp.reset();
    lookAway();
  }
}

}  // namespace
}  // namespace vistrel::journeys
