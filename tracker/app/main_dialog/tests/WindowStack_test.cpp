// The window stack: which window gets the frame thread's frames and messages, and the display
// switches a closing window gives back to the window below it.
#include "WindowStack.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "CImageDraw.h"
#include "EventLoopPollUntil.h"
#include "FrameThread.h"
#include "FrameThreadFakes.h"
#include "ProcessClock.h"
#include "WindowStackEvents.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;

// A window that counts the frames and messages it handles.
class Receiver : public QObject {
 public:
  bool event(QEvent* event) override {
    if (FrameEvent::Handle(
            event, [this](const FrameHandOver& frame) { passes.push_back(frame.results.pass); })) {
      return true;
    }
    if (event->type() == WindowMessageEvent::eventType()) {
      messages.push_back(static_cast<WindowMessageEvent*>(event)->message());
      return true;
    }
    return QObject::event(event);
  }
  std::vector<std::uint64_t> passes;
  std::vector<std::uint32_t> messages;
};

using platform::testing::processEventsUntil;

class WindowStackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "vistrel_window_stack_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QCoreApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  static inline std::unique_ptr<QCoreApplication> application_;
  CImageDraw display_{1024};
  WindowStack stack_{display_};
};

TEST_F(WindowStackTest, ClosingWindowsGiveTheDisplaySwitchesBackInReverseOrder) {
  Receiver main;
  Receiver sheet;
  stack_.PushWindow(&main);  // the main window opens with both switches on
  display_.SetOverlay(0);    // the tools view shows the image without marks
  stack_.PushWindow(&sheet);
  display_.SetDrawImage(1);  // the sheet draws everything
  display_.SetOverlay(1);

  stack_.PopWindowStack();
  EXPECT_EQ(display_.drawImage(), 1);
  EXPECT_EQ(display_.overlay(), 0) << "the main window's switches as they were before";
  stack_.PopWindowStack();
  EXPECT_EQ(display_.overlay(), 1);
  EXPECT_TRUE(stack_.empty());

  display_.SetDrawImage(0);
  stack_.PopWindowStack();  // a pop too many (a shutdown after the end of the session)
  EXPECT_EQ(display_.drawImage(), 0);
  EXPECT_TRUE(stack_.empty());
}

TEST_F(WindowStackTest, FramesGoToAPushedWindowAndBackWhenItCloses) {
  LiveOptions live = test::DefaultOptions();
  std::timed_mutex mutex;
  test::FakeRecords records;
  OptionExchangeLinks optionLinks;
  optionLinks.records = &records;
  OptionExchange options(live, mutex, optionLinks);
  test::FakeCamera camera;
  test::FakeProcessor processor;
  test::ScriptedClicks clicks;
  test::FakeCalibration calibration;
  FrameThreadEvents events;
  SystemProcessClock clock;
  FrameThread thread(events,
                     {&camera, &processor, &clicks, &calibration, &options, &stack_, &clock});

  Receiver main;
  Receiver dialog;
  stack_.PushWindow(&main);
  thread.Start();
  ASSERT_TRUE(processEventsUntil(
      "three frames at the main window", [&] { return main.passes.size() >= 3; }, 20s));

  stack_.PushWindow(&dialog);
  ASSERT_TRUE(processEventsUntil(
      "three frames at the pushed dialog", [&] { return dialog.passes.size() >= 3; }, 20s));
  stack_.PopWindowStack();
  const std::size_t mainBefore = main.passes.size();
  ASSERT_TRUE(processEventsUntil(
      "three frames at the main window again", [&] { return main.passes.size() >= mainBefore + 3; },
      20s));
  thread.Shutdown(nullptr);
  QCoreApplication::processEvents();

  // Every frame the dialog handled came between the main window's frames before and after it.
  const std::uint64_t firstDialog = dialog.passes.front();
  const std::uint64_t lastDialog = dialog.passes.back();
  for (std::size_t i = 0; i < main.passes.size(); ++i) {
    const std::uint64_t pass = main.passes[i];
    EXPECT_TRUE(pass < firstDialog || pass > lastDialog) << "main window got pass " << pass;
  }
  EXPECT_GT(main.passes.back(), lastDialog);
}

// Only a window that only shows the frame's image, while it is on top, gets its images paced to
// 30 a second; a dialog above it (one that may keep the image) gets every image again.
TEST_F(WindowStackTest, ImagesArePacedOnlyWhileAWindowThatOnlyShowsThemIsOnTop) {
  Receiver main;
  Receiver dialog;
  EXPECT_FALSE(stack_.PacesImage()) << "empty stack";
  stack_.PushWindow(&main, nullptr, true);
  EXPECT_TRUE(stack_.PacesImage()) << "main window on top";
  stack_.PushWindow(&dialog);
  EXPECT_FALSE(stack_.PacesImage()) << "dialog on top";
  stack_.PopWindowStack();
  EXPECT_TRUE(stack_.PacesImage()) << "main window on top again";
}

TEST_F(WindowStackTest, AnEmptyStackTakesNoFramesOrMessages) {
  auto handOver = std::make_shared<FrameHandOver>();
  EXPECT_FALSE(stack_.DeliverFrame(handOver));
  EXPECT_FALSE(stack_.PostToTop(kClickMethodChanged));
  EXPECT_TRUE(handOver->IsFree());
}

TEST_F(WindowStackTest, MessagesReachTheTopWindowOnly) {
  Receiver main;
  Receiver dialog;
  stack_.PushWindow(&main);
  stack_.PushWindow(&dialog);
  EXPECT_TRUE(stack_.PostToTop(kToolbarOptionsChanged));
  EXPECT_TRUE(stack_.PostToTop(kClickMethodChanged));
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.messages, (std::vector<std::uint32_t>{7, 8}));
  EXPECT_TRUE(main.messages.empty());
  stack_.PopWindowStack();
  stack_.PopWindowStack();
}

TEST_F(WindowStackTest, AFrameWhoseWindowIsDestroyedFirstIsWithdrawnAndItsRecordFreed) {
  auto handOver = std::make_shared<FrameHandOver>();
  auto window = std::make_unique<Receiver>();
  stack_.PushWindow(window.get());
  handOver->Arm();
  ASSERT_TRUE(stack_.DeliverFrame(handOver));
  stack_.PopWindowStack();
  window.reset();  // the event still waiting for it goes with it
  EXPECT_TRUE(handOver->IsFree());
  EXPECT_EQ(handOver->WaitHandled(10'000), FrameHandOver::Outcome::kWithdrawn);
}

}  // namespace
}  // namespace vistrel
