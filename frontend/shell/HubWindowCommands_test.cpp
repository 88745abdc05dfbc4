// The Hub's window and key commands on the real desktop under openbox: a real program's window
// is maximised, restored, put in the left half, minimised and closed; the front end's own window
// is never closed; a key-stroke button's keys reach the focused window through the hook
// library; a program that cannot start is told to the person in a box; the foreground watch
// names the program in front; gaze scrolling targets the program's window in front, or the
// one the person chose while it is on the screen.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include "Settings.h"
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "HubTesting.h"
#include "KeyMacro.h"
#include "RavixKeyStrokeWidget.h"
#include "ScrollWidget.h"
#include "SmoothScroll.h"
#include "ToolbarPassState.h"
#include "platform/x11/ActiveWindow.h"
#include "platform/x11/WindowCommands.h"
#include "platform/x11/WindowFrame.h"
#include "platform/x11/WindowSearch.h"

namespace ravix {
namespace {

using platform::testing::ChildProcess;
using std::chrono::seconds;

class HubWindowCommandsTest : public HubPlayingHookEventsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(display_.isOpen()) << "needs $DISPLAY";
    HubPlayingHookEventsTest::SetUp();
    if (HasFatalFailure()) return;
    hooks().pauseEyeTracking();
  }

  // Activates the window until it is the active one (other tests may activate their own).
  bool bringToFront(platform::WindowId window) {
    int attempts = 0;
    return processEventsUntil(
        [&] {
          if (attempts++ % 25 == 0) platform::activateWindow(display_, window);
          return platform::activeWindow(display_) == window;
        },
        kWaitMs);
  }
  // Waits for the client's window, brings it to the front and gives its frame.
  void bringClientToFront(ChildProcess& client, QRect& clientFrame) {
    const auto line = client.readLine(seconds(10));
    ASSERT_TRUE(line) << "the client showed no window";
    const auto window = static_cast<platform::WindowId>(std::stoul(*line));
    ASSERT_TRUE(bringToFront(window)) << "the client's window never became active";
    clientFrame = frame(window);
    ASSERT_TRUE(clientFrame.isValid());
  }
  std::optional<platform::WindowState> state(platform::WindowId window) {
    return platform::windowStateOf(display_, window);
  }
  QRect frame(platform::WindowId window) {
    const auto r = platform::windowFrameRect(display_, window);
    return r ? QRect(r->topLeft.xPix, r->topLeft.yPix, r->size.widthPix, r->size.heightPix)
             : QRect();
  }

  // The colour the screen shows at a point, as the X server composes it.
  static QColor screenColourAt(QPoint point) {
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) return {};
    const QPoint local = point - screen->geometry().topLeft();
    return screen->grabWindow(0, local.x(), local.y(), 1, 1).toImage().pixelColor(0, 0);
  }

  platform::X11Display display_;
};

TEST_F(HubWindowCommandsTest, AProgramsWindowIsMaximisedArrangedMinimisedAndClosed) {
  ChildProcess client(platform::testing::besideThisProgram("platform_x11_foreground_client_one"),
                      {});
  const auto line = client.readLine(seconds(10));
  ASSERT_TRUE(line) << "the client showed no window";
  const auto window = static_cast<platform::WindowId>(std::stoul(*line));
  ASSERT_TRUE(bringToFront(window)) << "the client's window never became active";

  hub_->doMaximizeForegroundWindow();
  ASSERT_TRUE(
      processEventsUntil([&] { return state(window) && state(window)->maximised; }, kWaitMs))
      << "waited for the window to be maximised";
  hub_->doMaximizeForegroundWindow();
  ASSERT_TRUE(
      processEventsUntil([&] { return state(window) && !state(window)->maximised; }, kWaitMs))
      << "waited for the maximised window to be restored by the same button";

  const QRect desktop = hub_->desktopRect();
  const QRect leftHalf(desktop.topLeft(),
                       QPoint((desktop.left() + desktop.right()) / 2, desktop.bottom()));
  hub_->doResizeForegroundWindow(Qt::AlignLeft);
  EXPECT_TRUE(processEventsUntil([&] { return frame(window) == leftHalf; }, kWaitMs))
      << "waited for the window's frame to fill the left half; it is at " << frame(window).x()
      << ", " << frame(window).y() << " size " << frame(window).width() << " x "
      << frame(window).height();

  hub_->doMinimizeForegroundWindow();
  ASSERT_TRUE(
      processEventsUntil([&] { return state(window) && state(window)->minimised; }, kWaitMs))
      << "waited for the window to be minimised";
  // No program is in front now: the same window comes back by the restore button, and only once.
  ASSERT_TRUE(
      processEventsUntil([&] { return platform::activeWindow(display_) != window; }, kWaitMs))
      << "the minimised window stayed the active one";
  hub_->doMaximizeForegroundWindow();
  ASSERT_TRUE(
      processEventsUntil([&] { return state(window) && !state(window)->minimised; }, kWaitMs))
      << "waited for the minimised window to come back by the restore button";
  EXPECT_TRUE(
      processEventsUntil([&] { return platform::activeWindow(display_) == window; }, kWaitMs))
      << "the window brought back is not the active one, so keys would not reach it";

  // Other tests share the display and may take the front for a moment between the activation
  // and the command; the command then rightly closes nothing, so it is given again with the
  // client's window in front.
  QDeadlineTimer nextTry(0);
  EXPECT_TRUE(processEventsUntil(
      [&] {
        if (!platform::windowPlacement(display_, window)) return true;
        if (nextTry.hasExpired()) {
          nextTry.setRemainingTime(1000);
          if (bringToFront(window)) hub_->doExitForegroundWindow();
        }
        return false;
      },
      kWaitMs))
      << "waited for the closed window to go";
}

TEST_F(HubWindowCommandsTest, GazeScrollingTargetsTheProgramInFrontAndParksTheCursorInItsMiddle) {
  ChildProcess client(platform::testing::besideThisProgram("platform_x11_foreground_client_one"),
                      {});
  QRect clientFrame;
  ASSERT_NO_FATAL_FAILURE(bringClientToFront(client, clientFrame));

  ScrollWidget& overlay = *hub_->scrollWidget();
  overlay.setVerticalScrolling(true);
  hub_->updateToolbar();  // the foreground watch
  EXPECT_EQ(overlay.targetRect(), clientFrame)
      << "the overlay does not scroll the program's window";

  // The overlay covers the whole screen but shows only what it draws: without a compositing
  // manager (as here) a see-through window would show black everywhere else.
  ASSERT_TRUE(
      processEventsUntil([&] { return overlay.isVisible() && !overlay.isFading(); }, kWaitMs))
      << "waited for the overlay to show and end its fade";
  const QPoint inside = clientFrame.topLeft() + QPoint(12, clientFrame.height() / 2);
  EXPECT_TRUE(
      processEventsUntil([&] { return screenColourAt(inside) == QColor(Qt::white); }, kWaitMs))
      << "waited to see the program's white window through the overlay at " << inside.x() << ", "
      << inside.y() << "; the screen shows " << screenColourAt(inside).name().toStdString();

  // A gaze click while scrolling parks the cursor in the middle of the window in front.
  const QPoint middle((clientFrame.left() + clientFrame.right()) / 2,
                      (clientFrame.top() + clientFrame.bottom()) / 2);
  hooks().doMouseMove(hub_->desktopRect().topLeft() + QPoint(5, 5));
  ASSERT_TRUE(processEventsUntil([&] { return QCursor::pos() != middle; }, kWaitMs))
      << "waited for the cursor to leave the window's middle";
  hub_->handleHook(middle + QPoint(40, 30), 100, HAKMAR_EVENT_DWELL, 0, DO_LEFT_CLICK,
                   HAKMAR_SOURCE_EYE, HAKMAR_FLAG_NONE);
  EXPECT_TRUE(processEventsUntil([&] { return QCursor::pos() == middle; }, kWaitMs))
      << "waited for the cursor to be parked in the window's middle; it is at "
      << QCursor::pos().x() << ", " << QCursor::pos().y();
  overlay.setVerticalScrolling(false);
}

// The wheel turns the window under the cursor: it rests on the person's window, never on the
// front end's own, nor at a target kept from an earlier run off that window.
TEST_F(HubWindowCommandsTest, ScrollingStaysOnThePersonsWindowWhateverTheFrontEndShowsOrKept) {
  ChildProcess client(platform::testing::besideThisProgram("platform_x11_foreground_client_one"),
                      {});
  QRect clientFrame;
  ASSERT_NO_FATAL_FAILURE(bringClientToFront(client, clientFrame));
  const QPoint middle((clientFrame.left() + clientFrame.right()) / 2,
                      (clientFrame.top() + clientFrame.bottom()) / 2);
  hub_->updateToolbar();  // the foreground watch sees the client

  // Scrolling/parking_space of an earlier run, on the desktop beside the client.
  const QPoint kept = clientFrame.right() + 40 < hub_->desktopRect().right()
                          ? QPoint(clientFrame.right() + 40, clientFrame.center().y())
                          : QPoint(clientFrame.left() - 40, clientFrame.center().y());
  ASSERT_FALSE(clientFrame.contains(kept));
  Settings().setValue("Scrolling/parking_space", kept);
  // A button scroll turns the wheel where it puts the cursor.
  const auto buttonScrollParksAt = [&](QPoint expected) {
    hooks().doMouseMove(hub_->desktopRect().topLeft() + QPoint(5, 5));
    hub_->doScrollDown();
    const bool parked = processEventsUntil([&] { return QCursor::pos() == expected; }, kWaitMs);
    processEventsUntil([&] { return !hub_->smoothScroll()->isRunning(); }, kWaitMs);
    return parked;
  };
  EXPECT_TRUE(buttonScrollParksAt(middle))
      << "the button scroll turns another window: the cursor is at " << QCursor::pos().x() << ", "
      << QCursor::pos().y();

  // The Hub's own window in front takes neither gaze nor button scrolling.
  hub_->show();
  ASSERT_TRUE(bringToFront(static_cast<platform::WindowId>(hub_->winId())))
      << "the Hub's window never became active";
  hub_->updateToolbar();
  EXPECT_TRUE(buttonScrollParksAt(middle))
      << "the button scroll turns the front end's window: the cursor is at " << QCursor::pos().x()
      << ", " << QCursor::pos().y();
  ScrollWidget& overlay = *hub_->scrollWidget();
  overlay.setVerticalScrolling(true);
  hub_->updateToolbar();
  EXPECT_EQ(overlay.targetRect(), clientFrame) << "gaze scrolling scrolls the front end's window";
  EXPECT_EQ(overlay.parkingPlace(), middle);
  overlay.setVerticalScrolling(false);
  hub_->hide();
}

// The person chose the window to scroll: another program that comes to the front takes neither
// the overlay's zones nor the cursor's parking place, until the chosen window leaves the screen.
TEST_F(HubWindowCommandsTest, GazeScrollingStaysOnTheChosenWindowWhileAnotherComesToTheFront) {
  // Puts the client's window in front and in the left or right half of the screen; its id and
  // frame there.
  const int middleX = hub_->desktopRect().center().x();
  const auto showInHalf = [&](ChildProcess& client, Qt::Alignment half, QRect& placed) {
    const auto line = client.readLine(seconds(10));
    if (!line) return platform::kNoWindow;
    const auto window = static_cast<platform::WindowId>(std::stoul(*line));
    if (!bringToFront(window)) return platform::kNoWindow;
    hub_->doResizeForegroundWindow(half);
    const bool inHalf = processEventsUntil(
        [&] {
          placed = frame(window);
          return placed.height() == hub_->desktopRect().height() &&
                 (half == Qt::AlignLeft ? placed.right() <= middleX : placed.left() >= middleX - 1);
        },
        kWaitMs);
    return inHalf ? window : platform::kNoWindow;
  };
  ChildProcess chosen(platform::testing::besideThisProgram("platform_x11_foreground_client_one"),
                      {});
  QRect leftHalf;
  ASSERT_NE(showInHalf(chosen, Qt::AlignLeft, leftHalf), platform::kNoWindow)
      << "the first program's window never filled the left half";
  hub_->updateToolbar();

  ScrollWidget& overlay = *hub_->scrollWidget();
  overlay.setVerticalScrolling(true);
  const QPoint target = leftHalf.center() + QPoint(20, 40);
  hub_->handleHook(target, 100, HAKMAR_EVENT_DWELL, 0, DO_CUSTOM_ACTION_3, HAKMAR_SOURCE_EYE,
                   HAKMAR_FLAG_NONE);
  ASSERT_EQ(hub_->scrollTargetPoint(), target);
  EXPECT_EQ(overlay.targetRect(), leftHalf);

  ChildProcess other(platform::testing::besideThisProgram("platform_x11_foreground_client_two"),
                     {});
  QRect rightHalf;
  ASSERT_NE(showInHalf(other, Qt::AlignRight, rightHalf), platform::kNoWindow)
      << "the other program's window never filled the right half";
  hub_->updateToolbar();  // the foreground watch sees the other program in front
  EXPECT_EQ(overlay.targetRect(), leftHalf)
      << "the arrows and dead zone went to the program that came to the front";
  EXPECT_EQ(overlay.parkingPlace(), target) << "the wheel would turn another window";

  // The chosen program ends: scrolling goes to the one in front.
  chosen.send("quit");
  EXPECT_EQ(chosen.finish(), 0);
  EXPECT_TRUE(processEventsUntil(
      [&] {
        hub_->updateToolbar();
        return overlay.targetRect() == rightHalf;
      },
      kWaitMs))
      << "the overlay stayed on the window that left the screen";
  overlay.setVerticalScrolling(false);
}

TEST_F(HubWindowCommandsTest, TheFrontEndsOwnWindowIsNeverClosed) {
  QWidget own;
  own.setWindowTitle(QStringLiteral("front end window"));
  own.setGeometry(60, 60, 240, 160);
  own.show();
  const auto window = static_cast<platform::WindowId>(own.winId());
  ASSERT_TRUE(bringToFront(window)) << "the front end's window never became active";
  EXPECT_TRUE(hub_->isDesktopForeground(window));
  EXPECT_TRUE(hub_->isDesktopForeground(platform::kNoWindow));

  hub_->doExitForegroundWindow();
  hub_->doMinimizeForegroundWindow();
  // A watch over two ticks of the Hub's timer that the window is neither closed nor hidden.
  processEventsFor(2 * Hub::kHubTimerMs);
  EXPECT_TRUE(own.isVisible()) << "a window command closed or hid the front end's window";
  EXPECT_FALSE(state(window) && state(window)->minimised);
}

TEST_F(HubWindowCommandsTest, TheForegroundWatchNamesTheProgramInFrontOrTheDesktop) {
  QStringList names;
  QObject::connect(hub_.get(), &Hub::processChanged,
                   [&](const QString& name, bool) { names.append(name); });
  ChildProcess client(platform::testing::besideThisProgram("platform_x11_foreground_client_one"),
                      {});
  const auto line = client.readLine(seconds(10));
  ASSERT_TRUE(line) << "the client showed no window";
  const auto window = static_cast<platform::WindowId>(std::stoul(*line));
  ASSERT_TRUE(bringToFront(window)) << "the client's window never became active";
  hub_->updateToolbar();
  EXPECT_EQ(hub_->foregroundProcessName(window),
            QStringLiteral("platform_x11_foreground_client_one"));

  QWidget own;
  own.setGeometry(60, 60, 240, 160);
  own.show();
  ASSERT_TRUE(bringToFront(static_cast<platform::WindowId>(own.winId())))
      << "the front end's window never became active";
  hub_->updateToolbar();
  EXPECT_EQ(names, (QStringList{QStringLiteral("platform_x11_foreground_client_one"),
                                QStringLiteral("desktop")}));
}

TEST_F(HubWindowCommandsTest, TheHubsTimerNamesAProgramThatComesToTheFrontByItself) {
  QStringList names;
  QObject::connect(hub_.get(), &Hub::processChanged,
                   [&](const QString& name, bool) { names.append(name); });
  ASSERT_TRUE(hub_->showToolbar());
  ASSERT_TRUE(hub_->hubTimerRunning());
  ChildProcess client(platform::testing::besideThisProgram("platform_x11_foreground_client_one"),
                      {});
  const auto line = client.readLine(seconds(10));
  ASSERT_TRUE(line) << "the client showed no window";
  const auto window = static_cast<platform::WindowId>(std::stoul(*line));
  ASSERT_TRUE(bringToFront(window)) << "the client's window never became active";
  // Nothing but the Hub's own timer looks at the foreground window here. The Hub's first
  // windows may take the front for a moment after showing: the client is brought back then.
  int attempts = 0;
  EXPECT_TRUE(processEventsUntil(
      [&] {
        if (++attempts % 25 == 0) platform::activateWindow(display_, window);
        return names.contains(QStringLiteral("platform_x11_foreground_client_one"));
      },
      kWaitMs))
      << "waited for the Hub's timer to name the program in front; it named "
      << names.join(QStringLiteral(", ")).toStdString();
  hub_->close();
}

// A focused window that writes down the keys pressed (+key) and released (-key) on it.
class KeyRecorder : public QWidget {
 public:
  std::vector<int> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override { note(1, event); }
  void keyReleaseEvent(QKeyEvent* event) override { note(-1, event); }

 private:
  void note(int sign, QKeyEvent* event) {
    if (!event->isAutoRepeat()) keys.push_back(sign * event->key());
  }
};

TEST_F(HubWindowCommandsTest, AKeyStrokeButtonsKeysReachTheFocusedWindowAndUnknownNamesAreSkipped) {
  ASSERT_NE(hub_->toolbarManager(), nullptr);
  RavixKeyStrokeWidget button(QStringLiteral("Ctrl+Bogus+A,B"), QStringLiteral("my macro"),
                              QString(), nullptr);
  button.connectToToolbar(hub_->toolbarManager());
  KeyRecorder recorder;
  recorder.setGeometry(50, 50, 200, 150);
  recorder.show();
  recorder.activateWindow();
  ASSERT_TRUE(processEventsUntil([&] { return recorder.isActiveWindow(); }, kWaitMs))
      << "the recording window never got the keyboard focus";

  button.select();  // through the toolbar manager to the Hub, as a dwell on the button does
  const std::vector<int> expected{Qt::Key_Control,  Qt::Key_A, -Qt::Key_A,
                                  -Qt::Key_Control, Qt::Key_B, -Qt::Key_B};
  EXPECT_TRUE(processEventsUntil([&] { return recorder.keys.size() >= expected.size(); }, kWaitMs))
      << "waited for six key events";
  // A watch that no key comes after the six, over the hold of a chord and a release's pause.
  processEventsFor(kKeyMacroChordHoldMs + Hub::kModifierReleasePauseMs);
  EXPECT_EQ(recorder.keys, expected);
}

TEST_F(HubWindowCommandsTest, AProgramThatCannotStartShowsTheMessage) {
  QString shown;
  QTimer closer;
  QDeadlineTimer deadline(kWaitMs);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box == nullptr || !box->isVisible()) continue;
      shown = box->text();
      box->accept();
    }
    if (deadline.hasExpired()) closer.stop();
  });
  closer.start(50);
  hub_->launchExe(false, QStringLiteral("/no/such/folder/program.exe"));
  closer.stop();
  EXPECT_EQ(shown, QStringLiteral("Failed to launch /no/such/folder/program.exe"))
      << "no box told that the program failed to start";
  EXPECT_FALSE(hub_->hookThread()->clicksOnThisProcess())
      << "clicks on the front end stay allowed after the box";
}

}  // namespace
}  // namespace ravix
