// The fatal-error message of another thread: shown on the user-interface thread, which the
// calling thread waits for until the user closes it; and, when the user-interface thread is
// itself waiting for the calling thread, given up after the start time-out so the program can
// end instead of hanging.
#include "FatalMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "EventLoopPollUntil.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;

class FatalMessagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vistrel_fatal_messages_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }

  static inline std::unique_ptr<QApplication> application_;
  const FatalMessage message_{9, "*** GetNewImage()  not supported ***", "ERROR", false};
};

TEST_F(FatalMessagesTest, AnotherThreadWaitsUntilTheUserClosesTheMessage) {
  const FatalMessageHandler handler = MakeFatalMessageHandler(false, 5s);
  std::atomic<bool> returned{false};
  std::thread frameThread([&] {
    handler(message_);
    returned = true;
  });

  QString shownText;
  bool returnedWhileShown = true;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shownText = box->text();
    returnedWhileShown = returned.load();
    box->close();
  });
  closer.start(50);
  EXPECT_TRUE(platform::testing::processEventsUntil(
      "the handler to return once its message was closed", [&] { return returned.load(); }, 10s));
  frameThread.join();

  EXPECT_EQ(shownText.toStdString(), message_.text);
  EXPECT_FALSE(returnedWhileShown) << "the calling thread went on while the message was shown";
}

TEST_F(FatalMessagesTest, AUserInterfaceWaitingForTheCallingThreadDoesNotHangTheProgram) {
  const FatalMessageHandler handler = MakeFatalMessageHandler(false, 200ms);
  // The user-interface thread waits for the frame thread (as at shutdown) without handling
  // events: the handler gives the message up and returns, so the join below ends.
  bool returned = false;
  std::thread frameThread([&] {
    handler(message_);
    returned = true;
  });
  frameThread.join();
  EXPECT_TRUE(returned);

  // The program would end now. Here the event loop still takes the queued message up later:
  // close it so the test ends.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->close();
  });
  closer.start(20);
  QApplication::processEvents();
}

TEST_F(FatalMessagesTest, NothingIsShownWhileTheProgramRunsHidden) {
  const FatalMessageHandler handler = MakeFatalMessageHandler(true, 5s);
  std::thread frameThread([&] { handler(message_); });
  frameThread.join();
  QApplication::processEvents();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace vistrel
