// The front end's own help pages: the settings page and the toolbar page, one pair per language
// in the help folder's language sub-folder ("doc/<language>/settings_doc_tab_0.html" and
// "doc/<language>/index.html"), each an HTML frame around one entry per setting editor or
// toolbar button. The pages link to the shared "../stylesheet.css", "../favicon.ico" and
// "../up.gif" beside the language folders and to the program's pictures two folders up.
//
// Texts: anchors, headings, icon paths and the frame's translated words are plain text and are
// escaped, so a "<", ">", "&" or '"' in them can neither break the page nor add markup. An
// entry's body is the program's own rich-text help (the widget's what's-this text, itself a
// table with pictures) and is written as the markup it is.
//
// Threads: any.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace ravix {

// One entry of a page: the anchor other pages link to, the heading (the setting's or button's
// name), the icon path as the widgets hold it (relative to the program folder, "./images/..."),
// and the help text (rich text).
struct HelpPageEntry {
  QString anchor;
  QString heading;
  QString iconPath;
  QString body;
};

enum class HelpPageKind { Toolbar, Settings };

// The frame's translated words: the pages' title and the two navigation items.
struct HelpPageTexts {
  QString title;
  QString toolbar;
  QString settings;
};

// The page's file name in its language folder.
QString helpPageFileName(HelpPageKind kind);

// The whole page, each line ending with a line break.
QString helpPageHtml(HelpPageKind kind, const HelpPageTexts& texts,
                     const QList<HelpPageEntry>& entries);

// The language folder of the pages inside `helpFolder`: the locale's first two characters when
// both are letters; none otherwise, so a locale such as ".." or "x/y" never leads out of it.
std::optional<QString> helpPageFolder(const QString& helpFolder, const QString& localeName);

// Writes the page into the language folder of `helpFolder` (made when missing). The file is
// written beside its place and then renamed onto it, so a failed write leaves the page that was
// there whole. False, with the reason logged, when the locale names no language folder, the
// folder cannot be made or the page cannot be written.
bool writeHelpPage(HelpPageKind kind, const QString& helpFolder, const QString& localeName,
                   const HelpPageTexts& texts, const QList<HelpPageEntry>& entries);

}  // namespace ravix
