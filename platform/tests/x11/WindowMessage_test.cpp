// Window messages between processes: a message posted from this process reaches a Qt window
// of another program with its three words intact, other client messages are left alone, and
// the receiving window is found by its title with its process and executable.
#include "platform/x11/WindowMessage.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <vector>

#include "../ChildProcess.h"
#include "TestWindow.h"
#include "platform/x11/WindowProcess.h"
#include "platform/x11/WindowSearch.h"
#include "platform/x11/X11Display.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

// Each test gets a fresh receiver program under a unique title, and SetUp reads back the window id
// and pid that the receiver announces. `display_` is this process's own connection, which it uses
// to send.
class WindowMessageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.isOpen()) << "needs $DISPLAY";
    // The receiver must run on X11 even where the environment picks Qt's offscreen platform.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The title is the receiver's only argument, and the title-search test later looks for it.
    receiver_ = std::make_unique<testing::ChildProcess>(MESSAGE_RECEIVER_PATH,
                                                        std::vector<std::string>{title_});
    ASSERT_TRUE(receiver_->isRunning());
    // The receiver prints its "window <id> pid <pid>" line only once its window is exposed, so
    // waiting for this line also waits until the window can receive messages.
    const auto line = receiver_->readLine(milliseconds(30000));
    ASSERT_TRUE(line) << "the receiver did not show its window";
    std::istringstream words(*line);
    std::string windowWord;
    std::string pidWord;
    // The words are read in order: label, window id, label, pid. Only the first label is checked.
    words >> windowWord >> receiverWindow_ >> pidWord >> receiverPid_;
    ASSERT_EQ(windowWord, "window") << *line;
    ASSERT_NE(receiverWindow_, kNoWindow) << *line;
  }

  // The next message the receiver printed, or nothing within the time-out.
  std::optional<std::pair<WindowId, WindowMessage>> nextReceived() {
    // Lines are consumed in the order the receiver printed them, so callers must expect messages
    // in the order they were posted.
    const auto line = receiver_->readLine(milliseconds(10000));
    if (!line) return std::nullopt;
    std::istringstream words(*line);
    std::string word;
    WindowId window = kNoWindow;
    WindowMessage message;
    words >> word >> window >> message.message >> message.wParam >> message.lParam;
    // A line of any other form, or one whose numbers fail to parse, counts as no message.
    if (word != "message" || !words) return std::nullopt;
    return std::make_pair(window, message);
  }

  // This builds a ClientMessage by hand, with a chosen type atom and format, instead of using
  // postWindowMessage. XSync waits for the server, so the event is sent before anything the test
  // posts afterwards.
  void sendRawClientMessage(const char* type, int format) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = receiverWindow_;
    event.xclient.message_type = XInternAtom(display_.native(), type, False);
    event.xclient.format = format;
    event.xclient.data.l[0] = 0x8099;
    XSendEvent(display_.native(), receiverWindow_, False, NoEventMask, &event);
    XSync(display_.native(), False);
  }

  const std::string title_ = x11test::uniqueTitle("receiver");
  std::unique_ptr<testing::ChildProcess> receiver_;
  X11Display display_;
  WindowId receiverWindow_ = kNoWindow;
  int receiverPid_ = 0;
};

TEST_F(WindowMessageTest, MessagesReachAQtWindowOfAnotherProcessWithTheirWordsIntact) {
  // Each word takes extreme values (all bits set, the top bit alone, zero) alongside ordinary
  // ones, so truncation or sign changes in any word would show.
  const WindowMessage messages[] = {
      {kAppMessageBase + 1, 0xFFFFFFFF, 0x80000000},
      {kAppMessageBase + 12, 500, 300},
      {0, 0, 0},
      {0xFFFFFFFF, 0x7FFFFFFF, 0xFFFF0000},
  };
  // Everything is posted before anything is read, and the loop below expects the messages back in
  // the same order.
  for (const auto& message : messages) {
    ASSERT_EQ(postWindowMessage(display_, receiverWindow_, message), X11Result::Ok);
  }
  for (const auto& message : messages) {
    const auto received = nextReceived();
    ASSERT_TRUE(received) << "message " << message.message << " did not arrive";
    EXPECT_EQ(received->first, receiverWindow_);
    EXPECT_EQ(received->second, message)
        << "sent " << message.message << ", " << message.wParam << ", " << message.lParam
        << "; received " << received->second.message << ", " << received->second.wParam << ", "
        << received->second.lParam;
  }
}

TEST_F(WindowMessageTest, OtherClientMessagesAreNotTakenForWindowMessages) {
  // Three decoys go first: a foreign type, then the window-message type with format 8 and with 16.
  // If the filter reported any of them, the first line read would not equal `real`.
  sendRawClientMessage("MORVANE_SOME_OTHER_MESSAGE", 32);
  sendRawClientMessage(kWindowMessageAtomName, 8);
  sendRawClientMessage(kWindowMessageAtomName, 16);
  const WindowMessage real{kAppMessageBase + 9, 1, 2};
  ASSERT_EQ(postWindowMessage(display_, receiverWindow_, real), X11Result::Ok);
  const auto received = nextReceived();
  ASSERT_TRUE(received);
  EXPECT_EQ(received->second, real);
}

// The title search, the window's pid and the executable are all checked against what the receiver
// reported. The executable is compared with realpath of the receiver's path, so it must come back
// as a resolved absolute path.
TEST_F(WindowMessageTest, TheQtWindowIsFoundByItsTitleWithItsProcessAndProgram) {
  EXPECT_EQ(findTopLevelWindowByTitle(display_, title_), receiverWindow_);
  EXPECT_EQ(processIdOfWindow(display_, receiverWindow_), receiverPid_);
  // This also ties the announced pid to the child process started here.
  EXPECT_EQ(receiverPid_, receiver_->pid());
  char expected[PATH_MAX];
  ASSERT_NE(realpath(MESSAGE_RECEIVER_PATH, expected), nullptr);
  EXPECT_EQ(executableOfProcess(receiverPid_), std::string(expected));
}

}  // namespace
}  // namespace platform
