// The Hub's windows and dialogs: the settings window's toggle, the About box, the dialogs of the
// settings (INI editor, calibration extras, profiles), the help pages, the log and the profiles
// folder in the desktop's programs, the tips and overview panels and the live view, the message
// banner, the exit question and the tray menu; and the last steps of the start (showToolbar's
// first window and firmware check), with the small services the Hub gives the rest of the
// program (profile names, global hot keys, exit progress).
//
// Dialogs are created on first use, kept for the Hub's life and only shown and hidden; opening
// one closes the others. Files and folders are opened by their file address
// (QUrl::fromLocalFile), through the Hub's opener (QDesktopServices unless a test gives its own).
//
// GUI thread only.
#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include "Settings.h"

#include "FirmwareVersion.h"
#include "HelpIndex.h"
#include "Hub.h"
#include "LiveViewWidget.h"
#include "ProgramSettings.h"
#include "RavixLog.h"
#include "RavixMessageWidget.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "TipPages.h"
#include "TipWidget.h"
#include "WindowTitle.h"
#include "ZuntCal.h"

namespace ravix {
namespace {

// The address the firmware warning names; the maker's support.
constexpr char kSupportAddress[] = "support@morvane.com";

}  // namespace

bool Hub::openUrl(const QUrl& url) {
  return openUrl_ ? openUrl_(url) : QDesktopServices::openUrl(url);
}

// ---- Settings window and About box ----

void Hub::showHub() {
  qDebug() << "void __thiscall Hub::showHub(void)";
  if (isVisible()) {
    hide();
    return;
  }
  emit updateGuiSettings();
  qDebug() << "void __thiscall Hub::moveHub(void)";
  show();
  raise();
  stopScrolling();
}

void Hub::doAbout() {
  qDebug() << "void __thiscall Hub::doAbout(void)";
  stopScrolling();
  hide();
  showAboutBox();
}

// ---- Dialogs ----

void Hub::doIniAction() {
  qDebug() << "void __thiscall Hub::doIniAction(void)";
  if (isVisible()) hide();
  showIniEditor();
}

void Hub::doShowCalibrationExtras() {
  qDebug() << "void __thiscall Hub::doShowCalibrationExtras(void)";
  if (isVisible()) hide();
  if (!calibrationExtras_) createCalibrationExtras();
  closeIniEditor();
  if (deleteProfileDialog_ && deleteProfileDialog_->isVisible()) deleteProfileDialog_->close();
  if (createProfileDialog_ && createProfileDialog_->isVisible()) createProfileDialog_->close();
  calibrationExtras_->show();
}

void Hub::on_manage_profiles() {
  const QString folder = getPathToProfiles();
  if (!openUrl(QUrl::fromLocalFile(folder))) qWarning() << "  cannot open the profiles" << folder;
}

QString Hub::getPathToProfiles() { return profilesFolder(); }

QStringList Hub::getProfileNames() {
  return QDir(profilesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// ---- Help and log ----

void Hub::doOpenLogAction() {
  qDebug() << "void __thiscall Hub::doOpenLogAction(void)";
  const QFileInfo log(logFileName());
  if (!log.isAbsolute() || !log.isFile()) {
    qWarning() << "  there is no log file to open:" << log.filePath();
    return;
  }
  if (!openUrl(QUrl::fromLocalFile(log.absoluteFilePath()))) {
    qWarning() << "  cannot open the log" << log.absoluteFilePath();
  }
}

void Hub::doShowDocsAction() {
  qDebug() << "void __thiscall Hub::doShowDocsAction(void)";
  // The language's folder is looked for now: "-html" writes it after the start.
  openHelpIndex(helpFolder(), localeName(), [this](const QUrl& url) { return openUrl(url); });
}

// ---- Tips and live view ----

void Hub::doShowTips(bool checked) {
  qDebug() << "void __thiscall Hub::doShowTips(bool)"
           << "with 'checked' value of" << checked;
  stopScrolling();
  if (!tipsPanel_) return;
  Settings system = systemSettings();
  system.setValue(QStringLiteral("Hub/show_tips"), checked);
  commitSettings(system);
  if (checked && tipsPanel_->isHidden()) tipsPanel_->show();
}

void Hub::doLiveViewShow() {
  qDebug() << "void __thiscall Hub::doLiveViewShow(void)";
  stopScrolling();
  if (tipsPanel_ && tipsPanel_->isVisible()) tipsPanel_->hide();
  QWidget* view = liveView();
  if (!view) return;
  if (view->isHidden()) {
    view->show();
  } else {
    view->hide();
  }
}

QWidget* Hub::liveView() const { return liveView_.get(); }

void Hub::showStartPanel() {
  if (readBoolSetting(Settings(), QStringLiteral("Hub/show_live_view_on_start"))) {
    // Without a live view nothing is shown at start.
    if (QWidget* view = liveView()) {
      if (liveView_) liveView_->setImageType(CameraImage);
      view->show();
    }
    return;
  }
  const Settings system = systemSettings();
  if (readBoolSetting(system, QStringLiteral("Hub/show_overview"))) {
    qWarning() << "  Show Overview";
    if (overviewPanel_) {
      overviewPanel_->show();
      overviewPanel_->advance();
    }
  } else if (readBoolSetting(system, QStringLiteral("Hub/show_tips"))) {
    qWarning() << "  Show Tips";
    if (tipsPanel_) {
      tipsPanel_->show();
      tipsPanel_->advance();
    }
  }
}

// ---- Banner and layout ----

void Hub::handleDisplayMessage(QString message) {
  qDebug() << "void __thiscall Hub::handleDisplayMessage(class QString)" << message;
  stopScrolling();
  if (messageBanner_) messageBanner_->showMessage(message);
}

void Hub::handleXmlChange() {
  qDebug() << "void __thiscall Hub::handleXmlChange(void)";
  stopScrolling();
  if (toolbars_ && zuntCal_) toolbars_->setCalibrationWidget(zuntCal_.get());
}

void Hub::handleRevertAutoHideSetting() {
  qDebug() << "void __thiscall Hub::handleRevertAutoHideSetting(void)";
  stopScrolling();
  if (closing_ || !toolbars_ || !toolbars_->getHotSpotWithPlayPauseWidget()) return;
  qWarning() << "REVERTING Autohidetime.";
  toolbars_->setAutoHideTime(
      readDoubleSetting(Settings(), QStringLiteral("Toolbar/autoHideTime")));
}

// ---- Start and exit ----

void Hub::exitProgress(const QString& text) {
  if (restart_ && restartSplash_)
    restartSplash_->setProgressMessage(text, Qt::AlignLeft, Qt::black);
  qWarning() << "  Exit progress:" << text;
}

void Hub::promptExitRavix() {
  qDebug() << "void __thiscall Hub::promptExitRavix(void)";
  if (hooks_) hooks_->setClicksOnThisProcess(true);
  QMessageBox box(QMessageBox::Information, windowTitleText(),
                  tr("Are you sure you want to exit Ravix?"),
                  QMessageBox::Ok | QMessageBox::Cancel);
  box.setTextFormat(Qt::RichText);
  box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  box.setAttribute(Qt::WA_QuitOnClose, false);
  box.setStyleSheet(QStringLiteral("QPushButton {width:80; height:50}"));
  const int answer = box.exec();
  if (hooks_) hooks_->setClicksOnThisProcess(false);
  if (answer == QMessageBox::Ok) close();
}

bool Hub::addGlobalHotKey(int modifiers, VKeyCode key) {
  return hooks_ && hooks_->addGlobalHotKey(modifiers, key);
}

void Hub::checkFirmware() {
  if (!deviceThread() || deviceThread()->firmwareVersionText().isEmpty()) return;
  const QString model = deviceThread()->getModelName();
  if (const std::optional<std::uint32_t> version = orrinFirmwareVersion(model)) {
    qDebug() << "VersionList" << model << "0x0" + QString::number(*version, 16);
  }
  if (!firmwareUpdateAvailable(model)) return;
  const QString text = tr("An update for the firmware of \nyour eye tracker is available.  "
                          "\n\nPlease contact ") +
                       QString::fromLatin1(kSupportAddress) + tr(" \nto update your firmware.");
  if (hooks_) hooks_->setClicksOnThisProcess(true);
  notices_.warning(QString(text).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
  if (hooks_) hooks_->setClicksOnThisProcess(false);
}

// ---- Tray ----

void Hub::handleSystemTray(QSystemTrayIcon::ActivationReason reason) {
  qDebug() << "void __thiscall Hub::handleSystemTray(enum QSystemTrayIcon::ActivationReason)"
           << reason;
  if (reason == QSystemTrayIcon::DoubleClick || reason == QSystemTrayIcon::Trigger) {
    showTrayPopUp();
  }
}

}  // namespace ravix
