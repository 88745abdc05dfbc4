// The layout files of the toolbars: listing, choice, the default layout and reading with the
// default in place of a file that cannot be read.
#include "ToolbarLayoutFiles.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <string_view>
#include <utility>

#include "platform/FileContents.h"

namespace ravix {

namespace {

// The default layout, one element a line, each line ending in a line feed. The declaration is
// written as `<?xml version="1.0" encoding="UTF-8"?>`.
constexpr char kDefaultLayout[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- Ravix Toolbar -->
<!-- -->
<!-- Basic Toolbar Layout -->
<!-- Basic.xml -->

<Toolbar>
    <TAB>
        <COLOR>blue</COLOR>
        <HOTSPOT>
            <COLOR>blue</COLOR>
            <EDGE>LEFT</EDGE>
            <POS_PERCENT>0.3</POS_PERCENT>
            <EDGE_PERCENT>0.4</EDGE_PERCENT>
            <ON_SCREEN_PERCENT>0.05</ON_SCREEN_PERCENT>
            <OFF_SCREEN_PERCENT>0.10</OFF_SCREEN_PERCENT>
            <OPACITY>0.7</OPACITY>
        </HOTSPOT>
        <ROW>
            <ID>MOUSE</ID>
            <BUTTON>
                <ID>RIGHT_CLICK</ID>
            </BUTTON>
            <BUTTON>
                <ID>DOUBLE_LEFT_CLICK</ID>
            </BUTTON>
            <BUTTON>
                <ID>FREE_DRAG_CLICK</ID>
            </BUTTON>
            <BUTTON>
                <ID>STRAIGHT_DRAG_CLICK</ID>
            </BUTTON>
            <BUTTON>
                <ID>ZOOM_CLICK</ID>
            </BUTTON>
        </ROW>
        <ROW>
            <ID>EYE</ID>
            <BUTTON>
                <ID>DO_CALIBRATION</ID>
            </BUTTON>
            <BUTTON>
                <ID>DO_CALIBRATION_UPDATE</ID>
            </BUTTON>
            <BUTTON>
                <ID>SHOW_LIVE_VIEW</ID>
            </BUTTON>
            <BUTTON>
                <ID>PAUSE_EYE_TRACKING</ID>
            </BUTTON>
            <BUTTON>
                <ID>TOGGLE_SPACEBAR_CLICKING</ID>
            </BUTTON>
        </ROW>
        <ROW>
            <ID>SETTINGS</ID>
            <BUTTON>
                <ID>SHOW_SETTINGS</ID>
            </BUTTON>
            <BUTTON>
                <ID>TOGGLE_SCROLLING</ID>
            </BUTTON>
            <BUTTON>
                <ID>SWITCH_APPLICATION</ID>
            </BUTTON>
            <BUTTON>
                <ID>SHOW_DESKTOP</ID>
            </BUTTON>
            <BUTTON>
                <ID>TOGGLE_TOOLBAR_LOCK</ID>
            </BUTTON>
        </ROW>
    </TAB>
    <TAB>
        <COLOR>dark red</COLOR>
        <HOTSPOT>
            <COLOR>dark red</COLOR>
            <EDGE>TOP</EDGE>
            <POS_PERCENT>0.85</POS_PERCENT>
            <EDGE_PERCENT>0.15</EDGE_PERCENT>
            <ON_SCREEN_PERCENT>0.02</ON_SCREEN_PERCENT>
            <OFF_SCREEN_PERCENT>0.20</OFF_SCREEN_PERCENT>
            <OPACITY>0.6</OPACITY>
        </HOTSPOT>
        <ROW>
        <ID>ACTIVE</ID>
        <!-- <CUSTOM_ICON>blahblahblah.png</CUSTOM_ICON> -->
        <ACTIVE_WINDOW>true</ACTIVE_WINDOW>
        <!--
        <PROCESS_SPECIFIC>
            <NAME>chrome.exe</NAME>
        </PROCESS_SPECIFIC>
        -->
        <COLLAPSIBLE>true</COLLAPSIBLE>
        <BUTTON>
            <ID>MINIMIZE_ACTIVE_WINDOW</ID>
            <!-- <CUSTOM_ICON>blahblahblah.png</CUSTOM_ICON> -->
            <!-- <CUSTOM_ACTION>ctrl+shift+up</CUSTOM_ACTION> -->
            <!-- <RANK>1</RANK> -->
        </BUTTON>
        <BUTTON>
            <ID>MAXIMIZE_ACTIVE_WINDOW</ID>
        </BUTTON>
        <BUTTON>
            <ID>CLOSE_ACTIVE_WINDOW</ID>
        </BUTTON>
        </ROW>
    </TAB>
</Toolbar>
)";

// Written beside the file and renamed over it, so that a reader (another copy of the program
// starting at the same moment) sees either no file or the whole layout, never half of it; a link
// at its name is replaced, never written through.
bool writeDefaultLayoutTo(const QString& path) {
  // The default text is built on each call and handed to the platform write as a view of exactly
  // its bytes.
  const QByteArray text = defaultLayoutText();
  // QFile::encodeName turns the path into the local file-name bytes, so a folder whose name has
  // non-ASCII characters reaches the platform call as the file system expects it.
  const std::string file = QFile::encodeName(path).toStdString();
  // The result of the write and rename is returned as it comes; each caller logs its own failure.
  return platform::replaceFileContents(
      file, file + ".new",
      std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
}

}  // namespace

// The array is built from the constant up to its terminating null, so it holds the whole layout,
// ending in its last line feed.
QByteArray defaultLayoutText() { return QByteArray(kDefaultLayout); }

ToolbarLayoutFiles::ToolbarLayoutFiles(QString folder) : folder_(std::move(folder)) {}

// QDir::filePath joins the folder and the name; a name that is already an absolute path is
// returned as it stands.
QString ToolbarLayoutFiles::pathOf(const QString& name) const {
  return QDir(folder_).filePath(name);
}

// The list is worked out on the first call and kept in files_; later calls return that copy, so
// files added to or removed from the folder afterwards are not seen.
QStringList ToolbarLayoutFiles::getXMLFileList() {
  qInfo() << "ToolbarManager::getXMLFileList";
  if (files_) return *files_;
  QDir dir(folder_);
  // A missing folder is made with all its parents; one that still cannot be made is only logged,
  // and the listing below then finds nothing.
  if (!dir.exists()) {
    qInfo() << "  creating xml dir";
    QDir().mkpath(folder_);
    if (!dir.exists()) qWarning() << "  no xml dir" << folder_;
  }
  // Only regular files matching *.xml, sorted by name, so the list and the case-insensitive choice
  // below come out in a stable order.
  QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
  // A folder with no layout gets the default one written, and its name is listed even when that
  // write failed, so the list is never empty.
  if (files.isEmpty()) {
    createDefaultXMLFile();
    files << kDefaultLayoutName;
  }
  files_ = files;
  return files;
}

// Any file already under the default name is replaced by the default layout; the result tells
// whether the write and rename succeeded.
bool ToolbarLayoutFiles::createDefaultXMLFile() {
  qInfo() << "ToolbarManager::createDefaultXMLFile";
  const QString path = pathOf(kDefaultLayoutName);
  if (!writeDefaultLayoutTo(path)) {
    qWarning() << "  cannot write the default layout" << path;
    return false;
  }
  qInfo() << "  Done writing xml!";
  return true;
}

// An exact match wins; otherwise a file whose name differs only in case, the last such in the
// sorted list. Example: stored "basic.xml" with only "Basic.xml" present returns "Basic.xml".
QString ToolbarLayoutFiles::chooseLayoutName(const QString& storedName) {
  const QStringList files = getXMLFileList();
  if (files.contains(storedName)) return storedName;
  QString sameIgnoringCase;
  for (const QString& file : files) {
    if (file.toLower() == storedName.toLower()) sameIgnoringCase = file;
  }
  if (!sameIgnoringCase.isEmpty()) return sameIgnoringCase;
  // Nothing matched, so the default name is returned; its file is written only when the list lacks
  // it, and the name is returned even if that write fails.
  if (!files.contains(kDefaultLayoutName)) createDefaultXMLFile();
  return kDefaultLayoutName;
}

// A profile without the key reads as the default name; the choice is written back only when it
// differs, so a case-corrected or replaced name is what the next start finds.
QString ToolbarLayoutFiles::chooseLayoutName(Settings& profile) {
  const QString stored = profile.value(kLayoutNameKey, kDefaultLayoutName).toString();
  const QString chosen = chooseLayoutName(stored);
  if (chosen != stored) profile.setValue(kLayoutNameKey, chosen);
  return chosen;
}

// A readable layout is returned as read; its refused entries are reported only when there are some
// and tellUser is set, with the path and each entry HTML-escaped because the message is rich text
// joined by <br>.
ToolbarLayout readLayoutOrDefault(ToolbarXmlReader& reader, const QString& path,
                                  const std::function<void(const QString&)>& tellUser) {
  ToolbarLayout layout = reader.read(path);
  if (!layout.error) {
    if (!layout.refusedEntries.isEmpty() && tellUser) {
      QStringList entries;
      for (const QString& entry : std::as_const(layout.refusedEntries)) {
        entries << entry.toHtmlEscaped();
      }
      tellUser(QCoreApplication::translate(
                   "ToolbarManager",
                   "Parts of the toolbar layout would place a toolbar off the screen and are "
                   "left out:") +
               QStringLiteral("<p>") + path.toHtmlEscaped() + QStringLiteral(": ") +
               entries.join(QStringLiteral("<br>")));
    }
    return layout;
  }
  // From here the file could not be read: the error is logged, the person is told when tellUser is
  // set, and the default layout is read in its place.
  const QString message = layout.error->toString();
  qWarning().noquote() << "Toolbar layout cannot be read, the default layout is used:" << message;
  if (tellUser) {
    tellUser(QCoreApplication::translate(
                 "ToolbarManager",
                 "The toolbar layout could not be read, so the default layout is used.") +
             QStringLiteral("<p>") + message.toHtmlEscaped());
  }
  // The default is read from a private copy, so the broken file (which may itself be named
  // "Basic.xml") stays exactly as the person left it.
  QTemporaryDir scratch;
  // The scratch folder and its copy are removed when scratch goes out of scope, after the read
  // below has returned.
  const QString copy = scratch.filePath(kDefaultLayoutName);
  // With no temporary folder or no written copy, an empty layout is returned.
  if (!scratch.isValid() || !writeDefaultLayoutTo(copy)) {
    qWarning() << "  no room for the default layout: no toolbar is built";
    return {};
  }
  // An error from reading the default copy is returned as it is; there is no further fallback.
  return reader.read(copy);
}

}  // namespace ravix
