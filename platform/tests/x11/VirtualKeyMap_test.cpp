// The virtual-key table: run boundaries, modifiers, punctuation and the codes without a key.
#include "platform/x11/VirtualKeyMap.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace platform {
namespace {

// keysym is empty for a code that must map to no keysym. what labels the failure.
struct KeyCase {
  std::uint32_t virtualKey;
  std::optional<std::uint32_t> keysym;
  const char* what;
};

// The rows walk the edges of the table: the first and last code of each run, and the code just
// outside it. An off-by-one in any range therefore fails on a neighbouring row. Generic Shift,
// Control and Alt expect their left variants, and letters expect their lower-case keysyms.
TEST(VirtualKeyMapTest, VirtualKeysMapToTheKeysymsOfAUsKeyboard) {
  const KeyCase cases[] = {
      {0x07, std::nullopt, "below the table (undefined)"},
      {0x08, XK_BackSpace, "Backspace, first code of the table"},
      {0x09, XK_Tab, "Tab"},
      {0x0A, std::nullopt, "reserved"},
      {0x0D, XK_Return, "Return"},
      {0x10, XK_Shift_L, "generic Shift is the left one"},
      {0x11, XK_Control_L, "generic Control is the left one"},
      {0x12, XK_Alt_L, "generic Alt (VK_MENU) is the left one"},
      {0x1B, XK_Escape, "Escape"},
      {0x20, XK_space, "Space"},
      {0x21, XK_Prior, "Page Up"},
      {0x22, XK_Next, "Page Down"},
      {0x25, XK_Left, "Left arrow"},
      {0x28, XK_Down, "Down arrow"},
      {0x2C, XK_Print, "Print Screen (VK_SNAPSHOT)"},
      {0x2E, XK_Delete, "Delete"},
      {0x30, XK_0, "digit 0, first of the run"},
      {0x39, XK_9, "digit 9, last of the run"},
      {0x3A, std::nullopt, "between digits and letters"},
      {0x40, std::nullopt, "just before A"},
      {0x41, XK_a, "letter A gives the key's lower-case keysym"},
      {0x5A, XK_z, "letter Z, last of the run"},
      {0x5B, XK_Super_L, "left Windows key"},
      {0x5C, XK_Super_R, "right Windows key"},
      {0x5D, XK_Menu, "application (menu) key"},
      {0x5E, std::nullopt, "reserved"},
      {0x60, XK_KP_0, "keypad 0, first of the run"},
      {0x69, XK_KP_9, "keypad 9, last of the run"},
      {0x6A, XK_KP_Multiply, "keypad *"},
      {0x6E, XK_KP_Decimal, "keypad decimal point"},
      {0x6F, XK_KP_Divide, "keypad /"},
      {0x70, XK_F1, "F1, first of the run"},
      {0x7B, XK_F12, "F12"},
      {0x87, XK_F24, "F24, last of the run"},
      {0x88, std::nullopt, "just after F24 (unassigned)"},
      {0x90, XK_Num_Lock, "Num Lock"},
      {0x91, XK_Scroll_Lock, "Scroll Lock"},
      {0xA0, XK_Shift_L, "left Shift"},
      {0xA1, XK_Shift_R, "right Shift"},
      {0xA2, XK_Control_L, "left Control"},
      {0xA3, XK_Control_R, "right Control"},
      {0xA4, XK_Alt_L, "left Alt"},
      {0xA5, XK_Alt_R, "right Alt"},
      {0xA6, XF86XK_Back, "browser back"},
      {0xAC, XF86XK_HomePage, "browser home"},
      {0xAD, XF86XK_AudioMute, "volume mute"},
      {0xAF, XF86XK_AudioRaiseVolume, "volume up"},
      {0xB3, XF86XK_AudioPlay, "media play/pause"},
      {0xBA, XK_semicolon, "OEM 1 is ; on a US keyboard"},
      {0xBB, XK_equal, "OEM plus is the = key"},
      {0xBC, XK_comma, "OEM comma"},
      {0xBD, XK_minus, "OEM minus"},
      {0xBE, XK_period, "OEM period"},
      {0xBF, XK_slash, "OEM 2 is /"},
      {0xC0, XK_grave, "OEM 3 is `"},
      {0xC1, std::nullopt, "reserved"},
      {0xDB, XK_bracketleft, "OEM 4 is ["},
      {0xDC, XK_backslash, "OEM 5 is \\"},
      {0xDD, XK_bracketright, "OEM 6 is ]"},
      {0xDE, XK_apostrophe, "OEM 7 is '"},
      {0xE2, XK_less, "OEM 102, the extra key of 102-key keyboards"},
      {0xFE, XK_Clear, "OEM Clear, last code of the table"},
      {0xFF, std::nullopt, "above the table"},
      {0x141, std::nullopt, "a letter code plus 0x100 is no letter"},
      {0x0, std::nullopt, "zero"},
      {0x01, std::nullopt, "a mouse button code"},
  };
  // EXPECT rather than ASSERT, so that every wrong row is reported in one run.
  for (const auto& c : cases) {
    char label[128];
    // %02X pads to at least two hex digits, so 0x07 prints as "0x07" and 0x141 prints in full.
    std::snprintf(label, sizeof label, "VK 0x%02X: %s", c.virtualKey, c.what);
    // Both sides are optionals: an empty expectation passes only when no keysym comes back.
    EXPECT_EQ(keysymOfVirtualKey(c.virtualKey), c.keysym) << label;
  }
}

}  // namespace
}  // namespace platform
