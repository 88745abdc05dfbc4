// The Hub's tray: the icon with its large menu (by mouse, and by gaze through the hook dispatch),
// its balloons and its picture, which shows whether eye tracking runs or is paused.
//
// Where the desktop has no tray (QSystemTrayIcon::isSystemTrayAvailable() is false, as under a
// bare X server) the menu is still built and pops up by showTrayPopUp, by a relaunch and by the
// settings window's menu button (which only then exists), at the bottom right of the Hub's
// screen. A balloon then cannot be shown: it goes to the log, and a warning or a critical one also
// to the message banner, so that what went wrong is not lost.
//
// GUI thread only.
#include <QAction>
#include <QDebug>
#include <QList>
#include <QMenu>
#include "Settings.h"
#include <algorithm>

#include "Hub.h"
#include "ProgramSettings.h"
#include "RavixMessageWidget.h"
#include "SettingsReader.h"
#include "ShellGlobals.h"
#include "ZoomWidget.h"

namespace ravix {
namespace {

constexpr int kBalloonMs = 10'000;

}  // namespace

void Hub::init_sysTray() {
  qDebug() << "void __thiscall Hub::init_sysTray(void)";
  trayIcon_ = std::make_unique<QSystemTrayIcon>(trayPicture(TrayPicture::Tracking));
  trayActions_ =
      createTrayActions(this, readBoolSetting(systemSettings(), QStringLiteral("Hub/show_tips")));

  trayMenu_ = std::make_unique<QMenu>(tr("Ravix"));
  if (!profilesMenu_) profilesMenu_ = std::make_unique<QMenu>(profilesMenuTitle());
  styleTrayMenu(*trayMenu_);
  profilesMenu_->setStyleSheet(kTrayMenuStyleSheet);
  fillTrayMenu(*trayMenu_, trayActions_, *profilesMenu_, verboseLogging);

  trayIcon_->setContextMenu(trayMenu_.get());
  trayIcon_->show();

  connect(trayIcon_.get(), &QSystemTrayIcon::activated, this, &Hub::handleSystemTray);
  const TrayActions& a = trayActions_;
  connect(a.settings, &QAction::triggered, this, &Hub::showHub);
  connect(a.showTips, &QAction::toggled, this, &Hub::doShowTips);
  // Exit asks first, with buttons a gaze can answer; queued, so a dwell on the entry has been
  // handled before the question waits for its answer.
  connect(a.exit, &QAction::triggered, this, &Hub::promptExitRavix, Qt::QueuedConnection);
  connect(a.restart, &QAction::triggered, this, &Hub::doRestart);
  connect(a.editIni, &QAction::triggered, this, &Hub::doIniAction);
  connect(a.openLog, &QAction::triggered, this, &Hub::doOpenLogAction);
  connect(a.applyIni, &QAction::triggered, this, &Hub::doApplyIni);
  connect(a.feedback, &QAction::triggered, this, &Hub::doFeedback);
  connect(a.restoreDefaults, &QAction::triggered, this, &Hub::doRestoreDefaults);
  connect(a.about, &QAction::triggered, this, &Hub::doAbout);
  connect(a.help, &QAction::triggered, this, &Hub::doShowDocsAction);
  connect(a.extras, &QAction::triggered, this, &Hub::doShowCalibrationExtras);

  for (const QString& text : removeHiddenTrayEntries(*trayMenu_, hiddenSettings_)) {
    qDebug() << "Action Name:" << text;
  }
  listenForLaunches();
}

void Hub::setTrayPicture(TrayPicture picture) {
  if (trayIcon_) trayIcon_->setIcon(trayPicture(picture));
}

void Hub::showTrayMessage(const QString& title, const QString& text,
                          QSystemTrayIcon::MessageIcon icon) {
  if (trayIcon_ && QSystemTrayIcon::isSystemTrayAvailable() &&
      QSystemTrayIcon::supportsMessages()) {
    trayIcon_->showMessage(title, text, icon, kBalloonMs);
    return;
  }
  // Without a tray a warning is told on the banner and kept in the log; a note that reports
  // nothing wrong only in a verbose log.
  if (icon != QSystemTrayIcon::Warning && icon != QSystemTrayIcon::Critical) {
    qDebug().noquote() << "  Tray message" << title << ":" << text;
    return;
  }
  qWarning().noquote() << "  Tray message" << title << ":" << text;
  if (messageBanner_) messageBanner_->showMessage(title + QStringLiteral(": ") + text);
}

void Hub::showTrayPopUp() {
  qDebug() << "void __thiscall Hub::showTrayPopUp(void)";
  stopScrolling();
  if (!trayMenu_ || trayMenu_->isVisible()) return;
  const QRect iconRect = trayIcon_ ? trayIcon_->geometry() : QRect();
  qDebug() << "Systray location: " << iconRect;
  const int menuHeight = trayMenu_->sizeHint().height();
  // Without a tray the icon has no place: the menu comes up where a tray would be, at the
  // bottom right of the Hub's screen. The menu keeps itself on the screen either way.
  const QPoint at = iconRect.isEmpty() ? desktopRect_.bottomRight() -
                                             QPoint(trayMenu_->sizeHint().width(), menuHeight)
                                       : QPoint(iconRect.right(), iconRect.top() - menuHeight);
  trayMenu_->popup(at);
}

void Hub::showMenuInsteadOfHub() {
  qDebug() << "void __thiscall Hub::showMenuInsteadOfHub(void)";
  hide();
  showTrayPopUp();
  if (trayMenu_ && trayMenu_->isVisible()) menuClickHold_.holdAtNextGaze(*trayMenu_);
}

bool Hub::handleTrayMenuHook(QPoint pos, qreal progress, Hakmar_Action action) {
  QMenu* menu = trayMenu_.get();
  if (!menu || !menu->isVisible() || !menu->geometry().contains(pos)) return false;
  if (action == HAKMAR_NO_ACTION || progress == kHakmarProgressNone) return true;
  const QPoint local = menu->mapFromGlobal(pos);
  QAction* entry = menu->actionAt(local);
  if (!entry || entry->isSeparator()) return true;
  const QString name = trayEntryName(entry->objectName());
  qDebug() << "  tray menu entry chosen by gaze:" << entry->text();
  if (name == QLatin1String("Profiles") && profilesMenu_ && profilesMenu_->isVisible()) {
    // The pointer resting on the entry has already opened the Profiles menu beside it, and the
    // gaze may be on its way there: it stays where it is, and so does the menu it belongs to.
    return true;
  }
  // Where the Profiles menu comes up: beside its entry, as the mouse would open it.
  const QPoint besideEntry = menu->mapToGlobal(menu->actionGeometry(entry).topRight());
  menu->hide();
  if (name == QLatin1String("Exit")) {
    savedCursorPoint_ = pos;
    endZoom(ZoomEnd::Finish);
    entry->trigger();
  } else if (name == QLatin1String("Profiles")) {
    updateProfilesMenu();
    profilesMenu_->popup(besideEntry);
    // Kept on the screen, it may come up over the entry the gaze rests on.
    menuClickHold_.holdAtNextGaze(*profilesMenu_);
  } else {
    entry->trigger();
  }
  return true;
}

}  // namespace ravix
