// The message banner on Qt's offscreen platform: what it draws for an empty, a short and a very
// long message, and which hook events dismiss it (only a click begun and completed on it).
#include "RavixMessageWidget.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWindow>
#include <vector>

#include "TestApplication.h"

namespace ravix {
namespace {

// The banner as drawn: its grey layer over the whole rectangle, red text only inside it, and
// none for an empty message.
TEST(RavixMessageWidgetTest, TheBannerDrawsItsLayerAndKeepsItsSizeWhateverTheMessage) {
  testApplication();
  struct Case {
    const char* name;
    QString text;
    bool red;
  };
  const Case cases[] = {
      {"empty", QString(), false},
      {"short", QStringLiteral("Profile changed"), true},
      {"very long", QStringLiteral("Please look at the screen. ").repeated(200), true},
  };
  for (const Case& c : cases) {
    RavixMessageWidget banner;
    banner.setGeometry(0, 0, 640, 200);
    banner.showMessage(c.text);
    EXPECT_EQ(banner.size(), QSize(640, 200)) << c.name;
    QImage image(banner.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    banner.render(&image);
    int redPixels = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor colour = image.pixelColor(x, y);
        if (colour.red() > colour.green() + 40) ++redPixels;
      }
    }
    const QColor corner = image.pixelColor(1, 1);
    EXPECT_NEAR(corner.alpha(), 204, 2) << c.name << ": the layer is not 0.8 opaque";
    EXPECT_EQ(redPixels > 0, c.red) << c.name << ": " << redPixels << " red pixels";
    banner.hide();
  }
}

// Each case plays the hook library's report of one gesture: its start, when it has one, and
// what follows it.
TEST(RavixMessageWidgetTest, OnlyAClickBegunAndCompletedOnTheShownBannerDismissesIt) {
  testApplication();
  const QPoint on(300, 100);
  const QPoint away(900, 700);
  struct Event {
    QPoint pos;
    qreal progress;
    Hakmar_Event eventType;
    Hakmar_Action action;
    Hakmar_Source source;
    // Not a hook event: the mouse button goes down on the banner's window (the hook library
    // reports a mouse click only at its release).
    bool pressOnWindow = false;
    // Posted to the banner as the hook thread's queued signal does, not handled yet.
    bool queued = false;
  };
  const Event dwellBegins{on, kHakmarProgressNone, HAKMAR_EVENT_DWELL, DO_LEFT_CLICK,
                          HAKMAR_SOURCE_EYE};
  const Event dwellBeginsAway{away, kHakmarProgressNone, HAKMAR_EVENT_DWELL, DO_LEFT_CLICK,
                              HAKMAR_SOURCE_EYE};
  const Event dwellHalfDone{on, 50, HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE};
  const Event dwellClicks{on, 100, HAKMAR_EVENT_DWELL, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE};
  const Event dwellClicksAway{away, 100, HAKMAR_EVENT_DWELL, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE};
  const Event buttonPressed{on,  0, HAKMAR_EVENT_MOUSE_CLICK, HAKMAR_NO_ACTION, HAKMAR_SOURCE_MOUSE,
                            true};
  const Event buttonReleased{on, kHakmarProgressEnded, HAKMAR_EVENT_MOUSE_CLICK, DO_LEFT_CLICK,
                             HAKMAR_SOURCE_MOUSE};
  Event dwellBeginsQueued = dwellBegins;
  dwellBeginsQueued.queued = true;
  const Event buttonReleasedAway{away, kHakmarProgressEnded, HAKMAR_EVENT_MOUSE_CLICK,
                                 DO_LEFT_CLICK, HAKMAR_SOURCE_MOUSE};
  struct Case {
    const char* name;
    std::vector<Event> beforeShown;
    std::vector<Event> whileShown;
    bool dismissed;
  };
  const Case cases[] = {
      {"a move",
       {},
       {{on, kHakmarProgressNone, HAKMAR_EVENT_MOVE, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE}},
       false},
      {"a dwell just begun", {}, {dwellBegins, dwellHalfDone}, false},
      {"a mouse button just pressed", {}, {buttonPressed}, false},
      {"a dwell", {}, {dwellBegins, dwellHalfDone, dwellClicks}, true},
      {"a dwell with a right click next",
       {},
       {{on, kHakmarProgressNone, HAKMAR_EVENT_DWELL, DO_RIGHT_CLICK, HAKMAR_SOURCE_EYE},
        {on, 100, HAKMAR_EVENT_DWELL, DO_RIGHT_CLICK, HAKMAR_SOURCE_EYE}},
       true},
      {"a dwell on an empty queue",
       {},
       {{on, kHakmarProgressNone, HAKMAR_EVENT_DWELL, DO_NOTHING, HAKMAR_SOURCE_EYE},
        {on, 100, HAKMAR_EVENT_DWELL, DO_NOTHING, HAKMAR_SOURCE_EYE}},
       true},
      {"a blink click",
       {},
       {{on, kHakmarProgressNone, HAKMAR_EVENT_BLINK, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE},
        {on, 120, HAKMAR_EVENT_BLINK, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE}},
       true},
      {"a mouse click", {}, {buttonPressed, buttonReleased}, true},
      {"a dwell that ends away from it", {}, {dwellBegins, dwellClicksAway}, false},
      {"a dwell begun away from it", {}, {dwellBeginsAway, dwellClicks}, false},
      // The click that asked for the message completes after the banner came up.
      {"a dwell begun before this message came up", {dwellBegins}, {dwellClicks}, false},
      {"a dwell begun before this message came up, its report still queued",
       {dwellBeginsQueued},
       {dwellClicks},
       false},
      {"a mouse button pressed before this message came up",
       {buttonPressed},
       {buttonReleased},
       false},
      // The hook thread's report of the release handled before Qt hands over the press.
      {"a mouse click whose press comes after its release",
       {},
       {buttonReleased, buttonPressed},
       true},
      {"a mouse click released away whose press comes after",
       {},
       {buttonReleasedAway, buttonPressed},
       false},
      {"a second click after one begun before",
       {buttonPressed},
       {buttonReleased, buttonPressed, buttonReleased},
       true},
  };
  for (const Case& c : cases) {
    RavixMessageWidget banner;
    banner.setGeometry(0, 0, 640, 200);
    banner.showMessage(QStringLiteral("Before"));
    const auto play = [&banner](const Event& e) {
      if (e.pressOnWindow) {
        QTest::mousePress(banner.windowHandle(), Qt::LeftButton, {}, e.pos);
        return;
      }
      const auto handle = [&banner, e] {
        banner.handleHook(e.pos, e.progress, e.eventType, 0, e.action, e.source, HAKMAR_FLAG_NONE);
      };
      if (e.queued) {
        QMetaObject::invokeMethod(&banner, handle, Qt::QueuedConnection);
      } else {
        handle();
      }
    };
    for (const Event& e : c.beforeShown) play(e);
    banner.hide();
    banner.showMessage(QStringLiteral("Profile changed"));
    // What the event loop hands the banner next.
    QCoreApplication::sendPostedEvents(&banner, QEvent::MetaCall);
    for (const Event& e : c.whileShown) play(e);
    EXPECT_EQ(!banner.isVisible(), c.dismissed) << c.name;
  }
}

}  // namespace
}  // namespace ravix
