// Tests of the release order of the modifier keys a key macro left pressed.
#include "ModifierKeys.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

TEST(ModifierKeysTest, HeldModifiersAreReleasedShiftControlAltWindowsInThisOrder) {
  const struct {
    const char* name;
    ModifierKeysUp up;
    std::vector<VKeyCode> released;
  } cases[] = {
      {"nothing held", {}, {}},
      {"only Ctrl held", {true, false, true, true}, {kLeftControlKey}},
      {"all held",
       {false, false, false, false},
       {kLeftShiftKey, kLeftControlKey, kLeftAltKey, kLeftWindowsKey}},
      {"Windows and Shift held", {false, true, true, false}, {kLeftShiftKey, kLeftWindowsKey}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(modifierKeysToRelease(c.up), c.released) << c.name;
  }
}

}  // namespace
}  // namespace ravix
