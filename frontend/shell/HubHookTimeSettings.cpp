// The settings window's editors of the hook library's own times: the Hub asks the hook thread
// for the library's information about the setting and about the three blink times (whose ranges
// the blink-time rules keep to), has the editor made from it (HookTimeEditor) and places it on
// the Mouse tab.
#include <QDebug>
#include "Settings.h"

#include "HookTimeEditor.h"
#include "Hub.h"
#include "HubMainTab.h"

namespace ravix {
namespace {

// The library's information; a zeroed record without a hook thread (or library).
Hakmar_Setting_Info settingInfo(HakmarThread* hooks, const QString& hookName) {
  Hakmar_Setting_Info info{};
  if (hooks != nullptr) hooks->getSettingInfo(hookName, info);
  return info;
}

}  // namespace

void Hub::addHookTimeSettings(QString hookName, QString iniKey) {
  qDebug() << "void __thiscall Hub::addHookTimeSettings(class QString,class QString)" << hookName
           << iniKey;
  HubMainTab* mouseTab = settingsTab(SettingsTab::Mouse);
  if (mouseTab == nullptr) return;
  const Settings profile;
  const BlinkTimeRanges blinkRanges = BlinkTimeRanges::fromSettingInfo(
      settingInfo(hooks_.get(), QStringLiteral("blink_normal_time")),
      settingInfo(hooks_.get(), QStringLiteral("blink_long_time")),
      settingInfo(hooks_.get(), QStringLiteral("blink_cancel_time")));
  std::unique_ptr<SettingsWidget> editor = makeHookTimeEditor(
      hookName, iniKey, settingInfo(hooks_.get(), hookName), blinkRanges, profile);
  // The tab's grid takes the editor as its child.
  connectSettingsWidget(editor.release(), mouseTab, true);
}

}  // namespace ravix
