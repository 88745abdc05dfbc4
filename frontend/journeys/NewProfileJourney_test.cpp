// A person who clicks by dwell makes a new profile by gaze (the menu's Profiles entry, New
// Profile, and OK in the dialog that names it) and goes on using Ravix with it: the new profile
// starts with their click method, gaze filter, eye radii and toolbar layout (one of their own, not
// the default one), so a toolbar button is selected where they know it and its click lands in
// their program as before. Then they switch back to their own profile by gaze, through the same
// menu (about 60 s). The Profiles menu stays where it came up while the dwell that opens it
// completes.
#include <QSettings>
#include <chrono>
#include <cstdint>

#include "GazeJourney.h"
#include "ScreenColours.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::buttonPress;
using eyesim::journey::ColourKind;
using eyesim::journey::largestPatch;
using eyesim::journey::pollUntil;

// The menus' entries: one below the other within the menu's margin of 10 px, each 76 px high.
constexpr int kMenuMarginPix = 10;
constexpr int kMenuEntryPix = 76;
// The entry with a menu of its own, Profiles, shows an arrow at its right end, within this many
// pixels of the menu's right edge.
constexpr int kArrowStripPix = 50;
// The dialog's buttons, OK then Cancel, stand at its lower right corner (about 90 x 56 px each,
// 11 px from the dialog's edges, 6 px apart).
constexpr int kDialogButtonWidthPix = 90;
constexpr int kDialogButtonHeightPix = 56;
constexpr int kDialogMarginPix = 11;
constexpr int kDialogButtonGapPix = 6;
// Longer than Ravix takes to be sure the gaze has left an entry, less than a dwell.
constexpr auto kGlance = 600ms;
// The profile's dwell time (the default).
constexpr auto kDwell = 1500ms;

const ColourKind kDark = eyesim::driver::colourBetween(0x000000, 0x636363);

// The person's own layout: the default left toolbar with Right Click second in its row, where the
// default layout has Double Click. A profile that fell back to the default layout would give
// them a double click where they chose a right click.
constexpr char kOwnLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Toolbar>
  <TAB><COLOR>blue</COLOR>
    <HOTSPOT><COLOR>blue</COLOR><EDGE>LEFT</EDGE><POS_PERCENT>0.3</POS_PERCENT>
      <EDGE_PERCENT>0.4</EDGE_PERCENT><ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>
      <OFF_SCREEN_PERCENT>0.10</OFF_SCREEN_PERCENT><OPACITY>0.7</OPACITY></HOTSPOT>
    <ROW><ID>MOUSE</ID>
      <BUTTON><ID>DOUBLE_LEFT_CLICK</ID></BUTTON><BUTTON><ID>RIGHT_CLICK</ID></BUTTON>
      <BUTTON><ID>FREE_DRAG_CLICK</ID></BUTTON><BUTTON><ID>STRAIGHT_DRAG_CLICK</ID></BUTTON>
      <BUTTON><ID>ZOOM_CLICK</ID></BUTTON></ROW>
    <ROW><ID>EYE</ID>
      <BUTTON><ID>DO_CALIBRATION</ID></BUTTON><BUTTON><ID>DO_CALIBRATION_UPDATE</ID></BUTTON>
      <BUTTON><ID>SHOW_LIVE_VIEW</ID></BUTTON><BUTTON><ID>PAUSE_EYE_TRACKING</ID></BUTTON>
      <BUTTON><ID>TOGGLE_SPACEBAR_CLICKING</ID></BUTTON></ROW>
    <ROW><ID>SETTINGS</ID>
      <BUTTON><ID>SHOW_SETTINGS</ID></BUTTON><BUTTON><ID>TOGGLE_SCROLLING</ID></BUTTON>
      <BUTTON><ID>SWITCH_APPLICATION</ID></BUTTON><BUTTON><ID>SHOW_DESKTOP</ID></BUTTON>
      <BUTTON><ID>TOGGLE_TOOLBAR_LOCK</ID></BUTTON></ROW>
  </TAB>
</Toolbar>
)";

TargetSpot entryOf(const PixelRect& menu, int index) {
  return {menu.xPix + menu.widthPix / 2.0,
          double(menu.yPix + kMenuMarginPix + index * kMenuEntryPix + kMenuEntryPix / 2)};
}

class NewProfileJourney : public GazeJourney {
 protected:
  // Opens the menu by the settings window and then its Profiles menu by a dwell on its entry,
  // found by its arrow; the Profiles menu's place, or nothing with the test failed.
  //
  // The cursor resting on the Profiles entry may open the Profiles menu itself, beside the menu (on
  // its left, as the menu stands at the screen's right edge); otherwise the dwell pops it up
  // beside the entry, kept on the screen (at its right edge, in the menu's stead). Either way it
  // is the pop-up of Ravix's that is not the menu. The person keeps looking at the entry until
  // the dwell is surely done: the Profiles menu must still stand where it came, or a gaze already
  // on its way into it finds nothing there.
  std::optional<PixelRect> openProfilesMenu() {
    const std::optional<PixelRect> menu = openMenuBySettingsWindow();
    if (!menu) return std::nullopt;
    const PixelRect strip{menu->xPix + menu->widthPix - kArrowStripPix, menu->yPix, kArrowStripPix,
                          menu->heightPix};
    // The arrow is the largest dark patch there once the menu is drawn: a menu just shown may
    // still be dark all over, and the middle of that dark taken for the arrow.
    std::optional<eyesim::journey::ColourPatch> arrow;
    if (!pollUntil(
            [&] {
              arrow = largestPatch(person().display(), strip, kDark);
              return arrow && arrow->box.heightPix < kMenuEntryPix;
            },
            10s, 100ms)) {
      ADD_FAILURE() << "no entry of the menu at " << rectText(*menu) << " shows an arrow; the "
                    << "largest dark patch at its right end: "
                    << (arrow ? rectText(arrow->box) : std::string("none")) << journal();
      return std::nullopt;
    }
    const TargetSpot profiles{menu->xPix + menu->widthPix / 2.0,
                              arrow->box.yPix + arrow->box.heightPix / 2.0};
    const auto profilesMenu = [&]() -> std::optional<PixelRect> {
      for (const PixelRect& shown : ravix().menuRects()) {
        if (shown.xPix != menu->xPix || shown.yPix != menu->yPix ||
            shown.heightPix != menu->heightPix) {
          return shown;
        }
      }
      return std::nullopt;
    };
    std::optional<PixelRect> submenu;
    const Step opened = person().lookUntil(
        profiles,
        {"the Profiles menu to come up", [&] { return (submenu = profilesMenu()).has_value(); }},
        20s);
    EXPECT_TRUE(opened) << opened.report() << journal();
    if (!opened) return std::nullopt;
    // The dwell on the entry completes meanwhile.
    person().keepLooking(kDwell + kGlance);
    const std::optional<PixelRect> stays = profilesMenu();
    EXPECT_TRUE(stays && stays->xPix == submenu->xPix && stays->yPix == submenu->yPix)
        << "the Profiles menu came up at " << rectText(*submenu) << "; as the dwell on its entry "
        << "completed it went " << (stays ? "to " + rectText(*stays) : std::string("away"))
        << ", and a gaze that had moved into it finds nothing there" << journal();
    if (!stays) return std::nullopt;
    return stays;
  }

  // The profile in use, as Ravix stored it.
  QString currentProfile() {
    QSettings system(ravix().dataFolder() + QStringLiteral("/Morvane/Ravix.ini"),
                     QSettings::IniFormat);
    return system.value(QStringLiteral("Profiles/current_profile")).toString();
  }

  // The person right-clicks their program through the toolbar: the click lands where they look.
  void rightClickTheProgram(const char* when) {
    const Step selected = person().selectButton("RIGHT_CLICK");
    ASSERT_TRUE(selected) << when << ": " << selected.report() << journal();
    const std::size_t mark = client().mark();
    const TargetSpot point = client().screenPoint(200, 150);
    person().lookAt(point);
    const Found press = client().waitFor(buttonPress(3), mark, 20s);
    ASSERT_TRUE(press) << when << ": " << press.report() << journal();
    EXPECT_NEAR_POINT(*press, point, kClickTolerancePix) << when << journal();
    person().rest();
  }
};

TEST_F(NewProfileJourney, ANewProfileMadeByGazeWorksForThePersonAndTheWayBackStaysOpen) {
  JourneySetup setup;
  setup.ravix.layoutName = QStringLiteral("JourneyOwnLayout.xml");
  setup.ravix.layoutText = QByteArray(kOwnLayout);
  ASSERT_NO_FATAL_FAILURE(begin("new-profile", setup));
  ASSERT_EQ(currentProfile(), "Journey");

  const std::optional<PixelRect> profiles = openProfilesMenu();
  ASSERT_TRUE(profiles) << "the Profiles menu did not open";
  // Its entries: the one profile, New Profile, Manage Profiles.
  ASSERT_STEP(person().lookUntil(entryOf(*profiles, 1),
                                 {"the dialog that names the new profile to show",
                                  [&] { return ravix().windowShown("Add Profile"); }},
                                 20s));
  std::optional<PixelRect> dialog;
  ASSERT_TRUE(pollUntil([&] { return (dialog = ravix().windowRect("Add Profile")).has_value(); },
                        10s, 100ms))
      << "the dialog went again" << journal();
  const TargetSpot ok{
      double(dialog->xPix + dialog->widthPix - kDialogMarginPix - kDialogButtonWidthPix -
             kDialogButtonGapPix - kDialogButtonWidthPix / 2),
      double(dialog->yPix + dialog->heightPix - kDialogMarginPix - kDialogButtonHeightPix / 2)};
  ASSERT_STEP(person().lookUntil(
      ok, {"the new profile to be in use", [&] { return currentProfile() == "Profile"; }}, 30s));
  ASSERT_TRUE(pollUntil([&] { return !ravix().windowShown("Add Profile"); }, 10s, 100ms))
      << "the dialog stayed after OK" << journal();
  person().rest();

  ASSERT_NO_FATAL_FAILURE(rightClickTheProgram("with the new profile"));

  const std::optional<PixelRect> again = openProfilesMenu();
  ASSERT_TRUE(again) << "the Profiles menu did not open with the new profile";
  // Its entries, by name: Journey, Profile, New Profile, Manage Profiles. Kept on the screen, the
  // menu came up over the Profiles entry the gaze rests on, and its first entry lies within that
  // gaze's dwell: Ravix clicks there only once the gaze has left, so the person glances down the
  // menu first, for less than a dwell. The glance is timed from when the cursor, following the
  // gaze, shows that Ravix sees it there: on a busy machine Ravix may see the gaze move some time
  // after the person moved it, and a glance timed from the person's move may be over, to Ravix,
  // before the gaze has left the first entry for good.
  const TargetSpot glance = entryOf(*again, 2);
  ASSERT_STEP(person().lookUntil(glance, cursorNear(person(), glance), 20s));
  person().keepLooking(kGlance);
  ASSERT_STEP(person().lookUntil(entryOf(*again, 0),
                                 {"the person's own profile to be in use again",
                                  [&] { return currentProfile() == "Journey"; }},
                                 20s));
  person().rest();
  ASSERT_NO_FATAL_FAILURE(rightClickTheProgram("back with the person's own profile"));
}

}  // namespace
}  // namespace ravix::journeys
