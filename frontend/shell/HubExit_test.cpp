// The Hub's close leaves nothing on the screen, and keeps the scrolling target as
// Scrolling/parking_space only when a button scroll ran and the target differs from what is
// stored: otherwise the profile's file is not written at all (the test's Hub has no Left Click
// button, so the close writes nothing else).
#include <sys/stat.h>

#include <QGraphicsProxyWidget>
#include "Settings.h"
#include "SettingsStore.h"
#include <optional>

#include "HubTesting.h"
#include "SmoothScroll.h"

namespace ravix {
namespace {

// The identity of the file as written last: a write replaces the file (write and rename).
struct FileIdentity {
  ino_t inode = 0;
  timespec modified{};
  bool operator==(const FileIdentity& other) const {
    return inode == other.inode && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

std::optional<FileIdentity> fileIdentity(const QString& path) {
  struct stat status {};
  if (stat(qPrintable(path), &status) != 0) return std::nullopt;
  return FileIdentity{status.st_ino, status.st_mtim};
}

class HubExitTest : public HubTestBase {
 protected:
  void SetUp() override {
    setenv("EYESIM_SCENARIO", "away", 1);
    HubTestBase::SetUp();
  }
  void TearDown() override {
    HubTestBase::TearDown();
    unsetenv("EYESIM_SCENARIO");
  }
};

TEST_F(HubExitTest, TheScrollingTargetIsKeptOnlyAfterAButtonScrollAndWhenItDiffers) {
  const QPoint stored(300, 200);
  const QPoint other(500, 400);
  const struct {
    const char* name;
    std::optional<QPoint> storedBefore;  // written to the profile before the first scroll
    std::optional<QPoint> target;        // chosen by a click
    bool buttonScroll;
    std::optional<QPoint> written;  // what the close writes; nothing when empty
  } cases[] = {
      {"no button scroll", std::nullopt, std::nullopt, false, std::nullopt},
      {"a button scroll without a chosen target", std::nullopt, std::nullopt, true, std::nullopt},
      {"a button scroll without a target, a point stored", stored, std::nullopt, true,
       std::nullopt},
      {"a chosen target equal to the stored point", stored, stored, true, std::nullopt},
      {"a chosen target without a button scroll", stored, other, false, std::nullopt},
      {"a chosen target that differs", stored, other, true, other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetToolbarPassState();
    auto hub = std::make_unique<HubForTesting>();
    ASSERT_TRUE(processEventsUntil(hookLoopStarted, 10'000))
        << "the hook thread never started its hooks";
    QObject::disconnect(hub->hookThread(), &HakmarThread::HakmarEvent, hub.get(), &Hub::handleHook);
    const QString file = Settings().fileName();
    {
      Settings profile;
      if (c.storedBefore) {
        profile.setValue(QStringLiteral("Scrolling/parking_space"), *c.storedBefore);
      } else {
        profile.remove(QStringLiteral("Scrolling/parking_space"));
      }
    }
    if (c.target) {
      hub->doSetScrollingTarget();
      hub->handleHook(*c.target, 100, HAKMAR_EVENT_DWELL, 0, DO_CUSTOM_ACTION_3, HAKMAR_SOURCE_EYE,
                      HAKMAR_FLAG_NONE);
      ASSERT_EQ(hub->scrollTargetPoint(), *c.target);
    }
    if (c.buttonScroll) {
      hub->doScrollDown();
      ASSERT_TRUE(processEventsUntil(
          [&] { return hub->smoothScroll() && !hub->smoothScroll()->isRunning(); }, 15'000))
          << "waited 15 s for the button scroll to end";
    }
    SettingsStore::instance().flush();
    const std::optional<FileIdentity> before = fileIdentity(file);
    ASSERT_TRUE(before.has_value()) << "the profile's file is missing";

    hub->close();
    EXPECT_EQ(hub->closeExitCode(), 0);
    // Nothing of the front end is left on the screen.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
      // The settings tabs live in the settings window's scene, not on the screen.
      if (window->graphicsProxyWidget() != nullptr) continue;
      EXPECT_FALSE(window->isVisible()) << window->metaObject()->className() << " "
                                        << window->objectName().toStdString() << " still shows";
    }
    ASSERT_NE(hub->trayIcon(), nullptr);
    EXPECT_FALSE(hub->trayIcon()->isVisible());
    const QPoint kept =
        Settings().value(QStringLiteral("Scrolling/parking_space"), QPoint(-1, -1)).toPoint();
    if (c.written) {
      EXPECT_EQ(kept, *c.written);
    } else {
      SettingsStore::instance().flush();
      EXPECT_TRUE(fileIdentity(file) == before) << "the close wrote the profile's file";
      EXPECT_EQ(kept, c.storedBefore.value_or(QPoint(-1, -1)));
    }
    hub.reset();
    resetToolbarPassState();
  }
}

}  // namespace
}  // namespace ravix
