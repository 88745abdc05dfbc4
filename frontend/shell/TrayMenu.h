// The tray menu of the front end: its thirteen actions, the menu they fill (large entries that a
// gaze can hold), and the removal of the entries that the hidden-settings list names. The Hub
// builds it once (Hub::init_sysTray) and connects the actions to its slots; nothing here knows
// the Hub, so the menu can be built and looked at without a tray or a device.
//
// The object names are what the gaze dispatch and the hidden-settings list compare; the texts
// pass through the translator (context "Hub").
//
// Threads: GUI thread only.
#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QObject;

namespace ravix {

// The tray's actions, children of the object given to createTrayActions. "Apply INI File
// Changes", "Restore Defaults" and "Update on exit" exist but are not in the menu.
struct TrayActions {
  QAction* settings = nullptr;
  QAction* showTips = nullptr;  // checkable
  QAction* exit = nullptr;
  QAction* restart = nullptr;
  QAction* editIni = nullptr;
  QAction* openLog = nullptr;
  QAction* applyIni = nullptr;
  QAction* feedback = nullptr;
  QAction* restoreDefaults = nullptr;
  QAction* updateOnExit = nullptr;  // checkable, unchecked, triggers nothing
  QAction* about = nullptr;
  QAction* help = nullptr;
  QAction* extras = nullptr;
};

// The pictures of the tray icon and its menu: compiled-in resources, but for the extras picture,
// which lies in the program's images folder.
enum class TrayPicture { Tracking, Paused, Exiting };
QString trayPicturePath(TrayPicture picture);
QIcon trayPicture(TrayPicture picture);

// Creates the actions in their order, with their object names and icons, under `parent`.
// "Show Tips" starts checked as `showTips` says (the system-scope Hub/show_tips).
TrayActions createTrayActions(QObject* parent, bool showTips);

// The menu's style sheet, what's-this help and tool tip (the Profiles menu takes the same style).
void styleTrayMenu(QMenu& menu);
inline const QString kTrayMenuStyleSheet = QStringLiteral(
    "QMenu {background-color: white;margin: 10px;}QMenu::item {padding: 2px 25px 2px "
    "20px;margin: 10px;border: 1px solid transparent;font: 20px;height: 50px;width: "
    "250px;}QMenu::item:selected {border-color: black;background: rgba(0, 255, 0, 150);}");

// The title of the Profiles menu, which is its entry's text in the tray menu.
QString profilesMenuTitle();

// Fills `menu` top to bottom: About, Feedback, Help, a separator, the Profiles menu (its entry
// named "Profiles"), a separator, Extras, Edit INI File, Open Log File (only with `verbose`),
// Show Tips, Settings, a separator, Restart, Exit.
void fillTrayMenu(QMenu& menu, const TrayActions& actions, QMenu& profilesMenu, bool verbose);

// The text an entry is compared by: trimmed, without "&".
QString trayEntryName(const QString& text);

// The names by which the hidden-settings list takes entries out of a menu filled with `verbose`:
// each entry's trayEntryName and its object name, for entries with a text (the Profiles entry
// titled as the Hub titles it). Entries that are not in the menu answer to nothing.
QStringList trayEntryNames(bool verbose);

// Removes from `menu` every entry whose text (trayEntryName), or else whose object name, the
// list `hidden` holds, and takes that name out of `hidden` (once). Separators and entries without
// text are never compared, nor an entry's empty object name. Returns the texts of the entries
// that stay, for the log.
QStringList removeHiddenTrayEntries(QMenu& menu, QStringList& hidden);

}  // namespace ravix
