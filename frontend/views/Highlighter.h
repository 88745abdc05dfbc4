// The INI editor's syntax colouring: value words and numbers dark blue, key names blue, comments
// red, the equals sign red and bold, group headers black, bold and larger, colour codes dark
// magenta. Rules are applied to each line in a fixed order, and a later rule's format replaces an
// earlier one's where they overlap (a number in a comment is red; a colour code in a value is
// dark magenta).
//
// GUI thread only (it lives with its document).
#pragma once

#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <vector>

class QTextDocument;

namespace ravix {

class Highlighter : public QSyntaxHighlighter {
  Q_OBJECT

 public:
  // Colours `document` (not owned; the highlighter is normally its child).
  explicit Highlighter(QTextDocument* document);

 protected:
  void highlightBlock(const QString& text) override;

 private:
  struct Rule {
    QRegularExpression pattern;
    QTextCharFormat format;
  };
  std::vector<Rule> rules_;
};

}  // namespace ravix
