// Tests of the global hot keys: reading combinations, binding functions to the hub's slots,
// registering with the library, reporting invalid entries and dispatching hot-key events.
#include "HotKeyResolver.h"

#include <gtest/gtest.h>

#include "ProgramSettings.h"
#include "Settings.h"
#include <QTemporaryDir>
#include <set>
#include <utility>

#include "UserNotices.h"

namespace ravix {
namespace {

TEST(HotKeyResolverTest, ValuesGiveTheseModifiersAndKeys) {
  struct Case {
    const char* value;
    bool ok;
    int modifiers;
    VKeyCode key;
    const char* errorStart;  // start of the error text when not ok
  };
  const Case cases[] = {
      {"Ctrl+Alt+S", true, 3, 83, ""},
      {"Ctrl+Shift+F5", true, 6, 116, ""},
      {"Win+a", true, 8, 65, ""},
      {"20", true, 0, 32, ""},    // read as hexadecimal first
      {"100", true, 0, 100, ""},  // hexadecimal 256 is too large, decimal 100 fits
      {"5", true, 0, 53, ""},     // the digit key, found by name
      {"0x41", true, 0, 65, ""},
      {"Ctrl+Shift", false, 6, 0, "Error: At least one valid key is required for a HotKey: "},
      {"Ctrl+Xyz+A", false, 2, 65, "Failed to parse the key: Xyz in the shortcut Ctrl+Xyz+A."},
      {"A+B", false, 0, 65, "Error: Too many keys associated with shortcut A+B."},
      {"Ctrl+;", false, 2, 0, "Error: At least one valid key is required"},  // ; separates
      {"", false, 0, 0, "Error: At least one valid key is required"},
  };
  for (const Case& c : cases) {
    const ParsedHotKey parsed = parseHotKey(QString::fromLatin1(c.value));
    EXPECT_EQ(parsed.ok, c.ok) << c.value;
    EXPECT_EQ(parsed.modifiers, c.modifiers) << c.value;
    EXPECT_EQ(parsed.key, c.key) << c.value;
    if (!c.ok) {
      EXPECT_TRUE(parsed.errorText.startsWith(QLatin1String(c.errorStart)))
          << c.value << ": " << qPrintable(parsed.errorText);
    }
  }
}

TEST(HotKeyResolverTest, FunctionNamesAreComparedLowerCasedTrimmedWithBlanksAsUnderscores) {
  EXPECT_EQ(hotKeyHubSlot(" Settings "), "showHub()");
  EXPECT_EQ(hotKeyHubSlot("Toggle Eye Tracking"), "doTogglePausePlay()");
  EXPECT_EQ(hotKeyHubSlot("exit"), "close()");
  EXPECT_EQ(hotKeyHubSlot("toggle eye-tracking"), QByteArray());
}

// The hub's side: the slots of a few functions, counted.
class TestHub : public QObject {
  Q_OBJECT
 public:
  int showHubCalls = 0;
  int calibrationCalls = 0;
 public slots:
  void showHub() { ++showHubCalls; }
  void doZuntCal() { ++calibrationCalls; }
  void doShowDocsAction() {}
};

class TestRegistrar : public GlobalHotKeyRegistrar {
 public:
  bool addGlobalHotKey(int modifiers, VKeyCode key) override {
    return registered.insert({modifiers, key}).second;  // a second registration is refused
  }
  void removeGlobalHotKey(int modifiers, VKeyCode key) override {
    registered.erase({modifiers, key});
  }
  std::set<std::pair<int, VKeyCode>> registered;
};

class RecordingNotices : public UserNotices {
 public:
  void warning(const QString& text) override { warnings << text; }
  void critical(const QString& text) override { warnings << text; }
  void endProgram(RavixExitCode) override {}
  QStringList warnings;
};

TEST(HotKeyResolverTest, TheProfilesHotKeysAreBoundReportedAndDispatched) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  pointSettingsAtFolders(folder.path());
  {
    Settings profile;
    profile.setValue("HotKeys/Settings", "Ctrl+Alt+S");
    profile.setValue("HotKeys/calibration", "Ctrl+Alt+S");  // the same combination again
    profile.setValue("HotKeys/help", "Ctrl+Shift");
    profile.setValue("HotKeys/make_coffee", "F9");
    profile.setValue("HotKeys/live_view", "F2");  // a function this hub has no slot for
    profile.setValue("HotKeys/toggle_zoom", "");  // empty: ignored
  }
  TestHub hub;
  TestRegistrar registrar;
  RecordingNotices notices;
  HotKeyResolver resolver(&hub, registrar, notices, &hub);

  ASSERT_EQ(resolver.hotKeys().size(), 1u);
  EXPECT_EQ(registrar.registered, (std::set<std::pair<int, VKeyCode>>{{3, 83}}));
  ASSERT_EQ(notices.warnings.size(), 1) << "all invalid entries are told in one message";
  const QString& text = notices.warnings.front();
  EXPECT_TRUE(text.startsWith("The following HotKeys are invalid:\n\t")) << qPrintable(text);
  EXPECT_TRUE(text.contains("Error: Ctrl+Alt+S is already in use")) << qPrintable(text);
  EXPECT_TRUE(
      text.contains("help - Error: At least one valid key is required for a HotKey: "
                    "Ctrl+Shift."))
      << qPrintable(text);
  EXPECT_TRUE(text.contains("make_coffee - function not available")) << qPrintable(text);
  EXPECT_TRUE(text.contains("live_view - function not available")) << qPrintable(text);
  EXPECT_FALSE(text.contains("toggle_zoom")) << qPrintable(text);

  // The event's flags carry more than the modifiers; only the low four bits are compared.
  resolver.handleHotKey(
      static_cast<Hakmar_Flags>(HAKMAR_FLAG_CTRL | HAKMAR_FLAG_ALT | HAKMAR_FLAG_ON_THIS_PROCESS),
      83);
  resolver.handleHotKey(HAKMAR_FLAG_CTRL, 83);
  resolver.handleHotKey(static_cast<Hakmar_Flags>(HAKMAR_FLAG_CTRL | HAKMAR_FLAG_ALT), 84);
  EXPECT_EQ(hub.showHubCalls + hub.calibrationCalls, 1);
}

}  // namespace
}  // namespace ravix

#include "HotKeyResolver_test.moc"
