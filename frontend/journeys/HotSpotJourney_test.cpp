// The left hot spot over the person's program on a desktop without a compositing manager (these
// displays have none, nor have many real desktops): the person sees its shape and their program
// around it, never a black block over both, before and after they open its toolbar by looking
// beyond the screen's edge. Another program that asks the hot spots to close, destroys one or puts
// one into a window of its own cannot take them away, and a look beyond the edge still opens the
// toolbar.
#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GazeJourney.h"
#include "JourneyStep.h"
#include "OutsideWindowChanges.h"
#include "ScreenColours.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::driver::ScreenEdge;

constexpr auto kLookLimit = 10s;
// Where the person's program starts; the hot spot is looked at from a little further in.
constexpr int kClientXPix = 24;
constexpr int kSeenFromXPix = kClientXPix + 4;
// The program's text is black on white: a letter of it is a small black patch.
constexpr int kLetterPix = 24;

bool isBlack(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xff) < 40 && ((rgb >> 8) & 0xff) < 40 && (rgb & 0xff) < 40;
}
bool isWhite(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xff) > 230 && ((rgb >> 8) & 0xff) > 230 && (rgb & 0xff) > 230;
}
// The shipped layout's blue hot spot, also where it is laid over the toolbars' grey.
bool isHotSpotBlue(std::uint32_t rgb) {
  return (rgb & 0xff) > 180 && ((rgb >> 16) & 0xff) < 170 && ((rgb >> 8) & 0xff) < 170;
}

// The part over the person's program of the viewable hot spot that stands beyond the left edge.
std::optional<PixelRect> leftHotSpotOnScreen() {
  platform::X11Display display;
  for (const platform::WindowId window : platform::topLevelWindows(display)) {
    if (platform::windowTitle(display, window) != "Ravix hot spot") continue;
    const auto placement = platform::windowPlacement(display, window);
    if (!placement || !placement->viewable || placement->topLeft.xPix >= 0) continue;
    if (placement->size.heightPix <= placement->size.widthPix) continue;  // the top one
    return PixelRect{kSeenFromXPix, placement->topLeft.yPix,
                     placement->topLeft.xPix + placement->size.widthPix - kSeenFromXPix,
                     placement->size.heightPix};
  }
  return std::nullopt;
}

// What the person sees over the hot spot's place: empty when it is its blue shape with their
// program's white around it and no black patch larger than a letter; otherwise what is wrong.
std::string wrongWithTheLook(Display* display, const PixelRect& area) {
  std::ostringstream wrong;
  const int all = area.widthPix * area.heightPix;
  const int blue = eyesim::journey::countPixels(display, area, isHotSpotBlue);
  const int white = eyesim::journey::countPixels(display, area, isWhite);
  const auto black = eyesim::journey::largestPatch(display, area, isBlack);
  if (blue <= 0) wrong << "no pixel of the hot spot's blue; ";
  if (white < all / 4) {
    wrong << "the program shows in " << white << " of its " << all << " pixels (wanted a quarter "
          << "at least, around the half ellipse); ";
  }
  if (black && (black->box.widthPix > kLetterPix || black->box.heightPix > kLetterPix)) {
    wrong << "a black patch of " << black->pixels << " pixels over " << rectText(black->box)
          << "; ";
  }
  return wrong.str();
}

TEST_F(GazeJourney, WithoutACompositorTheLeftHotSpotShowsOnlyItsShapeOverTheProgram) {
  JourneySetup setup;
  // The person's program under the left hot spot (the shipped layout's, 30 % to 70 % of the left
  // edge), clear of the rest window in the lower right quarter. It stands a little off the edge,
  // where the person would take it for a toolbar; what lies between is not looked at.
  setup.client.xPix = kClientXPix;
  setup.client.yPix = 160;
  setup.client.widthPix = 520;
  setup.client.heightPix = 760;
  ASSERT_NO_FATAL_FAILURE(begin("hot-spot-look", setup));
  const auto place = person().layout().find("RIGHT_CLICK");
  ASSERT_TRUE(place);
  ASSERT_EQ(person().layout().tabs[place->tab].hotSpot->edge, ScreenEdge::Left)
      << "the shipped layout's mouse row is on the left";

  const auto seenRight = [&](const std::string& when) {
    std::optional<PixelRect> area;
    std::string wrong = "the hot spot is not on the screen";
    const bool seen = eyesim::journey::pollUntil(
        [&] {
          area = leftHotSpotOnScreen();
          if (area) wrong = wrongWithTheLook(person().display(), *area);
          return area && wrong.empty();
        },
        kLookLimit, 100ms);
    if (seen) return;
    ADD_FAILURE() << when << ": waited " << kLookLimit.count() << " s for the left hot spot "
                  << (area ? "at " + rectText(*area) : std::string()) << " to show its shape "
                  << "over the program; " << wrong << journal();
  };
  seenRight("after Ravix started");

  // The hot spot still opens its toolbar by gaze, and shows the same way once it has gone.
  ASSERT_STEP(person().openToolbarOf("RIGHT_CLICK"));
  ASSERT_STEP(person().lookUntil(
      person().restingPlace(),
      {"the left toolbar to slide out", [&] { return !person().toolbarNowOf("RIGHT_CLICK"); }},
      15s));
  seenRight("after its toolbar slid out");
}

// Another program cannot take the hot spots from the person: Ravix refuses their close requests,
// makes again the one it destroys and puts back on the desktop the one it puts into a window of
// its own, each told once in the log; a look beyond the edge then still opens the toolbar of the
// hot spot made again.
TEST_F(GazeJourney, AnotherProgramCannotTakeTheHotSpotsAwayAndTheToolbarStillOpens) {
  ASSERT_NO_FATAL_FAILURE(begin("hot-spot-close", JourneySetup{}));
  // This test's own X connection is the other program: it asks every hot spot to close, as any
  // client may, straight to the window (WM_DELETE_WINDOW).
  platform::X11Display other;
  ASSERT_TRUE(other.isOpen());
  const auto shownSpots = [&] {
    std::vector<platform::WindowId> spots;
    for (const platform::WindowId window : platform::topLevelWindows(other)) {
      const auto placement = platform::windowPlacement(other, window);
      if (placement && placement->viewable &&
          platform::windowTitle(other, window) == "Ravix hot spot") {
        spots.push_back(window);
      }
    }
    return spots;
  };
  const std::vector<platform::WindowId> spots = shownSpots();
  ASSERT_EQ(spots.size(), 2u) << "the shipped layout has two hot spots" << journal();
  for (const platform::WindowId spot : spots) {
    ASSERT_EQ(platform::sendDeleteWindowMessage(other, spot), platform::X11Result::Ok);
  }
  const auto logged = [&](const char* text) {
    return ravix().logText().count(QString::fromLatin1(text));
  };
  ASSERT_TRUE(eyesim::journey::pollUntil(
      [&] { return logged("Another program asked the window") >= 2; }, 20s, 100ms))
      << "waited 20 s for Ravix to refuse both close requests; it refused "
      << logged("Another program asked the window") << journal();
  for (const platform::WindowId spot : spots) {
    const auto placement = platform::windowPlacement(other, spot);
    EXPECT_TRUE(placement && placement->viewable) << "a hot spot went" << journal();
  }

  // The left one (the toolbar RIGHT_CLICK's) destroyed, the other put into a window of the other
  // program's own.
  std::optional<platform::WindowId> left;
  std::optional<platform::WindowId> top;
  std::ostringstream places;
  for (const platform::WindowId spot : spots) {
    const auto placement = platform::windowPlacement(other, spot);
    if (!placement) continue;
    places << " (" << placement->topLeft.xPix << ", " << placement->topLeft.yPix << ") "
           << placement->size.widthPix << " x " << placement->size.heightPix;
    (placement->topLeft.xPix < 0 ? left : top) = spot;
  }
  ASSERT_TRUE(left && top) << "the shipped layout has a hot spot beyond the left edge and another;"
                           << " they stand at" << places.str() << journal();
  platform::x11test::OutsideParentWindow parent({400, 300}, {200, 200});
  ASSERT_TRUE(parent.ready());
  ASSERT_TRUE(platform::x11test::destroyFromOutside(*left));
  ASSERT_TRUE(parent.adopt(*top, {0, 0}));
  const char* const destroyed = "Another program destroyed the hot spot";
  const char* const putAway = "into a window of its own; it is put back on the desktop";
  ASSERT_TRUE(eyesim::journey::pollUntil(
      [&] { return shownSpots().size() == 2 && logged(destroyed) >= 1 && logged(putAway) >= 1; },
      20s, 100ms))
      << "waited 20 s for both hot spots to stand on the desktop again; " << shownSpots().size()
      << " do" << journal();
  EXPECT_EQ(logged(destroyed), 1) << journal();
  EXPECT_EQ(logged(putAway), 1) << journal();

  ASSERT_STEP(person().openToolbarOf("RIGHT_CLICK"));
}

}  // namespace
}  // namespace ravix::journeys
