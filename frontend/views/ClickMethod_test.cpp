// The click-method choices and their three profile keys, both ways.
#include "ClickMethod.h"

#include <gtest/gtest.h>

namespace ravix {
namespace {

// Goes through all eight on/off combinations of the three keys, so any change to clickMethodOf's
// precedence shows up here.
TEST(ClickMethod, EveryCombinationOfTheThreeKeysShowsOneChoice) {
  const struct {
    ClickKeys keys;
    ClickMethod shown;
  } cases[] = {
      {{.blink = false, .longBlink = false, .dwell = false}, ClickMethod::None},
      {{.blink = false, .longBlink = true, .dwell = false}, ClickMethod::None},
      {{.blink = true, .longBlink = false, .dwell = false}, ClickMethod::Blink},
      {{.blink = true, .longBlink = true, .dwell = false}, ClickMethod::BlinkPlus},
      {{.blink = false, .longBlink = false, .dwell = true}, ClickMethod::Dwell},
      {{.blink = false, .longBlink = true, .dwell = true}, ClickMethod::Dwell},
      {{.blink = true, .longBlink = false, .dwell = true}, ClickMethod::Other},
      {{.blink = true, .longBlink = true, .dwell = true}, ClickMethod::Other},
  };
  // The failure message prints the three key bits, which tells which combination was misread.
  for (const auto& c : cases) {
    EXPECT_EQ(clickMethodOf(c.keys), c.shown)
        << "blink " << c.keys.blink << " long " << c.keys.longBlink << " dwell " << c.keys.dwell;
  }
}

// Checks each choice four ways: its keys, reading those keys back, its text at its own index, and
// the index back to the choice.
TEST(ClickMethod, EveryChoiceWritesKeysThatShowItAgain) {
  const struct {
    ClickMethod method;
    const char* text;
    ClickKeys keys;
  } cases[] = {
      {ClickMethod::None, "None", {.blink = false, .longBlink = false, .dwell = false}},
      {ClickMethod::Blink, "Blink", {.blink = true, .longBlink = false, .dwell = false}},
      {ClickMethod::BlinkPlus, "Blink+", {.blink = true, .longBlink = true, .dwell = false}},
      {ClickMethod::Dwell, "Dwell", {.blink = false, .longBlink = false, .dwell = true}},
      {ClickMethod::Other, "Other", {.blink = true, .longBlink = false, .dwell = true}},
  };
  // Built with Other included, so index 4 exists for the Other case.
  const QStringList options = clickMethodOptions(true);
  for (const auto& c : cases) {
    EXPECT_EQ(clickKeysOf(c.method), c.keys) << c.text;
    EXPECT_EQ(clickMethodOf(clickKeysOf(c.method)), c.method) << c.text;
    // QStringList::value returns an empty string for a missing index, so a list that is too short
    // fails here instead of crashing.
    EXPECT_EQ(options.value(static_cast<int>(c.method)), QString(c.text)) << c.text;
    EXPECT_EQ(clickMethodAt(static_cast<int>(c.method)), c.method) << c.text;
  }
  // Without Other the list stops after Dwell at four entries.
  EXPECT_EQ(clickMethodOptions(false), QStringList({"None", "Blink", "Blink+", "Dwell"}));
}

TEST(ClickMethod, AnIndexOutsideTheListIsNone) {
  // -1 is below the range, 5 is one past Other, and 1000 is far outside; all three give None.
  for (int index : {-1, 5, 1000}) EXPECT_EQ(clickMethodAt(index), ClickMethod::None) << index;
}

}  // namespace
}  // namespace ravix
