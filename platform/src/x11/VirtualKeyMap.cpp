// The virtual-key code to keysym table (US layout).
#include "platform/x11/VirtualKeyMap.h"

#define XK_3270  // the 3270 terminal keys that Windows also has virtual-key codes for
#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>

namespace platform {
namespace {

// Pairs one virtual-key code with the keysym it yields. Several codes share a keysym (0x10 and
// 0xA0 both give XK_Shift_L, 0x2A and 0x2C both XK_Print), so the table only works in this
// direction.
struct KeyEntry {
  std::uint32_t virtualKey;
  std::uint32_t keysym;
};

// The codes outside the letter, digit, keypad-digit and function-key runs.
constexpr auto kKeys = std::to_array<KeyEntry>({
    {0x08, XK_BackSpace},
    {0x09, XK_Tab},
    {0x0C, XK_Clear},
    {0x0D, XK_Return},
    {0x10, XK_Shift_L},
    {0x11, XK_Control_L},
    {0x12, XK_Alt_L},
    {0x13, XK_Pause},
    {0x14, XK_Caps_Lock},
    {0x1B, XK_Escape},
    {0x1C, XK_Henkan},
    {0x1D, XK_Muhenkan},
    {0x1F, XK_Mode_switch},
    {0x20, XK_space},
    {0x21, XK_Prior},
    {0x22, XK_Next},
    {0x23, XK_End},
    {0x24, XK_Home},
    {0x25, XK_Left},
    {0x26, XK_Up},
    {0x27, XK_Right},
    {0x28, XK_Down},
    {0x29, XK_Select},
    {0x2A, XK_Print},
    {0x2B, XK_Execute},
    {0x2C, XK_Print},
    {0x2D, XK_Insert},
    {0x2E, XK_Delete},
    {0x2F, XK_Help},
    {0x5B, XK_Super_L},
    {0x5C, XK_Super_R},
    {0x5D, XK_Menu},
    {0x5F, XF86XK_Sleep},
    {0x6A, XK_KP_Multiply},
    {0x6B, XK_KP_Add},
    {0x6C, XK_KP_Separator},
    {0x6D, XK_KP_Subtract},
    {0x6E, XK_KP_Decimal},
    {0x6F, XK_KP_Divide},
    {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock},
    {0xA0, XK_Shift_L},
    {0xA1, XK_Shift_R},
    {0xA2, XK_Control_L},
    {0xA3, XK_Control_R},
    {0xA4, XK_Alt_L},
    {0xA5, XK_Alt_R},
    {0xA6, XF86XK_Back},
    {0xA7, XF86XK_Forward},
    {0xA8, XF86XK_Refresh},
    {0xA9, XF86XK_Stop},
    {0xAA, XF86XK_Search},
    {0xAB, XF86XK_Favorites},
    {0xAC, XF86XK_HomePage},
    {0xAD, XF86XK_AudioMute},
    {0xAE, XF86XK_AudioLowerVolume},
    {0xAF, XF86XK_AudioRaiseVolume},
    {0xB0, XF86XK_AudioNext},
    {0xB1, XF86XK_AudioPrev},
    {0xB2, XF86XK_AudioStop},
    {0xB3, XF86XK_AudioPlay},
    {0xB4, XF86XK_Mail},
    {0xB5, XF86XK_AudioMedia},
    {0xB6, XF86XK_MyComputer},
    {0xB7, XF86XK_Calculator},
    {0xBA, XK_semicolon},
    {0xBB, XK_equal},
    {0xBC, XK_comma},
    {0xBD, XK_minus},
    {0xBE, XK_period},
    {0xBF, XK_slash},
    {0xC0, XK_grave},
    {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},
    {0xDD, XK_bracketright},
    {0xDE, XK_apostrophe},
    {0xE2, XK_less},  // the extra key between left Shift and Z on 102-key keyboards
    {0xF6, XK_3270_Attn},
    {0xF7, XK_3270_CursorSelect},
    {0xF8, XK_3270_ExSelect},
    {0xF9, XK_3270_EraseEOF},
    {0xFA, XK_3270_Play},
    {0xFD, XK_3270_PA1},
    {0xFE, XK_Clear},  // OEM Clear
});

}  // namespace

// The four contiguous runs are computed by offset from the run's first keysym, and only the
// remaining codes are looked up in kKeys. A code found in neither gives nullopt.
std::optional<std::uint32_t> keysymOfVirtualKey(std::uint32_t virtualKey) {
  // Digit keys map to the digit keysyms by offset, for example 0x35 gives XK_0 + 5, which is XK_5.
  if (virtualKey >= 0x30 && virtualKey <= 0x39) return XK_0 + (virtualKey - 0x30);
  // Letter codes always give the lowercase keysym, for example 0x41 gives XK_a and 0x43 gives
  // XK_c, with no regard to Shift.
  if (virtualKey >= 0x41 && virtualKey <= 0x5A) return XK_a + (virtualKey - 0x41);
  if (virtualKey >= 0x60 && virtualKey <= 0x69) return XK_KP_0 + (virtualKey - 0x60);
  // The run 0x70 to 0x87 is 24 codes, mapped to XK_F1 through XK_F24. For example, 0x7B gives
  // XK_F1 + 11, which is XK_F12.
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return XK_F1 + (virtualKey - 0x70);
  // A linear scan over fewer than a hundred entries. The codes in the table are unique, so the
  // first match is the only match.
  for (const auto& entry : kKeys) {
    if (entry.virtualKey == virtualKey) return entry.keysym;
  }
  // Reached for codes in no run and not in the table, for example 0x07.
  return std::nullopt;
}

}  // namespace platform
