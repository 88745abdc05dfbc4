// SIGTERM and SIGINT while a TerminationSignals object lives: the first reaches its thread as the
// Qt signal and the process goes on; the handlers are the default ones again after it (or, when
// the object delivers every request, stay its own), and once the object is gone.
#include "platform/x11/TerminationSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <csignal>

namespace platform {
namespace {

bool HasDefaultHandler(int number) {
  struct sigaction now {};
  sigaction(number, nullptr, &now);
  return now.sa_handler == SIG_DFL;
}

class TerminationSignalsTest : public ::testing::Test {
 protected:
  char name_[34] = "platform_termination_signals_test";
  char* argv_[2] = {name_, nullptr};
  int argc_ = 1;
  QCoreApplication application_{argc_, argv_};
};

TEST_F(TerminationSignalsTest, TheFirstRequestReachesTheObjectAndLeavesTheDefaultHandlers) {
  for (const int number : {SIGTERM, SIGINT}) {
    {
      TerminationSignals watcher;
      ASSERT_TRUE(watcher.isWatching());
      EXPECT_FALSE(HasDefaultHandler(SIGTERM));
      EXPECT_FALSE(HasDefaultHandler(SIGINT));
      int requests = 0;
      QObject::connect(&watcher, &TerminationSignals::terminationRequested, [&] { ++requests; });
      ASSERT_EQ(std::raise(number), 0);
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (requests == 0 && std::chrono::steady_clock::now() < giveUp) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      }
      EXPECT_EQ(requests, 1) << "waited 10 s for signal " << number << " to reach the object";
      EXPECT_TRUE(HasDefaultHandler(SIGTERM)) << "a second request ends the process at once";
      EXPECT_TRUE(HasDefaultHandler(SIGINT));
    }
    EXPECT_TRUE(HasDefaultHandler(SIGTERM)) << "after the object is gone";
    EXPECT_TRUE(HasDefaultHandler(SIGINT));
  }
}

TEST_F(TerminationSignalsTest, AnObjectThatDeliversEveryRequestSurvivesRepeatedRequests) {
  {
    TerminationSignals watcher(TerminationSignals::AfterFirst::Deliver);
    ASSERT_TRUE(watcher.isWatching());
    int requests = 0;
    QObject::connect(&watcher, &TerminationSignals::terminationRequested, [&] { ++requests; });
    // Two requests before the thread reads any: one signal, and the process lives on.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (requests == 0 && std::chrono::steady_clock::now() < giveUp) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_GE(requests, 1) << "waited 10 s for the requests to reach the object";
    EXPECT_FALSE(HasDefaultHandler(SIGTERM)) << "a later request must not end the process";
    EXPECT_FALSE(HasDefaultHandler(SIGINT));
    // A request after the first was read is delivered too.
    const int before = requests;
    ASSERT_EQ(std::raise(SIGTERM), 0);
    const auto giveUpAgain = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (requests == before && std::chrono::steady_clock::now() < giveUpAgain) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(requests, before + 1) << "waited 10 s for the third request to reach the object";
  }
  EXPECT_TRUE(HasDefaultHandler(SIGTERM)) << "after the object is gone";
  EXPECT_TRUE(HasDefaultHandler(SIGINT));
}

TEST_F(TerminationSignalsTest, OnlyOneObjectWatchesAtATime) {
  TerminationSignals first;
  TerminationSignals second;
  EXPECT_TRUE(first.isWatching());
  EXPECT_FALSE(second.isWatching());
}

}  // namespace
}  // namespace platform
