// The program's notices: a box asked for on another thread is shown by the GUI thread, never
// by the asking thread, which does not wait for it; the request to end the program ends the
// event loop with the failure code.
#include "UserNotices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "ApplicationLoop.h"

namespace ravix {
namespace {

class UserNoticesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "ravix_user_notices_test";
    static char* argv[] = {name, nullptr};
    application_ = std::make_unique<QApplication>(argc, argv);
  }
  static void TearDownTestSuite() { application_.reset(); }
  static inline std::unique_ptr<QApplication> application_;
};

TEST_F(UserNoticesTest, ABoxAskedForOnAnotherThreadIsShownByTheGuiThread) {
  QtUserNotices notices;
  std::atomic<bool> returned{false};
  std::thread asker([&] {
    notices.warning("The camera is taking longer than expected.");
    returned = true;
  });
  asker.join();
  EXPECT_TRUE(returned) << "the asking thread does not wait for the box";

  // Closes the box once it is up and notes on which thread it lives.
  QString shownText;
  bool onGuiThread = false;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    shownText = box->text();
    onGuiThread = box->thread() == QApplication::instance()->thread();
    box->accept();
    // Ends the outer loop once the box's own loop has returned.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  });
  closer.start();
  // The deadline ends the loop with -1 when no box came.
  QTimer::singleShot(10000, [] { QCoreApplication::exit(-1); });
  EXPECT_EQ(QCoreApplication::exec(), 0) << "waited 10 s for the box";
  EXPECT_EQ(shownText, "The camera is taking longer than expected.");
  EXPECT_TRUE(onGuiThread);
}

TEST_F(UserNoticesTest, EndingTheProgramEndsTheEventLoopWithTheFailureCode) {
  QtUserNotices notices;
  std::thread([&] { notices.endProgram(RavixExitCode::CalibrationKeepsFailing); }).join();
  QTimer::singleShot(10000, [] { QCoreApplication::exit(-1); });  // deadline: no exit came
  EXPECT_EQ(runApplicationEventLoop(), static_cast<int>(RavixExitCode::CalibrationKeepsFailing))
      << "-1: waited 10 s for the end of the event loop";
}

}  // namespace
}  // namespace ravix
