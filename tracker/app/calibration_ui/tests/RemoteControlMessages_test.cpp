// The main dialog's remote-control messages posted by another process to a window on the X
// display: zoom boxes shown, centred and hidden, the calibrate and end requests, and a
// full-size request while one is open ignored.
#include "RemoteControlMessages.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "EventLoopPollUntil.h"
#include "ProgramRun.h"
#include "ZoomBox.h"
#include "platform/x11/QtWindowId.h"
#include "platform/x11/WindowMessage.h"
#include "platform/x11/WindowMessageFilter.h"

namespace vistrel {
namespace {

constexpr std::uint32_t kApp = platform::kAppMessageBase;

class RemoteControlMessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.setWindowTitle("remote-control receiver");
    window_.resize(200, 100);
    window_.show();
    windowId_ = platform::windowIdOf(window_);
    ASSERT_NE(windowId_, 0u) << "needs X11";
    for (auto& box : boxes_) box = std::make_unique<ZoomBox>(0, 0);
    remote_ = std::make_unique<RemoteControlMessages>(
        filter_, window_,
        std::array<ZoomBox*, 3>{boxes_[0].get(), boxes_[1].get(), boxes_[2].get()});
    QObject::connect(remote_.get(), &RemoteControlMessages::calibrateRequested,
                     [this] { ++calibrations_; });
    QObject::connect(remote_.get(), &RemoteControlMessages::endProgramRequested,
                     [this] { ++ends_; });
    QObject::connect(remote_.get(), &RemoteControlMessages::fullSizeImageRequested, [this] {
      ++fullSizeOpened_;
      // A second request while the window is open.
      remote_->Handle(kApp + 4, 0, 0);
    });
  }

  // Posts the message from another process and waits until `arrived` holds.
  void PostFromOtherProcess(std::uint32_t message, std::uint32_t wParam, std::uint32_t lParam,
                            const std::function<bool()>& arrived) {
    const std::optional<int> exitCode = test::RunProgram(
        POST_WINDOW_MESSAGE_PATH, {QString::number(windowId_), QString::number(message),
                                   QString::number(wParam), QString::number(lParam)});
    ASSERT_EQ(exitCode, 0) << "posting message " << message - kApp << " did not end well";
    EXPECT_TRUE(platform::testing::processEventsUntil(
        "the effect of message " + std::to_string(message - kApp), arrived,
        std::chrono::seconds(10)));
  }

  QWidget window_;
  platform::WindowMessageFilter filter_;
  std::uint32_t windowId_ = 0;
  std::unique_ptr<ZoomBox> boxes_[3];
  std::unique_ptr<RemoteControlMessages> remote_;
  int calibrations_ = 0;
  int ends_ = 0;
  int fullSizeOpened_ = 0;
};

TEST_F(RemoteControlMessagesTest, ZoomBoxMessagesShowCentreAndHideTheirBox) {
  ZoomBox& first = *boxes_[0];
  const QPoint topLeft(500 - first.width() / 2, 300 - first.height() / 2);
  PostFromOtherProcess(kApp + 12, 500, 300, [&] { return first.pos() == topLeft; });

  PostFromOtherProcess(kApp + 10, 7, 0, [&] { return first.isVisible(); });
  EXPECT_TRUE(first.framed()) << "a non-zero wParam becomes 1: framed";
  EXPECT_FALSE(boxes_[1]->isVisible());
  EXPECT_FALSE(boxes_[2]->isVisible());

  PostFromOtherProcess(kApp + 11, 0, 0, [&] { return !first.isVisible(); });

  ZoomBox& third = *boxes_[2];
  PostFromOtherProcess(kApp + 16, 0, 1, [&] { return third.isVisible(); });
  EXPECT_FALSE(third.framed());
  PostFromOtherProcess(kApp + 17, 0, 0, [&] { return !third.isVisible(); });
}

TEST_F(RemoteControlMessagesTest, CalibrateEndAndFullSizeRequestsReachTheMainDialog) {
  PostFromOtherProcess(kApp + 6, 0, 0, [&] { return calibrations_ == 1; });
  PostFromOtherProcess(kApp + 3, 0, 0, [&] { return fullSizeOpened_ == 1; });
  PostFromOtherProcess(kApp + 9, 0, 0, [&] { return ends_ == 1; });
  EXPECT_EQ(fullSizeOpened_, 1) << "the request made while the window was open is ignored";
  EXPECT_EQ(calibrations_, 1);
  EXPECT_FALSE(remote_->Handle(kApp + 1, 0, 0)) << "not a remote-control message";
  EXPECT_FALSE(remote_->Handle(kApp + 19, 0, 0)) << "not a remote-control message";
}

TEST_F(RemoteControlMessagesTest, MessagesToAnotherWindowAreLeftAlone) {
  QWidget other;
  other.setWindowTitle("other window");
  other.show();
  const std::uint32_t otherId = platform::windowIdOf(other);
  ASSERT_EQ(test::RunProgram(POST_WINDOW_MESSAGE_PATH,
                             {QString::number(otherId), QString::number(kApp + 9), "0", "0"}),
            0)
      << "posting the end message to the other window did not end well";
  // Then one to the main window, which arrives after it.
  PostFromOtherProcess(kApp + 6, 0, 0, [&] { return calibrations_ == 1; });
  EXPECT_EQ(ends_, 0);
}

TEST_F(RemoteControlMessagesTest, MessagesFollowTheWindowWhenItsXWindowIsMadeAnew) {
  // As the main dialog does between its captioned main view and its frameless corner views.
  const std::uint32_t before = windowId_;
  window_.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus);
  window_.show();
  windowId_ = platform::windowIdOf(window_);
  ASSERT_NE(windowId_, before) << "the window kept its X window: nothing to show here";
  // Another program finds the window again by its title and ends the program through it.
  PostFromOtherProcess(kApp + 9, 0, 0, [&] { return ends_ == 1; });
}

}  // namespace
}  // namespace vistrel
