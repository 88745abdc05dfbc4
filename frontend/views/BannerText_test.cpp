// The message banner's text in its rectangle: a short message is one line in the banner's
// font, an empty one has no lines, and a long one, with or without blanks, is wrapped and made
// smaller until it fits, never reaching beyond the banner.
#include "BannerText.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <string>

#include "TestApplication.h"

namespace ravix {
namespace {

// An area the size of a 1920 by 1080 screen.
const QRectF kScreen(0, 0, 1920, 1080);

TEST(BannerTextTest, AShortMessageIsOneCentredLineInTheBannersFont) {
  // Font metrics need the application object before any layout.
  testApplication();
  const BannerText text = layOutBannerText(QStringLiteral("Calibration saved"), kScreen);
  ASSERT_EQ(text.lines.size(), 1);
  EXPECT_EQ(text.lines[0].text, "Calibration saved");
  EXPECT_EQ(text.font.family(), "Times");
  EXPECT_EQ(text.font.pointSize(), kBannerPointSize);
  EXPECT_TRUE(text.font.bold());
  EXPECT_FALSE(text.font.italic());
  // Only the vertical centre is checked, within 1 unit; a line's rectangle spans the area's full
  // width.
  EXPECT_NEAR(text.lines[0].rect.center().y(), kScreen.center().y(), 1.0);
}

TEST(BannerTextTest, AnEmptyMessageHasNoLines) {
  testApplication();
  EXPECT_TRUE(layOutBannerText(QString(), kScreen).lines.isEmpty());
}

TEST(BannerTextTest, ALongMessageIsWrappedAndMadeSmallerUntilItFitsTheBanner) {
  testApplication();
  struct Case {
    const char* name;
    QString text;
    QRectF area;
  };
  // Sixty copies of a 36-character sentence, about 2160 characters; the second text has 400
  // letters and no blank, so it must be broken inside the word.
  const QString words = QStringLiteral("The eye tracker could not be found. ").repeated(60);
  const QString oneWord = QStringLiteral("x").repeated(400);
  const Case cases[] = {
      {"many words on the screen", words, kScreen},
      {"one long word on the screen", oneWord, kScreen},
      {"many words on a small banner", words, QRectF(100, 50, 300, 120)},
      {"lines of their own", QStringLiteral("first\nsecond\nthird"), QRectF(0, 0, 400, 60)},
  };
  for (const Case& c : cases) {
    const BannerText text = layOutBannerText(c.text, c.area);
    ASSERT_FALSE(text.lines.isEmpty()) << c.name;
    // However long the text, the font never drops below the smallest size.
    EXPECT_GE(text.font.pointSize(), kBannerMinimumPointSize) << c.name;
    const QFontMetricsF metrics(text.font);
    for (const BannerTextLine& line : text.lines) {
      // Also holds for the last line, whose rectangle is cut at the area's bottom.
      EXPECT_TRUE(c.area.contains(line.rect)) << c.name << ": a line reaches beyond the banner";
      // Half a unit of slack for rounding in the measured widths.
      EXPECT_LE(metrics.horizontalAdvance(line.text), c.area.width() + 0.5)
          << c.name << ": a line wider than the banner: " << line.text.toStdString();
    }
  }
}

TEST(BannerTextTest, AMessageTooLongForTheSmallestFontEndsInAnEllipsis) {
  testApplication();
  const QString words = QStringLiteral("The eye tracker could not be found. ").repeated(60);
  // About 2160 characters cannot fit 300 by 60 even at 12 points, so lines are left out.
  const BannerText text = layOutBannerText(words, QRectF(0, 0, 300, 60));
  ASSERT_FALSE(text.lines.isEmpty());
  EXPECT_EQ(text.font.pointSize(), kBannerMinimumPointSize);
  // The ellipsis character the layout appends to the last line shown.
  EXPECT_TRUE(text.lines.back().text.endsWith(QChar(0x2026)))
      << text.lines.back().text.toStdString();
}

}  // namespace
}  // namespace ravix
