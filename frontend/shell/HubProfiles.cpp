// The Hub's profiles: switching to a profile (made on first use with a copy of the calibration in
// use, what works for the person taken over from the profile in use, and otherwise the default
// settings), deleting one with its calibration, the dialogs that name a new
// profile or choose one to delete, and the tray's Profiles menu.
//
// A profile is a folder inside the profiles folder (getProfileNames). A name reaches the files
// only when it is one folder name there (ProfileFolders), whatever the dialog's field, a hand-made
// folder or a gaze on a menu entry gave. Switching writes Profiles/current_profile and re-reads
// every setting through readSettings, which moves later reads and writes to the new folder.
//
// GUI thread only.
#include <QAction>
#include <QDebug>
#include <QIcon>
#include "Settings.h"

#include "Hub.h"
#include "NewProfileSettings.h"
#include "ProfileName.h"
#include "ProgramFiles.h"
#include "ProgramSettings.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

QIcon menuIcon(const char* file) {
  return QIcon(programFile(QStringLiteral("./images/") + QLatin1String(file)));
}

}  // namespace

// Hands back removeFolderTree's result and, when the removal stopped, logs the entry that could
// not go and why. The caller then uses the same path and reason in the person's message.
FolderRemoval Hub::removeProfileFolder(const QString& path) {
  const FolderRemoval result = removeFolderTree(path);
  if (!result.removed) {
    qCritical().noquote() << QStringLiteral("  %1 cannot be removed (%2); the removal of %3 ended")
                                 .arg(result.failedPath, result.reason, path);
  }
  return result;
}

// Returns at once for the profile in use, whether asked to switch to it or to delete it, so
// nothing is written or said. profileFolderFor gives no folder for a name that is not one folder
// name in the profiles folder, such as "", "..", "a/b" or "/tmp". Such a name is refused the same
// way for a switch and for a deletion: it is logged and a Warning balloon is shown.
void Hub::changeProfile(QString name, bool switchTo) {
  qDebug() << "void __thiscall Hub::changeProfile(class QString,bool)" << name << switchTo;
  if (name == currentProfile_) return;
  const std::optional<QString> folder = profileFolderFor(name);
  if (!folder) {
    const QString why = whyNotAProfileName(name);
    qWarning().noquote() << QStringLiteral("  \"%1\" is not a profile name: %2").arg(name, why);
    showTrayMessage(
        tr("Profiles"),
        tr("\"%1\" cannot be the name of a profile: %2.\nNo changes made.").arg(name, why),
        QSystemTrayIcon::Warning);
    return;
  }
  // A name that is not among the profile folders yet is a new profile. Its settings are worked out
  // from Settings() while current_profile still names the profile in use, so they come from that
  // profile. Computing them after the commit below would read the new, empty profile instead.
  if (switchTo) {
    const bool created = !getProfileNames().contains(name);
    if (created) {
      newProfileSettings_ = newProfileSettings(
          Settings(), {gazeFilterModes_, gazeFilterCodes_, defaultGazeFilterMode_});
    }
    // Committed before readSettings, so the re-read finds the new name.
    Settings system = systemSettings();
    system.setValue(QStringLiteral("Profiles/current_profile"), name);
    commitSettings(system);
    // For example, a switch to an existing "Profile 3" says "Changing profile to ...", while a
    // first use of "Profile 2" says "Creating profile ...".
    const QString text = !created
                             ? tr("Changing profile to \"%1\".\nLoading calibration and settings.")
                             : tr("Creating profile \"%1\".\nCopying the current calibration \n"
                                  "and using the default settings.");
    showTrayMessage(name, text.arg(name), QSystemTrayIcon::Information);
    readSettings();
    // Held only for the one readSettings above; cleared so that a later switch to an existing
    // profile finds nothing to take over.
    newProfileSettings_.clear();
    emit updateGuiSettings();
    return;
  }
  // Deletion: the name is not checked against getProfileNames, so the balloon still says "Removing
  // profile" even when no such folder is there.
  qWarning().noquote() << "error Removing" << *folder;
  const FolderRemoval removal = removeProfileFolder(*folder);
  QString text =
      tr("Removing profile \"%1\".\nDeleting the profile's calibration \nand custom settings.")
          .arg(name);
  // On failure the balloon is a Warning and adds the entry that stopped the removal and the reason
  // removeFolderTree gave.
  if (removal.removed) {
    showTrayMessage(name, text, QSystemTrayIcon::Information);
  } else {
    text += tr("\n\n%1 could not be removed (%2).").arg(removal.failedPath, removal.reason);
    showTrayMessage(name, text, QSystemTrayIcon::Warning);
  }
  // Rebuilds the menu, and with it the delete dialog's list, so the deleted profile no longer
  // appears.
  updateProfilesMenu();
}

// An empty name field means the first free default name. For example, with "Profile" and "Profile
// 3" taken, the new profile is "Profile 2".
void Hub::create_profile() {
  qDebug() << "void __thiscall Hub::create_profile(void)";
  if (!createProfileDialog_) return;
  const QString name = createProfileDialog_->getNewValue();
  if (!name.isEmpty()) {
    changeProfile(name, true);
    return;
  }
  changeProfile(nextFreeProfileName(getProfileNames(), defaultProfileName()), true);
}

// An empty value, with no dialog or no row chosen, deletes nothing and only says "No changes
// made."
void Hub::delete_profile() {
  qDebug() << "void __thiscall Hub::delete_profile(void)";
  const QString name = deleteProfileDialog_ ? deleteProfileDialog_->getNewValue() : QString();
  if (!name.isEmpty()) {
    changeProfile(name, false);
    return;
  }
  showTrayMessage(tr("Manage Profiles"), tr("No changes made."), QSystemTrayIcon::Information);
}

// The dialog is built once and reused. Its allowClicksOnProcess signal is wired to the hook thread
// only if hooks_ exist when it is first built; that signal is what lets clicks reach this process
// while the dialog is up.
void Hub::on_new_profile() {
  qDebug() << "void __thiscall Hub::on_new_profile(void)";
  if (!createProfileDialog_) {
    createProfileDialog_ = std::make_unique<ProfilesDialog>(false);
    createProfileDialog_->connectButtons(this);
    if (hooks_) {
      connect(createProfileDialog_.get(), &ProfilesDialog::allowClicksOnProcess, hooks_.get(),
              &HakmarThread::setClicksOnThisProcess);
    }
  }
  // The INI editor, the calibration extras and the delete dialog are closed first, so this is the
  // only one of them open.
  closeIniEditor();
  if (calibrationExtras_ && calibrationExtras_->isVisible()) calibrationExtras_->close();
  if (deleteProfileDialog_ && deleteProfileDialog_->isVisible()) deleteProfileDialog_->close();
  createProfileDialog_->show();
}

void Hub::on_delete_profile() {
  qDebug() << "void __thiscall Hub::on_delete_profile(void)";
  if (!deleteProfileDialog_) {
    deleteProfileDialog_ = std::make_unique<ProfilesDialog>(true);
    deleteProfileDialog_->connectButtons(this);
    if (hooks_) {
      connect(deleteProfileDialog_.get(), &ProfilesDialog::allowClicksOnProcess, hooks_.get(),
              &HakmarThread::setClicksOnThisProcess);
    }
  }
  closeIniEditor();
  if (calibrationExtras_ && calibrationExtras_->isVisible()) calibrationExtras_->close();
  if (createProfileDialog_ && createProfileDialog_->isVisible()) createProfileDialog_->close();
  // Refreshes the folder list before showing, so profile folders made since the last refresh are
  // offered.
  updateProfilesMenu();
  deleteProfileDialog_->show();
}

// The menu is built on first use and afterwards cleared and refilled. Profile entries are
// checkable, and only the one matching the profile in use is checked.
void Hub::updateProfilesMenu() {
  qDebug() << "void __thiscall Hub::updateProfilesMenu(void)";
  const QString current = currentProfileName();
  const QStringList names = getProfileNames();
  if (!profilesMenu_) {
    profilesMenu_ = std::make_unique<QMenu>(profilesMenuTitle());
  } else {
    profilesMenu_->clear();
  }
  // QMenu::clear deletes the actions the menu owns, so the pointers kept in profileActions_ are
  // dropped before the refill.
  profileActions_.clear();
  for (const QString& name : names) {
    QAction* action = profilesMenu_->addAction(name);
    action->setCheckable(true);
    action->setChecked(name == current);
    profileActions_.append(action);
  }
  if (deleteProfileDialog_) deleteProfileDialog_->updateList(names);
  QAction* add = profilesMenu_->addAction(menuIcon("plus.png"), tr("New Profile"), this,
                                          &Hub::on_new_profile);
  // handleProfilesMenuHook finds this entry and "Manage Profiles" by object name; profile entries
  // keep an empty object name. Because of this, a profile named "Add Profile" still switches
  // instead of opening the dialog.
  add->setObjectName(QStringLiteral("Add Profile"));
  // "Manage Profiles" is offered only when there is at least one profile to manage.
  if (!names.isEmpty()) {
    QAction* manage = profilesMenu_->addAction(menuIcon("minus.png"), tr("Manage Profiles"), this,
                                               &Hub::on_delete_profile);
    manage->setObjectName(QStringLiteral("Manage Profiles"));
  }
}

// Returns true when the hook event falls on the shown Profiles menu under the pointer; the caller
// then treats the event as handled. An event with no action, or one whose progress is
// kHakmarProgressNone (a dwell still running), is taken without any effect.
bool Hub::handleProfilesMenuHook(QPoint pos, qreal progress, Hakmar_Action action) {
  QMenu* menu = profilesMenu_.get();
  if (!menu || !menu->isVisible() || !menu->geometry().contains(pos) || !menu->underMouse()) {
    return false;
  }
  if (action == HAKMAR_NO_ACTION || progress == kHakmarProgressNone) return true;
  QAction* entry = menu->actionAt(menu->mapFromGlobal(pos));
  if (!entry || entry->isSeparator()) return true;
  // Ampersands and spaces are stripped from the object name before it is compared with the two
  // fixed entries.
  const QString name = entry->objectName().trimmed().remove(QLatin1Char('&'));
  const QString profile = entry->text();
  // The tray menu and this menu are hidden before acting, so the dialog that opens or the balloon
  // that follows is not covered by them.
  if (trayMenu_) trayMenu_->hide();
  menu->hide();
  if (name == QLatin1String("Add Profile") || name == QLatin1String("Manage Profiles")) {
    entry->trigger();
  } else {
    changeProfile(profile, true);
  }
  return true;
}

}  // namespace ravix
