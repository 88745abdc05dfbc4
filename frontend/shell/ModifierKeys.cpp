// The release order of the modifier keys a key macro left pressed.
#include "ModifierKeys.h"

namespace ravix {

std::vector<VKeyCode> modifierKeysToRelease(ModifierKeysUp up) {
  std::vector<VKeyCode> keys;
  if (!up.shift) keys.push_back(kLeftShiftKey);
  if (!up.ctrl) keys.push_back(kLeftControlKey);
  if (!up.alt) keys.push_back(kLeftAltKey);
  if (!up.win) keys.push_back(kLeftWindowsKey);
  return keys;
}

}  // namespace ravix
