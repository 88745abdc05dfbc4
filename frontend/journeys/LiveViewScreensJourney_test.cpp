// The live view as a person meets it at start (a new profile shows it) on the smallest screen it
// is made for and on a common one: Ravix on an X screen of that size, with a window manager. The
// view's window lies wholly on the screen, so none of its buttons is out of the gaze's reach, and
// its tips page shows one of the pictures the build drew (a blank page, "0/0", shows none).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "CursorScreen.h"
#include "GazeJourney.h"
#include "JourneyStep.h"
#include "ScreenColours.h"

// Xlib last: its macros clash with Qt's names.
#include <X11/Xlib.h>

namespace ravix::journeys {
namespace {

using namespace std::chrono_literals;
using eyesim::driver::PixelRect;
using eyesim::journey::ColourKind;
using eyesim::journey::ColourPatch;
using eyesim::journey::largestPatch;
using eyesim::journey::pollUntil;

constexpr const char* kLiveViewTitle = "Ravix - Live View";

// The tip pictures' background (0x1f3b57), within what their JPEG coding changes of it.
const ColourKind kTipBackground = eyesim::driver::colourNear(0x1f3b57, 12);
// A tip picture as the tips page shows it (drawn at 240 x 150): at least this big, and no bigger
// than this, which the start-up splash (drawn on the same background, 930 x 570 of it) is.
constexpr int kTipLeastWidthPix = 100;
constexpr int kTipLeastHeightPix = 60;
constexpr int kTipMostWidthPix = 600;

// This test's display: an X screen of the size, the display of the test's own programs while
// the object lives.
class ScreenOfSize {
 public:
  ScreenOfSize(int widthPix, int heightPix) : screen_(widthPix, heightPix, true) {
    if (const char* display = std::getenv("DISPLAY")) outer_ = display;
    if (!screen_.name().empty()) setenv("DISPLAY", screen_.name().c_str(), 1);
  }
  ~ScreenOfSize() {
    if (outer_) setenv("DISPLAY", outer_->c_str(), 1);
  }
  ScreenOfSize(const ScreenOfSize&) = delete;
  ScreenOfSize& operator=(const ScreenOfSize&) = delete;
  bool started() const { return !screen_.name().empty(); }

 private:
  platform::x11test::CursorScreen screen_;
  std::optional<std::string> outer_;
};

TEST(LiveViewScreensJourney, TheLiveViewAtStartLiesOnTheScreenAndItsTipsShowAPicture) {
  const struct {
    int widthPix;
    int heightPix;
  } screens[] = {{1024, 768}, {1280, 1024}};
  for (const auto& size : screens) {
    const PixelRect screenRect{0, 0, size.widthPix, size.heightPix};
    SCOPED_TRACE("a screen of " + rectText(screenRect));
    ScreenOfSize screen(size.widthPix, size.heightPix);
    ASSERT_TRUE(screen.started())
        << "the X server of this size or its window manager did not start";
    JourneyRavix ravix("live-view-" + std::to_string(size.widthPix));
    RavixSetup setup;
    setup.profile = {{"Hub/show_live_view_on_start", true}, {"LiveView/show_tips", true}};
    std::string whyNot;
    ASSERT_TRUE(ravix.start(setup, &whyNot)) << whyNot;

    std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr),
                                                               &XCloseDisplay);
    ASSERT_TRUE(display) << "cannot open the screen of this size";
    std::optional<PixelRect> view;
    ASSERT_TRUE(pollUntil([&] { return (view = ravix.windowRect(kLiveViewTitle)).has_value(); },
                          60s, 200ms))
        << "the live view did not show at start; see " << ravix.keepForReading();
    std::optional<ColourPatch> tip;
    const bool pictured = pollUntil(
        [&] {
          const std::optional<PixelRect> now = ravix.windowRect(kLiveViewTitle);
          if (!now) return false;
          tip = largestPatch(display.get(), *now, kTipBackground);
          return tip && tip->box.widthPix >= kTipLeastWidthPix &&
                 tip->box.heightPix >= kTipLeastHeightPix && tip->box.widthPix <= kTipMostWidthPix;
        },
        30s, 200ms);
    EXPECT_TRUE(pictured) << "the live view's tips page shows no picture"
                          << (tip ? "; the largest patch of its background is " + rectText(tip->box)
                                  : std::string());

    // Where the view stands once it has settled: the same for a second.
    int same = 0;
    ASSERT_TRUE(pollUntil(
        [&] {
          const std::optional<PixelRect> now = ravix.windowRect(kLiveViewTitle);
          same = now && view && rectText(*now) == rectText(*view) ? same + 1 : 0;
          view = now;
          return same >= 5;
        },
        20s, 200ms))
        << "the live view did not settle";
    EXPECT_TRUE(view->xPix >= 0 && view->yPix >= 0 &&
                view->xPix + view->widthPix <= size.widthPix &&
                view->yPix + view->heightPix <= size.heightPix)
        << "the live view stands at " << rectText(*view) << ", not wholly on the screen";
    EXPECT_EQ(ravix.end(), 0) << "Ravix did not end by SIGTERM within 60 s";
  }
}

}  // namespace
}  // namespace ravix::journeys
