// The scroll-speed editor.
#include "ScrollSpeedSettingsWidget.h"

#include <QDebug>
#include "Settings.h"

#include "ScrollSpeedChoice.h"
#include "SettingDefaults.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

// writeValue always writes these two keys together: the speed factor and the timer interval
// derived from it.
const QString kSpeedKey = QStringLiteral("Scrolling/speed");
const QString kIntervalKey = QStringLiteral("Scrolling/max_frequency");

}  // namespace

// The base is built with no options and zero indices; readSetting fills them before the debug line
// reads optionAt.
ScrollSpeedSettingsWidget::ScrollSpeedSettingsWidget(QWidget* parent)
    : SettingsWidget(parent, QStringList(), 0, 0, QStringLiteral("Scrolling Speed"), QString(),
                     QString()) {
  readSetting();
  qDebug() << "  " << title_ << optionAt(currentIndex_);
}

void ScrollSpeedSettingsWidget::readSetting() {
  Settings profile;
  const EditorChoice choice = scrollSpeedChoice(readDoubleSetting(profile, kSpeedKey),
                                                settingDefaultValue(kSpeedKey).toDouble());
  options_ = choice.options;
  currentIndex_ = choice.currentIndex;
  defaultIndex_ = choice.defaultIndex;
  // The speed just read becomes the one in effect.
  appliedIndex_ = currentIndex_;
}

void ScrollSpeedSettingsWidget::updateValue() {
  qDebug() << "void __thiscall ScrollSpeedSettingsWidget::updateValue(void)";
  const int before = currentIndex_;
  readSetting();
  // The editor repaints only when the re-read moved the selection, so a refresh that changes
  // nothing draws nothing.
  if (currentIndex_ != before) update();
}

void ScrollSpeedSettingsWidget::setEditProgress(double progress) {
  // Logs only the moment of closing: progress falling from fully open (1.0 or more) to below 1.0.
  if (editProgress_ >= 1.0 && progress < 1.0) {
    qDebug() << "void __thiscall ScrollSpeedSettingsWidget::setEditProgress(double)";
  }
  SettingsWidget::setEditProgress(progress);
}

void ScrollSpeedSettingsWidget::writeValue() {
  bool ok = false;
  // An option text that is not a number writes nothing and emits nothing.
  const int speed = optionAt(indexInList(currentIndex_)).toInt(&ok);
  if (!ok) return;
  Settings profile;
  // Both values go into one profile before commitSettings; the speed is stored as a double to
  // match readDoubleSetting. Speed 4, for example, writes 11 and 4.0.
  profile.setValue(kIntervalKey, scrollTimerIntervalMs(speed));
  profile.setValue(kSpeedKey, static_cast<double>(speed));
  commitSettings(profile);
  qDebug() << title_ << "has been edited to" << speed << "! Make it happen!";
  emit settingChanged();
}

}  // namespace ravix
