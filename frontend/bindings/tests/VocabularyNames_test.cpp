// The vocabulary's texts: key names as users write them in hot keys and macros, log names of
// key codes and actions, and the log lines of unknown names.
#include "VocabularyNames.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace {

// Collects what the functions write to the log at error level while it lives.
class CriticalLog {
 public:
  // The list is static because the handler Qt calls is a plain function with no object; only one
  // CriticalLog should live at a time.
  CriticalLog() {
    lines_ = new QStringList;
    // The handler in place before is kept so the destructor can put it back.
    previous_ = qInstallMessageHandler(&CriticalLog::handle);
  }
  ~CriticalLog() {
    qInstallMessageHandler(previous_);
    // Nulled after deletion so that handle, which checks for null, drops any message that still
    // reaches it.
    delete lines_;
    lines_ = nullptr;
  }
  const QStringList& lines() const { return *lines_; }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // Only error-level messages are collected; messages of every other level are dropped, not
    // passed on to the previous handler.
    if (type == QtCriticalMsg && lines_ != nullptr) lines_->append(text);
  }
  static inline QStringList* lines_ = nullptr;
  QtMessageHandler previous_ = nullptr;
};

TEST(KeyCodeFromName, GivesTheCodeOfEveryKindOfName) {
  struct Case {
    const char* name;
    VKeyCode code;
  };
  // Several names share a code: "Esc" and "Escape" give 27, the unsided "Ctrl" and "Control" give
  // the left control code 162, both cases of a letter give the upper-case code, and a shifted
  // character gives its key's code, such as "!" giving 49 like "1".
  const Case cases[] = {
      {"F1", 112},
      {"F12", 123},
      {"F24", 135},
      {"Enter", 13},
      {"Esc", 27},
      {"Escape", 27},
      {"Space", 32},
      {" ", 32},
      {"Tab", 9},
      {"Backspace", 8},
      {"PgDn", 34},
      {"NumLock", 144},
      {"Control", 162},
      {"Ctrl", 162},
      {"LCtrl", 162},
      {"RCtrl", 163},
      {"Alt", 164},
      {"RAlt", 165},
      {"Shift", 160},
      {"RShift", 161},
      {"Win", 91},
      {"RWin", 92},
      {"AppsKey", 93},
      {"Sleep", 95},
      {"Numpad0", 96},
      {"Numpad9", 105},
      {"NumpadDot", 110},
      {"NumpadEnter", 108},
      {"NumpadMult", 106},
      {"NumpadDiv", 111},
      {"NumpadSub", 109},
      {"Browser_Home", 172},
      {"Media_Play_Pause", 179},
      {"Launch_App2", 183},
      {"PrintScreen", 44},
      {"CtrlBreak", 3},
      {"Pause", 19},
      {"a", 65},
      {"A", 65},
      {"z", 90},
      {"F", 70},
      {";", 186},
      {":", 186},
      {"=", 187},
      {"+", 187},
      {"_", 189},
      {"`", 192},
      {"~", 192},
      {"\\", 220},
      {"|", 220},
      {"'", 222},
      {"\"", 222},
      {"1", 49},
      {"!", 49},
      {"0", 48},
      {")", 48},
      {"5", 53},
      {"^", 54},
  };
  for (const Case& c : cases) {
    // Each failure names the text looked up.
    EXPECT_EQ(keyCodeFromName(QString::fromUtf8(c.name)), c.code) << "name \"" << c.name << "\"";
  }
}

TEST(KeyCodeFromName, UnknownNamesGiveZeroAndAreLogged) {
  // Names are compared case-sensitively; only the ASCII letters name letter keys; "F25" is no key.
  const char* unknown[] = {"ctrl", "ENTER", "F25", "F0", "ab", "", "é", "Ctrl+A"};
  for (const char* name : unknown) {
    // A fresh log for each name, so each name must write exactly one line of its own.
    CriticalLog log;
    EXPECT_EQ(keyCodeFromName(QString::fromUtf8(name)), 0u) << "name \"" << name << "\"";
    ASSERT_EQ(log.lines().size(), 1) << "name \"" << name << "\"";
    // The line is the fixed prefix followed by the name as given, even when that name is empty.
    EXPECT_EQ(log.lines().front(), QStringLiteral("Unknown code for ") + QString::fromUtf8(name));
  }
}

TEST(KeyCodeFromName, KnownNamesWriteNothingToTheLog) {
  CriticalLog log;
  keyCodeFromName(QStringLiteral("F5"));
  keyCodeFromName(QStringLiteral("q"));
  EXPECT_TRUE(log.lines().isEmpty());
}

// Letters and digits are named by their character, named keys by a "VK_" name, punctuation keys by
// both the characters they carry, and codes with no name, among them 0 and 4096, by one shared
// fallback text.
TEST(VkeyToString, NamesEveryKindOfCode) {
  struct Case {
    VKeyCode code;
    const char* text;
  };
  const Case cases[] = {
      {48, "0"},
      {57, "9"},
      {65, "A"},
      {90, "Z"},
      {1, "VK_LBUTTON"},
      {8, "VK_BACK"},
      {13, "VK_RETURN"},
      {18, "VK_MENU (ALT)"},
      {32, "VK_SPACE"},
      {47, "VK_HELP"},
      {96, "VK_NUMPAD0"},
      {105, "VK_NUMPAD9"},
      {111, "VK_DIVIDE"},
      {112, "VK_F1"},
      {135, "VK_F24"},
      {160, "VK_LSHIFT"},
      {165, "VK_RMENU"},
      {179, "VK_MEDIA_PLAY_PAUSE"},
      {254, "VK_OEM_CLEAR"},
      {186, ";:"},
      {187, "+"},
      {191, "/?"},
      {192, "`~"},
      {220, "\\|"},
      {222, "'\""},
      {7, "VK_???IDK???"},
      {10, "VK_???IDK???"},
      {255, "VK_???IDK???"},
      {0, "VK_???IDK???"},
      {136, "VK_???IDK???"},
      {4096, "VK_???IDK???"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vkeyToString(c.code), QString::fromUtf8(c.text)) << "code " << c.code;
  }
}

TEST(ActionNames, NameTheActionsAndCallTheRestUnknown) {
  struct Case {
    int action;
    const char* name;
  };
  const Case cases[] = {
      {1, "DO_LEFT_DOWN"},
      {2, "DO_LEFT_UP"},
      {3, "DO_RIGHT_CLICK"},
      {9, "DO_X1_CLICK"},
      {14, "DO_X2_UP"},
      {15, "DO_H_WHEEL_SCROLL_START"},
      {18, "DO_V_WHEEL_SCROLL_STOP"},
      {19, "DO_DOUBLE_LEFT_CLICK"},
      {23, "DO_SLD_A"},
      {24, "DO_SLD_B"},
      {25, "DO_CUSTOM_ACTION_2"},
      {30, "DO_CUSTOM_ACTION_7"},
      {100, "DO_LEFT_CLICK"},
      {0, "UNKNOWN action type"},
      {-1, "UNKNOWN action type"},
      {20, "UNKNOWN action type"},
      {22, "UNKNOWN action type"},
      {31, "UNKNOWN action type"},
      {99, "UNKNOWN action type"},
  };
  for (const Case& c : cases) {
    CriticalLog log;
    // The returned text is not checked here; each call writes the action's name as one error-level
    // line, and that line is what is compared.
    actionTypeName(static_cast<Hakmar_Action>(c.action));
    ASSERT_EQ(log.lines().size(), 1) << "action " << c.action;
    // Codes 20, 22, 31 and 99 fall between named actions and log the unknown text, while 100 is
    // named again.
    EXPECT_EQ(log.lines().front(), QString::fromUtf8(c.name)) << "action " << c.action;
  }
}

// Hot keys split a key combination at non-word characters and look each part up; every name the
// key-name function accepts must come back from the code's own log name where one exists.
TEST(KeyNames, LettersDigitsAndFunctionKeysRoundTrip) {
  for (VKeyCode code = 'A'; code <= 'Z'; ++code) {
    // Each letter's name is its own character, which the key-name lookup accepts as it stands.
    EXPECT_EQ(keyCodeFromName(vkeyToString(code)), code) << "code " << code;
  }
  for (VKeyCode code = '0'; code <= '9'; ++code) {
    EXPECT_EQ(keyCodeFromName(vkeyToString(code)), code) << "code " << code;
  }
  for (VKeyCode code = 112; code <= 135; ++code) {
    // Dropping the first three characters turns the log name into the key name: 112 gives "VK_F1",
    // then "F1", which looks up to 112 again.
    EXPECT_EQ(keyCodeFromName(vkeyToString(code).mid(3)), code) << "code " << code;
  }
}

}  // namespace
