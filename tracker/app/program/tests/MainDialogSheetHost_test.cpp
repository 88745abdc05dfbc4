// The settings sheet over the main dialog on a real display: while the sheet is open it takes
// the frames from the window stack with the image display's switches on, and its pages give
// each frame to the main dialog's cursor, feedback and click operations; afterwards the main
// dialog has the frames and its own switches back.
#include "MainDialogSheetHost.h"

#include <QPushButton>

#include "CImageDraw.h"
#include "FrameHandOver.h"
#include "OptionExchange.h"
#include "OptionsMutex.h"
#include "SettingsSheetFixture.h"
#include "WindowStack.h"

namespace vistrel {
namespace {

class RecordingActions : public FrameActions {
 public:
  void MoveCursorToGaze(FrameState& frame) override { calls.push_back("move " + X(frame)); }
  void GiveClickFeedback(const FrameState& frame) override {
    calls.push_back("feedback " + X(frame));
  }
  void ExecutePendingClick(const FrameState& frame) override {
    calls.push_back("click " + X(frame));
  }
  static std::string X(const FrameState& frame) { return std::to_string(frame.gaze.x); }
  std::vector<std::string> calls;
};

class MainDialogSheetHostTest : public test::SettingsSheetTest {};

TEST_F(MainDialogSheetHostTest, TheOpenSheetTakesTheFramesForTheMainDialogsOperations) {
  CImageDraw display(1'000'000);
  WindowStack stack(display);
  QObject mainDialog;
  stack.PushWindow(&mainDialog);
  display.SetDrawImage(0);
  display.SetOverlay(0);
  RecordingActions actions;
  OptionExchange options(live_, OptionsMutex(), {});
  MainDialogSheetLinks links;
  links.stack = &stack;
  links.display = &display;
  links.actions = &actions;
  links.options = &options;
  MainDialogSheetHost host(live_, startup_, events_, ProcessVideoCap(), binding_, std::move(links));
  SettingsSheetContext context{live_,
                               startup_.currentUserName,
                               data_,
                               environment(),
                               memory_,
                               host,
                               calibrations_,
                               languages_,
                               {}};
  Settings sheet(context);

  std::uint8_t drawImageWhileOpen = 0;
  std::int32_t overlayWhileOpen = 0;
  auto record = std::make_shared<FrameHandOver>();
  WhenModalOpens([&](QWidget*) {
    drawImageWhileOpen = display.drawImage();
    overlayWhileOpen = display.overlay();
    EXPECT_NE(stack.TopWindowStack().window, &mainDialog);
    record->results.frame.imageReady = true;
    record->results.frame.cursorMove = true;
    record->results.frame.click = true;
    record->results.frame.pendingClick = 3;
    record->results.frame.gaze = {123, 45};
    record->Arm();
    ASSERT_TRUE(stack.DeliverFrame(record));
    QTimer::singleShot(200, &sheet, [&] { sheet.findChild<QPushButton*>("IDCANCEL")->click(); });
  });
  EXPECT_EQ(sheet.DoModal(), Settings::kResultCancel);

  EXPECT_EQ(drawImageWhileOpen, 1);
  EXPECT_EQ(overlayWhileOpen, 1);
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"move 123", "feedback 123", "click 123"}));
  EXPECT_EQ(stack.size(), 1u);
  EXPECT_EQ(stack.TopWindowStack().window, &mainDialog);
  EXPECT_EQ(display.drawImage(), 0);
  EXPECT_EQ(display.overlay(), 0);
}

}  // namespace
}  // namespace vistrel
