// The toolbar driver's reading of the layout file and of the screen: which button stands where in
// the layout, and where a button lies on a picture of an open toolbar, found from the hover frame
// of whichever button the first look landed on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ToolbarButtonFinder.h"
#include "ToolbarLayout.h"

namespace eyesim::driver {
namespace {

// Two tabs as the front end's default layout has them, with comments, unknown elements and a
// button without an id on the way; a third tab has no hot spot.
constexpr char kLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a toolbar -->
<Toolbar>
  <TAB>
    <COLOR>blue</COLOR>
    <HOTSPOT><COLOR>blue</COLOR><EDGE>left</EDGE><POS_PERCENT>0.3</POS_PERCENT>
      <EDGE_PERCENT>0.4</EDGE_PERCENT><OFF_SCREEN_PERCENT>0.10</OFF_SCREEN_PERCENT></HOTSPOT>
    <ROW><ID>MOUSE</ID>
      <BUTTON><ID>RIGHT_CLICK</ID></BUTTON>
      <BUTTON><RANK>1</RANK></BUTTON>
      <BUTTON><ID>ZOOM_CLICK</ID><CUSTOM_ICON>x.png</CUSTOM_ICON></BUTTON>
    </ROW>
    <WRAPPER><ROW><ID>EYE</ID><BUTTON><ID>PAUSE_EYE_TRACKING</ID></BUTTON></ROW></WRAPPER>
  </TAB>
  <TAB>
    <HOTSPOT><EDGE>Top</EDGE><POS_PERCENT>0.85</POS_PERCENT></HOTSPOT>
    <ROW><ID>ACTIVE</ID><BUTTON><ID>CLOSE_ACTIVE_WINDOW</ID></BUTTON></ROW>
  </TAB>
  <TAB><ROW><BUTTON><ID>HIDDEN_ONLY</ID></BUTTON></ROW></TAB>
</Toolbar>
)";

TEST(ToolbarLayoutTest, ButtonsAreFoundByIdInLayoutOrderOnTabsWithAHotSpot) {
  const auto layout = parseToolbarLayout(kLayout);
  ASSERT_TRUE(layout);
  ASSERT_EQ(layout->tabs.size(), 3u);
  ASSERT_TRUE(layout->tabs[0].hotSpot);
  EXPECT_EQ(layout->tabs[0].hotSpot->edge, ScreenEdge::Left);
  EXPECT_DOUBLE_EQ(layout->tabs[0].hotSpot->posPercent, 0.3);
  EXPECT_DOUBLE_EQ(layout->tabs[0].hotSpot->offScreenPercent, 0.10);
  EXPECT_EQ(layout->tabs[1].hotSpot->edge, ScreenEdge::Top);
  EXPECT_EQ(layout->tabs[0].rows[0].buttonIds,
            (std::vector<std::string>{"RIGHT_CLICK", "ZOOM_CLICK"}));

  struct Case {
    const char* id;
    std::optional<ButtonPlace> place;
  };
  const Case cases[] = {
      {"RIGHT_CLICK", ButtonPlace{0, 0, 0}},
      {"ZOOM_CLICK", ButtonPlace{0, 0, 1}},  // the button without an id made none
      {"PAUSE_EYE_TRACKING", ButtonPlace{0, 1, 0}},
      {"CLOSE_ACTIVE_WINDOW", ButtonPlace{1, 0, 0}},
      {"HIDDEN_ONLY", std::nullopt},  // no hot spot opens its tab
      {"NOT_THERE", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto place = layout->find(c.id);
    ASSERT_EQ(place.has_value(), c.place.has_value()) << c.id;
    if (!place) continue;
    EXPECT_EQ(place->tab, c.place->tab) << c.id;
    EXPECT_EQ(place->row, c.place->row) << c.id;
    EXPECT_EQ(place->button, c.place->button) << c.id;
  }
}

TEST(ToolbarLayoutTest, AFileThatIsNotWellFormedOrNotAFileGivesNothing) {
  EXPECT_FALSE(parseToolbarLayout("<Toolbar><TAB><ROW></TAB></Toolbar>"));
  EXPECT_FALSE(readToolbarLayout("/nonexistent/Basic.xml"));
  EXPECT_FALSE(readToolbarLayout("/tmp"));
}

// A picture of a toolbar on the left edge as the front end draws it: three rows as columns, each
// a row icon followed by square buttons of `sidePix` in cells of `pitchPix` packed against the
// bottom (larger buttons overlap their neighbours and the last reaches beyond the toolbar), with
// the buttons `hovered` of column `row` framed in green.
struct ToolbarPicture {
  static constexpr std::uint32_t kGrey = 0x505050;
  static constexpr std::uint32_t kGreen = 0x2EB84B;
  static constexpr std::uint32_t kMarkRed = 0xD13B2F;
  static constexpr int kColumnPix = 160;
  static constexpr int kButtons = 5;
  static constexpr int kTopPix = 100;

  ToolbarPicture(int iconPix, int pitchPix, int sidePix, int row, std::vector<int> hovered)
      : widthPix(3 * kColumnPix + 40),
        heightPix(kTopPix + iconPix + kButtons * pitchPix + 100),
        pixels(static_cast<std::size_t>(widthPix) * heightPix, kGrey),
        side(sidePix),
        pitch(pitchPix) {
    toolbar = {0, kTopPix, 3 * kColumnPix, iconPix + kButtons * pitchPix};
    for (const int button : hovered) drawFrame(row, button, kGreen);
  }
  // A frame four pixels thick around a button, as the hover stroke and the red rim are, cut off
  // where the toolbar ends.
  void drawFrame(int row, int button, std::uint32_t colour) {
    const int toolbarEnd = toolbar.yPix + toolbar.heightPix;
    const int left = row * kColumnPix + 2;
    const int top = toolbar.yPix + (toolbar.heightPix - kButtons * pitch) + button * pitch;
    for (int y = top; y < std::min(top + side, toolbarEnd); ++y) {
      for (int x = left; x < left + side; ++x) {
        const bool edge =
            y < top + 4 || y >= top + side - 4 || x < left + 4 || x >= left + side - 4;
        if (edge) pixels[static_cast<std::size_t>(y) * widthPix + x] = colour;
      }
    }
  }
  void fill(const PixelRect& r, std::uint32_t colour) {
    for (int y = r.yPix; y < r.yPix + r.heightPix; ++y) {
      for (int x = r.xPix; x < r.xPix + r.widthPix; ++x) {
        pixels[static_cast<std::size_t>(y) * widthPix + x] = colour;
      }
    }
  }
  ScreenPicture picture() const { return {pixels.data(), widthPix, heightPix, widthPix}; }

  int widthPix;
  int heightPix;
  std::vector<std::uint32_t> pixels;
  int side;
  int pitch;
  PixelRect toolbar;
};

TEST(ToolbarButtonFinderTest, TheHoverFrameLeadsToTheUncoveredMiddleOfTheWantedButton) {
  struct Case {
    const char* name;
    int iconPix;
    int pitchPix;
    int sidePix;
    std::vector<int> hovered;
    int wanted;
    int wantedFromPix;  // the wanted button's uncovered part, from the toolbar's top
    int wantedToPix;
  };
  const Case cases[] = {
      {"buttons side by side, the look on the wanted one", 115, 115, 115, {0}, 0, 115, 230},
      {"buttons side by side, a small row icon", 30, 115, 115, {1}, 0, 30, 145},
      {"buttons side by side, the look on another one", 90, 100, 100, {0}, 2, 290, 390},
      // As the front end draws them on a 1024-pixel screen: 153-pixel buttons every 116 pixels.
      {"overlapping buttons, one hovered", 102, 116, 153, {0}, 0, 102, 218},
      {"overlapping buttons, the look where two overlap", 102, 116, 153, {1, 2}, 0, 102, 218},
      {"overlapping buttons, the last one reaching beyond", 102, 116, 153, {3}, 4, 603, 682},
      {"overlapping buttons, from the last one to the middle", 102, 116, 153, {4}, 2, 371, 450},
  };
  constexpr int kRow = 1;
  for (const Case& c : cases) {
    const ToolbarPicture shot(c.iconPix, c.pitchPix, c.sidePix, kRow, c.hovered);
    const ButtonQuery query{ScreenEdge::Left,         shot.toolbar, 3, kRow,
                            ToolbarPicture::kButtons, c.wanted};
    const auto frame = findHoverFrame(shot.picture(), query);
    ASSERT_TRUE(frame) << c.name;
    const auto centre = buttonCentreFrom(*frame, query);
    ASSERT_TRUE(centre) << c.name;
    // Well inside the part of the button that no neighbour covers (a button seen cut off at the
    // toolbar's end gives less than its full length, so not always its exact middle).
    EXPECT_GT(centre->yPix, shot.toolbar.yPix + c.wantedFromPix + 15) << c.name;
    EXPECT_LT(centre->yPix, shot.toolbar.yPix + c.wantedToPix - 15) << c.name;
    EXPECT_NEAR(centre->xPix, kRow * ToolbarPicture::kColumnPix + 2 + c.sidePix / 2.0, 1.0)
        << c.name;
  }
}

// A row with fewer buttons than the tab's longest has them in its first cells: the first look
// lands on the wanted button, and its frame leads to its middle.
TEST(ToolbarButtonFinderTest, AShortRowsButtonsStandInItsFirstCells) {
  constexpr int kRow = 0;
  for (const int buttons : {1, 2}) {
    for (int wanted = 0; wanted < buttons; ++wanted) {
      const ToolbarPicture shot(102, 116, 153, kRow, /*hovered=*/{wanted});
      const ButtonQuery query{ScreenEdge::Left,        shot.toolbar, 3, kRow, buttons, wanted,
                              ToolbarPicture::kButtons};
      const double cellStart = shot.toolbar.yPix + 102 + wanted * 116;
      const TargetSpot guess = firstGuess(query);
      EXPECT_GT(guess.yPix, cellStart) << buttons << " buttons, #" << wanted;
      EXPECT_LT(guess.yPix, cellStart + 116) << buttons << " buttons, #" << wanted;
      const auto frame = findHoverFrame(shot.picture(), query);
      ASSERT_TRUE(frame);
      const auto centre = buttonCentreFrom(*frame, query);
      ASSERT_TRUE(centre) << buttons << " buttons, #" << wanted;
      EXPECT_GT(centre->yPix, cellStart + 15) << buttons << " buttons, #" << wanted;
      EXPECT_LT(centre->yPix, cellStart + 153 - 15) << buttons << " buttons, #" << wanted;
    }
  }
}

// A marked button hides its hover frame under its red rim: the rim is read as the frame, and red
// details of icons (here one in the first button) are not taken for a rim.
TEST(ToolbarButtonFinderTest, AMarkedButtonsRimServesAsItsFrame) {
  constexpr int kRow = 1;
  ToolbarPicture shot(102, 116, 153, kRow, /*hovered=*/{});
  const PixelRect iconDetail{kRow * ToolbarPicture::kColumnPix + 60, shot.toolbar.yPix + 140, 20,
                             20};
  shot.fill(iconDetail, ToolbarPicture::kMarkRed);
  const ButtonQuery first{ScreenEdge::Left, shot.toolbar, 3, kRow, ToolbarPicture::kButtons, 0};
  EXPECT_FALSE(findMarkFrame(shot.picture(), first)) << "an icon's red detail is no rim";

  shot.drawFrame(kRow, 2, ToolbarPicture::kMarkRed);
  EXPECT_FALSE(findHoverFrame(shot.picture(), first)) << "no green under the red rim";
  struct Case {
    int wanted;
    int fromPix;  // the wanted button's uncovered part, from the toolbar's top
    int toPix;
  };
  for (const Case& c : {Case{2, 371, 450}, Case{0, 102, 218}}) {
    const ButtonQuery query{ScreenEdge::Left,         shot.toolbar, 3, kRow,
                            ToolbarPicture::kButtons, c.wanted};
    const auto rim = findMarkFrame(shot.picture(), query);
    ASSERT_TRUE(rim) << c.wanted;
    EXPECT_EQ(rim->heightPix, 153);
    const auto centre = buttonCentreFrom(*rim, query);
    ASSERT_TRUE(centre) << c.wanted;
    EXPECT_GT(centre->yPix, shot.toolbar.yPix + c.fromPix + 15) << c.wanted;
    EXPECT_LT(centre->yPix, shot.toolbar.yPix + c.toPix - 15) << c.wanted;
  }
}

TEST(ToolbarButtonFinderTest, OnlyTheWantedRowsStripIsSearchedForTheFrame) {
  const ToolbarPicture shot(60, 115, 115, /*row=*/2, /*hovered=*/{1});
  const ButtonQuery otherRow{ScreenEdge::Left, shot.toolbar, 3, 0, 5, 0};
  EXPECT_FALSE(findHoverFrame(shot.picture(), otherRow));
  const ButtonQuery thatRow{ScreenEdge::Left, shot.toolbar, 3, 2, 5, 0};
  EXPECT_TRUE(findHoverFrame(shot.picture(), thatRow));
}

TEST(ToolbarButtonFinderTest, RowsOfATopToolbarAreStripsFromTopToBottom) {
  const ButtonQuery query{ScreenEdge::Top, {800, 0, 400, 200}, 2, 1, 3, 0};
  const PixelRect strip = rowStrip(query);
  EXPECT_EQ(strip.yPix, 100);
  EXPECT_EQ(strip.heightPix, 100);
  EXPECT_EQ(strip.widthPix, 400);
  // Icon and three buttons in four equal cells: the first button is the second cell.
  const TargetSpot guess = firstGuess(query);
  EXPECT_DOUBLE_EQ(guess.xPix, 800 + 1.5 * 100);
  EXPECT_DOUBLE_EQ(guess.yPix, 150);
}

}  // namespace
}  // namespace eyesim::driver
