// The hook-library time editors made from the stand-in hook library's own setting information:
// the option lists its ranges and steps give, the profile's value, the blink-time ranges that
// keep the derived blink times where the library accepts them, and a record the library could
// not fill.
#include "HookTimeEditor.h"

#include <gtest/gtest.h>

#include "Settings.h"
#include <cstring>

#include "SettingsTestFolder.h"
#include "TestApplication.h"
#include "hakmar/Hakmar.h"
#include "platform/Library.h"

namespace ravix {
namespace {

// Each test loads the hook library from beside the test binary and asks it for real setting
// records, so the expected lists follow the library's own ranges, steps and defaults.
class HookTimeEditorTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    // The application object must exist before the settings folder is set up and any widget is
    // made.
    testApplication();
    SettingsTestFolder::SetUp();
    // If the library or its HakmarSettings_GetInfo export is missing, the ASSERT ends the test
    // here instead of letting a null pointer be called later.
    getInfo_ = library_.function<HakmarSettings_GetInfo_t>("HakmarSettings_GetInfo");
    ASSERT_NE(getInfo_, nullptr) << "the hook library beside the test";
  }
  // The record is zeroed before the call, so any field the library leaves untouched reads as 0; a
  // failing call is reported, but the zeroed record is still returned.
  Hakmar_Setting_Info info(const char* name) const {
    Hakmar_Setting_Info record;
    std::memset(&record, 0, sizeof record);
    EXPECT_EQ(getInfo_(name, &record), HAKMAR_OK) << name;
    return record;
  }
  // The ranges come from three records, including blink_cancel_time, which has no editor of its
  // own.
  BlinkTimeRanges libraryRanges() const {
    return BlinkTimeRanges::fromSettingInfo(info("blink_normal_time"), info("blink_long_time"),
                                            info("blink_cancel_time"));
  }
  // The profile is a fresh Settings object, so each editor reads what the test last stored; the
  // geometry gives the widget a real size.
  std::unique_ptr<SettingsWidget> make(const char* name, const char* key) {
    Settings profile;
    auto editor = makeHookTimeEditor(name, key, info(name), libraryRanges(), profile);
    editor->setGeometry(0, 0, 300, 200);
    return editor;
  }
  // QStringList::value returns an empty string for an index outside the list instead of failing.
  static QString current(const SettingsWidget& editor) {
    return editor.options().value(editor.currentIndex());
  }

  platform::Library library_ = platform::Library::load("Hakmar.dll");
  HakmarSettings_GetInfo_t* getInfo_ = nullptr;
};

TEST_F(HookTimeEditorTest, TheSixTimesTakeTheLibrarysRangesStepsAndDefaults) {
  // These stored values differ from the library's defaults, so for these two rows the "shown" and
  // "byDefault" columns differ: 2.5 s against 1.2 s, and 30 s against 2.0 s.
  Settings().setValue("Blink/blink_long_time", 2.5);
  Settings().setValue("keyboard_stall_time", 30);
  const struct {
    const char* name;
    const char* key;
    const char* title;
    int count;
    const char* first;
    const char* last;
    const char* shown;
    const char* byDefault;
  } cases[] = {
      {"blink_normal_time", "Blink/blink_normal_time", "Normal Blink Time", 20, "0.1 s", "2.0 s",
       "0.3 s", "0.3 s"},
      {"blink_long_time", "Blink/blink_long_time", "Long Blink Time", 50, "0.1 s", "5.0 s",
       "2.5 s", "1.2 s"},
      {"eye_dwell_time", "Eye_Dwell/eye_dwell_time", "Dwell Time", 50, "0.1 s", "5.0 s", "1.5 s",
       "1.5 s"},
      {"mouse_movement_stall_time", "mouse_movement_stall_time", "Mouse Move Stall Time", 54,
       "0.0 s", "3600 s", "3.0 s", "3.0 s"},
      {"mouse_click_stall_time", "mouse_click_stall_time", "Mouse Click Stall Time", 54, "0.0 s",
       "3600 s", "0.5 s", "0.5 s"},
      {"keyboard_stall_time", "keyboard_stall_time", "Keyboard Stall Time", 54, "0.0 s", "3600 s",
       "30 s", "2.0 s"},
  };
  for (const auto& c : cases) {
    const auto editor = make(c.name, c.key);
    EXPECT_EQ(editor->objectName(), QString(c.title)) << c.name;
    EXPECT_EQ(editor->toolTip(), QString(c.title)) << c.name;
    EXPECT_FALSE(editor->whatsThis().isEmpty()) << c.name;
    EXPECT_EQ(editor->iniKey(), QString(c.key)) << c.name;
    EXPECT_EQ(editor->unitSuffix(), " s") << c.name;
    ASSERT_EQ(editor->options().size(), c.count) << c.name;
    EXPECT_EQ(editor->options().first(), QString(c.first)) << c.name;
    EXPECT_EQ(editor->options().last(), QString(c.last)) << c.name;
    EXPECT_EQ(current(*editor), QString(c.shown)) << c.name;
    EXPECT_EQ(editor->options().value(editor->defaultIndex()), QString(c.byDefault)) << c.name;
    // All six editors get the same library ranges, including the four that do not edit a blink
    // time.
    EXPECT_EQ(editor->blinkTimeRanges().longBlink.maximum, 5.0) << c.name;
    EXPECT_EQ(editor->blinkTimeRanges().cancel.maximum, 10.0) << c.name;
    // Each editor is cleaned up before the next row builds its own.
    editor->cleanUp();
  }
  // No row logs the critical error because each library default lies on its own list.
  EXPECT_EQ(loggedCount("ERROR READING SETTINGS OUT OF Hakmar"), 0);
}

// With dwell steps of 0.1 from 0.1 to 5.0, "7" lies above the list and "0.04" below it, so both
// start at the default of 1.5 s. "0.75" is 7.5 tenths and rounds to 8, so it matches "0.8 s".
TEST_F(HookTimeEditorTest, AValueOffTheListStartsAtTheDefaultAndStaysInTheFile) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {{"7", "1.5 s"}, {"0.04", "1.5 s"}, {"0.75", "0.8 s"}};
  for (const auto& c : cases) {
    Settings().setValue("Eye_Dwell/eye_dwell_time", c.stored);
    const auto editor = make("eye_dwell_time", "Eye_Dwell/eye_dwell_time");
    EXPECT_EQ(current(*editor), QString(c.shown)) << c.stored << " (compared at tenths)";
    // Building the editor does not write the stored text back to the file.
    EXPECT_EQ(Settings().value("Eye_Dwell/eye_dwell_time").toString(), QString(c.stored));
    editor->cleanUp();
  }
}

TEST_F(HookTimeEditorTest, RecordsThatDoNotFitStartTheEditorInsideItsList) {
  // A zeroed record has step 0, so it gives one option of the minimum 0. Precision 2 follows from
  // step 0, and the empty unit adds no suffix, giving "0.00". The default 0 matches that option.
  Hakmar_Setting_Info zeroed;
  std::memset(&zeroed, 0, sizeof zeroed);
  Settings profile;
  const auto editor = makeHookTimeEditor("blink_normal_time", "Blink/blink_normal_time", zeroed,
                                         BlinkTimeRanges::fromDefaultsTable(), profile);
  EXPECT_EQ(editor->options(), QStringList({"0.00"}));
  EXPECT_EQ(editor->currentIndex(), 0);
  EXPECT_EQ(editor->defaultIndex(), 0);
  editor->cleanUp();

  // A default of 7.0 and a stored 9 both lie beyond the long-blink maximum of 5.0, so both indices
  // fall back to the fourth option, index 3, and the error is logged once.
  Hakmar_Setting_Info offTheList = info("blink_long_time");
  offTheList.defaultValue = 7.0;
  Settings().setValue("Blink/blink_long_time", 9);
  const auto off = makeHookTimeEditor("blink_long_time", "Blink/blink_long_time", offTheList,
                                      BlinkTimeRanges::fromDefaultsTable(), profile);
  EXPECT_EQ(loggedCount("ERROR READING SETTINGS OUT OF Hakmar!"), 1);
  EXPECT_EQ(off->currentIndex(), 3);
  EXPECT_EQ(off->defaultIndex(), 3);
  off->cleanUp();

  // "mystery_time" contains no "stall", so the dwell record's range is stepped, but the name has
  // no entry in the decoration table.
  const auto unknown = makeHookTimeEditor("mystery_time", "Eye_Dwell/eye_dwell_time", info("eye_dwell_time"),
                                          BlinkTimeRanges::fromDefaultsTable(), profile);
  EXPECT_EQ(unknown->getIconPath(), "./images/XXXX.png");
  EXPECT_EQ(unknown->toolTip(), "");
  EXPECT_EQ(unknown->title(), "Mystery Time");
  EXPECT_EQ(loggedCount("Didn't find setting name, using default icon:"), 1);
  unknown->cleanUp();
}

}  // namespace
}  // namespace ravix
