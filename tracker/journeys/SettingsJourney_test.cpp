// The person opens the settings sheet with their eyes and shows its advanced options: a dwell on
// Settings in the main window opens the sheet; a dwell on its Advanced Options box adds the
// advanced pages, and the sheet, grown to hold their tabs, stays wholly on the screen with its
// OK, Cancel and Apply (and the close box above it); a dwell on Cancel closes it, and Vistrel's
// main window is back.
#include "TrackerJourney.h"

namespace vistrel::journeys {
namespace {

using namespace std::chrono_literals;

// The sheet's bottom row: the Advanced Options box, then OK, Cancel and Apply.
constexpr std::size_t kRowButtons = 3;
// The box's caption begins a margin and the box's width from the sheet's left edge: the person
// looks at it this far in.
constexpr int kAdvancedCaptionInPix = 50;
// The window manager's frame above the sheet holds the close box: room for it on the screen.
constexpr int kTitleBarPix = 16;

// The buttons of the sheet's bottom row (those level with the lowest), left to right.
std::vector<PixelRect> bottomRow(const std::vector<PixelRect>& buttons) {
  if (buttons.empty()) return {};
  const PixelRect& lowest =
      *std::max_element(buttons.begin(), buttons.end(), [](const PixelRect& a, const PixelRect& b) {
        return a.yPix + a.heightPix < b.yPix + b.heightPix;
      });
  std::vector<PixelRect> row;
  for (const PixelRect& r : buttons) {
    if (std::abs((r.yPix + r.heightPix) - (lowest.yPix + lowest.heightPix)) <= 4) row.push_back(r);
  }
  std::sort(row.begin(), row.end(),
            [](const PixelRect& a, const PixelRect& b) { return a.xPix < b.xPix; });
  return row;
}

// The sheet's bottom row once the person sees it drawn: the same three buttons on two looks in a
// row (a sheet just shown or grown is drawn in steps, and a row found half-drawn stands elsewhere);
// what was last seen when that did not come within 10 s.
std::vector<PixelRect> steadyBottomRow(eyesim::driver::ScreenWatcher& screen,
                                       const PixelRect& sheet) {
  std::vector<PixelRect> row;
  std::string seenBefore;
  eyesim::journey::pollUntil(
      [&] {
        row = bottomRow(findButtonsOnScreen(screen, sheet));
        const std::string seen = row.size() == kRowButtons ? rectsText(row) : std::string();
        const bool steady = !seen.empty() && seen == seenBefore;
        seenBefore = seen;
        return steady;
      },
      10s, 250ms);
  return row;
}

bool wholeOnScreen(const PixelRect& r, int screenW, int screenH) {
  return r.xPix >= 0 && r.yPix >= kTitleBarPix && r.xPix + r.widthPix <= screenW &&
         r.yPix + r.heightPix <= screenH;
}

TEST_F(TrackerJourney, ThePersonShowsTheAdvancedOptionsAndTheSettingsSheetStaysOnTheScreen) {
  ASSERT_NO_FATAL_FAILURE(begin("settings", TrackerJourneySetup{}));
  const auto buttons = mainView();
  ASSERT_TRUE(buttons);
  ASSERT_STEP(dwellOn("Settings", buttons->settings, windowSign("the settings sheet", "Settings")));
  rest();
  const auto sheet = vistrel().windowRect("Settings");
  ASSERT_TRUE(sheet) << "the settings sheet went again" << situation();
  std::vector<PixelRect> row = steadyBottomRow(person().screen(), *sheet);
  ASSERT_EQ(row.size(), kRowButtons)
      << "wanted OK, Cancel and Apply in the settings sheet's "
         "bottom row at "
      << rectText(*sheet) << "; saw " << rectsText(row) << situation();

  const TargetSpot advanced{double(sheet->xPix + kAdvancedCaptionInPix), centreOf(row[0]).yPix};
  std::optional<PixelRect> grown;
  ASSERT_STEP(dwellOn("Advanced Options", {int(advanced.xPix), int(advanced.yPix), 1, 1},
                      {"the sheet to grow by the advanced pages' tabs", [&] {
                         grown = vistrel().windowRect("Settings");
                         return grown && grown->widthPix > sheet->widthPix;
                       }}));
  rest();
  // The sheet settles at its new size and place: it grows, then moves back onto the screen, and
  // on a busy machine the two can lie more than a second apart. Settled: the same place for 1.5 s.
  auto unchangedSince = Clock::now();
  eyesim::journey::pollUntil(
      [&] {
        const auto now = vistrel().windowRect("Settings");
        if (!now || !grown || rectText(*now) != rectText(*grown)) {
          grown = now;
          unchangedSince = Clock::now();
          return false;
        }
        return Clock::now() - unchangedSince >= 1500ms;
      },
      15s, 100ms);
  ASSERT_TRUE(grown) << "the settings sheet went" << situation();
  person().note("see the grown sheet", rectText(*sheet) + " became " + rectText(*grown));
  EXPECT_TRUE(wholeOnScreen(*grown, person().screenWidth(), person().screenHeight()))
      << "with the advanced options the settings sheet " << rectText(*sheet) << " became "
      << rectText(*grown) << ", not wholly on the " << person().screenWidth() << " x "
      << person().screenHeight() << " screen" << situation();
  row = steadyBottomRow(person().screen(), *grown);
  ASSERT_EQ(row.size(), kRowButtons)
      << "the person does not see OK, Cancel and Apply on the "
         "screen in the grown sheet at "
      << rectText(*grown) << "; saw " << rectsText(row) << situation();
  EXPECT_LE(row[2].xPix + row[2].widthPix, person().screenWidth())
      << "Apply " << rectText(row[2]) << " is off the screen" << situation();

  ASSERT_STEP(dwellOn("Cancel", row[1], windowGoneSign("the settings sheet", "Settings")));
  rest();
  EXPECT_TRUE(eyesim::journey::pollUntil([&] { return vistrel().mainWindowRect().has_value(); },
                                         10s, 100ms))
      << "Vistrel's main window is not back after the sheet closed" << situation();
  EXPECT_FALSE(vistrel().hasEnded()) << "Vistrel " << vistrel().howItRuns() << situation();
}

}  // namespace
}  // namespace vistrel::journeys
