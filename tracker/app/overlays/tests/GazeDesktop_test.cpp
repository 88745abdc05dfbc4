// Tests on the real X desktop (Xvfb): the cursor lands on the gaze pixel, a window receives the
// click, also through the dwell animation lying over it, a registered client window receives the
// click message with its exact words instead, the magnifier shows each screen pixel where its
// geometry says and takes a click made beside it (also once another program that held the
// pointer as it opened has let go), the overlays take their messages, and the frame thread's
// cursor move, on a connection of its own, lands before a click of the window.
#include <gtest/gtest.h>
#include <platform/x11/QtWindowId.h>
#include <platform/x11/WindowMessageFilter.h>

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CZoom.h"
#include "ClickSound.h"
#include "Clock.h"
#include "DesktopCursor.h"
#include "DesktopInput.h"
#include "DwellAnimationWindow.h"
#include "EventLoopPollUntil.h"
#include "FeedbackSquare.h"
#include "FrameHandOver.h"
#include "FrameThread.h"
#include "FrameThreadFakes.h"
#include "Log.h"
#include "OutsideWindowChanges.h"
#include "PollUntil.h"
#include "RequestHoldingRelay.h"
#include "ZoomBox.h"

namespace vistrel {
namespace {

using namespace std::chrono_literals;
using platform::testing::processEventsUntil;

void Settle(int ms = 100) { platform::testing::processEventsFor(std::chrono::milliseconds(ms)); }

QRgb ScreenPixel(LPoint p) {
  return QGuiApplication::primaryScreen()->grabWindow(0, p.x, p.y, 1, 1).toImage().pixel(0, 0);
}

// A plain window at a fixed place that fills itself with one colour and records the buttons it
// receives, in screen pixels.
class ClickTarget : public QWidget {
 public:
  ClickTarget(QRect geometry, QColor colour) : colour_(colour) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(geometry);
  }
  void mousePressEvent(QMouseEvent* e) override {
    presses.push_back(e->globalPosition().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }
  ::testing::AssertionResult ShowAndWait() {
    show();
    raise();
    return processEventsUntil(
        "the target window exposed",
        [this] { return isVisible() && windowHandle() && windowHandle()->isExposed(); }, 5s);
  }
  std::vector<QPoint> presses;
  int releases = 0;

 private:
  QColor colour_;
};

// A switch click where the cursor stands (`at`, beside the open magnifier, over `program`) is the
// magnifier's first click, not the program's.
void SwitchClickGoesToTheMagnifier(MouseInput& mouse, LPoint at, const int& clicks,
                                   const ClickTarget& program) {
  mouse.IssueClick(kLeftClick, ClickRegistration{}, at, true);
  ASSERT_TRUE(processEventsUntil(
      "the magnifier's click", [&] { return clicks == 1; }, 5s));
  Settle(200);
  EXPECT_TRUE(program.presses.empty()) << "the program under the cursor was clicked";
}

class GazeDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(desktop_.available()) << "needs an X display with XTest"; }
  DesktopInput desktop_;
  MouseInput mouse_{desktop_};
};

// Each move is one request to the server, with no wait for it and no question of the screen's
// size (the kept size clamps {5000, 5000} to the corner).
TEST_F(GazeDesktopTest, TheCursorLandsOnTheGazePixelAfterOneRequest) {
  const struct {
    LPoint gaze;
    LPoint expected;
  } cases[] = {{{321, 234}, {321, 234}},
               {{0, 0}, {0, 0}},
               {{1279, 1023}, {1279, 1023}},
               {{5000, 5000}, {1279, 1023}},
               {{640, 1}, {640, 1}}};
  for (const auto& c : cases) {
    const unsigned long before = desktop_.RequestsSent();
    mouse_.MoveCursorAbsolute(c.gaze, true);
    EXPECT_EQ(desktop_.RequestsSent() - before, 1u) << c.gaze.x << "," << c.gaze.y;
    EXPECT_EQ(desktop_.CursorPosition(), c.expected) << c.gaze.x << "," << c.gaze.y;
  }
  mouse_.MoveCursorAbsolute({5, 5}, false);
  EXPECT_EQ(desktop_.CursorPosition(), (LPoint{640, 1}));
}

TEST_F(GazeDesktopTest, AWindowReceivesTheClickThroughTheDwellAnimationOverIt) {
  const QColor blue(20, 40, 200);
  ClickTarget target(QRect(200, 200, 300, 200), blue);
  ASSERT_TRUE(target.ShowAndWait());
  QWidget* activeBefore = QApplication::activeWindow();

  DwellAnimationWindow ring;
  ring.Initialise(QPoint(350, 300));
  ring.HandleMessage(DwellAnimationWindow::kValue, 10000, 0);  // the full 75-pixel ring
  ring.HandleMessage(DwellAnimationWindow::kShow, 0, 0);
  ASSERT_TRUE(processEventsUntil(
      "the dwell ring shown", [&] { return ring.isVisible(); }, 5s));
  Settle(200);
  // The ring lies over the window: one of its pixels shows the ring, not the window.
  const LPoint onRing{350 + 37, 300};
  EXPECT_NE(QColor(ScreenPixel(onRing)), blue);
  EXPECT_EQ(ring.geometry(), QRect(250, 225, 200, 150));

  mouse_.MoveCursorAbsolute(onRing, true);
  mouse_.IssueClick(kLeftClick, ClickRegistration{}, onRing, true);
  ASSERT_TRUE(processEventsUntil(
      "the click's release in the window", [&] { return target.releases == 1; }, 5s));
  ASSERT_EQ(target.presses.size(), 1u);
  EXPECT_EQ(target.presses[0], QPoint(onRing.x, onRing.y));
  EXPECT_FALSE(ring.isActiveWindow());
  EXPECT_EQ(QApplication::activeWindow(), activeBefore);
}

// The tracker's frame thread with stand-ins for the camera, the processing and the exchange: each
// pass finds the eyes at `gaze` and moves the cursor there through its own connection to the X
// server at `display`; the window on top handles each frame at once and lets the cursor move.
class FrameThreadOnDisplay {
 public:
  FrameThreadOnDisplay(const std::string& display, LPoint gaze)
      : processor_(gaze), cursor_(display) {
    thread_.SetEyeControlChecked(true);
    WindowCursorState window;
    window.eyeControlOn = true;
    thread_.cursorConditions().Publish(window);
  }
  // One pass, on a thread that is not the window's, as the frame thread's.
  void RunPass() {
    std::thread([this] { thread_.RunPass(); }).join();
  }
  CursorConditions& cursor() { return thread_.cursorConditions(); }

 private:
  struct ProcessorAt : test::FakeProcessor {
    explicit ProcessorAt(LPoint p) : at(p) { trackingState = 2; }
    void FillResults(FrameReport& report) const override {
      FakeProcessor::FillResults(report);
      report.frame.gaze = at;
    }
    LPoint at;
  };
  struct HandlingWindow : FrameTarget {
    bool DeliverFrame(const std::shared_ptr<FrameHandOver>& handOver) override {
      if (handOver->BeginHandling()) handOver->FinishHandling();
      handOver->Retire();
      return true;
    }
    bool PostToTop(FrameWindowMessage) override { return true; }
  };
  static OptionExchangeLinks Links(SharedOptionRecords* records) {
    OptionExchangeLinks links;
    links.records = records;
    return links;
  }
  struct WallClock : ProcessClock {
    double NowMs() override { return GetTimeMs(false); }
    void SleepMs(int) override {}
  };

  LiveOptions live_ = test::DefaultOptions();
  std::timed_mutex mutex_;
  test::FakeRecords records_;
  OptionExchange options_{live_, mutex_, Links(&records_)};
  test::FakeCamera camera_;
  ProcessorAt processor_;
  test::ScriptedClicks clicks_;
  test::FakeCalibration calibration_;
  FrameThreadEvents events_;
  WallClock clock_;
  HandlingWindow window_;
  DesktopCursor cursor_;
  FrameThread thread_{events_, FrameThreadLinks{&camera_, &processor_, &clicks_, &calibration_,
                                                &options_, &window_, &clock_, &cursor_}};
};

// The frame thread sends its cursor move on a connection of its own and does not wait for it; a
// click sequence of the window goes on the window's connection, and the server orders requests
// only within one. Here the frame thread's connection reaches the server late (a relay holds its
// synthetic input back): the window's click, made while it holds the cursor, must still land
// where the window moved the cursor, after the frame thread's move, never at the gaze.
TEST_F(GazeDesktopTest, TheWindowsClickLandsWhereItPutTheCursorAfterTheFrameThreadsMove) {
  const char* display = std::getenv("DISPLAY");
  using platform::x11test::RequestHoldingRelay;
  RequestHoldingRelay relay(display != nullptr ? display : "", 400ms,
                            RequestHoldingRelay::Held::kSyntheticInput);
  ASSERT_TRUE(relay.failure().empty()) << relay.failure();
  ClickTarget target(QRect(200, 200, 400, 300), QColor(20, 160, 60));
  ASSERT_TRUE(target.ShowAndWait());
  const LPoint gaze{250, 250};
  const LPoint clickAt{500, 400};
  mouse_.MoveCursorAbsolute({900, 800}, true);

  FrameThreadOnDisplay frames(relay.name(), gaze);
  frames.RunPass();
  ASSERT_TRUE(platform::testing::pollUntil(
      "the frame thread's move held by the relay", [&] { return relay.heldRequests() == 1; }, 5s,
      1ms));
  {
    const auto hold = frames.cursor().HoldCursor();
    mouse_.MoveCursorAbsolute(clickAt, true);
    // The window's wait before its click (the click delay) lasts here until the frame thread's
    // move has left the relay: a move still on its way by then would land under the click.
    ASSERT_TRUE(platform::testing::pollUntil(
        "the frame thread's move to leave the relay",
        [&] { return relay.releasedRequests() == 1; }, 5s, 1ms));
    mouse_.IssueClick(kLeftClick, ClickRegistration{}, clickAt, true);
  }
  ASSERT_TRUE(processEventsUntil(
      "the click's release in the window", [&] { return target.releases == 1; }, 5s));
  ASSERT_EQ(target.presses.size(), 1u);
  EXPECT_EQ(target.presses[0], QPoint(clickAt.x, clickAt.y))
      << "the frame thread's move landed between the window's move and its click";
}

TEST_F(GazeDesktopTest, ARegisteredClientReceivesTheClickMessageWithItsExactWords) {
  ClickTarget client(QRect(600, 600, 200, 100), Qt::gray);
  ASSERT_TRUE(client.ShowAndWait());
  platform::WindowMessageFilter filter;
  ASSERT_TRUE(filter.isActive());
  struct Received {
    quint32 window, message, wParam, lParam;
  };
  std::vector<Received> received;
  QObject::connect(&filter, &platform::WindowMessageFilter::windowMessageReceived,
                   [&](quint32 w, quint32 m, quint32 wp, quint32 lp) {
                     received.push_back({w, m, wp, lp});
                   });
  const ClickRegistration registration{platform::windowIdOf(client), 0x8123, 0x8124};
  ASSERT_NE(registration.window, 0u);

  mouse_.MoveCursorAbsolute({700, 650}, true);  // over the client: no click must reach it
  const auto before = static_cast<quint32>(static_cast<std::uint64_t>(GetTimeMs(false)));
  mouse_.IssueClick(kLeftClick, registration, {70005, 300}, true);
  mouse_.IssueClick(kDoubleClick, registration, {12, 34}, false);
  const auto after = static_cast<quint32>(static_cast<std::uint64_t>(GetTimeMs(false)));
  ASSERT_TRUE(processEventsUntil(
      "the client's two click messages", [&] { return received.size() == 2; }, 5s));
  EXPECT_EQ(received[0].window, registration.window);
  EXPECT_EQ(received[0].message, 0x8123u);
  EXPECT_EQ(received[0].wParam, (300u << 16) | (70005u & 0xFFFFu));
  EXPECT_GE(received[0].lParam, before);
  EXPECT_LE(received[0].lParam, after);
  EXPECT_EQ(received[1].message, 0x8124u);
  EXPECT_EQ(received[1].wParam, (34u << 16) | 12u);
  Settle(200);
  EXPECT_TRUE(client.presses.empty());
}

TEST_F(GazeDesktopTest, TheMagnifierShowsEachScreenPixelWhereItsGeometrySays) {
  // A pattern in which every pixel differs from its neighbours.
  QImage pattern(300, 240, QImage::Format_RGB32);
  for (int y = 0; y < pattern.height(); ++y) {
    for (int x = 0; x < pattern.width(); ++x)
      pattern.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 13) % 256));
  }
  class PatternWindow : public QWidget {
   public:
    explicit PatternWindow(const QImage& image) : image_(image) {
      setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
      setGeometry(700, 450, image.width(), image.height());
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }
    QImage image_;
  } window(pattern);
  window.show();
  ASSERT_TRUE(processEventsUntil(
      "the picture window exposed",
      [&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5s));
  Settle(200);
  mouse_.MoveCursorAbsolute({1270, 1010}, true);  // keep the pointer out of the pictures

  CZoom zoom;
  const DisplayMetrics display{1280, 1024, 285.0, 215.0};
  zoom.Open({850, 570}, 3, display);
  ASSERT_TRUE(processEventsUntil(
      "the zoom box exposed",
      [&] { return zoom.windowHandle() && zoom.windowHandle()->isExposed(); }, 5s));
  Settle(200);
  const MagnifierPlacement& p = zoom.placement();
  ASSERT_EQ(p.source.leftPix, 850 - p.source.widthPix / 2);
  const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
  const PixelRect& w = p.window;
  const LPoint probes[] = {{w.leftPix, w.topPix},
                           {w.leftPix + 2, w.topPix + 2},
                           {w.leftPix + 3, w.topPix + 5},
                           {w.leftPix + w.widthPix / 2 + 1, w.topPix + w.heightPix / 2 + 2},
                           {w.leftPix + w.widthPix - 1, w.topPix + w.heightPix - 1}};
  for (const LPoint& probe : probes) {
    LPoint source;
    ASSERT_TRUE(zoom.MapToScreen(probe, source));
    EXPECT_EQ(screen.pixel(probe.x, probe.y), screen.pixel(source.x, source.y))
        << "magnifier pixel " << probe.x << "," << probe.y << " from " << source.x << ","
        << source.y;
  }
  zoom.Close();
}

TEST_F(GazeDesktopTest, APressBesideTheOpenMagnifierIsItsClickNotTheProgramsUnderTheCursor) {
  // The cursor stays where the magnifier was opened, over the person's program; a switch that
  // clicks the mouse clicks there.
  ClickTarget program(QRect(100, 100, 300, 200), QColor(20, 40, 200));
  ASSERT_TRUE(program.ShowAndWait());
  const LPoint opened{250, 200};
  CZoom zoom;
  int clicks = 0;
  QObject::connect(&zoom, &CZoom::clicked, [&] { ++clicks; });
  zoom.Open(opened, 3, DisplayMetrics{1280, 1024, 285.0, 215.0});
  ASSERT_TRUE(processEventsUntil(
      "the magnifier exposed, holding the pointer",
      [&] {
        return zoom.windowHandle() && zoom.windowHandle()->isExposed() && zoom.holdsPointer();
      },
      5s));
  LPoint shown;
  ASSERT_FALSE(zoom.MapToScreen(opened, shown)) << "the cursor stands beside the magnifier";

  mouse_.MoveCursorAbsolute(opened, true);
  ASSERT_NO_FATAL_FAILURE(SwitchClickGoesToTheMagnifier(mouse_, opened, clicks, program));

  // Closed, the magnifier lets the pointer go: the next click is the program's.
  zoom.Close();
  mouse_.IssueClick(kLeftClick, ClickRegistration{}, opened, true);
  ASSERT_TRUE(processEventsUntil(
      "the program's click after the magnifier closed", [&] { return program.releases == 1; }, 5s));
  EXPECT_EQ(program.presses.size(), 1u);
  EXPECT_EQ(clicks, 1);
}

// The lines of the tracker log that contain `text`.
int LogLinesWith(const std::filesystem::path& folder, const std::string& text) {
  std::ifstream log(folder / "Log.txt");
  int count = 0;
  for (std::string line; std::getline(log, line);) count += line.find(text) != line.npos ? 1 : 0;
  return count;
}

// Another program holds the pointer as the magnifier opens, for longer than a second (a menu
// kept open): the magnifier says so, on itself with a red frame and once in the log, and takes
// the pointer the moment that program lets go; the switch click then is the magnifier's, not one
// on the program under the cursor beside the point the magnified copy picks.
TEST_F(GazeDesktopTest, AMagnifierOpenedWhileAnotherProgramHoldsThePointerSaysSoAndTakesItAfter) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::filesystem::path logFolder = folder.path().toStdString();
  ProcessLog().SetFolder(logFolder);
  LogMessage("start");  // the session's first line only starts it

  ClickTarget program(QRect(100, 100, 300, 200), QColor(20, 40, 200));
  ASSERT_TRUE(program.ShowAndWait());
  const LPoint opened{250, 200};
  mouse_.MoveCursorAbsolute(opened, true);
  platform::x11test::PointerHeldOutside other;
  ASSERT_TRUE(other.held()) << "the other program could not take the pointer";

  CZoom zoom;
  int clicks = 0;
  QObject::connect(&zoom, &CZoom::clicked, [&] { ++clicks; });
  zoom.Open(opened, 3, DisplayMetrics{1280, 1024, 285.0, 215.0});
  const PixelRect& w = zoom.placement().window;
  ASSERT_TRUE(processEventsUntil(
      "the magnifier's red frame on the screen, telling that another program holds the pointer",
      [&] {
        const QRgb frame = ScreenPixel({w.leftPix + 1, w.topPix + 1});
        return zoom.showsPointerNotice() && qRed(frame) > 180 && qGreen(frame) < 60 &&
               qBlue(frame) < 60;
      },
      5s));
  // Longer than it once tried before giving up.
  Settle(1500);
  ASSERT_FALSE(zoom.holdsPointer()) << "the other program still holds the pointer";

  ASSERT_TRUE(other.release());
  ASSERT_TRUE(processEventsUntil(
      "the magnifier holding the pointer once the other program let it go",
      [&] { return zoom.holdsPointer(); }, 5s));
  EXPECT_FALSE(zoom.showsPointerNotice());
  ASSERT_NO_FATAL_FAILURE(SwitchClickGoesToTheMagnifier(mouse_, opened, clicks, program));
  zoom.Close();

  EXPECT_EQ(LogLinesWith(logFolder, "another program holds the pointer"), 1);
  EXPECT_EQ(LogLinesWith(logFolder, "holds the pointer now"), 1);
  ProcessLog().SetFolder({});
}

TEST(DwellAnimationWindowTest, MessagesBeforeItIsReadyAreIgnoredButTheValue) {
  DwellAnimationWindow ring;
  ring.HandleMessage(DwellAnimationWindow::kShow, 0, 0);
  ring.HandleMessage(DwellAnimationWindow::kSize, 80, (100u << 16) | 120u);
  ring.HandleMessage(DwellAnimationWindow::kValue, 5000, 0);
  EXPECT_FALSE(ring.isVisible());
  EXPECT_EQ(ring.circleSize(), DwellAnimationWindow::kDefaultCircleSize);
  EXPECT_DOUBLE_EQ(ring.value(), 0.5);
  ring.Initialise(QPoint(500, 500));
  ring.HandleMessage(DwellAnimationWindow::kSize, 80, (100u << 16) | 120u);
  EXPECT_EQ(ring.circleSize(), 80);
  EXPECT_EQ(ring.size(), QSize(120, 100));
  ring.HandleMessage(DwellAnimationWindow::kValue, 10000, 0);
  EXPECT_DOUBLE_EQ(ring.RingDiameter(), 120.0);
}

TEST_F(GazeDesktopTest, TheFeedbackSquareAppearsAtTheGazeAndGoesWhenDrawnAgain) {
  const QColor blue(20, 40, 200);
  ClickTarget background(QRect(800, 100, 200, 200), blue);
  ASSERT_TRUE(background.ShowAndWait());
  mouse_.MoveCursorAbsolute({1270, 1010}, true);
  FeedbackSquare square;
  square.Invert({900, 200}, 10);
  Settle(200);
  EXPECT_EQ(square.geometry(), QRect(895, 195, 10, 10));
  EXPECT_EQ(QColor(ScreenPixel({900, 200})), QColor(100, 100, 100));
  square.Invert({900, 200}, 10);
  Settle(200);
  EXPECT_FALSE(square.isVisible());
  EXPECT_EQ(QColor(ScreenPixel({900, 200})), blue);
}

TEST(ZoomBoxTest, SizesAndCursorFollowItsMessages) {
  ZoomBox box(0, 255);
  EXPECT_EQ(box.colour(), QColor(0, 255, 0));
  box.HandleMessage(ZoomBox::kSize, 60, (100u << 16) | 200u);
  EXPECT_EQ(box.innerSize(), 25);
  EXPECT_EQ(box.size(), QSize(200, 100));
  box.HandleMessage(ZoomBox::kMove, 400, 300);
  EXPECT_EQ(box.geometry().topLeft(), QPoint(300, 250));
  // Words another program may send that lie beyond every screen coordinate: the box stays.
  const std::uint32_t kHostile[][2] = {
      {0x80000000u, 300}, {400, 0x80000000u}, {0x7FFFFFFFu, 0x7FFFFFFFu}, {32768, 300}};
  for (const auto& words : kHostile) {
    box.HandleMessage(ZoomBox::kMove, words[0], words[1]);
    EXPECT_EQ(box.geometry().topLeft(), QPoint(300, 250)) << words[0] << ", " << words[1];
  }
  box.HandleMessage(ZoomBox::kSize, 0x80000000u, (100u << 16) | 200u);
  EXPECT_EQ(box.boxSize(), 60) << "a size beyond every screen was taken";
  box.HandleMessage(ZoomBox::kShow, 1, 1);
  box.HandleMessage(ZoomBox::kShow, 1, 1);
  EXPECT_TRUE(box.framed());
  EXPECT_TRUE(box.hidesCursor());
  box.HandleMessage(ZoomBox::kHide, 0, 0);
  EXPECT_FALSE(box.hidesCursor());
  EXPECT_FALSE(box.isVisible());
}

// The click sound is the program's own resource; asked for from the frame thread, it plays once,
// on the user-interface thread, and with no audio output (as here) it plays nothing, silently.
TEST(ClickSoundTest, AClickAskedForFromAnotherThreadPlaysOnceOnTheUserInterfaceThread) {
  QFile wave(QUrl(ClickSound::kResource).path().prepend(':'));
  ASSERT_TRUE(wave.open(QIODevice::ReadOnly)) << "the click sound is not among the resources";
  const QByteArray header = wave.read(12);
  EXPECT_TRUE(header.startsWith("RIFF") && header.endsWith("WAVE"));

  ClickSound sound;
  std::thread frameThread([&sound] { sound.PlayFromAnyThread(); });
  frameThread.join();
  EXPECT_EQ(sound.requests(), 0) << "played on the calling thread";
  EXPECT_TRUE(processEventsUntil(
      "the click sound asked for", [&] { return sound.requests() == 1; }, 5s));
  Settle(100);
  EXPECT_EQ(sound.requests(), 1);
}

// A tracker whose clicks make no sound (audible feedback off, the default) never opens the sound
// system: on a machine without a sound server (as here) Qt would say so on standard error
// ("PulseAudioService: pa_context_connect() failed") among the tracker's lines at every start.
TEST(ClickSoundTest, ASoundNeverAskedForLeavesTheSoundSystemAlone) {
  static QStringList messages;
  messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType, const QMessageLogContext&, const QString& message) { messages << message; });
  {
    ClickSound sound;
    Settle(100);
  }
  qInstallMessageHandler(previous);
  EXPECT_TRUE(messages.isEmpty()) << "Qt reported: " << messages.join(" | ").toStdString();
}

}  // namespace
}  // namespace vistrel

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (at build time, maybe without a display) needs no application.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
