// A key combination pressed through XTest.
#include "HotKey.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace eyesim::driver {
namespace {

std::string lowerCase(std::string text) {
  // Casts through unsigned char, because std::tolower needs a value representable as one.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

KeySym keySymOf(const std::string& name) {
  const std::string lower = lowerCase(name);
  // Each modifier name maps to its left-hand key.
  if (lower == "ctrl" || lower == "control") return XK_Control_L;
  if (lower == "alt") return XK_Alt_L;
  if (lower == "shift") return XK_Shift_L;
  if (lower == "super" || lower == "win") return XK_Super_L;
  // Letters are named by their lower-case key symbol; other names as X spells them.
  const KeySym sym = XStringToKeysym(lower.size() == 1 ? lower.c_str() : name.c_str());
  return sym;
}

}  // namespace

bool pressHotKey(Display* display, const std::string& combination) {
  int event = 0, error = 0, major = 0, minor = 0;
  // Checks for XTest before anything else, so nothing is pressed without it.
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) return false;
  std::vector<KeyCode> codes;
  std::istringstream parts(combination);
  std::string name;
  // Resolves every name before pressing any key, so an unknown name leaves the keyboard untouched.
  while (std::getline(parts, name, '+')) {
    const KeySym sym = keySymOf(name);
    // A name with no key symbol, or one whose symbol has no key on this keyboard, gives code 0 and
    // fails the whole combination.
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
    if (code == 0) return false;
    codes.push_back(code);
  }
  if (codes.empty()) return false;
  // For "ctrl+alt+k", presses ctrl, alt and k in that order, then releases k, alt and ctrl.
  for (const KeyCode code : codes) XTestFakeKeyEvent(display, code, True, CurrentTime);
  for (auto code = codes.rbegin(); code != codes.rend(); ++code) {
    XTestFakeKeyEvent(display, *code, False, CurrentTime);
  }
  // Waits until the server has taken the fake events before reporting success.
  XSync(display, False);
  return true;
}

}  // namespace eyesim::driver
