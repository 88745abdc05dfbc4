// The message banner on Qt's offscreen platform: what it draws for an empty, a short and a very
// long message, and which hook events dismiss it (only a completed click on it).
#include "RavixMessageWidget.h"

#include <gtest/gtest.h>

#include <QImage>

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

TEST(RavixMessageWidgetTest, OnlyACompletedClickOnTheBannerDismissesIt) {
  testApplication();
  const QPoint on(300, 100);
  const QPoint away(900, 700);
  struct Case {
    const char* name;
    QPoint pos;
    qreal progress;
    Hakmar_Event eventType;
    Hakmar_Action action;
    Hakmar_Source source;
    bool dismissed;
  };
  const Case cases[] = {
      {"a move", on, kHakmarProgressNone, HAKMAR_EVENT_MOVE, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE,
       false},
      {"a dwell just begun", on, kHakmarProgressNone, HAKMAR_EVENT_DWELL, DO_LEFT_CLICK,
       HAKMAR_SOURCE_EYE, false},
      {"a dwell half done", on, 50, HAKMAR_EVENT_DWELL, HAKMAR_NO_ACTION, HAKMAR_SOURCE_EYE, false},
      {"a mouse button just pressed", on, kHakmarProgressNone, HAKMAR_EVENT_MOUSE_CLICK,
       DO_LEFT_CLICK, HAKMAR_SOURCE_MOUSE, false},
      {"a completed dwell away from it", away, 100, HAKMAR_EVENT_DWELL, DO_LEFT_CLICK,
       HAKMAR_SOURCE_EYE, false},
      {"a completed dwell", on, 100, HAKMAR_EVENT_DWELL, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE, true},
      {"a completed dwell with a right click next", on, 100, HAKMAR_EVENT_DWELL, DO_RIGHT_CLICK,
       HAKMAR_SOURCE_EYE, true},
      {"a completed dwell on an empty queue", on, 100, HAKMAR_EVENT_DWELL, DO_NOTHING,
       HAKMAR_SOURCE_EYE, true},
      {"a blink click", on, 120, HAKMAR_EVENT_BLINK, DO_LEFT_CLICK, HAKMAR_SOURCE_EYE, true},
      {"a mouse click released", on, kHakmarProgressEnded, HAKMAR_EVENT_MOUSE_CLICK, DO_LEFT_CLICK,
       HAKMAR_SOURCE_MOUSE, true},
  };
  for (const Case& c : cases) {
    RavixMessageWidget banner;
    banner.setGeometry(0, 0, 640, 200);
    banner.showMessage(QStringLiteral("Profile changed"));
    banner.handleHook(c.pos, c.progress, c.eventType, 0, c.action, c.source, HAKMAR_FLAG_NONE);
    EXPECT_EQ(!banner.isVisible(), c.dismissed) << c.name;
  }
}

}  // namespace
}  // namespace ravix
