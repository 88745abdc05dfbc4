// The click-method editor.
#include "ClickSettingsWidget.h"

#include <QDebug>
#include "Settings.h"

#include "ClickMethod.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"

namespace ravix {
namespace {

// These three keys are read and written together; a choice always stores all three.
const QString kBlinkKey = QStringLiteral("Blink/enable_blink_click");
const QString kLongBlinkKey = QStringLiteral("Blink/enable_long_blink_double_click");
const QString kDwellKey = QStringLiteral("Eye_Dwell/enable_eye_dwell_click");

}  // namespace

// The base gets an empty option list and zero indices; the real list and indices are set just
// below.
ClickSettingsWidget::ClickSettingsWidget(QWidget* parent)
    : SettingsWidget(parent, QStringList(), 0, 0, QStringLiteral("Click Method"), QString(),
                     QString()) {
  // Must be set before readSetting, which widens this list only when its size shows Other is
  // missing.
  options_ = clickMethodOptions(false);
  readSetting();
  qDebug() << "  " << title_ << optionAt(currentIndex_);
}

// A default-constructed Settings opens the current profile, so a profile switch is picked up on
// the next read.
void ClickSettingsWidget::readSetting() {
  Settings profile;
  blink_ = readBoolSetting(profile, kBlinkKey);
  longBlink_ = readBoolSetting(profile, kLongBlinkKey);
  dwell_ = readBoolSetting(profile, kDwellKey);
  const ClickMethod method =
      clickMethodOf({.blink = blink_, .longBlink = longBlink_, .dwell = dwell_});
  // The list only grows, from four to five, and is never cut back, so Other stays in the list
  // after another choice is made.
  if (method == ClickMethod::Other && options_.size() <= static_cast<int>(ClickMethod::Other)) {
    options_ = clickMethodOptions(true);
  }
  // The enum value doubles as the list index, for example Dwell is 3.
  currentIndex_ = static_cast<int>(method);
  defaultIndex_ = static_cast<int>(ClickMethod::Blink);
  // After a read, the choice in effect equals the shown one, so nothing counts as a pending
  // change.
  appliedIndex_ = currentIndex_;
}

// Comparing against the index from before the re-read avoids a repaint when the profile still
// shows the same choice.
void ClickSettingsWidget::updateValue() {
  qDebug() << "void __thiscall ClickSettingsWidget::updateValue(void)";
  const int before = currentIndex_;
  readSetting();
  if (currentIndex_ != before) update();
}

void ClickSettingsWidget::setEditProgress(double progress) {
  // editProgress_ still holds the previous value because the base call comes after this check, so
  // this fires on the first step down from fully open.
  if (editProgress_ >= 1.0 && progress < 1.0) {
    qDebug() << "void __thiscall ClickSettingsWidget::setEditProgress(double)";
  }
  SettingsWidget::setEditProgress(progress);
}

void ClickSettingsWidget::writeValue() {
  const int index = indexInList(currentIndex_);
  // Guards against an index from indexInList that lies outside the current list.
  if (index < 0 || index >= options_.size()) return;
  // Index to choice to keys, for example 2 gives BlinkPlus, which is blink on, long blink on and
  // dwell off.
  const ClickKeys keys = clickKeysOf(clickMethodAt(index));
  // The members are kept equal to what is stored, so they match the profile after the write.
  blink_ = keys.blink;
  longBlink_ = keys.longBlink;
  dwell_ = keys.dwell;
  Settings profile;
  profile.setValue(kBlinkKey, blink_);
  profile.setValue(kLongBlinkKey, longBlink_);
  profile.setValue(kDwellKey, dwell_);
  // The three values are committed together, before the signal, so listeners read the new keys.
  commitSettings(profile);
  qDebug() << title_ << "has been edited to" << options_.at(index) << "! Make it happen!";
  emit settingChanged();
}

}  // namespace ravix
