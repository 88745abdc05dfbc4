// Tests of the main dialog's per-frame update against a recording surface and desktop: which
// pending click becomes which input where (method, window under the cursor, zoom lock, tools,
// view, eye control), the magnifier's two clicks, two-step drags, the window's side of the
// cursor's decision, the blink feedback and the status text.
#include "FrameUpdate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vistrel {
namespace {

using Log = std::vector<std::string>;

std::string Pt(LPoint p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// Logs every cursor move, button change and post in call order. WaitMs does nothing and NowMs
// stays 0, so timed steps run at once.
class RecordingDesktop final : public MouseDesktop {
 public:
  explicit RecordingDesktop(Log& log) : log_(log) {}
  void MoveCursor(LPoint p) override { log_.push_back("move " + Pt(p)); }
  void SetButton(Button b, bool down) override {
    log_.push_back(std::string(b == Button::Left ? "left " : "right ") + (down ? "down" : "up"));
  }
  // Always reports the post as sent, so no test takes a failed-post path.
  bool PostMessage(std::uint32_t w, std::uint32_t m, std::uint32_t, std::uint32_t) override {
    log_.push_back("post " + std::to_string(w) + " " + std::to_string(m));
    return true;
  }
  void WaitMs(int) override {}
  double NowMs() override { return 0.0; }

 private:
  Log& log_;
};

// The dialog's windows: a window under the cursor and one under each named point; the dialog
// and the image control cover what the test says.
class RecordingSurface final : public MainDialogSurface {
 public:
  explicit RecordingSurface(Log& log) : log_(log) {}
  // Brings the surface back to its defaults between cases. magnifierHas goes back to true, so a
  // closing magnifier maps the point again.
  void Reset() {
    windows.clear();
    underCursor = kForeignWindow;
    inDialog = inImage = helpTakes = magnifierOpen = zoomBoxVisible = false;
    magnifierHas = true;
    view = View::kMain;
  }

  // The cursor's own position answers first. Any other point answers from the map, and an unlisted
  // point is a foreign window.
  std::int32_t WindowAt(LPoint p) override {
    if (p == cursor) return underCursor;
    const auto it = windows.find(Pt(p));
    return it == windows.end() ? kForeignWindow : it->second;
  }
  // The dialog and the image control answer from the test's flags. Every other control contains a
  // point only when WindowAt finds it there.
  bool WindowRectContains(std::int32_t w, LPoint p) override {
    if (w == kMainDialogWindow) return inDialog;
    if (w == kImageControl) return inImage;
    return WindowAt(p) == w;
  }
  LPoint CursorPosition() override { return cursor; }
  View CurrentView() override { return view; }
  bool ShowToolHelp(LPoint) override { return helpTakes; }
  void SetToolImage(std::int32_t b, std::int32_t i) override {
    log_.push_back("image " + std::to_string(b) + " " + std::to_string(i));
  }
  void ShowIdleToolImages() override { log_.push_back("idle images"); }
  void ToggleClickMethod(std::int32_t b) override { log_.push_back("toggle " + std::to_string(b)); }
  void ZoomLockCommand() override { log_.push_back("zoom lock"); }
  void ZoomCommand() override { log_.push_back("zoom command"); }
  void ShowEyeControlFlag() override { log_.push_back("check box"); }
  void SetPlayPauseImages(bool on) override { log_.push_back(on ? "play" : "pause"); }
  bool MagnifierOpen() override { return magnifierOpen; }
  void OpenMagnifier(LPoint c) override {
    magnifierOpen = true;
    log_.push_back("magnifier " + Pt(c));
  }
  // Halves the point, so the gaze 700,500 becomes the pixel 350,250 in the expected logs. With
  // magnifierHas false it reports the point outside and leaves `mapped` untouched.
  bool CloseMagnifierAt(LPoint p, LPoint& mapped) override {
    magnifierOpen = false;
    log_.push_back("close magnifier");
    if (!magnifierHas) return false;
    mapped = {p.x / 2, p.y / 2};
    return true;
  }
  bool ZoomBoxVisible() override { return zoomBoxVisible; }
  void ShowZoomBox(bool framed, bool hide) override {
    // "plain" means unframed. A trailing "!" marks a call that leaves the cursor visible.
    log_.push_back(std::string("zoom box ") + (framed ? "framed" : "plain") + (hide ? "" : "!"));
  }
  void HideZoomBox() override { log_.push_back("hide zoom box"); }
  void MoveZoomBox(LPoint c) override { log_.push_back("zoom box at " + Pt(c)); }
  void SizeZoomBoxForMagnifier() override { log_.push_back("size zoom box"); }
  void InvertFeedbackSquare(LPoint c, std::int32_t s) override {
    log_.push_back("square " + std::to_string(s) + " at " + Pt(c));
  }
  void PlayClickSound() override { log_.push_back("sound"); }
  void DrawCameraImage() override {}
  void DrawDistanceBar(double, int, int) override {}
  void SetStatusText(const std::string& text) override { status.push_back(text); }

  // Off every point the tests use, so gaze points are looked up in the map unless a case sets
  // underCursor.
  LPoint cursor{-5, -5};
  std::int32_t underCursor = kForeignWindow;
  std::map<std::string, std::int32_t> windows;
  bool inDialog = false;
  bool inImage = false;
  View view = View::kMain;
  bool helpTakes = false;
  bool magnifierOpen = false;
  bool magnifierHas = true;
  bool zoomBoxVisible = false;
  std::vector<std::string> status;

 private:
  Log& log_;
};

class FrameUpdateTest : public ::testing::Test {
 protected:
  // Zeroes every option, then enables cursor movement and clicking and sets the user distance to
  // 60 cm. Click method, feedback and tools stay zero unless a test sets them.
  FrameUpdateTest() : desktop_(log_), mouse_(desktop_), surface_(log_) {
    std::memset(&options_, 0, sizeof options_);
    options_.processing.Processing_EnableCursorMovement = true;
    options_.processing.Processing_EnableClicking = true;
    options_.CustomParams_UserDistance = 60.0;
  }

  // Builds the update on first use from the fixture's members. Resetting update_ gives the next
  // call a fresh update with its own started_, status counter and distance level. The registration
  // and cursor links stay null, so no click registration is read and no cursor hold is taken.
  FrameUpdate& Update() {
    if (!update_) {
      FrameUpdateLinks links;
      links.surface = &surface_;
      links.mouse = &mouse_;
      links.tools = &tools_;
      links.options = &options_;
      links.eyeControlFlag = &flag_;
      links.eyeControlOn = &on_;
      links.magnifierClicked = &magnifierClicked_;
      links.liveImagePrefix = "Live Image";
      update_ = std::make_unique<FrameUpdate>(links);
    }
    return *update_;
  }

  // A frame with an image and the click flag set, the pending click at the gaze point.
  static FrameState ClickFrame(std::int32_t pending, LPoint gaze) {
    FrameState f;
    f.imageReady = true;
    f.click = true;
    f.pendingClick = pending;
    f.gaze = gaze;
    f.trackingState = 2;
    return f;
  }

  Log log_;
  RecordingDesktop desktop_;
  MouseInput mouse_;
  RecordingSurface surface_;
  EyeToolState tools_;
  LiveOptions options_;
  std::int32_t flag_ = 1;
  bool on_ = true;
  std::int32_t magnifierClicked_ = 0;
  std::unique_ptr<FrameUpdate> update_;
};

// The plain left click at the gaze: move, press, release, then the tools' idle images.
const Log kLeftClickAtGaze = {"move 400,300", "left down", "left up", "idle images"};

TEST_F(FrameUpdateTest, ThePendingClickBecomesInputByMethodWindowToolsViewAndEyeControl) {
  // underCursor is what WindowAt reports at the cursor. flag is the shared eye-control flag.
  struct Case {
    const char* name;
    std::int32_t pending;
    std::int32_t method;
    std::int32_t underCursor;
    bool zoomLock;
    int tools;  // 0 none, 1 right click armed by gaze, 2 a tool armed by command
    View view;
    std::int32_t flag;
    Log expected;
  };
  const Case cases[] = {
      {"dwell click in dwell mode", 3, 2, kForeignWindow, false, 0, View::kMain, 1,
       kLeftClickAtGaze},
      {"blink click in blink mode", 1, 1, kForeignWindow, false, 0, View::kMain, 1,
       kLeftClickAtGaze},
      {"secondary blink click",
       2,
       1,
       kForeignWindow,
       false,
       0,
       View::kMain,
       1,
       {"move 400,300", "left down", "left up", "left down", "left up", "idle images"}},
      {"blink click in dwell mode", 1, 2, kForeignWindow, false, 0, View::kMain, 1, {}},
      {"dwell click in blink mode", 3, 1, kForeignWindow, false, 0, View::kMain, 1, {}},
      {"no window under the cursor", 3, 2, kNoWindowThere, false, 0, View::kMain, 1, {}},
      {"the dialog outside its image", 3, 2, kMainDialogWindow, false, 0, View::kMain, 1, {}},
      {"dwell click on the Blink Click button",
       3,
       2,
       kBlinkClickButton,
       false,
       0,
       View::kMain,
       1,
       {}},
      {"blink click on the Dwell Click button",
       1,
       1,
       kDwellClickButton,
       false,
       0,
       View::kMain,
       1,
       {}},
      {"no method: blink on Blink Click",
       1,
       0,
       kBlinkClickButton,
       false,
       0,
       View::kMain,
       1,
       {"toggle 1130"}},
      {"no method: dwell on Dwell Click",
       3,
       0,
       kDwellClickButton,
       false,
       0,
       View::kMain,
       1,
       {"toggle 1145"}},
      {"no method elsewhere", 3, 0, kForeignWindow, false, 0, View::kMain, 1, {}},
      {"zoom lock opens the magnifier",
       3,
       2,
       kForeignWindow,
       true,
       0,
       View::kMain,
       1,
       {"zoom box plain", "magnifier 400,300"}},
      {"zoom lock on its own button",
       3,
       2,
       kZoomLockButton,
       true,
       0,
       View::kMain,
       1,
       {"zoom lock"}},
      {"right click tool",
       3,
       2,
       kForeignWindow,
       false,
       1,
       View::kMain,
       1,
       {"move 400,300", "right down", "right up", "idle images"}},
      {"a tool armed by command holds clicks", 3, 2, kForeignWindow, false, 2, View::kMain, 1, {}},
      {"eye control flag off", 3, 2, kForeignWindow, false, 0, View::kMain, 0, {}},
      {"the tools view's own panel",
       3,
       2,
       kForeignWindow,
       false,
       0,
       View::kTools,
       1,
       {"idle images", "image 1133 11"}},
  };
  // Every case starts from a cleared log, idle tools, a reset surface and a new update. No state
  // from one case reaches the next.
  for (const Case& c : cases) {
    log_.clear();
    tools_ = EyeToolState{};
    tools_.zoomLock = c.zoomLock;
    // Each arming sets toolArmed or toolArmedByCommand together with the armed tool's own flag.
    if (c.tools == 1) tools_.toolArmed = tools_.rightClickArmed = 1;
    if (c.tools == 2) tools_.toolArmedByCommand = tools_.leftDoubleClickArmed = 1;
    options_.clicking.Click_Method = c.method;
    flag_ = c.flag;
    surface_.Reset();
    surface_.underCursor = c.underCursor;
    surface_.view = c.view;
    // Only this case puts the gaze on the panel. Its expected log shows the tools going idle and
    // the Left Drag + Left Click button (1133) taking image 11.
    if (c.view == View::kTools) {  // the gaze rests on the panel's Left Drag + Left Click button
      surface_.inDialog = true;
      surface_.windows["400,300"] = kLeftDragClickButton;
    }
    update_.reset();
    Update().OnFrameUpdate(ClickFrame(c.pending, {400, 300}));
    EXPECT_EQ(log_, c.expected) << c.name;
  }
}

TEST_F(FrameUpdateTest, TheEyesNeverClickTheEyeControlBoxInTheMainView) {
  options_.clicking.Click_Method = 2;
  // The box lies at the gaze while the cursor stays at -5,-5. A dwell there must give no input at
  // all.
  surface_.windows["400,300"] = kEnableEyeControlBox;
  Update().OnFrameUpdate(ClickFrame(3, {400, 300}));
  EXPECT_TRUE(log_.empty());
}

TEST_F(FrameUpdateTest, WithZoomLockTheSecondClickGoesToThePixelShownInTheMagnifier) {
  options_.clicking.Click_Method = 2;
  tools_.zoomLock = true;
  // The first dwell with Zoom Lock only shows the zoom box and opens the magnifier around the
  // gaze.
  Update().OnFrameUpdate(ClickFrame(3, {400, 300}));
  ASSERT_TRUE(surface_.magnifierOpen);
  log_.clear();
  // The second dwell closes the magnifier and clicks the pixel it showed at the gaze: 700,500
  // halved to 350,250.
  Update().OnFrameUpdate(ClickFrame(3, {700, 500}));
  EXPECT_EQ(log_, (Log{"hide zoom box", "close magnifier", "move 350,250", "left down", "left up",
                       "idle images"}));

  // A second look outside the magnifier only closes it.
  Update().OnFrameUpdate(ClickFrame(3, {400, 300}));
  log_.clear();
  surface_.magnifierHas = false;
  Update().OnFrameUpdate(ClickFrame(3, {10, 10}));
  EXPECT_EQ(log_, (Log{"hide zoom box", "close magnifier"}));
}

TEST_F(FrameUpdateTest, AClickInTheMagnifierActsOnTheGazeAsADwellDoes) {
  // A switch that clicks the mouse, pressed while the magnifier holds the pointer: the next frame
  // maps the gaze through the magnifier that Zoom Lock opened, or closes it when the gaze rests
  // outside; the magnifier of the Zoom tool takes the Zoom button's step.
  struct Case {
    const char* name;
    bool zoomLock;
    bool gazeInside;
    Log expected;
  };
  const Case cases[] = {
      {"zoom lock, gaze inside",
       true,
       true,
       {"hide zoom box", "close magnifier", "move 350,250", "left down", "left up", "idle images"}},
      {"zoom lock, gaze outside", true, false, {"hide zoom box", "close magnifier"}},
      {"zoom tool", false, true, {"zoom command"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log_.clear();
    surface_.Reset();
    tools_ = EyeToolState{};
    options_.clicking.Click_Method = 2;
    tools_.zoomLock = c.zoomLock;
    if (c.zoomLock) {
      // Zoom Lock opens the magnifier through a real dwell. The Zoom tool case opens it directly
      // on the surface with zoomToolState 2.
      Update().OnFrameUpdate(ClickFrame(3, {400, 300}));
    } else {
      tools_.zoomToolState = 2;
      surface_.magnifierOpen = true;
    }
    ASSERT_TRUE(surface_.magnifierOpen);
    log_.clear();
    surface_.magnifierHas = c.gazeInside;
    magnifierClicked_ = 1;
    // No pending click and no click flag, so only magnifierClicked_ can make this frame act. The
    // check below shows the update clears that flag.
    FrameState frame = ClickFrame(0, {700, 500});
    frame.click = false;
    Update().OnFrameUpdate(frame);
    EXPECT_EQ(log_, c.expected);
    EXPECT_EQ(magnifierClicked_, 0);
  }
}

TEST_F(FrameUpdateTest, ADragAndClickToolDragsFromTheFirstClickToTheSecond) {
  tools_.toolArmed = 1;
  tools_.leftDragClickState = 1;
  // The first click only moves to 100,100, shows image 12 on button 1133 and moves the tool's
  // state from 1 to 2.
  Update().ExecuteClickAt(1, {100, 100}, {100, 100});
  EXPECT_EQ(tools_.leftDragClickState, 2);
  Update().ExecuteClickAt(1, {300, 200}, {300, 200});
  // The second click moves to its target, then drags from the first point to it: press at 100,100,
  // move to 300,200, release. The tools then go idle.
  EXPECT_EQ(log_, (Log{"move 100,100", "image 1133 12", "move 300,200", "move 100,100", "left down",
                       "move 300,200", "left up", "idle images"}));
  EXPECT_FALSE(tools_.anyArmed());
}

TEST_F(FrameUpdateTest, ALeftDragArmedByItsButtonNeverLeavesTheButtonDown) {
  tools_.toolArmedByCommand = 1;
  tools_.leftDragState = 1;
  // The first step presses the button at 100,100 and shows image 9 on the Left Drag button (1127).
  // The drag stays armed, but no longer by command.
  Update().ExecuteClickAt(0, {100, 100}, {100, 100});
  EXPECT_EQ(log_, (Log{"move 100,100", "left down", "image 1127 9"}));
  // The drag goes on: the next click releases the button where the gaze is then.
  EXPECT_EQ(tools_.leftDragState, 2);
  EXPECT_EQ(tools_.toolArmed, 1);
  EXPECT_EQ(tools_.toolArmedByCommand, 0);
  log_.clear();
  // The second click releases the held button at 300,200, and the tools go idle.
  Update().ExecuteClickAt(1, {300, 200}, {300, 200});
  EXPECT_EQ(log_, (Log{"move 300,200", "left up", "idle images"}));

  // Clearing the tools while a drag holds the button releases it.
  tools_.toolArmed = 1;
  tools_.leftDragState = 2;
  log_.clear();
  // With the button still down in state 2, ClearTools releases it before showing the idle images.
  // No move is logged.
  Update().ClearTools({0, 0});
  EXPECT_EQ(log_, (Log{"left up", "idle images"}));
}

// The frame thread has moved the cursor (CursorDecision); the window itself moves none. With eye
// control paused it keeps a click only for a Play/Pause button that no other window covers, and
// zoom box 1 follows a gaze that the cursor followed.
TEST_F(FrameUpdateTest, TheWindowTakesUpTheFrameThreadsCursorDecision) {
  struct Case {
    const char* name;
    bool eyeControlOn;
    LPoint gaze;
    bool gazeFollowed;
    bool click;
    Log expected;
  };
  // A gaze at 400,300 lies on a foreign window, while Play/Pause sits at 50,60. Each case checks
  // that the click flag and the cursor-move flag end up equal.
  const Case cases[] = {
      {"paused, gaze on a window over Play/Pause", false, {400, 300}, true, false, {}},
      {"paused, gaze on Play/Pause", false, {50, 60}, true, true, {"zoom box at 50,60"}},
      {"on, the gaze followed", true, {400, 300}, true, true, {"zoom box at 400,300"}},
      {"on, the gaze not followed", true, {400, 300}, false, true, {}},
  };
  for (const Case& c : cases) {
    log_.clear();
    surface_.Reset();
    surface_.windows["50,60"] = kPlayPauseMain;
    surface_.zoomBoxVisible = true;
    on_ = c.eyeControlOn;
    FrameState frame = ClickFrame(1, c.gaze);
    frame.cursorMove = true;
    frame.gazeFollowed = c.gazeFollowed;
    // Only the flags and the zoom box change here; the window itself moves no cursor.
    Update().MoveCursorToGaze(frame);
    EXPECT_EQ(frame.click, c.click) << c.name;
    EXPECT_EQ(frame.cursorMove, c.click) << c.name;
    EXPECT_EQ(log_, c.expected) << c.name;
  }
}

TEST_F(FrameUpdateTest, BlinkFeedbackDrawsTheSquareAndRemovesItAtItsFirstCentre) {
  options_.clicking.Click_Method = 1;
  options_.clicking.Blink_VisualFeedback = true;
  // The frame's blink state rises from 1 to 2, which draws the square. The next frame goes from 2
  // to 0 and removes it.
  FrameState frame;
  frame.gaze = {100, 100};
  frame.blinkState = 2;
  frame.previousBlinkState = 1;
  Update().GiveClickFeedback(frame);
  frame.gaze = {130, 100};
  frame.previousBlinkState = 2;
  frame.blinkState = 0;
  Update().GiveClickFeedback(frame);
  // Both inversions are at 100,100: the removal uses the stored first centre, not the later gaze
  // 130,100.
  EXPECT_EQ(log_, (Log{"square 10 at 100,100", "square 10 at 100,100"}));
}

// Counted in frames, also those handed over as one (the quiet frames the window was not given).
TEST_F(FrameUpdateTest, TheStatusTextChangesOnEveryTenthFrame) {
  struct Case {
    const char* name;
    std::int32_t framesEach;  // FrameState::frames
    int updates;
    std::size_t texts;
  };
  // Frames counted: 1 x 25 = 25 gives texts at 10 and 20. 4 x 7 = 28 passes 10 at 12 and reaches
  // 20, which gives 2. 10 x 3 = 30 gives 3.
  const Case cases[] = {
      {"every frame handed over", 1, 25, 2},
      {"a hand-over for every fourth frame", 4, 7, 2},
      {"a hand-over for ten frames", 10, 3, 3},
  };
  for (const Case& c : cases) {
    update_.reset();
    surface_.status.clear();
    FrameState frame;
    // The expected text shows focus 7.4 as 7 and distance 59.6 as 60, each padded to a width of 3.
    frame.focus = 7.4;
    frame.distanceCm = 59.6;
    frame.frames = c.framesEach;
    FrameUpdate& update = Update();
    for (int i = 0; i < c.updates; ++i) update.OnFrameUpdate(frame);
    EXPECT_EQ(surface_.status, std::vector<std::string>(
                                   c.texts, "Live Image  focus:  7  distance:  60 cm"))
        << c.name;
  }
}

TEST_F(FrameUpdateTest, TheDistanceBarLevelMovesFasterTheFurtherItIsOff) {
  // Reference 60 cm: 50 cm is the top (0), 70 cm the bottom (1).
  EXPECT_DOUBLE_EQ(FrameUpdate::NextDistanceLevel(0.0, 70.0, 60.0), 1.0);
  // Target 0.75, a gap of 0.25. The step of 0.0625 equals the gap squared.
  EXPECT_DOUBLE_EQ(FrameUpdate::NextDistanceLevel(0.5, 65.0, 60.0), 0.5625);
  // 200 cm lies beyond the bottom, so the target stops at 1. The gap of 0.5 gives a step of 0.25,
  // again the gap squared.
  EXPECT_DOUBLE_EQ(FrameUpdate::NextDistanceLevel(0.5, 200.0, 60.0), 0.75);
  int red = 0;
  int green = 0;
  // Near the top (0.1) the marker is mostly red. At the middle (0.5) it is pure green.
  FrameUpdate::DistanceColour(0.1, red, green);
  EXPECT_EQ(red, 255);
  EXPECT_EQ(green, 102);
  FrameUpdate::DistanceColour(0.5, red, green);
  EXPECT_EQ(red, 0);
  EXPECT_EQ(green, 255);
}

}  // namespace
}  // namespace vistrel
