// The Hub's warnings, told without a box to answer: what its parts had to say while it was built
// (HubNotices), a settings file that could not be written, one that had lines that are not
// settings (what was left out of the file, and where the file as it was is kept), and something
// that stood where a settings file or its lock goes (where it is kept now). Told as a warning of
// the tray: a balloon, or where the desktop has no tray the log and the message banner, which a
// gaze click dismisses. Nothing is told before the tray and the banner exist; what comes while the
// Hub is built waits for the end of its construction.
#include <QSystemTrayIcon>
#include <QTextDocumentFragment>

#include "Hub.h"
#include "SettingsCommit.h"
#include "SettingsInTheWay.h"
#include "UnreadableSettings.h"

namespace ravix {
namespace {

QString setAsideText(const UnreadableSettingsFile& setAside) {
  if (setAside.keptAs.isEmpty()) {
    return Hub::tr("Some lines of %1 are not settings, and no copy of the file could be made.")
        .arg(setAside.file);
  }
  if (setAside.rewritten) {
    return Hub::tr(
               "Some lines of %1 were not settings and are left out of it. The file as it was "
               "is kept as %2.")
        .arg(setAside.file, setAside.keptAs);
  }
  return Hub::tr(
             "Some lines of %1 are not settings, and the file cannot be written again. The "
             "file as it was is kept as %2.")
      .arg(setAside.file, setAside.keptAs);
}

QString inTheWayText(const SettingsPathInTheWay& found) {
  if (!found.copiedFrom.isEmpty()) {
    return Hub::tr(
               "%1 was a link to %2. It is now a copy of that file, so Ravix never writes its "
               "settings there.")
        .arg(found.settingsFile, found.copiedFrom);
  }
  if (!found.isLock()) {
    if (found.movedTo.isEmpty()) {
      return Hub::tr(
                 "%1 is not a settings file (it is %2) and cannot be moved (%3). Its settings "
                 "cannot be read, and settings changed now will be lost when Ravix ends.")
          .arg(found.settingsFile, found.what, found.error);
    }
    if (found.settingsKept) {
      return Hub::tr(
                 "%1 was not a settings file (it was %2). It is kept as %3, and Ravix's "
                 "settings are saved in its place.")
          .arg(found.settingsFile, found.what, found.movedTo);
    }
    return Hub::tr(
               "%1 was not a settings file (it was %2). It is kept as %3, and these settings "
               "start again from the defaults.")
        .arg(found.settingsFile, found.what, found.movedTo);
  }
  if (found.movedTo.isEmpty()) {
    return Hub::tr(
               "%1 is in the way of saving the settings of %2 and cannot be moved (%3). "
               "Settings changed now will be lost when Ravix ends.")
        .arg(found.blockedPath, found.settingsFile, found.error);
  }
  return Hub::tr("%1 was in the way of saving the settings of %2. It is kept as %3.")
      .arg(found.blockedPath, found.settingsFile, found.movedTo);
}

}  // namespace

void Hub::tellHeldNotices() {
  for (const QString& text : notices_.takeHeldNotices()) {
    const QString plain =
        Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
    showTrayMessage(tr("Ravix"), plain, QSystemTrayIcon::Warning);
  }
}

void Hub::tellSetAsideSettings() {
  if (closing_ || (!trayIcon_ && !messageBanner_)) return;
  for (const SettingsPathInTheWay& found : takeSettingsPathsInTheWay()) {
    // Another program that does it again and again is told of once, with the count.
    const QString again =
        found.times > 1
            ? tr(" This was found there %1 times; the last is named here.").arg(found.times)
            : QString();
    showTrayMessage(tr("Ravix"), inTheWayText(found) + again, QSystemTrayIcon::Warning);
  }
  for (const UnreadableSettingsFile& setAside : takeSetAsideSettingsFiles()) {
    showTrayMessage(tr("Ravix"), setAsideText(setAside), QSystemTrayIcon::Warning);
  }
  for (const FailedSettingsWrite& failed : takeFailedSettingsWrites()) {
    if (settingsFilesReported_.contains(failed.fileName)) continue;
    settingsFilesReported_.insert(failed.fileName);
    showTrayMessage(tr("Ravix"),
                    tr("Ravix could not save its settings to %1 (%2). It tries again every "
                       "second; until then, settings changed now are lost if Ravix ends.")
                        .arg(failed.fileName, failed.reason),
                    QSystemTrayIcon::Warning);
  }
}

}  // namespace ravix
