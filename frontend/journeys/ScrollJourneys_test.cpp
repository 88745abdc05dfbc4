// A person who can move only their eyes scrolls a long text in their own program: with the
// toolbar's scroll buttons, a few lines a dwell, and with gaze scrolling, switched on and off
// with the Toggle Scrolling button, at a pace they can read, on their own program's window. The
// text moves 3 lines a wheel notch; the checks count the lines its first visible line moved.
// While gaze scrolling, the overlay's arrow shows over the program in its own colours, also on
// these displays without a compositing manager; the cursor moves that the overlay and the
// toolbar over it make are not logged as errors.
// A target the person chose keeps the scrolling when another program comes to the front.
#include <QPoint>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "GazeJourney.h"
#include "JourneyLayout.h"
#include "ScreenColours.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::journey::Clock;
using eyesim::journey::kindIs;
using eyesim::journey::pollUntil;

// The left toolbar: the settings button every journey needs, gaze scrolling's toggle and the two
// scroll buttons, 9 lines each (3 notches of the client's 3 lines).
const QByteArray kScrollLayout = leftToolbarLayout(R"(
        <ROW>
            <ID>SETTINGS</ID>
            <BUTTON>
                <ID>SHOW_SETTINGS</ID>
            </BUTTON>
            <BUTTON>
                <ID>TOGGLE_SCROLLING</ID>
            </BUTTON>
        </ROW>
        <ROW>
            <ID>MOUSE</ID>
            <BUTTON>
                <ID>SCROLL_UP</ID>
                <LINES>9</LINES>
            </BUTTON>
            <BUTTON>
                <ID>SCROLL_DOWN</ID>
                <LINES>9</LINES>
            </BUTTON>
        </ROW>
)");

constexpr int kButtonLines = 9;
// One notch of the client's wheel.
constexpr int kNotchLines = 3;
// Gaze scrolling's fastest pace with the default speed: at the outer edge of the zones.
constexpr double kFastestLinesPerSecond = 30.0;
// An arrow seen on the screen: of its 64 x 64 pixels, about half are its blue.
constexpr int kArrowPixels = 300;

JourneySetup scrollSetup(const char* name) {
  JourneySetup setup;
  setup.ravix.layoutName = QStringLiteral("scroll-%1.xml").arg(QLatin1String(name));
  setup.ravix.layoutText = kScrollLayout;
  setup.ravix.profile.insert(QStringLiteral("Scrolling/enabled"), true);
  return setup;
}

// The scroll overlay's arrows are drawn in the pictures' accent blue (0x1f6fd1).
bool isArrowBlue(std::uint32_t rgb) {
  const auto near = [](int value, int wanted) { return std::abs(value - wanted) < 30; };
  return near(int((rgb >> 16) & 0xff), 0x1f) && near(int((rgb >> 8) & 0xff), 0x6f) &&
         near(int(rgb & 0xff), 0xd1);
}
bool isWhite(std::uint32_t rgb) {
  return ((rgb >> 16) & 0xff) > 230 && ((rgb >> 8) & 0xff) > 230 && (rgb & 0xff) > 230;
}

// The text's first visible line as the client last recorded it (1 before any scroll).
int firstLine(const RecordingClient& client) {
  const auto moves = client.matchingSince(0, kindIs("first-line"));
  return moves.empty() ? 1 : moves.back().number("line");
}

// Waits until the text has stood still for a second (a button scroll lasts 1.2 s); false when it
// still moved after `limit`.
bool textSettles(const RecordingClient& client, std::chrono::seconds limit) {
  int seen = firstLine(client);
  auto since = Clock::now();
  return pollUntil(
      [&] {
        const int now = firstLine(client);
        if (now != seen) {
          seen = now;
          since = Clock::now();
        }
        return Clock::now() - since >= 1s;
      },
      limit);
}

TEST_F(GazeJourney, ThePersonScrollsALongTextDownAndBackUpWithTheScrollButtons) {
  ASSERT_NO_FATAL_FAILURE(begin("scroll-buttons", scrollSetup("buttons")));
  const struct {
    const char* button;
    int lines;  // down is positive: the first visible line grows
  } steps[] = {
      {"SCROLL_DOWN", kButtonLines}, {"SCROLL_DOWN", kButtonLines}, {"SCROLL_UP", -kButtonLines}};
  for (const auto& step : steps) {
    const int before = firstLine(client());
    const std::size_t mark = client().mark();
    ASSERT_STEP(person().selectButton(step.button));
    // The person rests their eyes while the text moves: the gaze away from the text must not
    // scroll it too.
    person().rest();
    ASSERT_TRUE(textSettles(client(), 20s)) << "the text kept moving:\n"
                                            << client().linesSince(mark) << journal();
    const int moved = firstLine(client()) - before;
    EXPECT_NEAR(moved, step.lines, kNotchLines)
        << step.button << " moved the text " << moved << " lines:\n"
        << client().linesSince(mark) << journal();
  }
}

TEST_F(GazeJourney, ThePersonScrollsTheirProgramByGazeAtAReadablePace) {
  JourneySetup setup = scrollSetup("gaze");
  // A scrolling target kept from an earlier run, on the desktop far from the person's program.
  setup.ravix.profile.insert(QStringLiteral("Scrolling/parking_space"), QPoint(60, 980));
  ASSERT_NO_FATAL_FAILURE(begin("scroll-gaze", setup));

  ASSERT_STEP(person().selectButton("TOGGLE_SCROLLING"));
  // Below the still middle of the program's window, inside it: a moderate pace down.
  const TargetSpot below = client().screenPoint(300, 420);
  const int before = firstLine(client());
  const std::size_t mark = client().mark();
  const auto started = Clock::now();
  person().lookAt(below);
  person().keepLooking(4s);
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const int moved = firstLine(client()) - before;
  std::printf("gaze scrolling moved the text %d lines in %.1f s\n", moved, seconds);
  EXPECT_GE(moved, kNotchLines) << "a look below the middle did not scroll the text down:\n"
                                << client().linesSince(mark) << journal();
  EXPECT_LE(moved, kFastestLinesPerSecond * seconds + kNotchLines)
      << "faster than a person can read: " << moved << " lines in " << seconds << " s" << journal();

  // The overlay's down arrow over the program, on a desktop without a compositing manager: in its
  // own blue at full strength (half-transparent, it would turn dark over black), with the
  // program's white around it.
  const TargetSpot corner = client().screenPoint(0, 0);
  const PixelRect program{int(corner.xPix), int(corner.yPix), ClientOptions{}.widthPix,
                          ClientOptions{}.heightPix};
  int blue = 0;
  int white = 0;
  const bool seen = pollUntil(
      [&] {
        blue = eyesim::journey::countPixels(person().display(), program, isArrowBlue);
        white = eyesim::journey::countPixels(person().display(), program, isWhite);
        return blue >= kArrowPixels && white > program.widthPix * program.heightPix / 4;
      },
      5s);
  EXPECT_TRUE(seen) << "waited for the down arrow in its blue over the program at "
                    << rectText(program) << ": " << blue << " pixels of its blue (wanted "
                    << kArrowPixels << "), " << white << " of the program's white" << journal();
}

// The toggle alone in a row shorter than the one above it: the person finds a button in a row that
// does not fill its strip, and finds the toggle again while it is marked on.
const QByteArray kToggleLayout = leftToolbarLayout(R"(
        <ROW>
            <ID>SETTINGS</ID>
            <BUTTON>
                <ID>SHOW_SETTINGS</ID>
            </BUTTON>
            <BUTTON>
                <ID>SCROLL_UP</ID>
            </BUTTON>
            <BUTTON>
                <ID>SCROLL_DOWN</ID>
            </BUTTON>
        </ROW>
        <ROW>
            <ID>SCROLLING</ID>
            <BUTTON>
                <ID>TOGGLE_SCROLLING</ID>
            </BUTTON>
        </ROW>
)");

TEST_F(GazeJourney, ThePersonSwitchesGazeScrollingOffByGazeAndTheTextStaysPut) {
  JourneySetup setup = scrollSetup("toggle");
  setup.ravix.layoutText = kToggleLayout;
  ASSERT_NO_FATAL_FAILURE(begin("scroll-toggle", setup));
  const TargetSpot below = client().screenPoint(300, 420);

  ASSERT_STEP(person().selectButton("TOGGLE_SCROLLING"));
  const int before = firstLine(client());
  ASSERT_STEP(person().lookUntil(
      below, {"the text to scroll down by gaze", [&] { return firstLine(client()) > before; }},
      10s));

  // The way back: the same toggle, reached while the text scrolls, now marked on.
  ASSERT_STEP(person().selectButton("TOGGLE_SCROLLING"));
  ASSERT_TRUE(textSettles(client(), 10s)) << "the text kept moving after gaze scrolling was "
                                             "switched off:\n"
                                          << client().linesSince(0) << journal();
  const int stopped = firstLine(client());
  const std::size_t mark = client().mark();
  // Where the gaze scrolled before, it now only rests (a dwell there clicks, as it would on any
  // text); the lines stay where they are.
  person().lookAt(below);
  person().keepLooking(4s);
  EXPECT_EQ(firstLine(client()), stopped) << "the text moved with gaze scrolling switched off:\n"
                                          << client().linesSince(mark) << journal();
  // The cursor followed the gaze onto the toolbar while the overlay was up, a move for each gaze
  // event: ordinary moves, none of them an error in the log.
  const QStringList moveErrors = ravix()
                                     .logText()
                                     .split(QLatin1Char('\n'))
                                     .filter(QStringLiteral("HakmarThread::doMouseMove"));
  EXPECT_TRUE(moveErrors.isEmpty())
      << moveErrors.size() << " lines such as " << moveErrors.value(0).toStdString() << journal();
}

// Gaze scrolling with a chosen target: the settings row holds the toggle and Set Scrolling
// Target.
const QByteArray kTargetLayout = leftToolbarLayout(R"(
        <ROW>
            <ID>SETTINGS</ID>
            <BUTTON>
                <ID>SHOW_SETTINGS</ID>
            </BUTTON>
            <BUTTON>
                <ID>SET_SCROLLING_TARGET</ID>
            </BUTTON>
            <BUTTON>
                <ID>TOGGLE_SCROLLING</ID>
            </BUTTON>
        </ROW>
)");

// The person chooses their program as the scrolling target and switches gaze scrolling on; then
// another program opens beside it and comes to the front (a message, a chat). Looking below the
// middle of the chosen program still scrolls it, its down arrow is drawn over it, and the
// program in front receives no wheel.
TEST_F(GazeJourney, GazeScrollingStaysOnTheChosenTargetWhenAnotherProgramComesToTheFront) {
  JourneySetup setup = scrollSetup("target");
  setup.ravix.layoutText = kTargetLayout;
  ASSERT_NO_FATAL_FAILURE(begin("scroll-target", setup));

  ASSERT_STEP(person().selectButton("SET_SCROLLING_TARGET"));
  const TargetSpot middle = client().screenPoint(300, 220);
  ASSERT_STEP(person().lookUntil(
      middle,
      {"the program to be chosen as the scrolling target",
       [&] { return ravix().logText().contains(QStringLiteral("received DO_SET_SCROLLING_TARGET")); }},
      20s));
  ASSERT_STEP(person().selectButton("TOGGLE_SCROLLING"));
  person().rest();

  // Another program opens on the right, clear of the chosen one and of its scrolling zones, and
  // takes the front.
  ClientOptions otherOptions;
  otherOptions.title = "journey scroll-target: another program";
  otherOptions.xPix = 990;
  otherOptions.yPix = 200;
  otherOptions.widthPix = 250;
  otherOptions.heightPix = 300;
  std::string whyNot;
  const auto other = RecordingClient::start(
      binFolder().toStdString() + "/eyesim-recording-client",
      ravix().dataFolder().toStdString() + "/client-scroll-target-other.txt", otherOptions,
      std::chrono::seconds(30), &whyNot);
  ASSERT_TRUE(other) << whyNot;
  const Found otherFocused = other->waitFor(eyesim::journey::focusIn(), 0, kClientFocusLimit);
  ASSERT_TRUE(otherFocused) << "the other program never came to the front: "
                            << otherFocused.report() << journal();
  // Ravix's foreground watch sees the other program within a second. The arrows would fade in
  // over the scrolling target as it changed: none come over the other program, and the cursor,
  // whose window the wheel turns, stays parked on the chosen one.
  const PixelRect otherRect = other->windowRect();
  int otherBlue = 0;
  const auto watchEnds = Clock::now() + 3s;
  while (Clock::now() < watchEnds && otherBlue < kArrowPixels) {
    otherBlue = eyesim::journey::countPixels(person().display(), otherRect, isArrowBlue);
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_LT(otherBlue, kArrowPixels) << "the scrolling arrows came over the program in front, at "
                                     << rectText(otherRect) << journal();
  const PixelRect program = client().windowRect();
  const TargetSpot cursor = person().cursor();
  EXPECT_TRUE(cursor.xPix >= program.xPix && cursor.xPix < program.xPix + program.widthPix &&
              cursor.yPix >= program.yPix && cursor.yPix < program.yPix + program.heightPix)
      << "the cursor, where the wheel turns, left the chosen program at " << rectText(program)
      << " for (" << cursor.xPix << ", " << cursor.yPix << ")" << journal();

  const TargetSpot below = client().screenPoint(300, 420);
  const int before = firstLine(client());
  const std::size_t otherMark = other->mark();
  ASSERT_STEP(person().lookUntil(
      below,
      {"the chosen program to scroll down by gaze", [&] { return firstLine(client()) > before; }},
      15s));

  // Its down arrow over it, in its blue, while the gaze keeps scrolling it.
  int blue = 0;
  const bool arrowSeen = pollUntil(
      [&] {
        blue = eyesim::journey::countPixels(person().display(), program, isArrowBlue);
        return blue >= kArrowPixels;
      },
      5s);
  EXPECT_TRUE(arrowSeen) << "waited for the down arrow over the chosen program at "
                         << rectText(program) << ": " << blue << " pixels of its blue (wanted "
                         << kArrowPixels << ")" << journal();
  person().rest();

  const auto wheel = other->matchingSince(
      otherMark, RecordMatch{"a wheel turn", [](const ClientRecord& r) {
                               return r.kind == "button-press" && r.number("button") >= 4 &&
                                      r.number("button") <= 7;
                             }});
  EXPECT_TRUE(wheel.empty() && firstLine(*other) == 1)
      << "the program in front was scrolled:\n"
      << other->linesSince(otherMark) << journal();
  std::printf("the chosen program moved %d lines\n", firstLine(client()) - before);
}

}  // namespace
}  // namespace ravix::journeys
