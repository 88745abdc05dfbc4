// Tests of the hot spot window: its settings and placement on the chosen screen, the hover that
// opens its toolbar (gaze beyond the edge, a mouse only with a negative offset), calibration,
// fading and its connections to the Hub and the toolbar manager.
#include "HotSpot.h"

#include <gtest/gtest.h>

#include <QFile>
#include "Settings.h"
#include <functional>
#include <memory>

#include "EventLoopWaits.h"
#include "HotSpotTestPeers.h"
#include "SettingsStore.h"
#include "SettingsTestFolder.h"

namespace ravix {
namespace {

class HotSpotTest : public SettingsTestFolder {
 protected:
  // The two-screen application must exist before any widget is made. tab_ is the widget each hot
  // spot links to, and it comes back in every recorded hover.
  void SetUp() override {
    ensureTwoScreenApplication();
    SettingsTestFolder::SetUp();
    tab_ = std::make_unique<QWidget>();
  }

  // The value is synced so that the hot spot's own Settings, opened later, reads it.
  static void setProfileValue(const QString& key, const QVariant& value) {
    Settings profile;
    profile.setValue(key, value);
    profile.sync();
  }

  // A left hot spot as a layout gives it: 5 % beyond the edge, 10 % on the screen, half the
  // screen's height long from a quarter down.
  std::unique_ptr<HotSpot> leftHotSpot() {
    // It is not placed yet: its geometry comes only from readSettings() or
    // updateUsingOnScreenPercent().
    auto spot = std::make_unique<HotSpot>();
    spot->setObjectName(QStringLiteral("HS_blue"));
    spot->setEdge(HotSpot::kLeft);
    spot->setOffScreenPercent(0.05);
    spot->setOnScreenPercent(0.10);
    spot->setEdgePercent(0.5);
    spot->setPosPercent(0.25);
    spot->setLink(tab_.get());
    // Every hover of a hot spot made here is recorded in manager_.hovers.
    QObject::connect(spot.get(), &HotSpot::hotSpotHover, &manager_,
                     &HotSpotManagerForTesting::handleHotSpotHover);
    return spot;
  }

  // Placed as the toolbar manager places it: settings read, then placed on the grown screen.
  std::unique_ptr<HotSpot> placedLeftHotSpot() {
    auto spot = leftHotSpot();
    spot->updateUsingOnScreenPercent();
    return spot;
  }

  // Sends a plain move with no action, by eye unless `source` says otherwise. This is the only
  // input the hover tests use.
  static void look(HotSpot& spot, QPoint pos, Hakmar_Source source = HAKMAR_SOURCE_EYE) {
    spot.handleHook(pos, -100, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION, source);
  }

  std::unique_ptr<QWidget> tab_;
  HotSpotManagerForTesting manager_;
};

TEST_F(HotSpotTest, ReadingTheSettingsPlacesItOnTheScreenAndLaterPlacementsOnTheGrownScreen) {
  auto spot = leftHotSpot();
  spot->readSettings();
  // On the 1920 x 1080 primary: 5 % is 96 beyond the edge and 10 % is 192 on the screen, so the
  // width is 288 and x is -96. Half of 1080 is 540 long, starting a quarter down at y = 270.
  EXPECT_EQ(spot->geometry(), QRect(-96, 270, 288, 540));
  // 192 of the 288 pixels lie on the screen: 2/3.
  EXPECT_NEAR(spot->onScreenFraction(), 2.0 / 3, 1e-9);
  EXPECT_EQ(spot->referenceRect(), QRect(-3, -3, 1926, 1086)) << "the screen grown by 3";
  ASSERT_TRUE(SettingsStore::instance().flush());
  QFile profileFile(Settings().fileName());
  ASSERT_TRUE(profileFile.open(QIODevice::ReadOnly)) << "the profile file was written";
  EXPECT_TRUE(profileFile.readAll().contains("activation_offset=3"))
      << "a missing activation offset is written back";

  spot->updateUsingOnScreenPercent();
  // On the grown screen (-3, -3, 1926, 1086), 5 % of 1926 gives 96 and 10 % gives 192, so x = -3 -
  // 96 = -99 with width 288. Half of 1086 is 543, and a quarter is 271, so y = -3 + 271 = 268.
  EXPECT_EQ(spot->geometry(), QRect(-99, 268, 288, 543));
  EXPECT_EQ(spot->outsideRect(), QRect(-99, 268, 96, 543)) << "x from -99 to -4 opens";
}

TEST_F(HotSpotTest, ScreenIdChoosesTheScreenAndAScreenThatIsNotThereMeansThePrimaryOne) {
  const struct Case {
    const char* screenId;
    int expectedLeft;
  } cases[] = {
      {"-1", -96}, {"0", -96}, {"1", -1280 - 64}, {"7", -96}, {"2.5", -96},
  };
  for (const Case& c : cases) {
    setProfileValue(QStringLiteral("ScreenId"), QString::fromLatin1(c.screenId));
    auto spot = leftHotSpot();
    spot->readSettings();
    EXPECT_EQ(spot->geometry().left(), c.expectedLeft) << "ScreenId=" << c.screenId;
  }
}

TEST_F(HotSpotTest, AutoDepthKeepsTheLayoutsDepthAndANumberIsAPercentage) {
  const struct Case {
    const char* setting;
    bool layoutGivesDepth;
    double expected;
  } cases[] = {
      {"Auto", true, 0.10}, {"auto", true, 0.10},
      {"15", true, 0.15},   {"150", true, 0.10},  // out of range: read as the default, "Auto"
      {"Auto", false, 0.0},  // no depth in the layout: nothing to return to, none is made up
  };
  for (const Case& c : cases) {
    setProfileValue(QStringLiteral("Toolbar/hot_spot_on_screen_depth_percent"),
                    QString::fromLatin1(c.setting));
    auto spot = std::make_unique<HotSpot>();
    spot->setEdge(HotSpot::kLeft);
    spot->setOffScreenPercent(0.05);
    spot->setEdgePercent(0.5);
    // The depth is set only when the case says the layout gave one; otherwise the spot keeps its
    // starting depth.
    if (c.layoutGivesDepth) spot->setOnScreenPercent(0.10);
    spot->readSettings();
    EXPECT_DOUBLE_EQ(spot->onScreenPercent(), c.expected) << c.setting;
    EXPECT_EQ(spot->geometry().width(), static_cast<int>((c.expected + 0.05) * 1920)) << c.setting;
  }

  // A number and then "Auto" again: back to the layout's depth, not the number's.
  auto spot = leftHotSpot();
  setProfileValue(QStringLiteral("Toolbar/hot_spot_on_screen_depth_percent"), QStringLiteral("15"));
  // This read changes the depth to 0.15. The second read must go back to the layout's 0.10 rather
  // than keep 0.15.
  spot->readSettings();
  setProfileValue(QStringLiteral("Toolbar/hot_spot_on_screen_depth_percent"),
                  QStringLiteral("Auto"));
  spot->readSettings();
  EXPECT_DOUBLE_EQ(spot->onScreenPercent(), 0.10);
}

TEST_F(HotSpotTest, AGazeBeyondTheEdgeOpensOnceUntilItLeavesTheHotSpot) {
  auto spot = placedLeftHotSpot();  // x from -99 to 188, y from 268 to 810; opens at x <= -4
  const struct Step {
    QPoint pos;
    Hakmar_Source source;
    size_t hoversAfter;
    bool hoveredAfter;
  } steps[] = {
      {{-2, 540}, HAKMAR_SOURCE_EYE, 0, false},  // within the offset
      {{-3, 540}, HAKMAR_SOURCE_EYE, 0, false},  // on the grown screen's edge
      {{-4, 540}, HAKMAR_SOURCE_EYE, 1, true},   // beyond: opens
      {{-50, 600}, HAKMAR_SOURCE_EYE, 1, true},  // again beyond: not again
      {{100, 540}, HAKMAR_SOURCE_EYE, 1, true},  // on the screen side: still the same visit
      {{-4, 540}, HAKMAR_SOURCE_EYE, 1, true},
      {{-4, 100}, HAKMAR_SOURCE_EYE, 1, false},   // off the hot spot: the visit ends
      {{-4, 540}, HAKMAR_SOURCE_MOUSE, 2, true},  // a new visit, not by eye
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    look(*spot, step.pos, step.source);
    EXPECT_EQ(manager_.hovers.size(), step.hoversAfter) << "step " << i;
    // stateFlag tells whether the current visit has already opened the toolbar. A hover is counted
    // only when a visit first reaches beyond the edge.
    EXPECT_EQ(spot->stateFlag(), step.hoveredAfter) << "step " << i;
  }
  ASSERT_EQ(manager_.hovers.size(), 2u);
  EXPECT_EQ(manager_.hovers[0].spot, spot.get());
  EXPECT_EQ(manager_.hovers[0].link, tab_.get());
  EXPECT_TRUE(manager_.hovers[0].eyeHover);
  EXPECT_FALSE(manager_.hovers[1].eyeHover);
}

// With offset 3, the grown screen ends 3 pixels out, and the opening strip starts one pixel
// further. On the primary, the left edge opens at x = -4 and the right edge at 1919 + 4 = 1923. On
// screen 1, the left edge opens at -1280 - 4 = -1284 and the right edge at -1 + 4 = 3.
TEST_F(HotSpotTest, AtTheDefaultOffsetAGazeFourPixelsBeyondTheEdgeOpensAndTwoDoNotOnEitherScreen) {
  const struct Case {
    int screenId;
    int edge;
    QPoint gaze;
    bool opens;
  } cases[] = {
      {-1, HotSpot::kLeft, {-4, 540}, true},     {-1, HotSpot::kLeft, {-2, 540}, false},
      {-1, HotSpot::kRight, {1923, 540}, true},  {-1, HotSpot::kRight, {1921, 540}, false},
      {1, HotSpot::kLeft, {-1284, 500}, true},   {1, HotSpot::kLeft, {-1282, 500}, false},
      {1, HotSpot::kRight, {3, 500}, true},      {1, HotSpot::kRight, {1, 500}, false},
  };
  for (const Case& c : cases) {
    // ScreenId is stored as an int here, unlike the text values in the test above.
    setProfileValue(QStringLiteral("ScreenId"), c.screenId);
    manager_.hovers.clear();
    auto spot = leftHotSpot();
    // The edge is changed before placement, so updateUsingOnScreenPercent puts the spot on that
    // edge of the chosen screen.
    spot->setEdge(c.edge);
    spot->updateUsingOnScreenPercent();
    look(*spot, c.gaze);
    EXPECT_EQ(!manager_.hovers.empty(), c.opens)
        << "screen " << c.screenId << ", edge " << c.edge << ", gaze at (" << c.gaze.x() << ", "
        << c.gaze.y() << "), hot spot at " << testing::PrintToString(spot->geometry());
  }
}

TEST_F(HotSpotTest, APositionOnTheScreenSideCutsAHoleThatLeavingTheHotSpotCloses) {
  auto spot = placedLeftHotSpot();
  look(*spot, {100, 540});
  // The local point is the global (100, 540) minus the spot's corner (-99, 268), which gives (199,
  // 272).
  EXPECT_EQ(spot->maskPoint(), QPoint(199, 272)) << "local point of (100, 540)";
  EXPECT_FALSE(spot->mask().contains(QPoint(199, 272)));
  // Only a hole around the point is cut: (150, 272), 49 pixels away, is still in the mask.
  EXPECT_TRUE(spot->mask().contains(QPoint(150, 272)));
  look(*spot, {-300, 540});
  // x = -300 is left of the spot's x = -99, so the visit ends. The mask point goes back to (-1,
  // -1), and the mask is cleared.
  EXPECT_EQ(spot->maskPoint(), QPoint(-1, -1));
  EXPECT_TRUE(spot->mask().isEmpty());
}

TEST_F(HotSpotTest, AMouseAtTheOuterEdgeOpensOnlyWithANegativeOffset) {
  const struct Case {
    int offset;
    int screenId;
    QPoint mouse;  // on the outer edge of the virtual desktop
    bool opens;
  } cases[] = {
      {3, -1, {0, 540}, false},    {0, -1, {0, 540}, false},    {-2, -1, {0, 540}, true},
      {3, 1, {-1280, 500}, false}, {-2, 1, {-1280, 500}, true},
  };
  // A mouse cannot pass x = 0 here, but a gaze can. With offset 3 the strip ends at -4, and with 0
  // it ends at -1, so x = 0 is outside both. With -2 the grown screen starts at 2, and the strip
  // reaches to x = 1, so x = 0 opens.
  for (const Case& c : cases) {
    setProfileValue(QStringLiteral("Toolbar/activation_offset"), c.offset);
    setProfileValue(QStringLiteral("ScreenId"), c.screenId);
    manager_.hovers.clear();
    auto spot = placedLeftHotSpot();
    look(*spot, c.mouse, HAKMAR_SOURCE_MOUSE);
    EXPECT_EQ(!manager_.hovers.empty(), c.opens)
        << "offset " << c.offset << " on screen " << c.screenId;
  }
}

TEST_F(HotSpotTest, NothingOpensItWhileInactiveDisabledOrDuringACalibration) {
  const struct Case {
    const char* name;
    std::function<void(HotSpot&)> make;
  } cases[] = {
      {"inactive", [](HotSpot& spot) { spot.setActive(false); }},
      {"disabled", [](HotSpot& spot) { spot.setEnabled(false); }},
      {"calibrating", [](HotSpot& spot) { spot.handleCalibrationActive(true); }},
  };
  for (const Case& c : cases) {
    manager_.hovers.clear();
    auto spot = placedLeftHotSpot();
    // Each case blocks the hot spot in one way only, then looks well inside the strip at x = -10.
    c.make(*spot);
    look(*spot, {-10, 540});
    EXPECT_TRUE(manager_.hovers.empty()) << c.name;
    EXPECT_FALSE(spot->stateFlag()) << c.name;
  }
}

TEST_F(HotSpotTest, ACalibrationHidesTheHotSpotsAndItsEndShowsTheActiveOnes) {
  auto active = placedLeftHotSpot();
  auto inactive = placedLeftHotSpot();
  active->show();
  inactive->setActive(false);
  ASSERT_TRUE(active->isVisible());

  // The hot spot is hidden whether or not it was active; the inactive one was never shown.
  active->handleCalibrationActive(true);
  inactive->handleCalibrationActive(true);
  EXPECT_FALSE(active->isVisible());
  // Whatever asks for it meanwhile, the hot spot stays out of the calibration's way.
  active->setActive(false);
  active->setActive(true);
  // Neither re-activation nor a fade-in may show the spot while the calibration lasts.
  active->fadeIn();
  EXPECT_FALSE(active->isVisible()) << "shown during the calibration";

  // When the calibration ends, a spot is shown again only if it is active.
  active->handleCalibrationActive(false);
  inactive->handleCalibrationActive(false);
  EXPECT_TRUE(active->isVisible());
  EXPECT_FALSE(inactive->isVisible()) << "an inactive hot spot stays hidden";
}

TEST_F(HotSpotTest, SetActiveHidesAndShowsWithItsOpacity) {
  auto spot = placedLeftHotSpot();
  spot->show();
  // Deactivating both hides the spot and sets its opacity to 0; activating shows it and sets the
  // opacity to 1, without a fade.
  spot->setActive(false);
  EXPECT_FALSE(spot->isVisible());
  EXPECT_EQ(spot->opacity(), 0.0);
  spot->setActive(true);
  EXPECT_TRUE(spot->isVisible());
  EXPECT_EQ(spot->opacity(), 1.0);
}

TEST_F(HotSpotTest, AnArtificialHoverOfAHotSpotWithoutALinkReportsANullLinkOnce) {
  auto spot = placedLeftHotSpot();
  spot->setLink(nullptr);
  spot->artificialHover();
  // The second call finds the spot already hovered (stateFlag true), so no second hover is
  // reported.
  spot->artificialHover();
  ASSERT_EQ(manager_.hovers.size(), 1u);
  EXPECT_EQ(manager_.hovers[0].link, nullptr);
  EXPECT_FALSE(manager_.hovers[0].eyeHover);
  EXPECT_TRUE(spot->stateFlag());
}

TEST_F(HotSpotTest, FadingOutAndInAnimatesTheOpacityAndShowsAHiddenHotSpot) {
  auto spot = placedLeftHotSpot();
  spot->show();
  spot->fadeOut();
  // The fade is animated, so the event loop has to run, for up to 5000, until the opacity reaches
  // 0.
  EXPECT_TRUE(processEventsUntil([&] { return spot->opacity() == 0.0; }, 5000))
      << "waited for the fade-out to reach opacity 0; it stands at " << spot->opacity();
  // The spot is hidden by hand so that the next step can check that fadeIn() shows it.
  spot->hide();
  spot->fadeIn();
  EXPECT_TRUE(spot->isVisible()) << "fadeIn shows a hidden hot spot";
  EXPECT_TRUE(processEventsUntil([&] { return spot->opacity() == HotSpot::kTargetOpacity; }, 5000))
      << "waited for the fade-in to reach opacity 0.8; it stands at " << spot->opacity();
}

TEST_F(HotSpotTest, TheHubsEventsAndTheManagersRequestsReachTheHotSpot) {
  HubForTesting hub;
  // A manager separate from manager_, so this hover list holds only what arrives through
  // connectToToolbar.
  HotSpotManagerForTesting manager;
  auto spot = placedLeftHotSpot();
  spot->show();
  ASSERT_TRUE(spot->connectToHub(&hub));
  ASSERT_TRUE(spot->connectToToolbar(&manager));

  // (-4, 540) is the first point of the opening strip of a spot placed with the default offset.
  emit hub.passOnHookUnMapped(QPoint(-4, 540), -100, HAKMAR_EVENT_MOVE, 0, HAKMAR_NO_ACTION,
                              HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  ASSERT_EQ(manager.hovers.size(), 1u) << "the hub's event reached the manager as a hover";
  EXPECT_EQ(manager.hovers[0].spot, spot.get());

  emit hub.calibrationActive(true);
  EXPECT_FALSE(spot->isVisible());
  emit hub.calibrationActive(false);
  EXPECT_TRUE(spot->isVisible());

  setProfileValue(QStringLiteral("Toolbar/hot_spot_on_screen_depth_percent"), QStringLiteral("15"));
  // doReadSettings makes the spot read the profile again, which picks up the 15 % just stored.
  emit manager.doReadSettings();
  EXPECT_DOUBLE_EQ(spot->onScreenPercent(), 0.15);

  QObject stranger;
  // A plain QObject has neither the manager's nor the Hub's signals, so both connections fail and
  // return false.
  EXPECT_FALSE(spot->connectToToolbar(&stranger)) << "a manager without the slot is reported";
  EXPECT_FALSE(spot->connectToHub(&stranger));
}

}  // namespace
}  // namespace ravix
