// The one-shot buttons that keep state: pause/play's icon, dwell/blink's switch, the copy mark
// kept until a paste, spacebar clicking, and key-stroke buttons with and without keys.
#include "ActionWidgets.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "RavixKeyStrokeWidget.h"
#include "ToolbarManagerForTesting.h"
#include "ToolbarPassState.h"

namespace ravix {
namespace {

// Every test gets its own manager_ to connect to and spy on. SetUp first ensures a Qt application
// exists, which widgets and QSignalSpy need, then resets the toolbar pass state before any button
// is built.
class ActionWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureTestApplication();
    resetToolbarPassState();
  }
  ToolbarManagerForTesting manager_;
};

// Two selections in a row must swap the icon each time, starting from pause. Each selection must
// also reach the manager, which gives two relayed toggles.
TEST_F(ActionWidgetsTest, PausePlayShowsPlayAfterThePauseAndPauseAfterThePlay) {
  RavixPausePlayActionWidget button(QStringLiteral("./images/Icon_Pause_EyeTracking.png"), nullptr);
  button.connectToToolbar(&manager_);
  // The spy watches the manager rather than the button, so the count proves the relay that
  // connectToToolbar made.
  QSignalSpy toggles(&manager_, &ToolbarManagerForTesting::doTogglePausePlay);
  EXPECT_TRUE(button.needsEyeTracker());
  button.select();
  EXPECT_EQ(button.getIconPath(), QStringLiteral("./images/Icon_Play_EyeTracking.png"));
  button.select();
  EXPECT_EQ(button.getIconPath(), QStringLiteral("./images/Icon_Pause_EyeTracking.png"));
  EXPECT_EQ(toggles.count(), 2);
}

// The resume report must set the pause icon outright rather than toggle it. A toggle would
// alternate the icon over the three repeats.
TEST_F(ActionWidgetsTest, PausePlayShowsPauseOnceAGazeAtTheHotSpotResumedTrackingHoweverOftenSaid) {
  RavixPausePlayActionWidget button(QStringLiteral("./images/Icon_Pause_EyeTracking.png"), nullptr);
  button.connectToToolbar(&manager_);
  button.select();  // paused: the play icon
  // The hook thread says it on every event while the gaze stays on the hot spot's outside part.
  for (int repeat = 1; repeat <= 3; ++repeat) {
    emit manager_.doPausePlayIconUpdate();
    EXPECT_EQ(button.getIconPath(), QStringLiteral("./images/Icon_Pause_EyeTracking.png"))
        << "after " << repeat << " resume reports";
  }
}

// Both settings cases start from the dwell icon. With blink on, the switch goes to dwell and the
// icon stays dwell. With blink off, the switch goes to blink and the icon changes to blink.
TEST_F(ActionWidgetsTest, DwellOrBlinkSwitchesAwayFromTheMethodInForceAndShowsTheNewOne) {
  const struct {
    bool blinkOn;
    Hakmar_Event switchedTo;
    const char* icon;
  } cases[] = {
      {true, HAKMAR_EVENT_DWELL, "./images/Icon_dwell.png"},
      {false, HAKMAR_EVENT_BLINK, "./images/Icon_blink.png"},
  };
  // A fresh settings source, button and spy per case keep each case's single emission and icon
  // apart from the previous one.
  for (const auto& c : cases) {
    ButtonSettings settings;
    settings.enableBlinkClick = c.blinkOn;
    FixedButtonSettings source(settings);
    RavixDwellOrBlinkWidget button(QStringLiteral("./images/Icon_dwell.png"), nullptr);
    button.setSettingsSource(&source);
    button.connectToToolbar(&manager_);
    QSignalSpy spy(&manager_, &ToolbarManagerForTesting::doSwitchTo);
    button.select();
    ASSERT_EQ(spy.count(), 1) << "blink on: " << c.blinkOn;
    EXPECT_EQ(spy.at(0).at(0).value<Hakmar_Event>(), c.switchedTo) << "blink on: " << c.blinkOn;
    EXPECT_EQ(button.getIconPath(), QLatin1String(c.icon)) << "blink on: " << c.blinkOn;
  }
}

// Two copy buttons are marked and one paste clears both. So the clear reaches every copy button
// connected to the manager, not only the one most recently selected.
TEST_F(ActionWidgetsTest, ACopyStaysMarkedUntilAnyPasteIsSelected) {
  RavixCopyWidget copy(QString(), nullptr);
  RavixCopyWidget otherCopy(QString(), nullptr);
  RavixPasteWidget paste(QString(), nullptr);
  // Connecting through the RavixWidget base pointer exercises the virtual connectToToolbar of each
  // class.
  for (RavixWidget* button :
       {static_cast<RavixWidget*>(&copy), static_cast<RavixWidget*>(&otherCopy),
        static_cast<RavixWidget*>(&paste)}) {
    button->connectToToolbar(&manager_);
  }
  QSignalSpy copies(&manager_, &ToolbarManagerForTesting::doCopy);
  QSignalSpy pastes(&manager_, &ToolbarManagerForTesting::doPaste);
  copy.select();
  otherCopy.select();
  EXPECT_EQ(copies.count(), 2);
  // A mark younger than 250 ms survives a clear: the paste below must find them older.
  ASSERT_TRUE(waitForMarksToAge({&copy, &otherCopy}))
      << "waited 5 s for the copies' marks to age past 250 ms";
  // Checking the mark before the paste ties the later unmarked state to the paste alone.
  EXPECT_TRUE(copy.isMarked());
  emit paste.gotSelected();  // what a selection of the paste button sends
  paste.select();
  EXPECT_EQ(pastes.count(), 1);
  EXPECT_FALSE(copy.isMarked());
  EXPECT_FALSE(otherCopy.isMarked());
}

// readSettings with enableSpacebarClick true sets the mark. The first selection then flips
// clicking off and sends false, and the second turns it back on and sends true.
TEST_F(ActionWidgetsTest, SpacebarClickingFollowsItsSettingAndEachSelectionFlipsIt) {
  ButtonSettings settings;
  settings.enableSpacebarClick = true;
  FixedButtonSettings source(settings);
  RavixSetVKeyWidget button(QString(), nullptr);
  button.setSettingsSource(&source);
  button.readSettings();
  EXPECT_TRUE(button.isMarked());
  button.connectToToolbar(&manager_);
  // doSetVKey is overloaded on the manager, so qOverload picks the one-argument signal that this
  // button relays to.
  QSignalSpy spy(&manager_, qOverload<bool>(&ToolbarManagerForTesting::doSetVKey));
  // As in the copy test, the mark set by readSettings is aged before the selections that must
  // clear it.
  ASSERT_TRUE(waitForMarksToAge({&button})) << "waited 5 s for the mark to age past 250 ms";
  button.select();
  button.select();
  ASSERT_EQ(spy.count(), 2);
  EXPECT_FALSE(spy.at(0).at(0).toBool());
  EXPECT_TRUE(spy.at(1).at(0).toBool());
}

// A button built with empty keys sends nothing when selected. It starts sending once setKeys gives
// it a key string, and each spy entry's first argument is the key string sent.
TEST_F(ActionWidgetsTest, AKeyStrokeButtonSendsItsKeysAndOneWithoutKeysSendsNothing) {
  RavixKeyStrokeWidget find(QStringLiteral("Ctrl+F"), QStringLiteral("find"), QString(), nullptr);
  RavixKeyStrokeWidget empty(QString(), QStringLiteral("my macro"), QString(), nullptr);
  find.connectToToolbar(&manager_);
  empty.connectToToolbar(&manager_);
  QSignalSpy spy(&manager_, &ToolbarManagerForTesting::performKeyStrokes);
  empty.select();
  EXPECT_EQ(spy.count(), 0) << "an empty key string reached the Hub";
  find.select();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("Ctrl+F"));
  empty.setKeys(QStringLiteral("Alt+Shift"));
  empty.select();
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(1).at(0).toString(), QStringLiteral("Alt+Shift"));
}

}  // namespace
}  // namespace ravix
