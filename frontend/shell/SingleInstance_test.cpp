// The second copy's announcement: written only to a server that took the connection, exactly the
// 4 bytes "test"; with no server (none ever, or a socket a dead copy left behind) nothing is
// written and the call returns. The server's socket is the user's own, per prefix. A start that
// finds the lock held hands its launch over while the holder comes up: it is heard by a server
// that listens late, takes the lock when the holder lets it go first, and gives up at its limit.
#include "SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "EventLoopWaits.h"
#include "OwnIpcPrefix.h"
#include "platform/InstanceLock.h"

namespace ravix {
namespace {

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("MORVANE_IPC_PREFIX",
           platform::testing::runPrefixFollowedBy("single-instance-" + std::to_string(getpid()))
               .c_str(),
           1);
    setenv("MORVANE_DATA_DIR", qPrintable(data_.path()), 1);
    QDir().mkpath(data_.filePath(QStringLiteral("run")));
  }
  void TearDown() override {
    platform::testing::restoreRunPrefix();
    unsetenv("MORVANE_DATA_DIR");
  }

  int argc_ = 1;
  char name_[6] = "Ravix";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication application_{argc_, argv_};
  QTemporaryDir data_;
};

TEST_F(SingleInstanceTest, TheServerIsTheUsersOwnPerPrefix) {
  EXPECT_EQ(launchServerName(),
            data_.filePath(QStringLiteral("run/") +
                           QString::fromStdString(platform::testing::runPrefixFollowedBy(
                               "single-instance-" + std::to_string(getpid()))) +
                           QStringLiteral("~{Ravix}")));
}

TEST_F(SingleInstanceTest, AServerThatTakesTheConnectionGetsExactlyTheFourBytes) {
  QLocalServer server;
  ASSERT_TRUE(server.listen(launchServerName())) << server.errorString().toStdString();
  ASSERT_TRUE(announceLaunch());
  QLocalSocket* taken = nullptr;
  ASSERT_TRUE(processEventsUntil([&] { return (taken = server.nextPendingConnection()); }, 10'000))
      << "waited for the server to take the connection";
  QByteArray received;
  EXPECT_TRUE(processEventsUntil(
      [&] {
        received += taken->readAll();
        return taken->state() == QLocalSocket::UnconnectedState;
      },
      10'000))
      << "waited for the second copy to close its connection";
  received += taken->readAll();
  EXPECT_EQ(received, QByteArray("test"));
}

TEST_F(SingleInstanceTest, WithoutAListeningServerNothingIsWrittenAndTheCallReturns) {
  EXPECT_FALSE(announceLaunch(std::chrono::milliseconds(500))) << "no socket at all";
  // A socket file that a killed copy left behind: bound once, never listened on again.
  const int left = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(left, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(launchServerName());
  ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  ASSERT_EQ(bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(left);
  ASSERT_TRUE(QFile::exists(launchServerName()));
  EXPECT_FALSE(announceLaunch(std::chrono::milliseconds(500))) << "a socket left behind";
}

// A raw server that listens at the launch server's name only after `delay` and answers with what
// its first connection sent (empty when none came within 10 s).
std::string listenLateAndRead(const QString& name, std::chrono::milliseconds delay) {
  std::this_thread::sleep_for(delay);
  const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray path = QFile::encodeName(name);
  std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
  std::string received;
  if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      listen(server, 4) == 0) {
    timeval limit{10, 0};
    setsockopt(server, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const int taken = accept(server, nullptr, nullptr);
    if (taken >= 0) {
      setsockopt(taken, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
      char buffer[16];
      for (ssize_t n; (n = read(taken, buffer, sizeof buffer)) > 0;) received.append(buffer, n);
      close(taken);
    }
  }
  close(server);
  return received;
}

TEST_F(SingleInstanceTest, AStartThatFindsTheLockHeldHandsItsLaunchToTheCopyComingUp) {
  using namespace std::chrono_literals;
  enum class Holder { ListensLate, LetsTheLockGo, NeverListens };
  struct Case {
    const char* name;
    Holder holder;
    LaunchHandOver expected;
  };
  const Case cases[] = {
      {"the holder's server listens 700 ms late", Holder::ListensLate, LaunchHandOver::Heard},
      {"the holder ends after 700 ms without listening", Holder::LetsTheLockGo,
       LaunchHandOver::LockTaken},
      {"the holder never listens", Holder::NeverListens, LaunchHandOver::NotHeard},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(launchServerName());
    std::promise<void> lockTaken;
    std::promise<void> testDone;
    // The holder is another thread with its own lock, as the lock is one a process's open file.
    std::future<std::string> holder = std::async(std::launch::async, [&] {
      platform::InstanceLock held = platform::InstanceLock::acquire(kInstanceLockFileName);
      lockTaken.set_value();
      if (!held.isHeld()) return std::string("lock not taken");
      switch (c.holder) {
        case Holder::ListensLate:
          return listenLateAndRead(launchServerName(), 700ms);
        case Holder::LetsTheLockGo:
          std::this_thread::sleep_for(700ms);
          held.release();
          return std::string();
        case Holder::NeverListens:
          testDone.get_future().wait();
          return std::string();
      }
      return std::string();
    });
    lockTaken.get_future().wait();
    platform::InstanceLock lock = platform::InstanceLock::acquire(kInstanceLockFileName);
    ASSERT_FALSE(lock.isHeld());
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(handLaunchToRunningCopy(lock, 5s), c.expected);
    const auto took = std::chrono::steady_clock::now() - began;
    testDone.set_value();
    const std::string received = holder.get();
    EXPECT_EQ(lock.isHeld(), c.expected == LaunchHandOver::LockTaken);
    if (c.holder == Holder::ListensLate) {
      EXPECT_EQ(received, "test");
    }
    if (c.expected == LaunchHandOver::NotHeard) {
      EXPECT_GE(took, 5s) << "gave up before its limit";
    } else {
      EXPECT_LT(took, 5s) << "kept trying after the holder answered or let go";
    }
  }
}

}  // namespace
}  // namespace ravix
