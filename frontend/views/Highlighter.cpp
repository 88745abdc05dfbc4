// The INI editor's colouring rules.
#include "Highlighter.h"

#include <QFont>
#include <QTextDocument>

namespace ravix {
namespace {

// Returns a format that sets only the foreground colour and, when `bold` is true, bold weight; any
// other property, such as the group header's point size, is added by the caller.
QTextCharFormat colourFormat(Qt::GlobalColor colour, bool bold) {
  QTextCharFormat format;
  format.setForeground(colour);
  if (bold) format.setFontWeight(QFont::Bold);
  return format;
}

// The words that settings take as values, one rule each, in this order.
constexpr const char* kValueWords[] = {
    "\\btrue\\b",     "\\bfalse\\b",     "\\bSmart\\b",
    "\\bClassic\\b",  "\\b5 Point\\b",   "\\b9 Point\\b",
    "\\b16 Point\\b", "\\bAuto\\b",      "\\bLeft Eye and/or Right Eye\\b",
    "\\bLeft Eye\\b", "\\bRight Eye\\b", "\\bLeft and Right Eyes\\b",
    "\\bparens\\b",   "\\bParens\\b",    "\\bLegacy\\b",
    "\\blegacy\\b",
};

}  // namespace

Highlighter::Highlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  const QTextCharFormat valueFormat = colourFormat(Qt::darkBlue, true);
  for (const char* word : kValueWords) {
    // Each word is its own rule and the pattern's \b ends stop partial matches, so in "trueish=1"
    // the "true" is not coloured as a value.
    rules_.push_back({QRegularExpression(QLatin1String(word)), valueFormat});
  }
  // Any run of digits and dots matches, also inside keys or comments, so the later key, comment
  // and colour-code rules recolour those characters.
  rules_.push_back({QRegularExpression(QStringLiteral("[0-9\\.]+")), valueFormat});
  // The greedy ".+" runs up to the last "=" that is followed by the lookahead, so in "a=b=c" the
  // key colour covers "a=b".
  rules_.push_back({QRegularExpression(QStringLiteral(".+(?==)")), colourFormat(Qt::blue, false)});
  rules_.push_back({QRegularExpression(QStringLiteral(";[^\n]*")), colourFormat(Qt::red, false)});
  rules_.push_back({QRegularExpression(QStringLiteral("=")), colourFormat(Qt::red, true)});
  QTextCharFormat groupFormat = colourFormat(Qt::black, true);
  groupFormat.setFontPointSize(14);
  // Only group headers get a larger font (14 points); every other format keeps the document's
  // size.
  rules_.push_back({QRegularExpression(QStringLiteral("\\[.+\\]")), groupFormat});
  // Added last so that it wins over the number rule on the digits of a colour code such as
  // "#FF00FF".
  rules_.push_back({QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{3,6}")),
                    colourFormat(Qt::darkMagenta, true)});
}

void Highlighter::highlightBlock(const QString& text) {
  // Rules run in the order the constructor added them, and setFormat overwrites earlier formats on
  // the same characters, so the later rule decides any overlap.
  for (const Rule& rule : rules_) {
    QRegularExpressionMatchIterator matches = rule.pattern.globalMatch(text);
    while (matches.hasNext()) {
      const QRegularExpressionMatch match = matches.next();
      // Only matches that cover at least one character are formatted.
      if (match.capturedLength() > 0) {
        setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()),
                  rule.format);
      }
    }
  }
}

}  // namespace ravix
