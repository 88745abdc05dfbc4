// The option -s switches capture, processing, display, cursor movement and clicking off and the
// priority to 0 for one run: a save afterwards keeps the user's own values, except those the
// user changed during the run.
#include "StartDisabledSwitches.h"

#include <gtest/gtest.h>

#include "TempDataFolder.h"
#include "UserSettings.h"

namespace vistrel {
namespace {

TEST(StartDisabledSwitchesTest, TheNextSaveKeepsTheUsersOwnValues) {
  test::TempDataFolder folder;
  SettingsStore store;
  UserSettings settings(store, {folder / "common", folder / "Calibration Data", nullptr, nullptr});
  LiveOptions block{};
  settings.LoadUserSettings(folder.path(), "Settings_Default User.txt", block);
  block.processing.Processing_EnableClicking = false;  // the user's saved choice
  block.processing.Processing_ProcessPriority = 2;

  StartDisabledSwitches switches;
  switches.Apply(block);
  const ProcessingOptions& run = block.processing;
  EXPECT_FALSE(run.Processing_EnableCapture);
  EXPECT_FALSE(run.Processing_EnableProcessing);
  EXPECT_FALSE(run.Processing_EnableDisplay);
  EXPECT_FALSE(run.Processing_EnableCursorMovement);
  EXPECT_FALSE(run.Processing_EnableClicking);
  EXPECT_EQ(run.Processing_ProcessPriority, 0);

  block.processing.Processing_EnableDisplay = true;  // changed by the user during the run
  ASSERT_TRUE(
      settings.SaveSettings(folder.path(), "Settings_Default User", switches.ForSaving(block)));
  EXPECT_FALSE(block.processing.Processing_EnableCapture);  // the run goes on switched off

  SettingsStore reloadedStore;
  UserSettings reloaded(reloadedStore,
                        {folder / "common", folder / "Calibration Data", nullptr, nullptr});
  LiveOptions saved{};
  reloaded.LoadUserSettings(folder.path(), "Settings_Default User.txt", saved);
  EXPECT_TRUE(saved.processing.Processing_EnableCapture);
  EXPECT_TRUE(saved.processing.Processing_EnableProcessing);
  EXPECT_TRUE(saved.processing.Processing_EnableDisplay);
  EXPECT_TRUE(saved.processing.Processing_EnableCursorMovement);
  EXPECT_FALSE(saved.processing.Processing_EnableClicking);
  EXPECT_EQ(saved.processing.Processing_ProcessPriority, 2);
}

TEST(StartDisabledSwitchesTest, WithoutTheOptionTheBlockIsSavedAsItIs) {
  LiveOptions block{};
  block.processing.Processing_EnableCapture = false;
  block.processing.Processing_ProcessPriority = 0;
  const LiveOptions toSave = StartDisabledSwitches().ForSaving(block);
  EXPECT_FALSE(toSave.processing.Processing_EnableCapture);
  EXPECT_EQ(toSave.processing.Processing_ProcessPriority, 0);
}

}  // namespace
}  // namespace vistrel
