// The tray menu's actions, look, entries and hidden entries (TrayMenu.h).
#include "TrayMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include "ProgramFiles.h"

namespace ravix {
namespace {

// Builds the tray's actions under a caller-given parent, styles a menu and fills it in a fixed
// order, then lets the hidden-settings list strip entries by display name or by object name. Texts
// are translated in the "Hub" context while object names stay fixed, so a translated entry can
// still be matched by its object name. trayEntryNames fills a throwaway menu to report every name
// that would match.
QString tr(const char* text) { return QCoreApplication::translate("Hub", text); }

// Paths under ":/resources/" are compiled-in Qt resources, e.g. "feedback.ico" becomes
// ":/resources/feedback.ico".
QIcon resourceIcon(const char* file) {
  return QIcon(QStringLiteral(":/resources/") + QLatin1String(file));
}

QAction* makeAction(QObject* parent, const QString& text, const char* objectName,
                    const QIcon& icon = QIcon()) {
  auto* action = new QAction(icon, text, parent);
  // With a null objectName the action keeps an empty name, so the hidden list can match it only by
  // its text.
  if (objectName != nullptr) action->setObjectName(QLatin1String(objectName));
  return action;
}

}  // namespace

QString trayPicturePath(TrayPicture picture) {
  switch (picture) {
    case TrayPicture::Paused:
      return QStringLiteral(":/resources/ravix_pause.ico");
    case TrayPicture::Exiting:
      return QStringLiteral(":/resources/ravix_exit.ico");
    case TrayPicture::Tracking:
      break;
  }
  // Tracking, and any value outside the enum, falls through to the default icon.
  return QStringLiteral(":/resources/ravix.ico");
}

QIcon trayPicture(TrayPicture picture) { return QIcon(trayPicturePath(picture)); }

TrayActions createTrayActions(QObject* parent, bool showTips) {
  TrayActions a;
  a.settings = makeAction(parent, tr("Settings"), nullptr);
  a.showTips = makeAction(parent, tr("Show Tips"), nullptr);
  a.showTips->setCheckable(true);
  a.showTips->setChecked(showTips);
  a.exit = makeAction(parent, tr("Exit"), "Exit");
  a.restart = makeAction(parent, tr("Restart"), "Restart");
  a.editIni = makeAction(parent, tr("Edit INI File"), "Edit INI File");
  a.openLog = makeAction(parent, tr("Open Log File"), "Open Log File");
  a.applyIni = makeAction(parent, tr("Apply INI File Changes"), "Apply INI File Changes");
  // trayEntryName trims the leading space, so " Feedback" compares as "Feedback".
  a.feedback = makeAction(parent, tr(" Feedback"), "Feedback", resourceIcon("feedback.ico"));
  a.restoreDefaults = makeAction(parent, tr("&Restore Defaults"), "Restore Defaults");
  a.updateOnExit = makeAction(parent, tr("Update on exit"), "Update on exit");
  a.updateOnExit->setCheckable(true);
  a.updateOnExit->setChecked(false);
  a.about = makeAction(parent, tr(" About Ravix"), "About Ravix", resourceIcon("ravix.ico"));
  a.help = makeAction(parent, tr(" Help"), "Help", resourceIcon("info.ico"));
  // This icon is read from a file through programFile, not from the compiled-in resources.
  a.extras = makeAction(parent, tr(" Extras"), "Extras",
                        QIcon(programFile(QStringLiteral("./images/extras.png"))));
  return a;
}

void styleTrayMenu(QMenu& menu) {
  menu.setStyleSheet(kTrayMenuStyleSheet);
  menu.setWhatsThis(
      tr("This menu comes up when you left click or right click on the Ravix icon in the system "
         "tray of the Windows Taskbar. It also comes up if you re-launch Ravix while the program "
         "is already running.<p>Selecting 'Show Tips' once will disable showing tips at the "
         "startup of Ravix. Selecting it again (when it is unchecked) will show the tips window "
         "immediately.<p>Users can left click or right click the system tray icon to activate "
         "this menu."));
  menu.setToolTip(tr("System Tray Menu"));
}

void fillTrayMenu(QMenu& menu, const TrayActions& actions, QMenu& profilesMenu, bool verbose) {
  menu.addAction(actions.about);
  menu.addAction(actions.feedback);
  menu.addAction(actions.help);
  menu.addSeparator();
  // addMenu returns the submenu's action; naming it "Profiles" lets the hidden list match it even
  // under a translated title.
  menu.addMenu(&profilesMenu)->setObjectName(QStringLiteral("Profiles"));
  menu.addSeparator();
  menu.addAction(actions.extras);
  menu.addAction(actions.editIni);
  // Without verbose the Open Log File action still exists but is not in the menu, so its name
  // matches nothing there.
  if (verbose) menu.addAction(actions.openLog);
  menu.addAction(actions.showTips);
  menu.addAction(actions.settings);
  menu.addSeparator();
  menu.addAction(actions.restart);
  menu.addAction(actions.exit);
}

QString profilesMenuTitle() { return tr("Profiles"); }

// For example, " &Restore Defaults" becomes "Restore Defaults".
QString trayEntryName(const QString& text) { return text.trimmed().remove(QLatin1Char('&')); }

QStringList trayEntryNames(bool verbose) {
  // The local owner parents the throwaway actions, so they are deleted when the function returns.
  QObject owner;
  const TrayActions actions = createTrayActions(&owner, false);
  QMenu profiles(profilesMenuTitle());
  QMenu menu;
  fillTrayMenu(menu, actions, profiles, verbose);
  QStringList names;
  for (const QAction* entry : menu.actions()) {
    if (entry->isSeparator() || entry->text().isEmpty()) continue;
    names << trayEntryName(entry->text());
    // Text and object name are both listed, so About yields "About Ravix" twice.
    if (!entry->objectName().isEmpty()) names << entry->objectName();
  }
  return names;
}

QStringList removeHiddenTrayEntries(QMenu& menu, QStringList& hidden) {
  QStringList kept;
  // Iterates over a copy, since removeAction changes menu.actions() during the loop.
  const QList<QAction*> entries = menu.actions();
  for (QAction* entry : entries) {
    if (entry->isSeparator() || entry->text().isEmpty()) continue;
    const QString name = trayEntryName(entry->text());
    const QString objectName = entry->objectName();
    // Text is tried first. removeOne drops a single occurrence, so a name listed twice hides one
    // entry and one copy stays for others.
    if (hidden.removeOne(name) || (!objectName.isEmpty() && hidden.removeOne(objectName))) {
      // removeAction takes the entry out of the menu; the action itself stays with its parent.
      menu.removeAction(entry);
      continue;
    }
    kept << name;
  }
  return kept;
}

}  // namespace ravix
