// Writing the help pages: the frame, the entries and the file.
#include "HelpPageWriter.h"

#include <QDebug>
#include <QDir>
#include <QSaveFile>
#include <QStringList>

namespace ravix {
namespace {

const QString kCopyrightNotice =
    QStringLiteral("Written by the Ravix front end from its own settings and toolbar help.");

// Used for every text put in the page except an entry's body, which goes in as written so its
// markup stays.
QString escaped(const QString& text) { return text.toHtmlEscaped(); }

// ASCII only: QChar::isLetter would also accept letters of other scripts as a folder name.
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// `title` comes already escaped from helpPageHtml; the stylesheet and icon links lead one folder
// up from the language folder.
void appendHead(QStringList& lines, const QString& title) {
  lines << QStringLiteral("<html>") << QStringLiteral("<head>")
        << QStringLiteral("  <title>") + title + QStringLiteral("</title>")
        << QStringLiteral(
               "  <link type=\"text/css\" rel=\"stylesheet\" href=\"../stylesheet.css\" "
               "media=\"all\">")
        << QStringLiteral("  <style type=\"text/css\">") << QStringLiteral("    ")
        << QStringLiteral("  </style>")
        << QStringLiteral(
               "  <link rel=\"shortcut icon\" type=\"image/x-icon\" href=\"../favicon.ico\">")
        << QStringLiteral("</head>");
}

void appendBanner(QStringList& lines, HelpPageKind kind, const HelpPageTexts& texts,
                  const QString& title) {
  lines << QStringLiteral("<body>") << QStringLiteral("  <div id=\"main\">")
        << QStringLiteral("\t <h3>")
        << QStringLiteral("\t\t<img align=\"center\" src=\"../../images/logo.png\" ")
        << QStringLiteral("\t\t  width=\"50\" height=\"50\" />")
        << QStringLiteral("\t\t") + title + QStringLiteral("</h3>");
  const QString here = QStringLiteral(" class=\"here\"");
  // The "here" class marks the page being written; the two links must name the same files as
  // helpPageFileName.
  const bool toolbarPage = kind == HelpPageKind::Toolbar;
  lines << QStringLiteral("\t <ul id=\"globalnav\">")
        << QStringLiteral("\t\t<li><a href=\"./index.html\"") + (toolbarPage ? here : QString()) +
               QStringLiteral(">") + escaped(texts.toolbar) + QStringLiteral("</a></li>")
        << QStringLiteral("\t\t<li><a href=\"./settings_doc_tab_0.html\"") +
               (toolbarPage ? QString() : here) + QStringLiteral(">") + escaped(texts.settings) +
               QStringLiteral("</a></li>")
        << QStringLiteral("\t </ul>") << QStringLiteral("\t <p class=\"clr\">")
        << QStringLiteral("\t <div id=\"content\">");
}

// The anchor, heading and icon path are escaped; the body is inserted raw as HTML.
void appendEntry(QStringList& lines, const HelpPageEntry& entry) {
  lines << QStringLiteral("\t\t<div>")
        << QStringLiteral("\t\t  <a name=\"") + escaped(entry.anchor) + QStringLiteral("\">")
        << QStringLiteral("\t\t\t <h2>")
        << QStringLiteral("\t\t\t\t") + escaped(entry.heading) + QStringLiteral("</h2>")
        << QStringLiteral("\t\t  </a>")
        // The icon path is relative to the program folder ("./images/..."): "../." leads there
        // from the language folder.
        << QStringLiteral("\t\t  <img class=\"icon\" src=\"../.") + escaped(entry.iconPath) +
               QStringLiteral("\">")
        << QStringLiteral("\t\t  <p>") << QStringLiteral("\t\t\t ") + entry.body
        << QStringLiteral("\t\t  </p>") << QStringLiteral("\t\t</div>")
        << QStringLiteral("\t\t<div class=\"toplink\" align=\"right\">")
        << QStringLiteral("\t\t  <a href=\"#\">Back")
        << QStringLiteral(
               "\t\t\t <img alt=\"\" src=\"../up.gif\" width=\"13\" height=\"12\" "
               "border=\"0\"></a></div>")
        << QStringLiteral("\t\t<br style=\"clear: left\" />");
}

// Closes the content div opened by appendBanner, then the main div, the body and the html element.
void appendFoot(QStringList& lines) {
  lines << QStringLiteral("\t </div>") << QStringLiteral("\t <br style=\"clear: left\" />")
        << QStringLiteral("\t <div id=\"copyright\">")
        << QStringLiteral("\t\t") + escaped(kCopyrightNotice) + QStringLiteral("</div>")
        << QStringLiteral("  </div>") << QStringLiteral("</body>") << QStringLiteral("</html>");
}

}  // namespace

// Each kind has one fixed file name, so writing a kind again replaces its page in the language
// folder.
QString helpPageFileName(HelpPageKind kind) {
  return kind == HelpPageKind::Toolbar ? QStringLiteral("index.html")
                                       : QStringLiteral("settings_doc_tab_0.html");
}

// The parts go in a fixed order: head, banner, one block per entry in list order, then foot. With
// no entries the page holds the frame alone; the lines are joined with newlines and end with one.
QString helpPageHtml(HelpPageKind kind, const HelpPageTexts& texts,
                     const QList<HelpPageEntry>& entries) {
  const QString title = escaped(texts.title);
  QStringList lines;
  appendHead(lines, title);
  appendBanner(lines, kind, texts, title);
  for (const HelpPageEntry& entry : entries) appendEntry(lines, entry);
  appendFoot(lines);
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// Only the first two characters count. Example: "de_DE" gives "<helpFolder>/de"; "C", an empty
// name or "12_X" give no folder.
std::optional<QString> helpPageFolder(const QString& helpFolder, const QString& localeName) {
  const QString language = localeName.left(2);
  if (language.size() != 2 || !isAsciiLetter(language[0]) || !isAsciiLetter(language[1])) {
    return std::nullopt;
  }
  return QDir(helpFolder).filePath(language);
}

// Each step that fails logs a warning and answers false, and later steps are skipped; mkpath also
// makes a missing help folder.
bool writeHelpPage(HelpPageKind kind, const QString& helpFolder, const QString& localeName,
                   const HelpPageTexts& texts, const QList<HelpPageEntry>& entries) {
  const std::optional<QString> folder = helpPageFolder(helpFolder, localeName);
  if (!folder) {
    qWarning() << "  the locale" << localeName << "names no help language folder";
    return false;
  }
  if (!QDir().mkpath(*folder)) {
    qWarning() << "  cannot make the help folder" << *folder;
    return false;
  }
  // QSaveFile writes to a temporary file and replaces the page only on commit, so a failed write
  // leaves any earlier page as it was.
  QSaveFile page(QDir(*folder).filePath(helpPageFileName(kind)));
  if (!page.open(QIODevice::WriteOnly | QIODevice::Text)) {
    qWarning() << "  cannot open the help page" << page.fileName() << page.errorString();
    return false;
  }
  page.write(helpPageHtml(kind, texts, entries).toUtf8());
  // A failed write above is reported here, since QSaveFile then refuses to commit.
  if (!page.commit()) {
    qWarning() << "  cannot write the help page" << page.fileName() << page.errorString();
    return false;
  }
  return true;
}

}  // namespace ravix
