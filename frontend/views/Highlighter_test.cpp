// The INI editor's colouring on a few lines: the format each kind of text ends up with, where a
// later rule overrides an earlier one.
#include "Highlighter.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "TestApplication.h"

namespace ravix {
namespace {

struct Look {
  QColor colour;  // invalid: no format at all
  bool bold = false;
  double pointSize = 0;  // 0: the document's own
};

// The format at `position` of the first line of a document holding `line`.
Look lookAt(const QString& line, int position) {
  QTextDocument document;
  Highlighter highlighter(&document);
  document.setPlainText(line);
  // A new highlighter colours its document from the event loop; here at once.
  highlighter.rehighlight();
  for (const QTextLayout::FormatRange& range : document.firstBlock().layout()->formats()) {
    if (position >= range.start && position < range.start + range.length) {
      return {range.format.foreground().color(), range.format.fontWeight() >= QFont::Bold,
              range.format.fontPointSize()};
    }
  }
  return {};
}

TEST(HighlighterTest, EachKindOfTextHasItsFormat) {
  testApplication();
  const QColor none;
  const struct {
    const char* line;
    const char* at;  // the text whose first character is looked at
    QColor colour;
    bool bold;
    double pointSize;
  } cases[] = {
      {"[Toolbar]", "Toolbar]", Qt::black, true, 14},
      {"[Toolbar]", "[", Qt::black, true, 14},
      {"enable_animation=true", "enable", Qt::blue, false, 0},
      {"enable_animation=true", "=", Qt::red, true, 0},
      {"enable_animation=true", "true", Qt::darkBlue, true, 0},
      {"type=16 Point", "16", Qt::darkBlue, true, 0},
      {"size=0.65", "0.65", Qt::darkBlue, true, 0},
      {"name=Anna", "Anna", none, false, 0},
      {"color=#FF00FF ; pink 2", "#FF00FF", Qt::darkMagenta, true, 0},
      {"color=#FF00FF ; pink 2", "; pink", Qt::red, false, 0},
      // A number inside a comment is red: the comment rule comes later.
      {"color=#FF00FF ; pink 2", "2", Qt::red, false, 0},
      // Key names end at the last equals sign of the line.
      {"a=b=c", "b", Qt::blue, false, 0},
      {"; only a comment", "only", Qt::red, false, 0},
      {"trueish=1", "ish", Qt::blue, false, 0},
  };
  for (const auto& c : cases) {
    const QString line = QString::fromUtf8(c.line);
    const int position = static_cast<int>(line.indexOf(QString::fromUtf8(c.at)));
    ASSERT_GE(position, 0) << c.line;
    const Look look = lookAt(line, position);
    const std::string name = std::string(c.line) + " at \"" + c.at + "\"";
    EXPECT_EQ(look.colour, c.colour) << name << ": " << look.colour.name().toStdString();
    EXPECT_EQ(look.bold, c.bold) << name;
    EXPECT_EQ(look.pointSize, c.pointSize) << name;
  }
}

}  // namespace
}  // namespace ravix
