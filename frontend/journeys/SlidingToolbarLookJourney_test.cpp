// A person on a busy machine (two cores shared with four busy loops) opens a toolbar by looking
// beyond its edge and looks at the button they know is coming while the toolbar still slides in:
// as it first shows, when half of it is on the screen, as it stops, and 0.2 s after. Each look
// types that button's key into their program within the slide's time, the dwell time and a second,
// and no other key is typed: on the left toolbar and on the right one. Each moment is met as the
// toolbar's window stands on the screen when the person looks; a slide whose moment the busy
// machine let pass before the look is let go unlooked at and made again.
//
// It loads two cores, so it runs alone (RUN_SERIAL); about a minute.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "BusyCores.h"
#include "GazeJourney.h"

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::driver::ScreenEdge;
using eyesim::journey::BusyCores;
using eyesim::journey::Clock;
using eyesim::journey::keyPress;
using eyesim::journey::pollUntil;

// A key row on the left edge and one on the right, each looked at on its middle key, between two
// neighbours whose keys would tell a wrong selection. The right hot spot stays clear of the rest
// window (the lower right quarter).
constexpr char kTwoEdgesLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Toolbar>
  <TAB><COLOR>blue</COLOR>
    <HOTSPOT><COLOR>blue</COLOR><EDGE>LEFT</EDGE><POS_PERCENT>0.3</POS_PERCENT>
      <EDGE_PERCENT>0.4</EDGE_PERCENT><ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>
      <OFF_SCREEN_PERCENT>0.10</OFF_SCREEN_PERCENT><OPACITY>0.7</OPACITY></HOTSPOT>
    <ROW><ID>LEFT_KEYS</ID>
      <BUTTON><ID>KEY_J</ID><CUSTOM_ACTION>J</CUSTOM_ACTION></BUTTON>
      <BUTTON><ID>KEY_K</ID><CUSTOM_ACTION>K</CUSTOM_ACTION></BUTTON>
      <BUTTON><ID>KEY_L</ID><CUSTOM_ACTION>L</CUSTOM_ACTION></BUTTON></ROW>
  </TAB>
  <TAB><COLOR>green</COLOR>
    <HOTSPOT><COLOR>green</COLOR><EDGE>RIGHT</EDGE><POS_PERCENT>0.1</POS_PERCENT>
      <EDGE_PERCENT>0.3</EDGE_PERCENT><ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>
      <OFF_SCREEN_PERCENT>0.10</OFF_SCREEN_PERCENT><OPACITY>0.7</OPACITY></HOTSPOT>
    <ROW><ID>RIGHT_KEYS</ID>
      <BUTTON><ID>KEY_A</ID><CUSTOM_ACTION>A</CUSTOM_ACTION></BUTTON>
      <BUTTON><ID>KEY_S</ID><CUSTOM_ACTION>S</CUSTOM_ACTION></BUTTON>
      <BUTTON><ID>KEY_D</ID><CUSTOM_ACTION>D</CUSTOM_ACTION></BUTTON></ROW>
  </TAB>
</Toolbar>
)";

// The toolbar's slide-in (Toolbar::kShowAnimationMs) and the profile's dwell time (the default).
constexpr auto kSlide = 350ms;
constexpr auto kDwell = 1500ms;
// What a person should wait at most: the slide, one dwell and a second for the gaze to arrive.
constexpr auto kSelectLimit = kSlide + kDwell + 1s;
// The hook library holds eye clicks back for the profile's keyboard stall time (2 s) after a key
// goes up, the keys a key-stroke button types among them; the person's next look waits it out
// (with the time the button takes from its key's press to its release).
constexpr auto kAfterAKey = 2500ms;

struct Looked {
  const char* button;
  const char* keysym;
};

constexpr Looked kLooked[] = {{"KEY_K", "k"}, {"KEY_S", "s"}};

// A moment of the slide-in, by how much of the toolbar's width is on the screen.
struct Moment {
  const char* name;
  double shownFraction;  // looked at once this much is on the screen (0: as it first shows)
  double before;         // while sliding, before this much is (ignored once it stands)
  bool standing;         // once it stands still
  std::chrono::milliseconds after;  // and this long after it stood still
};

constexpr Moment kMoments[] = {
    {"as it first shows", 0.0, 0.5, false, 0ms},
    {"half in", 0.5, 1.0, false, 0ms},
    {"just stopped", 1.0, 1.0, true, 0ms},
    {"0.2 s after it stopped", 1.0, 1.0, true, 200ms},
};
// A busy machine may hold the person's own look at the screen back past a moment: the toolbar is
// then let slide out unselected and opened again, as often as this, before the journey fails.
constexpr int kSlidesForAMoment = 5;

class SlidingToolbar {
 public:
  SlidingToolbar(JourneyRavix& ravix, SimulatedPerson& person, const PixelRect& standing,
                 ScreenEdge edge)
      : ravix_(ravix),
        display_(person.display()),
        standing_(standing),
        edge_(edge),
        screenW_(person.screenWidth()) {}

  // The toolbar's window wherever it is now (the size it stands at, level with it), or nothing.
  std::optional<PixelRect> now() const {
    for (const PixelRect& r : ravix_.windowsBesideTheHotSpots(display_)) {
      if (r.widthPix == standing_.widthPix && r.heightPix == standing_.heightPix &&
          r.yPix == standing_.yPix) {
        return r;
      }
    }
    return std::nullopt;
  }
  // How much of the toolbar's width is on the screen at `r`.
  double shownFraction(const PixelRect& r) const {
    const int onScreen = edge_ == ScreenEdge::Left ? r.xPix + r.widthPix : screenW_ - r.xPix;
    return std::clamp(double(onScreen) / r.widthPix, 0.0, 1.0);
  }
  bool standing(const PixelRect& r) const { return r.xPix == standing_.xPix; }

 private:
  JourneyRavix& ravix_;
  Display* display_;  // the person's: asked as often as they look
  PixelRect standing_;
  ScreenEdge edge_;
  int screenW_;
};

TEST_F(GazeJourney, ALookAtAButtonWhileItsToolbarSlidesInSelectsItOnceAndNothingElse) {
  // Before Ravix starts, so that it runs on the busy cores too.
  BusyCores busy;
  std::string whyNot;
  ASSERT_TRUE(busy.ok(&whyNot)) << whyNot;
  JourneySetup setup;
  setup.ravix.layoutName = QStringLiteral("JourneyTwoEdgeKeys.xml");
  setup.ravix.layoutText = QByteArray(kTwoEdgesLayout);
  ASSERT_NO_FATAL_FAILURE(begin("sliding-toolbar-look", setup));

  // When the last key was typed: the next dwell waits out the clicks held back after it.
  auto keyTypedAt = Clock::now() - kAfterAKey;
  for (const Looked& looked : kLooked) {
    const auto place = person().layout().find(looked.button);
    ASSERT_TRUE(place);
    const ScreenEdge edge = person().layout().tabs[place->tab].hotSpot->edge;
    // The person learns where the button stands: found by its hover frame and chosen once.
    std::this_thread::sleep_until(keyTypedAt + kAfterAKey);
    const std::size_t learning = client().mark();
    ASSERT_STEP(person().selectButton(looked.button));
    const Found learnt = client().waitFor(keyPress(looked.keysym), learning, 10s);
    ASSERT_TRUE(learnt) << "choosing " << looked.button
                        << " to learn its place: " << learnt.report() << journal();
    keyTypedAt = Clock::now();
    const TargetSpot button = *person().lastButtonLook();
    const SlidingToolbar toolbar(ravix(), person(), *person().openToolbar(), edge);

    for (const Moment& moment : kMoments) {
      const std::string what = std::string(looked.button) + " looked at " + moment.name;
      std::size_t mark = 0;
      std::optional<PixelRect> seen;
      char seenText[160] = "";
      for (int slide = 1;; ++slide) {
        // Gone for good: a toolbar still sliding out would pass for one sliding in.
        std::optional<Clock::time_point> goneSince;
        ASSERT_STEP(person().lookUntil(person().restingPlace(),
                                       {"the toolbar to slide out and stay out for 0.3 s",
                                        [&] {
                                          if (toolbar.now()) goneSince.reset();
                                          if (!goneSince) goneSince = Clock::now();
                                          return Clock::now() - *goneSince >= 300ms;
                                        }},
                                       15s));
        std::this_thread::sleep_until(keyTypedAt + kAfterAKey);
        mark = client().mark();
        person().lookBeyondEdgeAt(looked.button);
        std::optional<Clock::time_point> stoodAt;
        bool seenSliding = false;  // before it stood: so it stood only since then
        const bool reached = pollUntil(
            [&] {
              seen = toolbar.now();
              if (!seen) return false;
              const bool stands = toolbar.standing(*seen);
              if (!stands) seenSliding = true;
              if (toolbar.shownFraction(*seen) < moment.shownFraction) return false;
              if (!moment.standing) return true;
              if (!stands) return false;
              if (!stoodAt) stoodAt = Clock::now();
              return Clock::now() - *stoodAt >= moment.after;
            },
            15s, 2ms);
        ASSERT_TRUE(reached) << what << ": waited 15 s for the toolbar to slide in that far"
                             << journal();
        std::snprintf(seenText, sizeof seenText, "the toolbar %.0f %% in at %s",
                      100.0 * toolbar.shownFraction(*seen), rectText(*seen).c_str());
        // The moment met: still sliding and short of the next moment, or standing only since the
        // slide was seen.
        const bool met = moment.standing ? seenSliding
                                         : !toolbar.standing(*seen) &&
                                               toolbar.shownFraction(*seen) < moment.before;
        if (met) break;
        person().note("missed " + what, seenText);
        ASSERT_LT(slide, kSlidesForAMoment)
            << what << ": the toolbar was never seen at that moment in " << kSlidesForAMoment
            << " slides; last " << seenText << "; " << busy.describe() << journal();
      }
      person().lookAt(button);
      const auto lookedAt = Clock::now();
      person().note("look at " + std::string(looked.button) + " " + moment.name, seenText);

      const Found typed = client().waitFor(keyPress(looked.keysym), mark, kSelectLimit + 5s);
      keyTypedAt = Clock::now();
      const auto tookMs =
          std::chrono::duration_cast<std::chrono::milliseconds>(keyTypedAt - lookedAt).count();
      ASSERT_TRUE(typed) << what << " (" << seenText << "): " << typed.report() << "; "
                         << busy.describe() << journal();
      EXPECT_LE(tookMs, std::chrono::milliseconds(kSelectLimit).count())
          << what << " (" << seenText << "): selected only after " << tookMs << " ms; "
          << busy.describe() << journal();
      std::printf("%s (%s): selected after %lld ms\n", what.c_str(), seenText,
                  static_cast<long long>(tookMs));
      // Nothing else: the one key, no other, and no click on the program.
      const auto others = client().matchingSince(
          mark, RecordMatch{"another key or a click", [&](const ClientRecord& r) {
                              return r.kind == "button-press" ||
                                     (r.kind == "key-press" && r.text("keysym") != looked.keysym);
                            }});
      const auto keys = client().matchingSince(mark, keyPress(looked.keysym));
      EXPECT_TRUE(others.empty() && keys.size() == 1)
          << what << ": the program received more than the one key:\n"
          << client().linesSince(mark) << journal();
    }
  }
  person().rest();
}

}  // namespace
}  // namespace ravix::journeys
