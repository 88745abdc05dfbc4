// The person uses the eye tools on their own program, the Eye Tools panel in the screen's corner
// (opened by a dwell in the main window):
// - Right Click: a dwell on it arms the tool (the button shows it), and the next dwell, on the
//   person's program, gives it a right click where they look (and no left click). Then another
//   program ends Vistrel, the panel showing, by the end message.
// - Zoom: a dwell on it arms the tool, a dwell on the program opens the magnifier beside the place
//   looked at, and a dwell on a point of the magnified picture clicks the program at the point it
//   shows.
// - Home: a dwell on it brings the main view back where it first stood.
// - Help: a dwell on it shows the help panel, and the cursor shows help mode: the help cursor over
//   the tool buttons and the live image, the reading cursor over the help text, and the usual one
//   over Help itself.
#include <string>

#include "TrackerJourney.h"
#include "platform/x11/CursorPicture.h"
#include "platform/x11/X11Display.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::buttonPress;

// Cells of the panel's buttons (row, column).
constexpr int kRightClickRow = 1;
constexpr int kRightClickColumn = 0;
constexpr int kZoomRow = 1;
constexpr int kZoomColumn = 2;
constexpr int kHelpRow = 0;
constexpr int kHelpColumn = 3;
constexpr int kHomeRow = 1;
constexpr int kHomeColumn = 4;

// The magnifier shows the place looked at this many times larger (the person's setting).
constexpr int kZoomFactor = 4;
// Vistrel's windows other than its main window (the magnifier, the zoom boxes) carry the
// program's name.
constexpr const char* kOverlayTitle = "vistrel";

TEST_F(TrackerJourney, ThePersonRightClicksTheirProgramWithTheEyeToolsRightClick) {
  TrackerJourneySetup setup;
  setup.withClient = true;
  ASSERT_NO_FATAL_FAILURE(begin("eye-tool-click", setup));
  const auto panel = openEyeTools();
  ASSERT_TRUE(panel);

  const PixelRect rightClick = eyeToolsCell(*panel, kRightClickRow, kRightClickColumn);
  ASSERT_TRUE(dwellUntilItChanges("Right Click in Eye Tools", rightClick,
                                  "the button to show the tool armed", kSeenChangePixels));

  const std::size_t mark = client().mark();
  const TargetSpot point = client().screenPoint(150, 120);
  person().note("look at the program", "to right-click it");
  person().lookAt(point);
  const Found press = client().waitFor(buttonPress(3), mark, kDwellLimit);
  ASSERT_TRUE(press) << press.report() << situation();
  const double off =
      std::hypot(press->number("root-x") - point.xPix, press->number("root-y") - point.yPix);
  EXPECT_LE(off, kGazeTolerancePix) << "the client received " << press->line << ", looked at ("
                                    << point.xPix << ", " << point.yPix << ")" << situation();
  rest();
  EXPECT_TRUE(client().matchingSince(mark, buttonPress(1)).empty())
      << "the armed Right Click also gave a left click:\n"
      << client().linesSince(mark) << situation();
  EXPECT_FALSE(vistrel().hasEnded()) << "Vistrel " << vistrel().howItRuns() << situation();

  // The panel still shows: another program ends Vistrel through it.
  endAsAnotherProgramDoes();
}

TEST_F(TrackerJourney, ThePersonClicksTheirProgramThroughTheMagnifier) {
  TrackerJourneySetup setup;
  setup.withClient = true;
  setup.vistrel.userSettings =
      std::string(kDwellUserSettings) + "[Click_ZoomFactor] " + std::to_string(kZoomFactor) + "\n";
  ASSERT_NO_FATAL_FAILURE(begin("magnifier", setup));
  const auto panel = openEyeTools();
  ASSERT_TRUE(panel);
  const PixelRect zoom = eyeToolsCell(*panel, kZoomRow, kZoomColumn);
  ASSERT_TRUE(dwellUntilItChanges("Zoom in Eye Tools", zoom, "the button to show the tool armed",
                                  kSeenChangePixels));
  rest();

  // A dwell on the program opens the magnifier beside the place looked at; the cursor stays
  // where the dwell was while it is open.
  const std::size_t mark = client().mark();
  const TargetSpot first = client().screenPoint(150, 120);
  std::optional<PixelRect> magnifier;
  ASSERT_STEP(person().lookUntil(
      first,
      {"the magnifier (the largest window titled \"" + std::string(kOverlayTitle) + "\")",
       [&] {
         magnifier = vistrel().largestWindow(kOverlayTitle);
         // Larger than a zoom box (200 x 150 until it is sized for the magnifier).
         return magnifier && magnifier->widthPix > 200 && magnifier->heightPix > 150;
       }},
      kDwellLimit));
  const TargetSpot opened = person().cursor();
  person().note("see the magnifier", "at " + rectText(*magnifier));
  EXPECT_TRUE(client().matchingSince(mark, buttonPress(1)).empty())
      << "the dwell that opened the magnifier also clicked:\n"
      << client().linesSince(mark) << situation();

  // In the magnifier, the person finds a point of their program left of and above the first,
  // f times as far from the picture's middle, and dwells on it.
  constexpr double kLeftPix = 40.0, kUpPix = 30.0;
  const TargetSpot wanted{opened.xPix - kLeftPix, opened.yPix - kUpPix};
  const TargetSpot look{magnifier->xPix + magnifier->widthPix / 2.0 - kLeftPix * kZoomFactor,
                        magnifier->yPix + magnifier->heightPix / 2.0 - kUpPix * kZoomFactor};
  person().note("look in the magnifier", "at the picture of the program");
  const Found press = [&] {
    person().lookAt(look);
    return client().waitFor(buttonPress(1), mark, kDwellLimit);
  }();
  ASSERT_TRUE(press) << press.report() << "; the magnifier stood at " << rectText(*magnifier)
                     << situation();
  rest();
  // The gaze's error shrinks f times through the magnifier; the cursor stood where the
  // magnified place's middle was to within a frame's move.
  const double off =
      std::hypot(press->number("root-x") - wanted.xPix, press->number("root-y") - wanted.yPix);
  EXPECT_LE(off, kGazeTolerancePix / 2)
      << "the client received " << press->line << "; the magnified point was (" << wanted.xPix
      << ", " << wanted.yPix << "), looked at in the magnifier at (" << look.xPix << ", "
      << look.yPix << ")" << situation();
  EXPECT_FALSE(vistrel().largestWindow(kOverlayTitle).has_value() &&
               vistrel().largestWindow(kOverlayTitle)->widthPix > 200)
      << "the magnifier stayed open after its click" << situation();
  EXPECT_FALSE(vistrel().hasEnded()) << "Vistrel " << vistrel().howItRuns() << situation();
}

TEST_F(TrackerJourney, HomeBringsTheMainViewBackWhereItFirstStood) {
  ASSERT_NO_FATAL_FAILURE(begin("home", TrackerJourneySetup{}));
  const auto first = vistrel().mainWindowRect();
  ASSERT_TRUE(first) << situation();
  const auto panel = openEyeTools();
  ASSERT_TRUE(panel);

  std::optional<PixelRect> back;
  ASSERT_STEP(dwellOn("Home in Eye Tools", eyeToolsCell(*panel, kHomeRow, kHomeColumn),
                      {"the main view back, as large as it first was", [&] {
                         back = vistrel().mainWindowRect();
                         return back && back->widthPix == first->widthPix &&
                                back->heightPix == first->heightPix;
                       }}));
  // The window manager frames the window anew: its inside comes to rest where it first stood.
  const bool inPlace = eyesim::journey::pollUntil(
      [&] {
        back = vistrel().mainWindowRect();
        return back && back->xPix == first->xPix && back->yPix == first->yPix;
      },
      5s);
  EXPECT_TRUE(inPlace) << "the main view first stood at " << rectText(*first) << ", after Home at "
                       << (back ? rectText(*back) : std::string("no place")) << situation();
}

TEST_F(TrackerJourney, ThePersonSeesTheHelpCursorsInHelpMode) {
  ASSERT_NO_FATAL_FAILURE(begin("help-cursors", TrackerJourneySetup{}));
  const auto panel = openEyeTools();
  ASSERT_TRUE(panel);
  platform::X11Display display;
  ASSERT_TRUE(display.isOpen()) << "needs $DISPLAY";

  // Help by a dwell. The cursor comes to rest on it first, the usual cursor over a button out of
  // help mode; then the panel grows by the help text below its buttons (in the corner, upwards).
  const PixelRect help = eyeToolsCell(*panel, kHelpRow, kHelpColumn);
  person().note("dwell on Help in Eye Tools", "at " + rectText(help));
  person().lookAt(centreOf(help));
  const auto onHelp = restingCursor(help, 10s);
  ASSERT_TRUE(onHelp && help.contains(onHelp->xPix, onHelp->yPix))
      << "the cursor did not come to rest on Help at " << rectText(help) << situation();
  const auto usual = platform::currentCursorPicture(display);
  ASSERT_TRUE(usual) << "cannot read the cursor (XFixes)";
  std::optional<PixelRect> grown;
  ASSERT_STEP(person().lookUntil(centreOf(help),
                                 {"the panel to grow upwards by the help text",
                                  [&] {
                                    // Grown, and placed in the corner again (two steps).
                                    grown = vistrel().mainWindowRect();
                                    return grown && grown->heightPix > panel->heightPix &&
                                           grown->yPix + grown->heightPix ==
                                               panel->yPix + panel->heightPix;
                                  }},
                                 kDwellLimit));
  rest();
  person().note("see the help panel", "the window at " + rectText(*grown));
  // The buttons keep their places in the grown window, at its top.
  const PixelRect buttons{grown->xPix, grown->yPix, grown->widthPix, panel->heightPix};
  const PixelRect helpText{grown->xPix + grown->widthPix / 4, grown->yPix + panel->heightPix,
                           grown->widthPix / 2, grown->heightPix - panel->heightPix};

  // Where the cursor rests on each place, the cursor it shows.
  const auto cursorOver = [&](const std::string& what,
                              const PixelRect& place) -> std::optional<platform::CursorPicture> {
    person().note("look at " + what, "at " + rectText(place));
    person().lookAt(aimAt(what, place));
    const auto at = restingCursor(place, 5s);
    if (!at || !place.contains(at->xPix, at->yPix)) {
      ADD_FAILURE() << "the cursor did not come to rest on " << what << " at " << rectText(place)
                    << situation();
      return std::nullopt;
    }
    auto shape = platform::currentCursorPicture(display);
    rest();
    if (!shape) ADD_FAILURE() << "cannot read the cursor over " << what;
    return shape;
  };
  const auto describe = [](const platform::CursorPicture& shape) {
    return "\"" + shape.name + "\" " + std::to_string(shape.widthPix) + "x" +
           std::to_string(shape.heightPix) + " hot spot " + std::to_string(shape.hotXPix) + "," +
           std::to_string(shape.hotYPix);
  };

  const auto onTool =
      cursorOver("Right Click", eyeToolsCell(buttons, kRightClickRow, kRightClickColumn));
  const PixelRect image = [&] {
    const PixelRect topLeft = eyeToolsCell(buttons, 0, kEyeToolsColumns - 2);
    const PixelRect bottomRight = eyeToolsCell(buttons, 1, kEyeToolsColumns - 2);
    return PixelRect{topLeft.xPix, topLeft.yPix, topLeft.widthPix,
                     bottomRight.yPix + bottomRight.heightPix - topLeft.yPix};
  }();
  const auto onImage = cursorOver("the live image", image);
  const auto onText = cursorOver("the help text", helpText);
  ASSERT_TRUE(onTool && onImage && onText);
  EXPECT_FALSE(onTool->looksLike(*usual))
      << "over a tool button in help mode the cursor is the usual one (" << describe(*usual) << ")"
      << situation();
  EXPECT_TRUE(onImage->looksLike(*onTool))
      << "over the live image the cursor is " << describe(*onImage)
      << ", not the help cursor of the tool buttons, " << describe(*onTool) << situation();
  EXPECT_FALSE(onText->looksLike(*usual) || onText->looksLike(*onTool))
      << "over the help text the cursor is " << describe(*onText)
      << ", not the reading cursor (the usual one is " << describe(*usual) << ", the help cursor "
      << describe(*onTool) << ")" << situation();
  EXPECT_FALSE(vistrel().hasEnded()) << "Vistrel " << vistrel().howItRuns() << situation();
}

}  // namespace
}  // namespace vistrel::journeys
