// Names of virtual-key codes in both directions: the log name of a code, and the code of a key
// name as users write it in hot keys and key-stroke macros (US keyboard).
#include <QtGlobal>
#include <array>
#include <string_view>

#include "VocabularyNames.h"

namespace {

struct NamedKey {
  VKeyCode code;
  const char* name;
};

// Log names, after "VK_", of the codes that have one.
constexpr NamedKey kVirtualKeyNames[] = {
    {1, "LBUTTON"},
    {2, "RBUTTON"},
    {3, "CANCEL"},
    {4, "MBUTTON"},
    {5, "XBUTTON1"},
    {6, "XBUTTON2"},
    {8, "BACK"},
    {9, "TAB"},
    {12, "CLEAR"},
    {13, "RETURN"},
    {16, "SHIFT"},
    {17, "CONTROL"},
    {19, "PAUSE"},
    {20, "CAPITAL"},
    {21, "KANA"},
    {23, "JUNJA"},
    {24, "FINAL"},
    {25, "HANJA"},
    {27, "ESCAPE"},
    {28, "CONVERT"},
    {29, "NONCONVERT"},
    {30, "ACCEPT"},
    {31, "MODECHANGE"},
    {32, "SPACE"},
    {33, "PRIOR"},
    {34, "NEXT"},
    {35, "END"},
    {36, "HOME"},
    {37, "LEFT"},
    {38, "UP"},
    {39, "RIGHT"},
    {40, "DOWN"},
    {41, "SELECT"},
    {42, "PRINT"},
    {43, "EXECUTE"},
    {44, "SNAPSHOT"},
    {45, "INSERT"},
    {46, "DELETE"},
    {47, "HELP"},
    {91, "LWIN"},
    {92, "RWIN"},
    {93, "APPS"},
    {95, "SLEEP"},
    {106, "MULTIPLY"},
    {107, "ADD"},
    {108, "SEPARATOR"},
    {109, "SUBTRACT"},
    {110, "DECIMAL"},
    {111, "DIVIDE"},
    {144, "NUMLOCK"},
    {145, "SCROLL"},
    {160, "LSHIFT"},
    {161, "RSHIFT"},
    {162, "LCONTROL"},
    {163, "RCONTROL"},
    {164, "LMENU"},
    {165, "RMENU"},
    {166, "BROWSER_BACK"},
    {167, "BROWSER_FORWARD"},
    {168, "BROWSER_REFRESH"},
    {169, "BROWSER_STOP"},
    {170, "BROWSER_SEARCH"},
    {171, "BROWSER_FAVORITES"},
    {172, "BROWSER_HOME"},
    {173, "VOLUME_MUTE"},
    {174, "VOLUME_DOWN"},
    {175, "VOLUME_UP"},
    {176, "MEDIA_NEXT_TRACK"},
    {177, "MEDIA_PREV_TRACK"},
    {178, "MEDIA_STOP"},
    {179, "MEDIA_PLAY_PAUSE"},
    {180, "LAUNCH_MAIL"},
    {181, "LAUNCH_MEDIA_SELECT"},
    {182, "LAUNCH_APP1"},
    {183, "LAUNCH_APP2"},
    {223, "OEM_8"},
    {226, "OEM_102"},
    {229, "PROCESSKEY"},
    {231, "PACKET"},
    {246, "ATTN"},
    {247, "CRSEL"},
    {248, "EXSEL"},
    {249, "EREOF"},
    {250, "PLAY"},
    {251, "ZOOM"},
    {252, "NONAME"},
    {253, "PA1"},
    {254, "OEM_CLEAR"},
};

// Key-cap characters of the punctuation keys.
constexpr NamedKey kPunctuationKeyCaps[] = {
    {186, ";:"}, {187, "+"},  {188, ","},   {189, "-"},  {190, "."},   {191, "/?"},
    {192, "`~"}, {219, "[{"}, {220, "\\|"}, {221, "]}"}, {222, "'\""},
};

// Key names as users write them, in the order they are tried (first match wins). Single letters
// and F1 to F24 are handled by rule before this table.
constexpr NamedKey kKeyNames[] = {
    // Editing and navigation.
    {13, "Enter"},
    {27, "Esc"},
    {27, "Escape"},
    {32, "Space"},
    {32, " "},
    {9, "Tab"},
    {8, "Backspace"},
    {46, "Delete"},
    {45, "Insert"},
    {38, "Up"},
    {40, "Down"},
    {37, "Left"},
    {39, "Right"},
    {36, "Home"},
    {35, "End"},
    {33, "PgUp"},
    {34, "PgDn"},
    {20, "CapsLock"},
    {145, "ScrollLock"},
    {144, "NumLock"},
    // Modifiers: the left-hand key unless marked right.
    {162, "Control"},
    {162, "Ctrl"},
    {162, "LControl"},
    {162, "LCtrl"},
    {163, "RControl"},
    {163, "RCtrl"},
    {164, "Alt"},
    {164, "LAlt"},
    {165, "RAlt"},
    {160, "Shift"},
    {160, "LShift"},
    {161, "RShift"},
    {91, "LWin"},
    {91, "Win"},
    {92, "RWin"},
    {93, "AppsKey"},
    {95, "Sleep"},
    // Numeric keypad.
    {96, "Numpad0"},
    {97, "Numpad1"},
    {98, "Numpad2"},
    {99, "Numpad3"},
    {100, "Numpad4"},
    {101, "Numpad5"},
    {102, "Numpad6"},
    {103, "Numpad7"},
    {104, "Numpad8"},
    {105, "Numpad9"},
    {110, "NumpadDot"},
    {108, "NumpadEnter"},
    {106, "NumpadMult"},
    {111, "NumpadDiv"},
    {107, "NumpadAdd"},
    {109, "NumpadSub"},
    // Browser, media and launch keys.
    {166, "Browser_Back"},
    {167, "Browser_Forward"},
    {168, "Browser_Refresh"},
    {169, "Browser_Stop"},
    {170, "Browser_Search"},
    {171, "Browser_Favorites"},
    {172, "Browser_Home"},
    {173, "Volume_Mute"},
    {174, "Volume_Down"},
    {175, "Volume_Up"},
    {176, "Media_Next"},
    {177, "Media_Prev"},
    {178, "Media_Stop"},
    {179, "Media_Play_Pause"},
    {180, "Launch_Mail"},
    {181, "Launch_Media"},
    {182, "Launch_App1"},
    {183, "Launch_App2"},
    {44, "PrintScreen"},
    {3, "CtrlBreak"},
    {19, "Pause"},
};

// Single characters after the letters: punctuation (unshifted and shifted character of one key)
// and the digits with their shifted characters on a US keyboard.
constexpr NamedKey kCharacterKeys[] = {
    {186, ";"},  {186, ":"}, {187, "+"},  {187, "="}, {188, ","}, {188, "<"}, {189, "-"},
    {189, "_"},  {190, "."}, {190, ">"},  {191, "/"}, {191, "?"}, {192, "~"}, {192, "`"},
    {219, "["},  {219, "{"}, {220, "\\"}, {220, "|"}, {221, "]"}, {221, "}"}, {222, "'"},
    {222, "\""}, {49, "!"},  {49, "1"},   {50, "@"},  {50, "2"},  {51, "#"},  {51, "3"},
    {52, "$"},   {52, "4"},  {53, "%"},   {53, "5"},  {54, "^"},  {54, "6"},  {55, "&"},
    {55, "7"},   {56, "*"},  {56, "8"},   {57, "("},  {57, "9"},  {48, ")"},  {48, "0"},
};

template <std::size_t N>
const char* nameOf(const NamedKey (&table)[N], VKeyCode code) {
  for (const NamedKey& entry : table) {
    if (entry.code == code) return entry.name;
  }
  return nullptr;
}

template <std::size_t N>
VKeyCode codeOf(const NamedKey (&table)[N], const QString& name) {
  for (const NamedKey& entry : table) {
    if (name == QLatin1String(entry.name)) return entry.code;
  }
  return 0;
}

constexpr VKeyCode kF1 = 112;
constexpr int kFunctionKeyCount = 24;

}  // namespace

QString vkeyToString(VKeyCode vkey) {
  if ((vkey >= '0' && vkey <= '9') || (vkey >= 'A' && vkey <= 'Z')) {
    return QString(QChar(static_cast<char16_t>(vkey)));
  }
  if (vkey >= 96 && vkey <= 105) return QStringLiteral("VK_NUMPAD%1").arg(vkey - 96);
  if (vkey >= kF1 && vkey < kF1 + kFunctionKeyCount) {
    return QStringLiteral("VK_F%1").arg(vkey - kF1 + 1);
  }
  if (vkey == 18) return QStringLiteral("VK_MENU (ALT)");
  if (const char* name = nameOf(kVirtualKeyNames, vkey)) {
    return QStringLiteral("VK_") + QLatin1String(name);
  }
  if (const char* caps = nameOf(kPunctuationKeyCaps, vkey)) return QLatin1String(caps);
  return QStringLiteral("VK_???IDK???");
}

VKeyCode keyCodeFromName(const QString& name) {
  for (int i = 0; i < kFunctionKeyCount; ++i) {
    if (name == QStringLiteral("F%1").arg(i + 1)) return kF1 + i;
  }
  if (VKeyCode code = codeOf(kKeyNames, name)) return code;
  // Only the ASCII letters: a key name is a key of a US keyboard, not any letter of Unicode.
  if (name.size() == 1) {
    const char16_t c = name.at(0).unicode();
    if (c >= u'a' && c <= u'z') return c - u'a' + 'A';
    if (c >= u'A' && c <= u'Z') return c;
  }
  if (VKeyCode code = codeOf(kCharacterKeys, name)) return code;
  qCritical("Unknown code for %s", qUtf8Printable(name));
  return 0;
}
