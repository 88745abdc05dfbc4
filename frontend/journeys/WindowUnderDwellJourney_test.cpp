// A window comes up over the point the person rests their eyes on, part of the way into a dwell
// on their program (a dialog or a notification of another program): the dwell begins again
// there, the person sees its ring begin again, and the click comes only a whole dwell after the
// window came, on that window; their program receives none. So it is whether the window takes
// the focus or not, is managed or override-redirect, appears or is moved there.
#include <chrono>
#include <string>
#include <thread>

#include "GazeJourney.h"
#include "PopUpWindow.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::driver::PopUpKind;
using eyesim::driver::PopUpWindow;
using eyesim::journey::Clock;
using eyesim::journey::kindIs;
using eyesim::journey::pollUntil;

// The profile's dwell time (the default).
constexpr double kPopUpDwellMs = 1500.0;
// The window is taken for what it is at most this long before the journey saw it lie there: the
// server did the map before the journey's question that found it.
constexpr double kPopUpSeenSlackMs = 50.0;

struct PopUpArrival {
  const char* what;
  PopUpKind kind;
  bool movedThere;                  // shown elsewhere first, then moved over the point
  std::chrono::milliseconds after;  // the cursor's arrival at the point
  double xInClient;
  double yInClient;
};

constexpr PopUpArrival kPopUpArrivals[] = {
    {"appears", PopUpKind::kOverrideRedirect, false, 300ms, 150, 120},
    {"appears", PopUpKind::kManagedTakingFocus, false, 600ms, 450, 120},
    {"appears", PopUpKind::kManagedWithoutFocus, false, 1000ms, 150, 320},
    {"is moved there", PopUpKind::kOverrideRedirect, true, 1200ms, 450, 320},
};

int dwellStartsLogged(const QString& log) { return int(log.count(QStringLiteral("DWELL START"))); }

TEST_F(GazeJourney, AWindowThatComesUnderADwellIsClickedOnlyAfterAWholeDwellOnIt) {
  ASSERT_NO_FATAL_FAILURE(begin("window-under-dwell", JourneySetup{}));
  for (const PopUpArrival& arrival : kPopUpArrivals) {
    const std::string what = std::string(eyesim::driver::popUpKindName(arrival.kind)) + " " +
                             arrival.what + " " + std::to_string(arrival.after.count()) +
                             " ms into the dwell";
    SCOPED_TRACE(what);
    const TargetSpot point = client().screenPoint(arrival.xInClient, arrival.yInClient);
    const PixelRect over{int(point.xPix) - 60, int(point.yPix) - 45, 120, 90};
    std::string whyNot;
    auto popUp = PopUpWindow::create(
        arrival.kind, arrival.movedThere ? PixelRect{20, 20, 120, 90} : over, &whyNot);
    ASSERT_TRUE(popUp) << whyNot;
    if (arrival.movedThere) {
      ASSERT_TRUE(popUp->showOver(80, 65, 10s, &whyNot)) << whyNot << journal();
    }

    const std::size_t mark = client().mark();
    ASSERT_STEP(person().lookUntil(point, cursorNear(person(), point), 10s));
    const auto arrived = Clock::now();
    person().note("rest on the program", "the cursor came");
    std::this_thread::sleep_until(arrived + arrival.after);
    const auto shownMs = arrival.movedThere
                             ? popUp->moveOver(over, int(point.xPix), int(point.yPix), 2s, &whyNot)
                             : popUp->showOver(int(point.xPix), int(point.yPix), 2s, &whyNot);
    ASSERT_TRUE(shownMs) << whyNot << journal();
    const qsizetype logBeforeTheWindow = ravix().logText().size();
    person().note("a window comes over the point", eyesim::driver::popUpKindName(arrival.kind));

    const Found press = client().waitFor(kindIs("screen-press"), mark, 10s);
    ASSERT_TRUE(press) << press.report() << journal();
    EXPECT_GE(press->ms, *shownMs + kPopUpDwellMs - kPopUpSeenSlackMs)
        << "the click came " << press->ms - *shownMs << " ms after the window, less than a dwell:\n"
        << client().linesSince(mark) << journal();
    EXPECT_TRUE(over.contains(press->number("root-x"), press->number("root-y")))
        << press->line << journal();
    EXPECT_TRUE(pollUntil([&] { return !popUp->presses().empty(); }, 5s))
        << "the window that came never received the click" << journal();
    EXPECT_TRUE(client().matchingSince(mark, kindIs("button-press")).empty())
        << "the person's program, covered, received a click:\n"
        << client().linesSince(mark) << journal();
    // The ring began again once the window came.
    EXPECT_TRUE(pollUntil(
        [&] { return dwellStartsLogged(ravix().logText().mid(logBeforeTheWindow)) > 0; }, 5s))
        << "Ravix's log shows no dwell begun since the window came" << journal();

    popUp.reset();
    ASSERT_STEP(person().lookUntil(person().restingPlace(),
                                   cursorNear(person(), person().restingPlace()), 10s));
  }
}

}  // namespace
}  // namespace ravix::journeys
