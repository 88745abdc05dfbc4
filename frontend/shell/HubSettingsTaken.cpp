// The Hub following the profile when the settings store takes another program's file while Ravix
// runs: an edit saved by another program, or a profile still being written at start that Ravix
// started without and took once written. The Hub reads its settings again, as after the INI
// editor's apply, and its hot keys, which it otherwise reads once, are made anew when their group
// changed.
#include <QDebug>

#include "Hub.h"
#include "ProgramSettings.h"
#include "SettingsCommit.h"

namespace ravix {

void Hub::followSettingsTakenLater() {
  // Queued: heard on the GUI thread, after the store has taken the file.
  connect(&SettingsWriteReports::instance(), &SettingsWriteReports::takenFromAnotherProgram, this,
          &Hub::takeSettingsOfAnotherProgram, Qt::QueuedConnection);
}

void Hub::resolveHotKeys() {
  hotKeys_ = new HotKeyResolver(this, *hooks_, notices_, this);
  connect(hooks_.get(), &HakmarThread::hotKeyEvent, hotKeys_, &HotKeyResolver::handleHotKey);
}

void Hub::takeSettingsOfAnotherProgram(const QString& file) {
  if (closing_ || !profileSettingsFiles().contains(file)) return;
  qWarning().noquote() << QStringLiteral("  Ravix reads its settings again from %1").arg(file);
  readSettings();
  // Before the toolbar is shown the hot keys are not read yet: they are read then, as they stand.
  if (hotKeys_ == nullptr || hotKeys_->valuesRead() == profileHotKeyValues()) return;
  hotKeys_->unregister(*hooks_);
  delete hotKeys_;
  hooks_->setClicksOnThisProcess(true);
  resolveHotKeys();
  hooks_->setClicksOnThisProcess(false);
  qWarning().noquote() << QStringLiteral("  The hot keys were read again from %1: %2 in use")
                              .arg(file)
                              .arg(hotKeys_->hotKeys().size());
}

}  // namespace ravix
