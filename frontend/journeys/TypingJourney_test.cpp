// A person who can move only their eyes types a word into their own program with Ravix's key-stroke
// buttons: a layout of custom key buttons "H", "E" and "Y" on the left edge (in a row with the
// settings window's button), each dwelt on in turn.
// Every key must reach the program the person was using, pressed and released in order, and the
// program keeps the keyboard focus all along: Ravix's toolbar, sliding in and out, never takes it.
#include <chrono>

#include "GazeJourney.h"
#include "JourneyLayout.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::focusOut;
using eyesim::journey::keyPress;
using eyesim::journey::keyRelease;

const QByteArray kKeysLayout = leftToolbarLayout(R"(
        <ROW>
            <ID>KEYS</ID>
            <BUTTON><ID>KEY_H</ID><CUSTOM_ACTION>H</CUSTOM_ACTION></BUTTON>
            <BUTTON><ID>KEY_E</ID><CUSTOM_ACTION>E</CUSTOM_ACTION></BUTTON>
            <BUTTON><ID>KEY_Y</ID><CUSTOM_ACTION>Y</CUSTOM_ACTION></BUTTON>
            <BUTTON><ID>SHOW_SETTINGS</ID></BUTTON>
        </ROW>
)");

TEST_F(GazeJourney, ThePersonTypesAWordWithKeyStrokeButtonsIntoTheirProgram) {
  JourneySetup setup;
  setup.ravix.layoutName = QStringLiteral("JourneyTyping.xml");
  setup.ravix.layoutText = kKeysLayout;
  ASSERT_NO_FATAL_FAILURE(begin("typing", setup));
  const std::size_t mark = client().mark();
  struct Key {
    const char* button;
    const char* keysym;
  };
  for (const Key key : {Key{"KEY_H", "h"}, Key{"KEY_E", "e"}, Key{"KEY_Y", "y"}}) {
    const std::size_t before = client().mark();
    ASSERT_STEP(person().selectButton(key.button));
    const Found typed =
        client().waitForSequence({keyPress(key.keysym), keyRelease(key.keysym)}, before, 10s);
    ASSERT_TRUE(typed) << "after selecting " << key.button << ": " << typed.report() << journal();
  }
  std::string word;
  for (const ClientRecord& record : client().recordsSince(mark)) {
    if (record.kind == "key-press") word += record.text("keysym");
  }
  EXPECT_EQ(word, "hey") << client().linesSince(mark);
  EXPECT_TRUE(client().matchingSince(mark, focusOut()).empty())
      << "the person's program lost the keyboard focus to Ravix:\n"
      << client().linesSince(mark);
}

}  // namespace
}  // namespace ravix::journeys
