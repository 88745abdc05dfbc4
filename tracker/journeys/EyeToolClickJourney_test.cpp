// The person uses the eye tools on their own program, the Eye Tools panel in the screen's corner
// (opened by a dwell in the main window):
// - Right Click: a dwell on it arms the tool (the button shows it), and the next dwell, on the
//   person's program, gives it a right click where they look (and no left click). Then another
//   program ends Vistrel, the panel showing, by the end message.
// - Zoom: a dwell on it arms the tool, a dwell on the program opens the magnifier beside the place
//   looked at, and a dwell on a point of the magnified picture clicks the program at the point it
//   shows; so does a switch that clicks the mouse, pressed while the eyes rest on that point
//   (the cursor stands beside the magnifier then, over the program, which receives no click of
//   its own), also once another program that held the pointer as the magnifier opened has let
//   it go.
// - Home: a dwell on it brings the main view back where it first stood.
// - Help: a dwell on it shows the help panel, and the cursor shows help mode: the help cursor over
//   the tool buttons and the live image, the reading cursor over the help text, and the usual one
//   over Help itself.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "OutsideWindowChanges.h"
#include "TrackerJourney.h"
#include "platform/x11/CursorPicture.h"
#include "platform/x11/SyntheticInput.h"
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

// The person's program with the magnifier open over it, and what the person wants to click
// there: a point of their program left of and above where they opened the magnifier, looked at
// in the magnified picture.
class MagnifierJourney : public TrackerJourney {
 protected:
  // The journey `name` begun with the person's program and their `userSettings` (the zoom factor
  // added); Zoom armed by a dwell on it in Eye Tools, and a dwell on the program, which opens
  // the magnifier beside the place looked at and clicks nothing there. The magnifier's place,
  // or nothing with the test failed. The cursor stays where the dwell was while it is open.
  // `beforeTheDwell`, when given, runs just before the dwell on the program.
  std::optional<PixelRect> openMagnifierOverTheProgram(
      const std::string& name, const std::string& userSettings,
      const std::function<void()>& beforeTheDwell = {}) {
    TrackerJourneySetup setup;
    setup.withClient = true;
    setup.vistrel.userSettings =
        userSettings + "[Click_ZoomFactor] " + std::to_string(kZoomFactor) + "\n";
    begin(name, setup);
    if (HasFatalFailure()) return std::nullopt;
    const auto panel = openEyeTools();
    if (!panel) return std::nullopt;
    const PixelRect zoom = eyeToolsCell(*panel, kZoomRow, kZoomColumn);
    if (!dwellUntilItChanges("Zoom in Eye Tools", zoom, "the button to show the tool armed",
                             kSeenChangePixels)) {
      return std::nullopt;
    }
    rest();
    if (beforeTheDwell) beforeTheDwell();

    mark_ = client().mark();
    std::optional<PixelRect> magnifier;
    const Step opened = person().lookUntil(
        client().screenPoint(150, 120),
        {"the magnifier (the largest window titled \"" + std::string(kOverlayTitle) + "\")",
         [&] {
           magnifier = vistrel().largestWindow(kOverlayTitle);
           // Larger than a zoom box (200 x 150 until it is sized for the magnifier).
           return magnifier && magnifier->widthPix > 200 && magnifier->heightPix > 150;
         }},
        kDwellLimit);
    if (!opened) {
      ADD_FAILURE() << opened.report() << situation();
      return std::nullopt;
    }
    opened_ = person().cursor();
    person().note("see the magnifier", "at " + rectText(*magnifier));
    EXPECT_TRUE(client().matchingSince(mark_, buttonPress(1)).empty())
        << "the dwell that opened the magnifier also clicked:\n"
        << client().linesSince(mark_) << situation();
    return magnifier;
  }

  // The point of the program the person wants, and where it shows in the magnifier: f times as
  // far from the picture's middle.
  TargetSpot wanted() const { return {opened_.xPix - kLeftPix, opened_.yPix - kUpPix}; }
  static TargetSpot pictureOfWanted(const PixelRect& magnifier) {
    return {magnifier.xPix + magnifier.widthPix / 2.0 - kLeftPix * kZoomFactor,
            magnifier.yPix + magnifier.heightPix / 2.0 - kUpPix * kZoomFactor};
  }

  // The program's one left click since the magnifier opened landed on the wanted point, and the
  // magnifier closed.
  void expectOneClickOnTheWantedPoint(const Found& press, const TargetSpot& look) {
    ASSERT_TRUE(press) << press.report() << situation();
    // The gaze's error shrinks f times through the magnifier; the cursor stood where the
    // magnified place's middle was to within a frame's move.
    const double off = std::hypot(press->number("root-x") - wanted().xPix,
                                  press->number("root-y") - wanted().yPix);
    EXPECT_LE(off, kGazeTolerancePix / 2)
        << "the client received " << press->line << "; the magnified point was (" << wanted().xPix
        << ", " << wanted().yPix << "), looked at in the magnifier at (" << look.xPix << ", "
        << look.yPix << ")" << situation();
    rest();
    EXPECT_EQ(client().matchingSince(mark_, buttonPress(1)).size(), 1u)
        << "the client received:\n"
        << client().linesSince(mark_) << situation();
    const auto largest = vistrel().largestWindow(kOverlayTitle);
    EXPECT_FALSE(largest && largest->widthPix > 200)
        << "the magnifier stayed open after its click" << situation();
    EXPECT_FALSE(vistrel().hasEnded()) << "Vistrel " << vistrel().howItRuns() << situation();
  }

  // Presses the switch once Vistrel's crosshair (a window of its own, smaller than the magnifier,
  // that follows the gaze while the magnifier is open) stands on the picture looked at. The switch
  // clicks the mouse where the cursor stands.
  void pressTheSwitchOn(const PixelRect& magnifier, const TargetSpot& look) {
    ASSERT_STEP(person().lookUntil(
        look,
        {"Vistrel's crosshair on the picture looked at",
         [&] {
           for (const PixelRect& window : vistrel().windowsTitled(kOverlayTitle)) {
             const TargetSpot middle = centreOf(window);
             if (window.widthPix < magnifier.widthPix &&
                 std::hypot(middle.xPix - look.xPix, middle.yPix - look.yPix) <= kGazeTolerancePix)
               return true;
           }
           return false;
         }},
        kDwellLimit));
    platform::X11Display display;
    platform::SyntheticInput input(display);
    ASSERT_TRUE(input.isAvailable()) << "needs XTest";
    person().note("press the switch", "the cursor stands beside the magnifier, on the program");
    const platform::ButtonStep click[] = {{platform::MouseButton::Left, true},
                                          {platform::MouseButton::Left, false}};
    ASSERT_EQ(input.sendButtons(std::nullopt, click), platform::X11Result::Ok);
  }

  std::size_t mark_ = 0;  // the client's lines before the magnifier opened
  TargetSpot opened_;     // where the cursor stood as the magnifier opened

 private:
  static constexpr double kLeftPix = 40.0;
  static constexpr double kUpPix = 30.0;
};

TEST_F(MagnifierJourney, ThePersonClicksTheirProgramThroughTheMagnifier) {
  const auto magnifier = openMagnifierOverTheProgram("magnifier", kDwellUserSettings);
  ASSERT_TRUE(magnifier);
  const TargetSpot look = pictureOfWanted(*magnifier);
  person().note("dwell in the magnifier", "on the picture of the program");
  person().lookAt(look);
  expectOneClickOnTheWantedPoint(client().waitFor(buttonPress(1), mark_, kDwellLimit), look);
}

// The person also clicks with a switch, which clicks the mouse where the cursor stands, and
// keeps a dwell time long enough to press it first.
constexpr char kSwitchUserSettings[] =
    "[Calibration_Style] 1\n"
    "[AC302] false\n"
    "[Click_Method] 2\n"
    "[Dwell_Time] 40\n"
    "[Dwell_BoxSize] 18\n";

TEST_F(MagnifierJourney, ThePersonClicksTheirProgramThroughTheMagnifierWithASwitch) {
  const auto magnifier = openMagnifierOverTheProgram("magnifier-switch", kSwitchUserSettings);
  ASSERT_TRUE(magnifier);
  const TargetSpot look = pictureOfWanted(*magnifier);
  ASSERT_NO_FATAL_FAILURE(pressTheSwitchOn(*magnifier, look));
  expectOneClickOnTheWantedPoint(client().waitFor(buttonPress(1), mark_, kDwellLimit), look);
}

// Another program holds the pointer (a menu kept open) as the magnifier opens, and lets it go
// once Vistrel has said so in its log: the magnifier takes the pointer then, so the switch press
// is its click on the wanted point, not a press on the program beside it.
TEST_F(MagnifierJourney, ASwitchClickThroughTheMagnifierAfterAnotherProgramHeldThePointer) {
  std::optional<platform::x11test::PointerHeldOutside> other;
  const auto magnifier =
      openMagnifierOverTheProgram("magnifier-pointer-held", kSwitchUserSettings, [&] {
        other.emplace();
        person().note("another program", "holds the pointer");
      });
  ASSERT_TRUE(magnifier);
  ASSERT_TRUE(other && other->held()) << "the other program could not take the pointer";
  // Let go only once Vistrel has found the pointer held (on a busy machine the magnifier's first
  // try may come late), never after a fixed time.
  const QString told = QStringLiteral("another program holds the pointer");
  ASSERT_TRUE(eyesim::journey::pollUntil([&] { return vistrel().logText().contains(told); }, 30s))
      << "waited 30 s for Vistrel's log to say that " << told.toStdString() << situation();
  ASSERT_TRUE(other->release());
  person().note("another program", "lets the pointer go");

  const TargetSpot look = pictureOfWanted(*magnifier);
  ASSERT_NO_FATAL_FAILURE(pressTheSwitchOn(*magnifier, look));
  expectOneClickOnTheWantedPoint(client().waitFor(buttonPress(1), mark_, kDwellLimit), look);
  EXPECT_EQ(vistrel().logText().count(told), 1)
      << "Vistrel's log should say once that " << told.toStdString() << situation();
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
