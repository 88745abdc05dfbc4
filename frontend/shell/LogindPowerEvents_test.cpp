// logind's sleep notifications as the front end hears them. A message bus of the test's own
// stands for the system bus (DBUS_SYSTEM_BUS_ADDRESS, set before the program's first use of it),
// with a logind of the test's own on it: the front end takes a delay inhibitor while awake, is
// told of the sleep, lets the inhibitor go once the sleep was handled (so the computer may
// sleep) and takes a new one at the wake-up.
#include "LogindPowerEvents.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <mutex>
#include <vector>

#include "EventLoopWaits.h"

namespace ravix {
namespace {

const QString kLogindPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// The part of logind the front end uses: Inhibit hands out the write end of a pipe, whose read
// end the test keeps, so a lock let go of by every holder shows as a hang-up. It answers on a
// thread of its own, since the front end asks it with a blocking call from the GUI thread.
class FakeLogind : public QDBusVirtualObject {
 public:
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() != QLatin1String("Inhibit")) return false;
    int ends[2];
    if (pipe(ends) != 0) return false;
    {
      std::lock_guard guard(lock_);
      requests_.push_back(message.arguments().value(0).toString() + '/' +
                          message.arguments().value(3).toString());
      heldEnds_.push_back(ends[0]);
    }
    connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
    close(ends[1]);
    return true;
  }
  QString introspect(const QString&) const override {
    return QStringLiteral(
        "<interface name=\"org.freedesktop.login1.Manager\"><method name=\"Inhibit\">"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
        "<arg type=\"h\" direction=\"out\"/></method>"
        "<signal name=\"PrepareForSleep\"><arg type=\"b\"/></signal></interface>");
  }

  QStringList requests() const {
    std::lock_guard guard(lock_);
    return requests_;
  }
  // Whether every holder of the `index`th lock let it go.
  bool released(int index) const {
    std::lock_guard guard(lock_);
    if (index >= static_cast<int>(heldEnds_.size())) return false;
    pollfd end{heldEnds_[index], POLLIN, 0};
    return poll(&end, 1, 0) == 1 && (end.revents & POLLHUP) != 0;
  }

 private:
  mutable std::mutex lock_;
  QStringList requests_;
  std::vector<int> heldEnds_;
};

// The message bus of the test program, started once: the program's system bus connection is
// made once and kept for the program's life.
QString& busAddress() {
  static QString address;
  return address;
}

class LogindPowerEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(busAddress().isEmpty()) << "no message bus of the test's own";
  }
};

// The fake logind on a thread of its own, stopped before it goes.
struct LogindOnItsThread {
  LogindOnItsThread() {
    thread.start();
    logind.moveToThread(&thread);
  }
  ~LogindOnItsThread() {
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    thread.quit();
    thread.wait();
  }
  QThread thread;
  FakeLogind logind;
};

TEST_F(LogindPowerEventsTest, TheDelayLockGoesOnceASleepWasHandledAndComesBackAtTheWakeUp) {
  LogindOnItsThread running;
  FakeLogind& logind = running.logind;
  QDBusConnection logindBus = QDBusConnection::connectToBus(busAddress(), QStringLiteral("logind"));
  ASSERT_TRUE(logindBus.isConnected());
  ASSERT_TRUE(logindBus.registerVirtualObject(kLogindPath, &logind));
  ASSERT_TRUE(logindBus.registerService(QStringLiteral("org.freedesktop.login1")));

  LogindPowerEvents events;
  ASSERT_TRUE(events.isListening());
  EXPECT_EQ(logind.requests(), QStringList{QStringLiteral("sleep/delay")})
      << "no delay inhibitor was taken while awake";
  QSignalSpy told(&events, &PowerEvents::prepareForSleep);
  // What the front end does with the news runs before the lock goes.
  bool lockHeldWhileHandled = false;
  QObject::connect(&events, &PowerEvents::prepareForSleep, [&](bool suspending) {
    if (suspending) lockHeldWhileHandled = !logind.released(0);
  });

  const auto announce = [&](bool suspending) {
    QDBusMessage news =
        QDBusMessage::createSignal(kLogindPath, kManager, QStringLiteral("PrepareForSleep"));
    news << suspending;
    ASSERT_TRUE(logindBus.send(news));
  };
  announce(true);
  ASSERT_TRUE(processEventsUntil([&] { return told.count() == 1; }, 10'000))
      << "waited 10 s to be told of the sleep";
  EXPECT_TRUE(told.at(0).at(0).toBool());
  EXPECT_TRUE(lockHeldWhileHandled) << "the computer could sleep before the front end stopped";
  EXPECT_TRUE(processEventsUntil([&] { return logind.released(0); }, 10'000))
      << "waited 10 s for the delay lock to go: the computer would wait for the front end";

  announce(false);
  ASSERT_TRUE(processEventsUntil([&] { return told.count() == 2; }, 10'000))
      << "waited 10 s to be told of the wake-up";
  EXPECT_FALSE(told.at(1).at(0).toBool());
  EXPECT_EQ(logind.requests().size(), 2) << "no new delay lock after the wake-up";
  EXPECT_FALSE(logind.released(1));
  logindBus.unregisterObject(kLogindPath);
}

}  // namespace
}  // namespace ravix

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication application(argc, argv);
  QTemporaryDir folder;
  QProcess bus;
  bus.start(
      QStringLiteral("dbus-daemon"),
      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address"),
       QStringLiteral("--address=unix:path=") + folder.filePath(QStringLiteral("bus"))});
  if (bus.waitForStarted(10'000) && bus.waitForReadyRead(10'000)) {
    ravix::busAddress() = QString::fromUtf8(bus.readLine()).trimmed();
    // The program's system bus from now on.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", qPrintable(ravix::busAddress()), 1);
  }
  const int result = RUN_ALL_TESTS();
  bus.kill();
  bus.waitForFinished(5000);
  return result;
}
