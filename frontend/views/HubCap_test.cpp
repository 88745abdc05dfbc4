// A tab cap: its hover time from the profile (an unusable value replaced in the file), what
// selects it and what does not, and where its icon is drawn.
#include "HubCap.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QFile>
#include "Settings.h"
#include "SettingsStore.h"
#include <QSignalSpy>
#include <optional>

#include "EventLoopWaits.h"
#include "SettingsTestFolder.h"
#include "TestApplication.h"

namespace ravix {
namespace {

// Must match the key HubCap reads.
const QString kHoverKey = QStringLiteral("Hub/tab_hover_time");

class HubCapTest : public SettingsTestFolder {
 protected:
  void SetUp() override {
    testApplication();
    SettingsTestFolder::SetUp();
  }
  // Synced so that a cap constructed next reads the value from the profile.
  static void store(const QVariant& value) {
    Settings profile;
    profile.setValue(kHoverKey, value);
    profile.sync();
  }
  // The raw file after the store is flushed; empty when the file cannot be opened.
  static QByteArray profileBytes() {
    SettingsStore::instance().flush();
    QFile file(Settings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

// Each case gives the stored value (none when missing), the expected interval and whether the file
// must hold the replacement "10". For example, 0.5 s gives 500 ms and 100 gives 100'000 ms, while
// −1, 200, "soon" and a missing value all give 10'000.
TEST_F(HubCapTest, TheHoverTimeComesFromTheProfileAndAnUnusableOneIsReplaced) {
  const struct Case {
    const char* name;
    std::optional<QVariant> stored;
    int hoverMs;
    bool rewritten;
  } cases[] = {
      {"half a second", QVariant(0.5), 500, false},
      {"no time at all", QVariant(0), 0, false},
      {"the longest", QVariant(100), 100'000, false},
      {"negative", QVariant(-1), 10'000, true},
      {"too long", QVariant(200), 10'000, true},
      {"not a number", QVariant(QStringLiteral("soon")), 10'000, true},
      {"missing", std::nullopt, 10'000, true},
  };
  for (const Case& c : cases) {
    // Removed first so that one case's replacement cannot carry into the next.
    Settings().remove(kHoverKey);
    if (c.stored) store(*c.stored);
    // For usable values the bytes must stay identical after construction, which shows readSettings
    // wrote nothing.
    const QByteArray before = profileBytes();
    HubCap cap(QPixmap(), nullptr);
    EXPECT_EQ(cap.hoverIntervalMs(), c.hoverMs) << c.name;
    if (c.rewritten) {
      EXPECT_EQ(Settings().value(kHoverKey).toString(), "10") << c.name;
    } else {
      EXPECT_EQ(profileBytes(), before) << c.name << ": a usable value was written again";
    }
  }
}

TEST_F(HubCapTest, AGestureOnTheCapUnderThePointerSelectsItAndAPlainMoveDoesNot) {
  // 100 s, so the hover timer never fires during the test.
  store(100);  // no hover selection while the test runs
  QWidget strip;
  strip.resize(300, 60);
  HubCap cap(QPixmap(), &strip);
  // The strip is the window, so hook positions are strip coordinates: (90, 30) is on the cap and
  // (30, 30) is left of it.
  cap.setGeometry(60, 0, 60, 60);
  strip.show();
  QSignalSpy hoverIn(&cap, &HubCap::hoverIn);
  QSignalSpy gotFocus(&cap, &HubCap::gotFocus);
  const QPoint onCap(90, 30);
  const auto hook = [&cap](QPoint pos, qreal progress, Hakmar_Action action) {
    cap.handleHook(pos, progress, HAKMAR_EVENT_DWELL, VKeyCode{}, action, HAKMAR_SOURCE_EYE);
  };

  // Set by hand because no real pointer moves; handleHook checks this attribute.
  cap.setAttribute(Qt::WA_UnderMouse, true);
  // None of these three selects: no progress, no action, and a point beside the cap.
  hook(onCap, kHakmarProgressNone, DO_LEFT_CLICK);
  hook(onCap, 50, HAKMAR_NO_ACTION);
  hook(QPoint(30, 30), 100, DO_LEFT_CLICK);  // beside the cap
  EXPECT_EQ(hoverIn.count(), 0) << "a move, or an action beside the cap, selected it";
  cap.setAttribute(Qt::WA_UnderMouse, false);
  // Inside the cap but not under the mouse, so it is ignored.
  hook(onCap, 100, DO_LEFT_CLICK);
  EXPECT_EQ(hoverIn.count(), 0) << "a cap the pointer is not on was selected";
  EXPECT_FALSE(cap.isFocused());

  cap.setAttribute(Qt::WA_UnderMouse, true);
  // Every condition holds, so hoverIn and gotFocus each arrive exactly once.
  hook(onCap, 100, DO_LEFT_CLICK);
  EXPECT_EQ(hoverIn.count(), 1);
  EXPECT_EQ(gotFocus.count(), 1);
  EXPECT_TRUE(cap.isFocused());

  QSignalSpy lostFocus(&cap, &HubCap::lostFocus);
  cap.loseFocus();
  EXPECT_EQ(lostFocus.count(), 1);
  EXPECT_FALSE(cap.isFocused());
}

TEST_F(HubCapTest, ThePointerRestingForTheHoverTimeSelectsTheCapAndLeavingStopsIt) {
  // 0.2 s gives a 200 ms interval.
  store(0.2);
  HubCap cap(QPixmap(), nullptr);
  QSignalSpy hoverIn(&cap, &HubCap::hoverIn);
  QSignalSpy hoverOut(&cap, &HubCap::hoverOut);
  const QPointF inside(5, 5);
  // Sending the events directly runs enterEvent and leaveEvent without a pointer.
  QEnterEvent enter(inside, inside, inside);
  QCoreApplication::sendEvent(&cap, &enter);
  ASSERT_TRUE(cap.isHoverTimerRunning()) << "entering did not start the hover time";
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(&cap, &leave);
  EXPECT_FALSE(cap.isHoverTimerRunning());
  EXPECT_EQ(hoverOut.count(), 1);
  // A watch that no selection comes within twice the hover time.
  processEventsFor(2 * cap.hoverIntervalMs());
  EXPECT_EQ(hoverIn.count(), 0) << "the cap was selected after the pointer left";

  QCoreApplication::sendEvent(&cap, &enter);
  // Allows up to 5 s for the single-shot timer to select the cap.
  EXPECT_TRUE(processEventsUntil([&] { return cap.isFocused(); }, 5'000))
      << "the cap was not selected after the hover time";
  EXPECT_EQ(hoverIn.count(), 1);
}

TEST_F(HubCapTest, TheIconFillsTheMiddleThreeQuartersAndFollowsTheStripsHeight) {
  // Not square; drawPixmap still fills the whole icon rectangle, so the centre pixel is red.
  QPixmap icon(40, 20);
  icon.fill(Qt::red);
  QWidget strip;
  strip.setMinimumHeight(100);
  HubCap cap(icon, &strip);
  // The strip's minimum height of 100 pins the cap to 100x100.
  cap.resizeToParent();
  EXPECT_EQ(cap.minimumSize(), QSize(100, 100));
  EXPECT_EQ(cap.maximumSize(), QSize(100, 100));
  // Resized by hand because no layout does it.
  cap.resize(100, 100);
  // Only at opacity 1.0 does the centre pixel equal pure red; at 0.3 it would be blended.
  cap.getFocus();
  const QImage drawn = cap.grab().toImage();
  EXPECT_EQ(cap.iconRect(), QRect(12, 12, 75, 75));
  EXPECT_EQ(QColor(drawn.pixel(50, 50)), QColor(Qt::red)) << "the focused cap is not opaque";

  // The second resizeToParent marks the icon for rescaling, so the next paint gives 40·0.125 = 5
  // and 40·0.75 = 30.
  strip.setMinimumHeight(40);
  cap.resizeToParent();
  cap.resize(40, 40);
  cap.grab();
  EXPECT_EQ(cap.iconRect(), QRect(5, 5, 30, 30)) << "the icon kept its old place";
}

}  // namespace
}  // namespace ravix
