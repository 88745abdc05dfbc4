// The key-stroke button and the table of built-in key-stroke ids.
#include "RavixKeyStrokeWidget.h"

#include <QCoreApplication>
#include <QtDebug>
#include <iterator>

#include "ManagerRelay.h"

namespace ravix {
namespace {

// Each entry holds the id, the key text the button sends, an English tool tip and a help text.
// Entries with a null tool tip have no documentation, so a button with that name logs instead.
constexpr KeyStrokeId kKeyStrokeIds[] = {
    {"FIND", "Ctrl+F", "Find",
     "This will open the search dialog for the current application if it supports it. This is "
     "the same as pressing Ctrl-F on the keyboard."},
    {"CUT", "Ctrl+X", "Cut",
     "This \"cuts\" the selected item, or in other words, deletes the current selection and "
     "copies it to the clipboard. This is the same as pressing Ctrl-X on the keyboard."},
    {"SELECT_ALL", "Ctrl+A", "Select All",
     "This selects all of the elements of the current document or webpage. This is the same as "
     "pressing Ctrl-A on the keyboard."},
    {"BACKSPACE", "Backspace", "Backspace",
     "This removes the character to the left of the cursor, or the current selection. In web "
     "browsers and the file explorer it also acts as Back."},
    {"DELETE", "Delete", "Delete", "This presses the delete key on the keyboard."},
    {"SHIFT_DELETE", "Shift+Delete", nullptr, nullptr},
    {"NEXT_WORD", "Ctrl+Right", nullptr, nullptr},
    {"PREVIOUS_WORD", "Ctrl+Left", nullptr, nullptr},
    {"DOCUMENT_HOME", "Ctrl+Home", "Document Home", "This jumps to the beginning of the document."},
    {"DOCUMENT_END", "Ctrl+End", "Document End", "This jumps to the end of the document."},
    {"PAGE_UP", "PgUp", "Page Up",
     "This scrolls the current document one page up and moves the cursor."},
    {"PAGE_DOWN", "PgDn", "Page Down",
     "This scrolls the current document one page down and moves the cursor."},
    {"HOME", "Home", "Home", "This jumps to the beginning of the current line of text."},
    {"END", "End", "End", "This jumps to the end of the current line of text."},
    {"REFRESH", "F5", "Refresh", "This reloads the current web page."},
    {"FULLSCREEN", "F11", "Full-Screen",
     "This will put the current application into its full-screen mode for applications that "
     "support it. This is the same as pressing F11 on the keyboard."},
    {"NEXT_TAB", "Ctrl+Tab", "Next Tab",
     "This switches to one tab to the right of the current tab, if there are multiple tabs "
     "open."},
    {"CLOSE_TAB", "Ctrl+F4", "Close Tab", "This closes the current tab in the web browser."},
    {"NEW_TAB", "Ctrl+T", "New Tab", "This opens a new tab."},
    {"PREVIOUS_TAB", "Ctrl+Shift+Tab", "Previous Tab",
     "This switches to one tab to the left of the current tab, if there are multiple tabs open."},
    {"FORWARD", "Browser_Forward", "Forward",
     "This presses the forward button on the web browser. If the user has not pressed \"Back\" "
     "recently, it won't do anything."},
    {"BACK", "Browser_Back", "Back", "This presses the 'back' button on the web browser."},
    {"UNDO", "Ctrl+Z", "Undo",
     "This is the same as pressing Ctrl-Z on the keyboard. In many applications, 'undo' removes "
     "or un-does the most recent action."},
    {"REDO", "Ctrl+Y", "Redo",
     "This is the same as pressing Ctrl-Y on the keyboard. In many applications, 'redo' "
     "performs a recently undone action."},
    {"BROWSER_STOP", "Browser_Stop", "Browser Stop",
     "This stops the current page from loading further."},
    {"SEARCH", "Browser_Search", nullptr, nullptr},
    {"BOOKMARKS", "Browser_Favorites", "Bookmarks",
     "This opens the bookmarks pane for the web browser."},
    {"BROWSER_HOME", "Browser_Home", "Browser Home",
     "This sends the web browser to its home page."},
    {"VOLUME_MUTE", "Volume_Mute", "Volume Mute",
     "This mutes the sounds from the computer, or if it was muted, it un-mutes it."},
    {"VOLUME_DOWN", "Volume_Down", "Volume Down", "This decreases the volume one step."},
    {"VOLUME_UP", "Volume_Up", "Volume Up", "This increase the volume one step."},
    {"NEXT_TRACK", "Media_Next", "Next Track",
     "This advances the playlist to the next song or jumps to the next chapter of the DVD."},
    {"PREVIOUS_TRACK", "Media_Prev", "Previous Track",
     "This moves the playback to the beginning of the song/DVD currently being played, or moves "
     "to the previous track or chapter."},
    {"STOP_MEDIA", "Media_Stop", "Stop Media",
     "This stops the playback of media such as videos or music in other applications."},
    {"PLAY_PAUSE_MEDIA", "Media_Play_Pause", "Play Pause Media",
     "This pauses or resumes the playback of media such as videos or music in other "
     "applications."},
    {"LAUNCH_EMAIL", "Launch_Mail", "Launch Email", "Opens the default email client."},
    {"SCREEN_SHOT", "PrintScreen", "Take Screen Shot",
     "Takes a screenshot of the desktop and puts it on the clipboard."},
    {"SAVE", "Ctrl+S", "Save",
     "This saves the edits made in an application. This is the same as pressing Ctrl-S on the "
     "keyboard."},
    {"PRINT", "Ctrl+P", "Print",
     "This opens the print dialog in many applications. This is the same as pressing Ctrl-P on "
     "the keyboard."},
    {"ENTER", "Enter", "Enter",
     "This presses the default or highlighted button of a dialog, or the button after the "
     "cursor on a web page. In a document it inserts a new line."},
    {"TAB", "Tab", "Tab",
     "This moves to the next element of a dialog or web page. In a document it inserts a tab "
     "character."},
    {"SPACEBAR", "Space", "Spacebar",
     "This inserts a blank. In web browsers it pages down; in dialogs it checks a check box or "
     "presses the selected button."},
    {"TASK_MANAGER", "Ctrl+Shift+Escape", "Task Manager",
     "This starts Windows Task Manager, which shows the processes running and the applications "
     "that are running."},
    {"UP", "Up", nullptr, nullptr},
    {"DOWN", "Down", nullptr, nullptr},
    {"LEFT", "Left", nullptr, nullptr},
    {"RIGHT", "Right", nullptr, nullptr},
};
// Adding or removing an entry breaks the build until this count is changed.
static_assert(std::size(kKeyStrokeIds) == 47, "the layout format has 47 key-stroke ids");

// The title of a table id: lower case, blanks for underscores.
QString titleOf(const char* id) {
  // "SELECT_ALL" becomes "select all". A button's name must be written this way to find its entry.
  return QString::fromLatin1(id).toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
}

}  // namespace

// A view of the static table, valid for the whole program run.
std::span<const KeyStrokeId> keyStrokeIds() { return kKeyStrokeIds; }

// The comparison is exact and case-sensitive: "FIND" finds its entry, but "find" gives null.
const KeyStrokeId* findKeyStrokeId(const QString& upperId) {
  for (const KeyStrokeId& entry : kKeyStrokeIds) {
    if (upperId == QLatin1String(entry.id)) return &entry;
  }
  return nullptr;
}

// Every key-stroke button gets the id "AAAAA". Its name picks its documentation, and `keys` is
// what select() sends.
RavixKeyStrokeWidget::RavixKeyStrokeWidget(const QString& keys, const QString& name,
                                           const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent), keys_(keys) {
  setObjectName(name);
  setId(QStringLiteral("AAAAA"));
  setHelpPage(QStringLiteral("toolbar_advanced.html"));
  qDebug() << "KSN" << name;
  for (const KeyStrokeId& entry : kKeyStrokeIds) {
    // Only a name written in the table's title form matches, so "select all" finds SELECT_ALL but
    // "Select All" matches nothing.
    if (name != titleOf(entry.id)) continue;
    if (entry.toolTip) {
      // The English texts from the table are translated in the "RavixKeyStrokeWidget" context.
      setToolTip(QCoreApplication::translate("RavixKeyStrokeWidget", entry.toolTip));
      setWhatsThis(QCoreApplication::translate("RavixKeyStrokeWidget", entry.help));
      return;
    }
    // A matching entry without texts stops the search and falls through to the log line, just as
    // no match does.
    break;
  }
  qDebug().noquote() << "No documentation or translation set for" << ("\"" + name + "\" button");
}

void RavixKeyStrokeWidget::connectToToolbar(QObject* manager) {
  // The button's performKeyStrokes is passed on as the manager's own signal of the same name. A
  // manager without that signal is only warned about.
  relayToManager(this, SIGNAL(performKeyStrokes(QString)), manager,
                 SIGNAL(performKeyStrokes(QString)));
  // The base class's connections are made as well.
  RavixActionWidget::connectToToolbar(manager);
}

QString RavixKeyStrokeWidget::caption() const {
  // A caption is shown only when a captioned picture is set and is the current icon. The caption
  // is then the keys, for example "Ctrl+F", or the button's name when it has no keys.
  if (captionedPicture_.isEmpty() || getIconPath() != captionedPicture_) return {};
  return keys_.isEmpty() ? objectName() : keys_;
}

void RavixKeyStrokeWidget::select() {
  // A button without keys only warns and sends nothing.
  if (keys_.isEmpty()) {
    qWarning() << "key-stroke button" << objectName()
               << "has no keys: give its BUTTON a CUSTOM_ACTION";
    return;
  }
  emit performKeyStrokes(keys_);
}

}  // namespace ravix
