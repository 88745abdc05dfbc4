// The Eye Tools panel on a real display: its layout from the toolbar options with a made-up
// millimetre conversion, the icon sizes and control modes of its buttons, help mode, the
// one-shot tools armed by their buttons, the click-method and zoom-lock toggles and the corner
// moves. The main dialog's side is a host that records what the buttons ask of it and what the
// panel signals.
#include "EyeToolsPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Languages.h"
#include "MainDialogSurface.h"

namespace vistrel {
namespace {

// What the main dialog would do, recorded.
class RecordingHost : public EyeToolsHost {
 public:
  void MoveCursorAbsolute(LPoint screen) override { cursorMoves.push_back(screen); }
  LPoint GazePoint() override { return gaze; }
  void ExecuteClickAt(std::int32_t kind, LPoint target) override {
    calls.push_back("click " + std::to_string(kind) + " at " + std::to_string(target.x) + "," +
                    std::to_string(target.y));
  }
  void ClearTools() override {
    calls.push_back("clear");
    tools->Clear();
    if (panel != nullptr) panel->ShowIdleToolImages();
  }
  void ShowZoomBox(bool framed, bool hideCursor) override {
    calls.push_back(std::string("zoom box ") + (framed ? "1" : "0") + (hideCursor ? "1" : "0"));
  }
  void HideZoomBox() override { calls.push_back("hide zoom box"); }
  void SizeZoomBoxForMagnifier() override { calls.push_back("size zoom box"); }
  void OpenMagnifier(LPoint) override { calls.push_back("open magnifier"); }
  bool CloseMagnifierAt(LPoint, LPoint& mapped) override {
    calls.push_back("close magnifier at gaze");
    if (magnifierHit) mapped = magnifierMapped;
    return magnifierHit;
  }
  void CloseMagnifier() override { calls.push_back("close magnifier"); }

  // The panel's commands for the main dialog, recorded as they are signalled.
  void Listen(EyeToolsPanel& source) {
    panel = &source;
    const auto record = [this](const char* call) {
      return [this, call] { calls.push_back(call); };
    };
    QObject::connect(&source, &EyeToolsPanel::settingsRequested, record("settings"));
    QObject::connect(&source, &EyeToolsPanel::calibrationUpdateRequested, [this] {
      calls.push_back(std::string("calibration update, zoom lock ") +
                      (tools->zoomLock ? "on" : "off"));
    });
    QObject::connect(&source, &EyeToolsPanel::playPauseRequested, record("play/pause"));
    QObject::connect(&source, &EyeToolsPanel::homeRequested, record("home"));
    QObject::connect(&source, &EyeToolsPanel::minimizeClicked, record("minimize"));
    QObject::connect(&source, &EyeToolsPanel::cornerChanged, [this](std::int32_t corner) {
      calls.push_back("corner " + std::to_string(corner));
    });
    QObject::connect(&source, &EyeToolsPanel::helpModeChanged, record("apply view"));
    QObject::connect(&source, &EyeToolsPanel::clickMethodChanged, record("publish"));
  }

  EyeToolState* tools = nullptr;
  EyeToolsPanel* panel = nullptr;
  LPoint gaze{};
  bool magnifierHit = false;
  LPoint magnifierMapped{};
  std::vector<LPoint> cursorMoves;
  std::vector<std::string> calls;
};

// Help texts of very different lengths: the panel must be as tall as the longest.
constexpr const char* kLanguage = R"(<Language NAME="Vistrel" VERSION="6.01">
  <Section ID="Eye_Tools_Help">
    <String ID="Help" TEXT="Help text."/>
    <String ID="Left_Double_Click" TEXT="Double."/>
    <String ID="Zoom" TEXT="Zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom zoom."/>
    <String ID="Settings" TEXT="Settings."/>
    <String ID="Image" TEXT="The image."/>
    <String ID="User_Distance" TEXT="The distance."/>
  </Section>
</Language>)";

// 4.5 pixels a millimetre both ways: a 10 mm button is 45 pixels, a gap 5.
const MmToPix kFakeDisplay{[](double mm) { return mm * 4.5; }, [](double mm) { return mm * 4.5; }};

class EyeToolsPanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_eye_tools_panel_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setStyle("Fusion");
    icons_ = std::make_unique<EyeToolIcons>();
  }
  static void TearDownTestSuite() {
    icons_.reset();
    application_.reset();
  }

  EyeToolsPanelTest() {
    std::memset(&options_, 0, sizeof(options_));
    options_.toolbar.Toolbar_ButtonSizeX = 10;
    options_.toolbar.Toolbar_ButtonSizeY = 10;
    options_.clicking.Click_Method = 2;
    std::string problem;
    EXPECT_TRUE(languages_.selected.Parse(kLanguage, problem)) << problem;
    host_.tools = &tools_;
  }

  // The panel, shown on the screen at (100, 100).
  EyeToolsPanel& Panel() {
    panel_ =
        std::make_unique<EyeToolsPanel>(host_, tools_, options_, languages_, *icons_, kFakeDisplay);
    host_.Listen(*panel_);
    panel_->move(100, 100);
    panel_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(panel_.get()));
    return *panel_;
  }

  // The screen point at the centre of a button.
  LPoint CentreOf(std::int32_t button) {
    const QPoint p = panel_->Button(button)->mapToGlobal(panel_->Button(button)->rect().center());
    return {p.x(), p.y()};
  }

  static inline std::unique_ptr<QApplication> application_;
  static inline std::unique_ptr<EyeToolIcons> icons_;
  LiveOptions options_;
  EyeToolState tools_;
  Languages languages_;
  RecordingHost host_;
  std::unique_ptr<EyeToolsPanel> panel_;
};

TEST_F(EyeToolsPanelTest, ButtonsSitInTheirCellsWithIconsSizedToTheButtonsAndFollowTheirModes) {
  options_.DisableControls[kEyeTools_Zoom] = kControlDisabled;
  options_.DisableControls[kEyeTools_Home] = kControlHidden;
  options_.DisableControls[kEyeTools_Help] = 7;  // any other value: shown and enabled
  EyeToolsPanel& panel = Panel();
  EXPECT_EQ(panel.size(), QSize(7 * 45 + 8 * 5, 3 * 45 + 4 * 5));
  EXPECT_EQ(panel.Button(kLeftDoubleClickButton)->geometry(), QRect(5, 5, 45, 45));
  EXPECT_EQ(panel.Button(kMoveLeftRightButton)->geometry(), QRect(305, 105, 45, 45));
  EXPECT_EQ(panel.imageFrame()->geometry().left(), 255);

  struct Case {
    std::int32_t button;
    bool visible;
    bool enabled;
  };
  const Case cases[] = {{kZoomButton, true, false},
                        {kHomeButton, false, true},
                        {kHelpButton, true, true},
                        {kSettingsButton, true, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(panel.Button(c.button)->isVisible(), c.visible) << c.button;
    EXPECT_EQ(panel.Button(c.button)->isEnabled(), c.enabled) << c.button;
  }
  // A disabled button cannot be pressed.
  QTest::mouseClick(panel.Button(kZoomButton), Qt::LeftButton);
  EXPECT_TRUE(host_.calls.empty());

  // 45-pixel buttons get the 32-pixel icons; 40 mm (180 pixels) the 128-pixel ones.
  EXPECT_EQ(panel.Button(kSettingsButton)->iconSize(), QSize(32, 32));
  EXPECT_EQ(panel.Button(kSettingsButton)->imageIndex, kImageSettings);
  options_.toolbar.Toolbar_ButtonSizeX = 40;
  options_.toolbar.Toolbar_ButtonSizeY = 40;
  panel.ApplyLayout();
  EXPECT_EQ(panel.Button(kSettingsButton)->iconSize(), QSize(128, 128));
  EXPECT_EQ(panel.Button(kDwellClickButton)->imageIndex, kImageDwellOn);
}

TEST_F(EyeToolsPanelTest, InHelpModeEveryButtonShowsItsTextAndOnlyHelpRuns) {
  EyeToolsPanel& panel = Panel();
  const int toolsHeight = panel.height();
  panel.Button(kHelpButton)->click();
  ASSERT_TRUE(panel.helpMode());
  EXPECT_EQ(panel.helpText()->text().toStdString(), "Help text.");
  EXPECT_EQ(panel.Button(kHelpButton)->imageIndex, kImageHelpOn);
  // The help panel is as tall as the longest help text, whichever text shows.
  const int helpHeight = panel.height();
  EXPECT_GT(helpHeight, toolsHeight + 5 + 33 + 3 * panel.helpText()->fontMetrics().height());
  EXPECT_EQ(panel.helpText()->height(), panel.layout().helpText.height());

  host_.calls.clear();
  const std::int32_t buttons[] = {kLeftDoubleClickButton, kZoomButton,       kSettingsButton,
                                  kBlinkClickButton,      kMoveUpDownButton, kMinimizeButton};
  for (std::int32_t button : buttons) {
    panel.Button(button)->click();
    EXPECT_EQ(host_.cursorMoves.back(), CentreOf(button)) << button;
  }
  EXPECT_TRUE(host_.calls.empty()) << host_.calls.front();
  EXPECT_EQ(tools_.leftDoubleClickArmed, 0);
  EXPECT_EQ(options_.clicking.Click_Method, 2);
  EXPECT_EQ(panel.helpText()->text().toStdString(), "");  // Minimize has no text here
  panel.Button(kSettingsButton)->click();
  EXPECT_EQ(panel.helpText()->text().toStdString(), "Settings.");
  EXPECT_EQ(panel.height(), helpHeight);

  // The live image and the distance bar have their texts; elsewhere help takes nothing.
  const QPoint image = panel.mapToGlobal(panel.imageFrame()->geometry().center());
  EXPECT_TRUE(panel.ShowToolHelp({image.x(), image.y()}));
  EXPECT_EQ(panel.helpText()->text().toStdString(), "The image.");
  const QPoint bar = panel.mapToGlobal(panel.distanceBar()->geometry().center());
  EXPECT_TRUE(panel.ShowToolHelp({bar.x(), bar.y()}));
  EXPECT_EQ(panel.helpText()->text().toStdString(), "The distance.");
  const QPoint gap = panel.mapToGlobal(QPoint(2, 2));
  EXPECT_FALSE(panel.ShowToolHelp({gap.x(), gap.y()}));

  panel.Button(kHelpButton)->click();
  EXPECT_FALSE(panel.helpMode());
  EXPECT_EQ(panel.height(), toolsHeight);
  EXPECT_EQ(host_.calls.back(), "apply view");
  EXPECT_FALSE(panel.ShowToolHelp({image.x(), image.y()}));
}

TEST_F(EyeToolsPanelTest, ADoubleClickArmedByItsButtonActsAtTheGazeOnTheNextPress) {
  EyeToolsPanel& panel = Panel();
  panel.Button(kLeftDoubleClickButton)->click();
  const LPoint centre = CentreOf(kLeftDoubleClickButton);
  EXPECT_EQ(host_.cursorMoves.back(), centre);
  EXPECT_EQ(tools_.leftDoubleClickArmed, 1);
  EXPECT_EQ(tools_.toolArmedByCommand, 1);
  EXPECT_EQ(tools_.parkPoint, centre);  // the cursor is held on the button
  EXPECT_EQ(panel.Button(kLeftDoubleClickButton)->imageIndex, kImageLeftDoubleClickArmed);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"clear", "zoom box 01"}));

  // Pressed again (a switch clicking the mouse) while the eyes look far from the panel.
  host_.calls.clear();
  host_.gaze = {900, 700};
  panel.Button(kLeftDoubleClickButton)->click();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"hide zoom box", "click 0 at 900,700"}));
}

TEST_F(EyeToolsPanelTest, ASecondPressOnTheToolOrThePanelClearsTheToolInsteadOfActing) {
  EyeToolsPanel& panel = Panel();
  struct Case {
    const char* name;
    std::int32_t tool;
    std::int32_t gazeButton;  // the gaze point is this button's centre
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"gaze on the tool's own button",
       kRightClickButton,
       kRightClickButton,
       {"hide zoom box", "clear"}},
      {"gaze elsewhere on the panel: a plain click there",
       kRightClickButton,
       kSettingsButton,
       {"hide zoom box", "clear", "click 1 at"}},
      {"gaze on Zoom: the zoom tool arms",
       kLeftDragButton,
       kZoomButton,
       {"hide zoom box", "size zoom box", "zoom box 11"}},
  };
  for (const Case& c : cases) {
    host_.ClearTools();
    panel.Button(c.tool)->click();
    host_.calls.clear();
    host_.gaze = CentreOf(c.gazeButton);
    panel.Button(c.tool)->click();
    ASSERT_EQ(host_.calls.size(), c.calls.size()) << c.name;
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_EQ(host_.calls[i].rfind(c.calls[i], 0), 0u) << c.name << ": " << host_.calls[i];
    }
  }
  EXPECT_EQ(tools_.zoomToolState, 1);
  EXPECT_EQ(panel.Button(kZoomButton)->imageIndex, kImageZoomArmed);

  // A left drag holding its button ignores its own button; a drag + click tool with its start
  // recorded finishes the drag at the gaze.
  host_.ClearTools();
  tools_.leftDragState = 2;
  host_.calls.clear();
  panel.Button(kLeftDragButton)->click();
  EXPECT_TRUE(host_.calls.empty());
  tools_.leftDragState = 0;
  tools_.rightDragClickState = 2;
  host_.gaze = {800, 600};
  panel.Button(kRightDragClickButton)->click();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"hide zoom box", "click 0 at 800,600"}));
}

TEST_F(EyeToolsPanelTest, TheZoomToolArmsOpensTheMagnifierAtTheGazeAndClicksWhereItMaps) {
  EyeToolsPanel& panel = Panel();
  panel.Button(kZoomButton)->click();
  EXPECT_EQ(tools_.zoomToolState, 1);
  EXPECT_EQ(tools_.parkCursor, 1);
  EXPECT_EQ(tools_.parkPoint, CentreOf(kZoomButton));
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"size zoom box", "zoom box 11"}));

  host_.calls.clear();
  host_.gaze = {700, 500};
  panel.Button(kZoomButton)->click();
  EXPECT_EQ(tools_.zoomToolState, 2);
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"zoom box 01", "open magnifier"}));

  // The gaze lands inside the magnifier: a plain click at the screen pixel shown there.
  host_.calls.clear();
  host_.magnifierHit = true;
  host_.magnifierMapped = {612, 488};
  panel.Button(kZoomButton)->click();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"hide zoom box", "close magnifier at gaze",
                                                   "click 1 at 612,488"}));
  EXPECT_EQ(tools_.zoomClickPoint, (LPoint{612, 488}));

  // Outside the magnifier the tools are cleared; a tool armed by its button keeps the Zoom
  // tool armed for its next step.
  tools_.zoomToolState = 2;
  tools_.toolArmedByCommand = 1;
  host_.magnifierHit = false;
  host_.calls.clear();
  panel.Button(kZoomButton)->click();
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"hide zoom box", "close magnifier at gaze",
                                                   "hide zoom box", "clear"}));
  EXPECT_EQ(tools_.zoomToolState, 0);
  EXPECT_EQ(panel.Button(kZoomButton)->imageIndex, kImageZoomIdle);
  tools_.zoomToolState = 2;
  tools_.toolArmedByCommand = 1;
  host_.magnifierHit = true;
  panel.Button(kZoomButton)->click();
  EXPECT_EQ(tools_.zoomToolState, 1);
}

TEST_F(EyeToolsPanelTest, ClickMethodsZoomLockCalibrationUpdateAndCornerMovesToggle) {
  EyeToolsPanel& panel = Panel();
  struct Step {
    std::int32_t button;
    std::int32_t method;
    std::int32_t blinkImage;
    std::int32_t dwellImage;
  };
  const Step steps[] = {
      {kDwellClickButton, 0, kImageBlinkOff, kImageDwellOff},  // dwell was on: now none
      {kDwellClickButton, 2, kImageBlinkOff, kImageDwellOn},
      {kBlinkClickButton, 1, kImageBlinkOn, kImageDwellOff},  // blink replaces dwell
      {kBlinkClickButton, 0, kImageBlinkOff, kImageDwellOff},
  };
  for (const Step& s : steps) {
    panel.Button(s.button)->click();
    EXPECT_EQ(options_.clicking.Click_Method, s.method);
    EXPECT_EQ(panel.Button(kBlinkClickButton)->imageIndex, s.blinkImage) << s.method;
    EXPECT_EQ(panel.Button(kDwellClickButton)->imageIndex, s.dwellImage) << s.method;
    EXPECT_EQ(host_.calls.back(), "publish");
  }

  panel.Button(kZoomLockButton)->click();
  EXPECT_TRUE(tools_.zoomLock);
  EXPECT_EQ(panel.Button(kZoomLockButton)->imageIndex, kImageZoomLockOn);
  panel.Button(kCalibrationUpdateButton)->click();
  EXPECT_EQ(host_.calls.back(), "calibration update, zoom lock off");
  EXPECT_TRUE(tools_.zoomLock);  // restored afterwards
  panel.Button(kZoomLockButton)->click();
  EXPECT_FALSE(tools_.zoomLock);
  EXPECT_EQ(panel.Button(kZoomLockButton)->imageIndex, kImageZoomLockOff);

  // Up/down swaps corners 1 and 4, 2 and 3; left/right 1 and 2, 3 and 4.
  struct Move {
    std::int32_t button;
    std::int32_t corner;
  };
  const Move moves[] = {{kMoveUpDownButton, 4},    {kMoveLeftRightButton, 3},
                        {kMoveUpDownButton, 2},    {kMoveLeftRightButton, 1},
                        {kMoveLeftRightButton, 2}, {kMoveUpDownButton, 3}};
  for (const Move& m : moves) {
    panel.Button(m.button)->click();
    EXPECT_EQ(panel.corner(), m.corner);
    EXPECT_EQ(host_.calls.back(), "corner " + std::to_string(m.corner));
  }
  panel.Button(kMinimizeButton)->click();
  EXPECT_TRUE(panel.minimizeRequested());
  EXPECT_EQ(host_.calls.back(), "minimize");
}

}  // namespace
}  // namespace vistrel
