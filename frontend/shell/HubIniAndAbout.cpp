// The Hub's INI editor and About box: the About box made at start with the eye tracker's lines,
// shown from the tray and fed the hook events that fall inside it; the INI editor made on first
// use, wired to the hook thread's clicks on the program and to the Hub's settings, and shown with
// the other dialogs of the settings closed. The pages the About box asks for open through the
// Hub's opener (setUrlOpener).
//
// GUI thread only.
#include <QDebug>

#include "About.h"
#include "Hub.h"
#include "IniEditor.h"
#include "ScreenRect.h"

namespace ravix {

void Hub::createAboutBox() {
  // Help opens the pages of the person's language, as the tray's Help does: looked for when
  // asked, so pages written after the start ("-html") are found too.
  about_ = std::make_unique<About>(nullptr, About::defaultProgramFolder(), About::defaultHelpRoot(),
                                   localeName());
  // The device's texts are its own: escaped before they become the box's rich text.
  const Sondrel2Thread* device = deviceThread();
  about_->append(QStringLiteral("Model: ") +
                 (device ? device->getModelName() : QString()).toHtmlEscaped());
  if (!device) return;
  if (!device->firmwareVersionText().isEmpty()) {
    about_->append(QStringLiteral("<br/>HDL Version: ") +
                   device->firmwareVersionText().toHtmlEscaped());
  }
  if (!device->getDeviceText().isEmpty()) {
    about_->append(QStringLiteral("<br/>HW Geometry:<br/>") +
                   device->getDeviceText().toHtmlEscaped().replace(QLatin1Char('\n'),
                                                                   QStringLiteral("<br/>")));
  }
}

void Hub::connectAboutBox() {
  if (!about_) return;
  connect(this, &Hub::passOnHookToAboutWidget, about_.get(), &About::handleHook);
  connect(about_.get(), &About::urlRequested, this, [this](const QUrl& url) {
    qDebug() << "  opening" << url;
    if (!openUrl(url)) qWarning() << "  cannot open" << url;
  });
  connect(about_.get(), &About::showHiddenSettings, this, &Hub::doShowHiddenSettings);
}

void Hub::showAboutBox() {
  if (!about_) return;
  about_->show();
  about_->raise();
}

void Hub::hideAboutBox() {
  if (about_) about_->hide();
}

void Hub::forwardHookToAboutBox(QPoint pos, qreal progress, Hakmar_Event eventType,
                                VKeyCode keyCode, Hakmar_Action action, Hakmar_Source source) {
  if (!about_ || !about_->isVisible() || !screenRectOf(*about_).contains(pos)) return;
  emit passOnHookToAboutWidget(pos, progress, eventType, keyCode, action, source);
}

void Hub::showIniEditor() {
  if (!iniEditor_) {
    iniEditor_ = std::make_unique<IniEditor>(notices_);
    if (hooks_) {
      connect(iniEditor_.get(), &IniEditor::allowClicksOnProcess, hooks_.get(),
              &HakmarThread::setClicksOnThisProcess);
    }
    connect(iniEditor_.get(), &IniEditor::doReadSettings, this, &Hub::doApplyIni);
    connect(iniEditor_.get(), &IniEditor::doRestoreDefaults, this, &Hub::doRestoreDefaults);
  }
  if (createProfileDialog_ && createProfileDialog_->isVisible()) createProfileDialog_->close();
  if (deleteProfileDialog_ && deleteProfileDialog_->isVisible()) deleteProfileDialog_->close();
  if (calibrationExtras_ && calibrationExtras_->isVisible()) calibrationExtras_->close();
  iniEditor_->show();
  iniEditor_->raise();
  iniEditor_->activateWindow();
}

void Hub::closeIniEditor() {
  if (iniEditor_ && iniEditor_->isVisible()) iniEditor_->close();
}

}  // namespace ravix
