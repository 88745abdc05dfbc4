// The toolbar window under a real X server with a window manager: it slides in at its edge and
// goes away when the gaze stays away, a lock keeps it through every hide request, its rows that
// need the eye tracker stay hidden without one, it hands hook events on only for its own area (and
// a dwell's action only to the button the dwell began on), shows the real paused state, and
// survives its tab being deleted first or last.
#include "Toolbar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>

#include "ActionWidgets.h"
#include "EventLoopWaits.h"
#include "HookProgress.h"
#include "HotSpot.h"
#include "RavixToolbarRow.h"
#include "RavixToolbarTab.h"
#include "ReportedDwell.h"
#include "SettingsTestFolder.h"
#include "ToolbarManagerForTesting.h"
#include "ToolbarPlacement.h"
#include "ToolbarRowIcon.h"
#include "ToolbarXmlReader.h"
#include "UnderPointer.h"
#include "WindowUnderPoint.h"
#include "platform/x11/SyntheticInput.h"
#include "platform/x11/X11Display.h"

namespace ravix {
namespace {

using namespace std::chrono_literals;

constexpr int kToolbarWaitMs = 10000;

class ToolbarTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    SettingsTestFolder::SetUp();
    ensureTestApplication();
    build();
  }

  // Reads the layout and makes the toolbar for its one hot spot, not yet linked.
  void build() {
    ToolbarLayout layout =
        ToolbarXmlReader().read(QStringLiteral(TOOLBARS_TESTDATA_DIR "/window.xml"));
    ASSERT_FALSE(layout.error.has_value()) << qPrintable(layout.error->toString());
    ASSERT_EQ(layout.tabs.size(), 1u);
    ASSERT_EQ(layout.hotSpots.size(), 1u);
    tab_ = std::move(layout.tabs.front());
    // The manager gives every button its square size.
    for (RavixToolbarRow* each : tab_->getRows()) {
      for (RavixWidget* button : each->getWidgets()) button->setFixedSize(48, 48);
    }
    spot_ = std::move(layout.hotSpots.front());
    screen_ = QGuiApplication::primaryScreen()->geometry();
    // The hot spot stands on the left edge, a third of the way down; it is never shown here.
    spot_->setGeometry(screen_.left() - 20, screen_.top() + screen_.height() / 3, 40, 200);
    toolbar_ = std::make_unique<Toolbar>();
    toolbar_->setObjectName(Toolbar::toolbarName(0, spot_->objectName()));
    toolbar_->setAutoHideTime(0.3);
    toolbar_->setHotspot(spot_.get());
    toolbar_->setBarColor(spot_->color());
    toolbar_->setRowIconSize(QSize(30, 30));
    toolbar_->setScreenRect(screen_);
    toolbar_->setOrientation(QBoxLayout::LeftToRight);
    toolbar_->setInsertDock(false);
    toolbar_->setOpacity(40);
  }
  void TearDown() override {
    toolbar_.reset();
    tab_.reset();
    spot_.reset();
    SettingsTestFolder::TearDown();
  }

  // Links the tab and places the toolbar on its edge, as the manager does.
  void linkAndPlace() {
    toolbar_->setLink(tab_.get());
    toolbar_->adjustSize();
    const auto positions =
        toolbarPositions(spot_->edge(), toolbar_->size(), screen_, spot_->geometry().center());
    ASSERT_TRUE(positions.has_value());
    toolbar_->move(positions->hidden, positions->shown, true);
  }

  RavixToolbarRow* row(const char* namePrefix) const {
    for (RavixToolbarRow* candidate : tab_->getRows()) {
      if (candidate->objectName().startsWith(QLatin1String(namePrefix))) return candidate;
    }
    return nullptr;
  }

  // Opens the toolbar through its hot spot and waits until it stands shown and is what a click
  // in its middle reaches; an empty text when it is, else what was seen.
  std::string openAndWaitShown() {
    toolbar_->handleHotSpotHover(spot_.get());
    if (!processEventsUntil(
            [&] {
              return toolbar_->isVisible() && !toolbar_->isAnimating() &&
                     toolbar_->pos() == toolbar_->shownPosition();
            },
            kToolbarWaitMs)) {
      return "the toolbar did not slide in to its shown position";
    }
    return waitOnTop();
  }

  std::string waitOnTop() {
    std::string seen;
    const bool onTop = processEventsUntil(
        [&] {
          seen = platform::x11test::waitUntilOnTopAt(display_, windowId(), middle(), 50ms);
          return seen.empty();
        },
        kToolbarWaitMs);
    return onTop ? std::string() : seen;
  }

  // Opens the toolbar and hands its events to the mouse row's buttons, under a pointer that
  // follows the gaze onto every button.
  void openWithTheMouseRowFollowingTheGaze() {
    ASSERT_TRUE(display_.isOpen()) << "no X display";
    linkAndPlace();
    const std::string shown = openAndWaitShown();
    ASSERT_TRUE(shown.empty()) << shown;
    for (RavixWidget* button : row("mouse")->getWidgets()) {
      QObject::connect(toolbar_.get(), &Toolbar::passOnHook, button, &RavixWidget::handleHook);
    }
    pointer_.emplace([](const QWidget&) { return true; }, [] { return QPoint(); });
  }

  // Waits until the toolbar has stopped at its shown position.
  bool waitStoppedShown() {
    return processEventsUntil(
        [&] { return !toolbar_->isAnimating() && toolbar_->pos() == toolbar_->shownPosition(); },
        kToolbarWaitMs);
  }

  bool waitGoneFromScreen() {
    return processEventsUntil(
        [&] {
          return !toolbar_->isVisible() &&
                 platform::x11test::topLevelWindowAt(display_, middle()) != windowId();
        },
        kToolbarWaitMs);
  }

  platform::WindowId windowId() const { return static_cast<platform::WindowId>(toolbar_->winId()); }
  platform::PixelPoint middle() const {
    const QPoint centre = QRect(toolbar_->shownPosition(), toolbar_->size()).center();
    return {centre.x(), centre.y()};
  }
  // A gaze event far from the toolbar (the screen's right half).
  void gazeAway() {
    toolbar_->handleHook(QPoint(screen_.right() - 50, screen_.center().y()), 0.0, HAKMAR_EVENT_MOVE,
                         VKeyCode{}, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  }

  platform::X11Display display_;
  QRect screen_;
  std::unique_ptr<RavixToolbarTab> tab_;
  std::unique_ptr<HotSpot> spot_;
  std::unique_ptr<Toolbar> toolbar_;
  std::optional<ScopedUnderPointerForTesting> pointer_;
};

TEST_F(ToolbarTest, SlidesInFlushWithItsEdgeAndGoesAwayWhenTheGazeStaysAway) {
  ASSERT_TRUE(display_.isOpen()) << "no X display";
  linkAndPlace();
  EXPECT_EQ(toolbar_->shownPosition().x(), screen_.left());
  EXPECT_EQ(toolbar_->hiddenPosition().x(), screen_.left() - toolbar_->width());
  const std::string shown = openAndWaitShown();
  ASSERT_TRUE(shown.empty()) << shown;

  // The gaze on the toolbar keeps it; away from it for the auto-hide time, it slides out. A
  // watch: ten looks at it spread over more than the auto-hide time.
  for (int i = 0; i < 10; ++i) {
    const QPoint onIt = toolbar_->geometry().center();
    toolbar_->handleHook(onIt, 0.0, HAKMAR_EVENT_MOVE, VKeyCode{}, HAKMAR_NO_ACTION,
                         HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
    processEventsFor(toolbar_->hoverTimerIntervalMs() / 6);
  }
  EXPECT_TRUE(toolbar_->isVisible()) << "a gaze on the toolbar keeps it shown";
  gazeAway();
  EXPECT_TRUE(toolbar_->hoverTimerActive()) << "a gaze away starts the auto-hide countdown";
  EXPECT_TRUE(waitGoneFromScreen()) << "the toolbar did not go from the screen";
}

TEST_F(ToolbarTest, WhileItsHotSpotIsLookedAtBeyondTheEdgeItStaysAndGoesOnceTheGazeLeavesIt) {
  ASSERT_TRUE(display_.isOpen()) << "no X display";
  linkAndPlace();
  const std::string shown = openAndWaitShown();
  ASSERT_TRUE(shown.empty()) << shown;

  spot_->artificialHover();  // hovered, as a gaze beyond the edge leaves it
  gazeAway();
  // A watch that the toolbar stays for twice its auto-hide countdown and the hide's delay.
  processEventsFor(2 * toolbar_->hoverTimerIntervalMs() + Toolbar::kDelayHideMs);
  EXPECT_TRUE(toolbar_->isVisible()) << "the hovered hot spot counts as the gaze on the toolbar";

  const QPoint offTheHotSpot(screen_.center());
  spot_->handleHook(offTheHotSpot, 0.0, HAKMAR_EVENT_MOVE, VKeyCode{}, HAKMAR_NO_ACTION,
                    HAKMAR_SOURCE_EYE);
  ASSERT_FALSE(spot_->stateFlag());
  gazeAway();
  EXPECT_TRUE(waitGoneFromScreen()) << "the toolbar did not go once the hot spot was left";
}

TEST_F(ToolbarTest, ALockedToolbarStaysThroughEveryHideRequestUntilTheLockIsReleased) {
  ASSERT_TRUE(display_.isOpen()) << "no X display";
  linkAndPlace();
  const std::string shown = openAndWaitShown();
  ASSERT_TRUE(shown.empty()) << shown;
  toolbar_->setLock(true);
  HotSpot otherSpot;
  const struct {
    const char* request;
    std::function<void()> ask;
  } requests[] = {
      {"the gaze away past the auto-hide time", [&] { gazeAway(); }},
      {"the auto-hide timeout itself", [&] { toolbar_->handleHoverTimeout(); }},
      {"the delay after a button's click", [&] { emit toolbar_->startDelayHideTimer(); }},
      {"animateHide()", [&] { toolbar_->animateHide(); }},
      {"another hot spot looked at", [&] { toolbar_->handleHotSpotHover(&otherSpot); }},
  };
  for (const auto& r : requests) {
    r.ask();
    // A watch that the toolbar stays past the hide's delay and its slide-out.
    processEventsFor(Toolbar::kDelayHideMs + Toolbar::kHideAnimationMs + 100);
    EXPECT_TRUE(toolbar_->isVisible()) << "a locked toolbar hid on " << r.request;
    EXPECT_EQ(toolbar_->pos(), toolbar_->shownPosition()) << r.request;
  }
  const std::string still = waitOnTop();
  EXPECT_TRUE(still.empty()) << "the locked toolbar is not on top: " << still;

  toolbar_->setLock(false);
  gazeAway();
  EXPECT_TRUE(waitGoneFromScreen()) << "the unlocked toolbar did not hide after the gaze left";
}

TEST_F(ToolbarTest, ALockThatComesDuringTheSlideOutBringsTheToolbarBack) {
  ASSERT_TRUE(display_.isOpen()) << "no X display";
  linkAndPlace();
  const std::string shown = openAndWaitShown();
  ASSERT_TRUE(shown.empty()) << shown;
  toolbar_->animateHide();
  ASSERT_TRUE(toolbar_->isAnimating()) << "the toolbar did not start to slide out";
  toolbar_->setLock(true);
  EXPECT_TRUE(waitStoppedShown()) << "the toolbar did not slide back in";
  // A watch that the toolbar stays over the length of the slide-out it stopped.
  processEventsFor(Toolbar::kHideAnimationMs + 100);
  EXPECT_TRUE(toolbar_->isVisible());
  // Putting every toolbar away (a calibration starts) passes the lock.
  toolbar_->animateHide(true);
  EXPECT_TRUE(waitGoneFromScreen()) << "animateHide(true) did not hide the locked toolbar";
}

TEST_F(ToolbarTest, LookedAtAgainWhileSlidingOutItComesBackWithoutItsHotSpotOverIt) {
  ASSERT_TRUE(display_.isOpen()) << "no X display";
  linkAndPlace();
  const std::string shown = openAndWaitShown();
  ASSERT_TRUE(shown.empty()) << shown;
  toolbar_->animateHide();
  ASSERT_TRUE(toolbar_->isAnimating()) << "the toolbar did not start to slide out";
  ASSERT_TRUE(spot_->isVisible()) << "the slide-out did not bring the hot spot out";
  toolbar_->handleHotSpotHover(spot_.get());
  EXPECT_TRUE(waitStoppedShown()) << "the toolbar did not slide back in";
  EXPECT_FALSE(spot_->isVisible()) << "the hot spot stayed out over the toolbar";
}

// Counts the pointer releases that reach any widget of `window`, ahead of the filters installed
// before it.
class ReleasesOn : public QObject {
 public:
  explicit ReleasesOn(const QWidget& window) : window_(window) { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonRelease && widget && widget->window() == &window_) {
      ++count;
    }
    return false;
  }
  int count = 0;

 private:
  const QWidget& window_;
};

// A toolbar opened by a gaze that rests beyond the edge, where its first button slides in.
class ToolbarSlideInTest : public ToolbarTest {
 protected:
  // Finds the button at the edge (opening the toolbar once and putting it away again), then rests
  // the gaze `beyondPix` beyond the edge at that button's height and opens the toolbar under it.
  // An empty text when the toolbar stands shown, else what went wrong.
  std::string openUnderGazeBeyondTheEdge(int beyondPix) {
    if (!display_.isOpen()) return "no X display";
    if (!input_.isAvailable()) return "no XTest on the display";
    // The pointer starts away from the edge, wherever an earlier test in this process left it.
    if (input_.moveCursorTo({screen_.center().x(), screen_.center().y()}) !=
        platform::X11Result::Ok) {
      return "the pointer could not be moved to the middle of the screen";
    }
    linkAndPlace();
    if (std::string shown = openAndWaitShown(); !shown.empty()) return shown;
    for (RavixToolbarRow* each : tab_->getRows()) {
      for (RavixWidget* button : each->getWidgets()) {
        const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
        if (!edgeButton_ && button->isVisible() &&
            at.left() < screen_.left() + button->width() / 2) {
          edgeButton_ = button;
          edgeButtonAt_ = at;
        }
      }
    }
    if (!edgeButton_) return "no button stands at the edge";
    toolbar_->animateHide();
    if (!waitGoneFromScreen()) return "the toolbar did not go";
    restingGaze_ = QPoint(screen_.left() - beyondPix, edgeButtonAt_.center().y());
    look(restingGaze_, 0.0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE);
    return openAndWaitShown();
  }

  void look(QPoint at, qreal progress, Hakmar_Action action, Hakmar_Source source) {
    toolbar_->handleHook(at, progress, HAKMAR_EVENT_DWELL, VKeyCode{}, action, source,
                         HAKMAR_FLAG_ON_THIS_PROCESS);
  }

  // The action the buttons were handed with the completion of a dwell (or key) at `at`.
  Hakmar_Action completedAt(QPoint at, Hakmar_Source source) {
    QSignalSpy passed(toolbar_.get(), &Toolbar::passOnHook);
    look(at, -100.0, DO_LEFT_CLICK, source);
    look(at, 100.0, DO_LEFT_CLICK, source);
    return passed.isEmpty() ? HAKMAR_NO_ACTION : passed.last().at(4).value<Hakmar_Action>();
  }

  // Clicks the left button at the edge pixel of the edge button, for real; false when the click
  // never reached the toolbar.
  bool clickAtTheEdge() {
    const platform::PixelPoint edgePixel{edgeButtonAt_.left(), edgeButtonAt_.center().y()};
    const platform::ButtonStep click[] = {{platform::MouseButton::Left, true},
                                          {platform::MouseButton::Left, false}};
    ReleasesOn releases(*toolbar_);
    return input_.sendButtons(edgePixel, click) == platform::X11Result::Ok &&
           processEventsUntil([&] { return releases.count > 0; }, kToolbarWaitMs);
  }

  platform::SyntheticInput input_{display_};
  RavixWidget* edgeButton_ = nullptr;
  QRect edgeButtonAt_;
  QPoint restingGaze_;
};

// The person looks beyond the edge to bring the toolbar out and keeps resting their gaze there:
// the button at the edge slides in under it (the hook library keeps the cursor and its clicks on
// the screen, at the edge). Neither a dwell that drifts onto that button nor the hook library's
// click of a dwell begun before the toolbar came selects it; a key still does, and so does a
// dwell or click once the person has looked elsewhere and comes back to the button.
TEST_F(ToolbarSlideInTest, AButtonThatSlidesInUnderTheRestingGazeActsOnlyOnceTheGazeHasLeftIt) {
  const std::string shown = openUnderGazeBeyondTheEdge(10);
  ASSERT_TRUE(shown.empty()) << shown;

  const QPoint driftedOn(edgeButtonAt_.left() + 2, edgeButtonAt_.center().y());
  EXPECT_EQ(completedAt(driftedOn, HAKMAR_SOURCE_EYE), HAKMAR_NO_ACTION)
      << "a dwell of the resting gaze selected the button that slid in under it";
  EXPECT_EQ(completedAt(restingGaze_, HAKMAR_SOURCE_EYE), HAKMAR_NO_ACTION)
      << "a dwell beyond the edge selected the button that slid in under it";
  EXPECT_EQ(completedAt(driftedOn, HAKMAR_SOURCE_KEYBOARD), DO_LEFT_CLICK)
      << "a key the person pressed did not act";

  QSignalSpy selected(edgeButton_, &RavixWidget::gotSelected);
  ASSERT_TRUE(clickAtTheEdge()) << "the click at the edge never reached the toolbar";
  EXPECT_TRUE(selected.isEmpty())
      << "the hook library's click where the gaze rested as the toolbar came selected the button";

  // Elsewhere and back: the button is the person's to choose.
  look(screen_.center(), 0.0, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE);
  EXPECT_EQ(completedAt(driftedOn, HAKMAR_SOURCE_EYE), DO_LEFT_CLICK)
      << "a dwell on the button after looking elsewhere did not act";
  ASSERT_TRUE(clickAtTheEdge()) << "the second click at the edge never reached the toolbar";
  EXPECT_TRUE(processEventsUntil([&] { return !selected.isEmpty(); }, kToolbarWaitMs))
      << "a click on the button after the gaze had left it did not select it";
}

// The gaze that opened the toolbar rested well beyond the edge; the person then looks at the
// middle of the button that came there, which the tracker places a little short of the middle,
// towards the edge. The eyes have moved by far more than half a button: the dwell selects. The
// hook library's click at the edge, where the pointer stays while the gaze rests beyond it, is
// still held until then.
TEST_F(ToolbarSlideInTest, ALookFromBeyondTheEdgeAtTheButtonThereActsThoughPlacedShortOfItsMiddle) {
  const std::string shown = openUnderGazeBeyondTheEdge(60);
  ASSERT_TRUE(shown.empty()) << shown;

  QSignalSpy selected(edgeButton_, &RavixWidget::gotSelected);
  ASSERT_TRUE(clickAtTheEdge()) << "the click at the edge never reached the toolbar";
  EXPECT_TRUE(selected.isEmpty())
      << "the hook library's click at the edge, under the gaze resting beyond it, selected the "
         "button that slid in there";

  const QPoint shortOfTheMiddle(edgeButtonAt_.center().x() - edgeButtonAt_.width() / 6,
                                edgeButtonAt_.center().y() - 3);
  EXPECT_EQ(completedAt(shortOfTheMiddle, HAKMAR_SOURCE_EYE), DO_LEFT_CLICK)
      << "a dwell on the button after a look from " << restingGaze_.x() << " px to "
      << shortOfTheMiddle.x() << " px (the button spans " << edgeButtonAt_.left() << " to "
      << edgeButtonAt_.right() << ") was held as if the gaze still rested where it came";
}

// A dwell or blink selects only the button it began on, with the toolbar shown and still. The
// button below has been dwelled on before (a dwell that broke off there, as a gaze passing over
// it makes one), and the person now makes a dwell that ends on it but began elsewhere: on the
// button above, then drifting; on their program beside the toolbar; or on the spot while the
// toolbar slid away, the toolbar then kept after all (a lock) before the dwell completed. None of
// them selects it; a dwell begun and ended on it does.
TEST_F(ToolbarTest, ADwellSelectsOnlyTheButtonItBeganOnWithTheToolbarStandingStill) {
  ASSERT_NO_FATAL_FAILURE(openWithTheMouseRowFollowingTheGaze());
  RavixWidget* above = row("mouse")->getWidgets().at(0);
  RavixWidget* below = row("mouse")->getWidgets().at(1);
  const QPoint onAbove = above->mapToGlobal(above->rect().center());
  const QPoint onBelow = below->mapToGlobal(below->rect().center());
  const QPoint beside(toolbar_->geometry().right() + 20, onBelow.y());
  const auto gaze = [&](QPoint at, qreal progress, Hakmar_Action action) {
    toolbar_->handleHook(at, progress, HAKMAR_EVENT_DWELL, VKeyCode{}, action, HAKMAR_SOURCE_EYE,
                         HAKMAR_FLAG_ON_THIS_PROCESS);
  };
  const auto slideAwayAndBack = [&] {
    toolbar_->animateHide();
    ASSERT_TRUE(toolbar_->isAnimating()) << "the toolbar did not start to slide away";
    gaze(onBelow, kProgressGestureStart, DO_LEFT_CLICK);
    // Kept after all: a lock that comes during the slide brings the toolbar back.
    toolbar_->setLock(true);
    ASSERT_TRUE(waitStoppedShown()) << "the toolbar did not come back";
    toolbar_->setLock(false);
  };
  const struct {
    const char* name;
    std::function<void()> begin;
    int selections;
  } cases[] = {
      {"begun on the button above, drifted onto it",
       [&] { gaze(onAbove, kProgressGestureStart, DO_LEFT_CLICK); }, 0},
      {"begun on the program beside the toolbar",
       [&] { gaze(beside, kProgressGestureStart, DO_LEFT_CLICK); }, 0},
      {"begun while the toolbar slid away", slideAwayAndBack, 0},
      {"begun on it", [&] { gaze(onBelow, kProgressGestureStart, DO_LEFT_CLICK); }, 1},
  };
  for (const auto& c : cases) {
    // An earlier dwell on the button that broke off.
    gaze(onBelow, kProgressGestureStart, DO_LEFT_CLICK);
    gaze(onBelow, kHakmarProgressEnded, HAKMAR_NO_ACTION);
    QSignalSpy selected(below, &RavixWidget::gotSelected);
    c.begin();
    gaze(onBelow, 100.0, DO_LEFT_CLICK);
    EXPECT_EQ(selected.count(), c.selections) << c.name;
    gaze(beside, 0.0, HAKMAR_NO_ACTION);
  }
}

// A dwell as the hook library reports it: its start at the first sample of a gaze that may still
// be on its way in, its progress at where the gaze rests (the mean of its samples, then the locked
// point; falling back when the samples of the way in drop out), its completion there. It selects
// the button it rests on, judged once the toolbar stands: not the neighbour its way in crossed;
// the neighbour its point drifted onto after resting; nothing while the toolbar slides away; a
// look begun while the toolbar slid in selects once it stands.
TEST_F(ToolbarTest, ADwellSelectsTheButtonItRestsOnOnceTheToolbarStands) {
  ASSERT_NO_FATAL_FAILURE(openWithTheMouseRowFollowingTheGaze());
  RavixWidget* above = row("mouse")->getWidgets().at(0);
  RavixWidget* below = row("mouse")->getWidgets().at(1);
  const auto globalRect = [](const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
  };
  const QPoint onAbove = globalRect(above).center();
  const QPoint onBelow = globalRect(below).center();
  // A point of `from` 2 px inside its side that faces `toward`: where a way in from there crosses.
  const auto nearSideOf = [&](const QWidget* from, QPoint toward) {
    const QRect inside = globalRect(from).adjusted(2, 2, -2, -2);
    return QPoint(std::clamp(toward.x(), inside.left(), inside.right()),
                  std::clamp(toward.y(), inside.top(), inside.bottom()));
  };
  const QPoint aboveBySideOfBelow = nearSideOf(above, onBelow);
  const QPoint belowBySideOfAbove = nearSideOf(below, onAbove);
  ASSERT_FALSE(globalRect(below).contains(aboveBySideOfBelow)) << "the buttons overlap";
  ASSERT_FALSE(globalRect(above).contains(belowBySideOfAbove)) << "the buttons overlap";
  const QPoint beside(toolbar_->geometry().right() + 20, onBelow.y());
  const QPoint beyondTheEdge(screen_.left() - 10, spot_->geometry().center().y());

  const auto gaze = [&](QPoint at, qreal progress, Hakmar_Action action) {
    toolbar_->handleHook(at, progress, HAKMAR_EVENT_DWELL, VKeyCode{}, action, HAKMAR_SOURCE_EYE,
                         HAKMAR_FLAG_ON_THIS_PROCESS);
  };
  const auto start = [&](QPoint at) { gaze(at, kProgressGestureStart, DO_LEFT_CLICK); };
  const auto progress = [&](int fromPercent, int toPercent, QPoint at) {
    for (int percent = fromPercent; percent <= toPercent; percent += 10) {
      gaze(at, percent, HAKMAR_NO_ACTION);
    }
  };
  // The progress of a dwell whose first samples lay on the way in at `wayIn`, as the hook
  // library reports it: the mean of the samples so far, which reaches the button the gaze rests
  // on only once the dwell has run a while.
  const auto progressFromTheWayIn = [&](QPoint wayIn, QPoint rest) {
    for (int percent = 0; percent <= 90; percent += 10) {
      gaze(testing::reportedDwellPoint(percent, wayIn, rest), percent, HAKMAR_NO_ACTION);
    }
  };
  for (const auto& [wayIn, rest, on] : {std::tuple(aboveBySideOfBelow, onBelow, below),
                                        std::tuple(belowBySideOfAbove, onAbove, above)}) {
    const int restPercent = testing::kMeanRestsByPercent;
    ASSERT_FALSE(globalRect(on).contains(testing::reportedDwellPoint(0, wayIn, rest)));
    ASSERT_TRUE(globalRect(on).contains(testing::reportedDwellPoint(restPercent, wayIn, rest)))
        << "the dwell's mean has not reached the button it rests on when where it rests is judged";
  }
  const auto complete = [&](QPoint at) { gaze(at, 100.0, DO_LEFT_CLICK); };
  const auto hideAndWaitGone = [&] {
    toolbar_->animateHide();
    ASSERT_TRUE(waitGoneFromScreen()) << "the toolbar did not go";
  };
  const struct {
    const char* name;
    std::function<void()> dwell;
    int aboveSelections;
    int belowSelections;
  } cases[] = {
      {"begun on the way in over the button above, rested on the one below",
       [&] {
         start(aboveBySideOfBelow);
         progressFromTheWayIn(aboveBySideOfBelow, onBelow);
         complete(onBelow);
       },
       0, 1},
      {"begun on the way in over the button below, rested on the one above",
       [&] {
         start(belowBySideOfAbove);
         progressFromTheWayIn(belowBySideOfAbove, onAbove);
         complete(onAbove);
       },
       1, 0},
      {"judged on the way in over the button above, which then dropped out of the dwell, "
       "rested on the one below",
       [&] {
         start(aboveBySideOfBelow);
         progress(0, 40, aboveBySideOfBelow);
         progress(10, 90, onBelow);
         complete(onBelow);
       },
       0, 1},
      // The dwell, one for the hook library, selects the button its point rests on at the end,
      // never none: nothing would happen until the person looked away.
      {"rested on the button below, then drifted onto the one above",
       [&] {
         start(onBelow);
         progress(0, 40, onBelow);
         progress(50, 90, aboveBySideOfBelow);
         complete(aboveBySideOfBelow);
       },
       1, 0},
      {"rested on the button below, drifted onto the one above and back",
       [&] {
         start(onBelow);
         progress(0, 40, onBelow);
         progress(50, 70, aboveBySideOfBelow);
         progress(80, 90, belowBySideOfAbove);
         complete(belowBySideOfAbove);
       },
       0, 1},
      {"rested beside the toolbar, then drifted onto the button below",
       [&] {
         start(beside);
         progress(0, 40, beside);
         progress(50, 90, belowBySideOfAbove);
         complete(belowBySideOfAbove);
       },
       0, 0},
      {"begun as the toolbar slid in, rested on the button below once it stood",
       [&] {
         ASSERT_NO_FATAL_FAILURE(hideAndWaitGone());
         gaze(beyondTheEdge, kProgressGestureStart, HAKMAR_NO_ACTION);
         toolbar_->handleHotSpotHover(spot_.get());
         ASSERT_TRUE(toolbar_->isAnimating()) << "the toolbar did not slide in";
         start(onBelow);
         progress(0, 40, onBelow);
         ASSERT_TRUE(waitStoppedShown()) << "the toolbar did not stop at its shown position";
         progress(50, 90, onBelow);
         complete(onBelow);
       },
       0, 1},
      {"rested on the button below, completed as the toolbar slid away",
       [&] {
         start(onBelow);
         progress(0, 40, onBelow);
         toolbar_->animateHide();
         ASSERT_TRUE(toolbar_->isAnimating()) << "the toolbar did not start to slide away";
         progress(50, 90, onBelow);
         complete(onBelow);
         ASSERT_TRUE(waitGoneFromScreen()) << "the toolbar did not go";
       },
       0, 0},
      // After the slide-away: the buttons are shown anew, armed by nothing before.
      {"rested on the button below while the clicks there were held, which let go before it "
       "completed",
       [&] {
         gaze(onBelow, 0.0, HAKMAR_NO_ACTION);
         toolbar_->holdClicksUntilGazeMoves(10);
         start(onBelow);
         progress(0, 40, onBelow);
         progress(50, 90, onBelow + QPoint(0, 12));
         complete(onBelow + QPoint(0, 12));
       },
       0, 1},
  };
  for (const auto& c : cases) {
    if (!toolbar_->isVisible()) {
      const std::string again = openAndWaitShown();
      ASSERT_TRUE(again.empty()) << c.name << ": " << again;
    }
    gaze(beside, 0.0, HAKMAR_NO_ACTION);
    QSignalSpy aboveSelected(above, &RavixWidget::gotSelected);
    QSignalSpy belowSelected(below, &RavixWidget::gotSelected);
    c.dwell();
    EXPECT_EQ(aboveSelected.count(), c.aboveSelections) << c.name;
    EXPECT_EQ(belowSelected.count(), c.belowSelections) << c.name;
    gaze(beside, 0.0, HAKMAR_NO_ACTION);
  }
}

TEST_F(ToolbarTest, OnceGoneItOpensAgainOnTheNextLookBeyondTheEdge) {
  ASSERT_TRUE(display_.isOpen()) << "no X display";
  linkAndPlace();
  QObject::connect(spot_.get(), &HotSpot::hotSpotHover, toolbar_.get(),
                   [this](HotSpot* spot) { toolbar_->handleHotSpotHover(spot); });
  // The look beyond the edge opens the toolbar; the gaze then goes straight to the first row,
  // which covers the hot spot's place on the screen, so no position off the hot spot comes.
  spot_->artificialHover();
  ASSERT_TRUE(processEventsUntil([&] { return toolbar_->isVisible() && !toolbar_->isAnimating(); },
                                 kToolbarWaitMs))
      << "the look beyond the edge did not open the toolbar";
  toolbar_->animateHide();  // a button of it was selected
  ASSERT_TRUE(waitGoneFromScreen()) << "the toolbar did not go after the selection";
  spot_->artificialHover();
  EXPECT_TRUE(processEventsUntil([&] { return toolbar_->isVisible(); }, kToolbarWaitMs))
      << "the next look beyond the edge did not open the toolbar again";
}

TEST_F(ToolbarTest, WithoutAnimationItShowsAndHidesAtOnce) {
  toolbar_->setAnimation(false);
  linkAndPlace();
  toolbar_->handleHotSpotHover(spot_.get());
  EXPECT_TRUE(toolbar_->isVisible());
  EXPECT_FALSE(toolbar_->isAnimating());
  EXPECT_EQ(toolbar_->pos(), toolbar_->shownPosition());
  toolbar_->animateHide();
  EXPECT_FALSE(toolbar_->isVisible());
}

TEST_F(ToolbarTest, ItsOwnHotSpotShowsItOnlyWhenEnabledAndAnotherHotSpotPutsItAway) {
  toolbar_->setAnimation(false);
  linkAndPlace();
  toolbar_->setEnabled(false);
  toolbar_->handleHotSpotHover(spot_.get());
  EXPECT_FALSE(toolbar_->isVisible()) << "a disabled toolbar came out";
  EXPECT_FALSE(tab_->isEnabled()) << "the tab stayed enabled";
  toolbar_->setEnabled(true);
  toolbar_->handleHotSpotHover(spot_.get());
  EXPECT_TRUE(toolbar_->isVisible());
  HotSpot otherSpot;
  toolbar_->handleHotSpotHover(&otherSpot);
  EXPECT_FALSE(toolbar_->isVisible()) << "another hot spot left this toolbar out";
}

TEST_F(ToolbarTest, RowsAndButtonsNeedingTheEyeTrackerAreHiddenWithoutOne) {
  const struct {
    bool tracker;
    bool eyeRowShown;
    bool mousePauseShown;
  } cases[] = {{false, false, false}, {true, true, true}};
  toolbar_->setLink(tab_.get());
  RavixToolbarRow* eye = row("eye");
  RavixToolbarRow* mouse = row("mouse");
  ASSERT_TRUE(eye && mouse);
  for (const auto& c : cases) {
    toolbar_->setEyeTrackerPresent(c.tracker);
    EXPECT_EQ(!eye->isHidden(), c.eyeRowShown) << "tracker " << c.tracker;
    EXPECT_EQ(!eye->getRowIcon()->isHidden(), c.eyeRowShown) << "tracker " << c.tracker;
    EXPECT_FALSE(mouse->isHidden()) << "a row with a working button stays";
    EXPECT_FALSE(mouse->getWidgets().at(0)->isHidden()) << "right click needs no tracker";
    EXPECT_EQ(!mouse->getWidgets().at(1)->isHidden(), c.mousePauseShown) << "tracker " << c.tracker;
  }
  // A change of foreground program does not bring the row back.
  toolbar_->setEyeTrackerPresent(false);
  for (RavixToolbarRow* each : tab_->getRows()) each->handleProcessChange(QStringLiteral("gedit"));
  EXPECT_TRUE(toolbar_->updateRowVisibility()) << "the mouse row still belongs on screen";
  EXPECT_TRUE(eye->isHidden()) << "the eye row came back after a change of program";
  EXPECT_TRUE(row("settings")->isHidden()) << "the notepad row shows for gedit";
  for (RavixToolbarRow* each : tab_->getRows()) {
    each->handleProcessChange(QStringLiteral("notepad"));
  }
  toolbar_->updateRowVisibility();
  EXPECT_FALSE(row("settings")->isHidden()) << "the notepad row is hidden for notepad";
  EXPECT_TRUE(eye->isHidden());
}

TEST_F(ToolbarTest, HookEventsReachTheButtonsOnlyInsideTheWindow) {
  ASSERT_TRUE(display_.isOpen()) << "no X display";
  linkAndPlace();
  QSignalSpy passed(toolbar_.get(), &Toolbar::passOnHook);
  QSignalSpy clicks(toolbar_.get(), &Toolbar::gotClickEvent);

  // Hidden: nothing reaches the buttons, but a completed click is still reported.
  toolbar_->handleHook(QPoint(500, 500), 1.0, HAKMAR_EVENT_DWELL, VKeyCode{}, DO_LEFT_CLICK,
                       HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  EXPECT_EQ(passed.count(), 0);
  EXPECT_EQ(clicks.count(), 1);

  const std::string shown = openAndWaitShown();
  ASSERT_TRUE(shown.empty()) << shown;
  passed.clear();
  const QPoint inside = toolbar_->geometry().center();
  toolbar_->handleHook(inside, 0.5, HAKMAR_EVENT_DWELL, VKeyCode{}, HAKMAR_NO_ACTION,
                       HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  ASSERT_EQ(passed.count(), 1);
  EXPECT_EQ(passed.at(0).at(0).toPoint(), inside);
  EXPECT_EQ(passed.at(0).at(1).toReal(), 0.5);
  EXPECT_FALSE(toolbar_->hoverTimerActive());

  gazeAway();
  ASSERT_EQ(passed.count(), 2);
  EXPECT_EQ(passed.at(1).at(0).toPoint(), QPoint(0, 0)) << "away: the buttons see the gaze leave";
  EXPECT_EQ(passed.at(1).at(1).toReal(), -999.0);
  EXPECT_TRUE(toolbar_->hoverTimerActive());
  toolbar_->handleHook(QPoint(screen_.right() - 50, 10), 0.0, HAKMAR_EVENT_GAZE_LOST, VKeyCode{},
                       HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  EXPECT_FALSE(toolbar_->hoverTimerActive()) << "a lost gaze stops the auto-hide countdown";
}

TEST_F(ToolbarTest, OnlyCompletedClicksOffTheZoomButtonsAreReported) {
  linkAndPlace();
  toolbar_->show();
  RavixWidget* onToolbar = row("mouse")->getWidgets().at(0);
  ASSERT_TRUE(processEventsUntil([&] { return onToolbar->isVisible() && !toolbar_->isAnimating(); },
                                 kToolbarWaitMs))
      << "the toolbar did not slide in with its button";
  const QList<RavixWidget*> zoomButtons{onToolbar};
  toolbar_->setZoomWidgets(&zoomButtons);
  const QPoint onZoom = onToolbar->mapToGlobal(onToolbar->rect().center());
  const QPoint elsewhere(screen_.right() - 50, screen_.bottom() - 50);
  const struct {
    const char* name;
    Hakmar_Event event;
    Hakmar_Action action;
    qreal progress;
    Hakmar_Flags flags;
    QPoint at;
    bool reported;
  } cases[] = {
      {"dwell click elsewhere", HAKMAR_EVENT_DWELL, DO_LEFT_CLICK, 1.0, HAKMAR_FLAG_NONE, elsewhere,
       true},
      {"blink click elsewhere", HAKMAR_EVENT_BLINK, DO_LEFT_CLICK, 1.0, HAKMAR_FLAG_NONE, elsewhere,
       true},
      {"a gesture's start", HAKMAR_EVENT_DWELL, DO_LEFT_CLICK, -100.0, HAKMAR_FLAG_NONE, elsewhere,
       false},
      {"no action", HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION, 1.0, HAKMAR_FLAG_NONE, elsewhere, false},
      {"a plain move", HAKMAR_EVENT_MOVE, DO_LEFT_CLICK, 1.0, HAKMAR_FLAG_NONE, elsewhere, false},
      {"on a zoom button of this process", HAKMAR_EVENT_DWELL, DO_LEFT_CLICK, 1.0,
       HAKMAR_FLAG_ON_THIS_PROCESS, onZoom, false},
      {"on this process off the zoom buttons", HAKMAR_EVENT_DWELL, DO_LEFT_CLICK, 1.0,
       HAKMAR_FLAG_ON_THIS_PROCESS, elsewhere, true},
      {"over a zoom button, another process", HAKMAR_EVENT_DWELL, DO_LEFT_CLICK, 1.0,
       HAKMAR_FLAG_NONE, onZoom, true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(processEventsUntil([&] { return !toolbar_->isAnimating(); }, kToolbarWaitMs))
        << "the toolbar kept sliding";
    QSignalSpy clicks(toolbar_.get(), &Toolbar::gotClickEvent);
    toolbar_->handleHook(c.at, c.progress, c.event, VKeyCode{}, c.action, HAKMAR_SOURCE_EYE,
                         c.flags);
    EXPECT_EQ(clicks.count(), c.reported ? 1 : 0) << c.name;
  }
}

TEST_F(ToolbarTest, ThePauseIconsShowTheRealPausedStateWhicheverWayItChanged) {
  toolbar_->setLink(tab_.get());
  ToolbarManagerForTesting manager;
  QList<RavixPausePlayActionWidget*> buttons;
  for (RavixToolbarRow* each : tab_->getRows()) {
    for (RavixWidget* button : each->getWidgets()) {
      if (auto* pause = qobject_cast<RavixPausePlayActionWidget*>(button)) buttons << pause;
    }
  }
  ASSERT_EQ(buttons.size(), 2);
  for (auto* button : buttons) button->connectToToolbar(&manager);
  const QString pauseIcon = QStringLiteral("./images/Icon_Pause_EyeTracking.png");
  const QString playIcon = QStringLiteral("./images/Icon_Play_EyeTracking.png");
  // One button paused tracking; a hot key then resumed it without a button: the icons follow
  // the real state, not the count of selections.
  buttons[0]->select();
  toolbar_->showEyeTrackingPaused(true);
  for (auto* button : buttons) EXPECT_EQ(button->getIconPath(), playIcon) << "paused";
  toolbar_->showEyeTrackingPaused(false);
  for (auto* button : buttons) EXPECT_EQ(button->getIconPath(), pauseIcon) << "resumed";
  toolbar_->showEyeTrackingPaused(false);
  for (auto* button : buttons) EXPECT_EQ(button->getIconPath(), pauseIcon) << "told twice";
}

TEST_F(ToolbarTest, ATabDeletedFirstOrLastLeavesNothingDangling) {
  // The tab goes first (a rebuild clears the tabs): the toolbar no longer shows or uses it.
  linkAndPlace();
  toolbar_->show();
  tab_.reset();
  EXPECT_EQ(toolbar_->link(), nullptr);
  EXPECT_FALSE(toolbar_->updateRowVisibility());
  toolbar_->showEyeTrackingPaused(true);
  toolbar_->setEnabled(false);
  toolbar_->repaint();
  toolbar_->adjustSize();
  toolbar_.reset();

  // The toolbar goes first: the tab is given back, whole.
  build();
  linkAndPlace();
  QPointer<RavixToolbarTab> tab = tab_.get();
  QPointer<RavixToolbarRow> mouse = row("mouse");
  toolbar_.reset();
  ASSERT_FALSE(tab.isNull()) << "deleting the toolbar deleted the manager's tab";
  EXPECT_EQ(tab->parent(), nullptr);
  EXPECT_FALSE(mouse.isNull());
  EXPECT_FALSE(tab->isVisible());
  tab_.reset();
  EXPECT_TRUE(mouse.isNull());
}

TEST_F(ToolbarTest, AfterARowFoldsTheToolbarIsCentredOnItsHotSpotAgain) {
  ASSERT_TRUE(display_.isOpen()) << "no X display";
  linkAndPlace();
  const std::string shown = openAndWaitShown();
  ASSERT_TRUE(shown.empty()) << shown;
  const QSize before = toolbar_->size();
  row("mouse")->setFolded(true);
  tab_->emitSizeChange();
  ASSERT_TRUE(processEventsUntil([&] { return toolbar_->size() != before; }, kToolbarWaitMs))
      << "the toolbar kept its size after a row folded";
  const auto expected =
      toolbarPositions(spot_->edge(), toolbar_->size(), screen_, spot_->geometry().center());
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(toolbar_->shownPosition(), expected->shown);
  EXPECT_EQ(toolbar_->pos(), expected->shown);
}

}  // namespace
}  // namespace ravix
