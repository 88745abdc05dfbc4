// The second copy's announcement: written only to a server that took the connection, exactly the
// 4 bytes "test"; with no server (none ever, or a socket a dead copy left behind) nothing is
// written and the call returns. The server's socket is the user's own, per prefix.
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
#include <cstring>

#include "EventLoopWaits.h"
#include "OwnIpcPrefix.h"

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
            data_.filePath(QStringLiteral("run/single-instance-") + QString::number(getpid()) +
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

}  // namespace
}  // namespace ravix
