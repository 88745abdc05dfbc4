// Making a hook-library time editor.
#include "HookTimeEditor.h"

#include <QCoreApplication>
#include <QDebug>

#include "HookTimeOptions.h"
#include "SettingsReader.h"

namespace ravix {

// A key with a group prefix ("Blink/", "Eye_Dwell/") is stored in that profile group; the three
// stall times have no prefix.
QStringList hookTimeIniKeys() {
  return {QStringLiteral("Blink/blink_normal_time"),   QStringLiteral("Blink/blink_long_time"),
          QStringLiteral("Eye_Dwell/eye_dwell_time"),  QStringLiteral("mouse_movement_stall_time"),
          QStringLiteral("mouse_click_stall_time"),    QStringLiteral("keyboard_stall_time")};
}

std::unique_ptr<SettingsWidget> makeHookTimeEditor(const QString& hookName, const QString& iniKey,
                                                   const Hakmar_Setting_Info& info,
                                                   const BlinkTimeRanges& blinkRanges,
                                                   const Settings& profile) {
  // The library's record is first reduced to HookTimeInfo; the list's currentIndex and
  // defaultIndex then decide where the editor starts and what it resets to.
  const HookTimeOptions list =
      buildHookTimeOptions(hookName, hookTimeInfoOf(info), readDoubleSetting(profile, iniKey));
  if (!list.defaultFound) qCritical() << "  ERROR READING SETTINGS OUT OF Hakmar!";

  // "blink_normal_time" becomes "blink normal time", which is both the name handed to the editor
  // and the key that hookTimeDecoration looks up.
  const QString name = QString(hookName).replace(QLatin1Char('_'), QLatin1Char(' '));
  auto editor = std::make_unique<SettingsWidget>(nullptr, list.options, list.currentIndex,
                                                 list.defaultIndex, name, iniKey, list.suffix);
  editor->setBlinkTimeRanges(blinkRanges);
  const HookTimeDecoration decoration = hookTimeDecoration(name);
  // The icon is set before the check below, so an unknown name still gets "./images/XXXX.png".
  editor->setIcon(QStringLiteral("./images/") + decoration.iconFile);
  // An unknown name leaves the object name, tool tip and what's-this text unset.
  if (decoration.title.isEmpty()) {
    qWarning() << "  Didn't find setting name, using default icon:" << name;
    return editor;
  }
  editor->setObjectName(decoration.title);
  // Title and help are translated in the "ravix::Hub" context; translate takes a char pointer,
  // hence the UTF-8 conversion.
  editor->setToolTip(QCoreApplication::translate("ravix::Hub", decoration.title.toUtf8().constData(),
                                                 "setting name"));
  editor->setWhatsThis(QCoreApplication::translate("ravix::Hub", decoration.help.toUtf8().constData(),
                                                   "setting description"));
  return editor;
}

}  // namespace ravix
