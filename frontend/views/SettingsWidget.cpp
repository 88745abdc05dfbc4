// The setting editor's construction, value model, preferences, writing and clean-up. Input is in
// SettingsWidgetInput.cpp, drawing in SettingsWidgetPainting.cpp.
#include "SettingsWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QPixmap>
#include <QPropertyAnimation>
#include "Settings.h"
#include <QTimer>
#include <algorithm>

#include "DialPreferences.h"
#include "SettingOptions.h"
#include "SettingValueText.h"
#include "SettingsCommit.h"
#include "SettingsWidgetPictures.h"
#include "ToolbarLayoutFiles.h"

namespace ravix {
namespace {

constexpr int kSpinTimerMs = 25;
constexpr double kSettleStep = 0.005;

}  // namespace

SettingsWidget::SettingsWidget(QWidget* parent, QStringList options, int currentIndex,
                               int defaultIndex, QString title, QString iniKey, QString unitSuffix)
    : QWidget(parent),
      options_(std::move(options)),
      iniKey_(std::move(iniKey)),
      unitSuffix_(std::move(unitSuffix)),
      title_(title),
      settingName_(std::move(title)) {
  // indexInList clamps an out-of-range index to the nearer end, so 7 with four options becomes 3
  // and -2 becomes 0.
  currentIndex_ = indexInList(currentIndex);
  appliedIndex_ = currentIndex_;
  // With no options the default index is kept as given, so updateValue then finds no default
  // option for it.
  defaultIndex_ = options_.isEmpty() ? defaultIndex : indexInList(defaultIndex);
  if (defaultIndex >= 0 && defaultIndex < options_.size()) {
    qDebug() << "  " << settingName_ << options_.at(defaultIndex) << iniKey_ << unitSuffix_;
  }
  // For layouts the file names are kept for reading and writing, and the options hold only the
  // display names.
  if (iniKey_ == kLayoutNameKey) {
    layoutFileNames_ = options_;
    for (QString& option : options_) option = layoutDisplayName(option);
  }

  setAttribute(Qt::WA_MouseTracking);
  setAttribute(Qt::WA_Hover);
  // The display table is filled here, on the GUI thread, so its translations are read in the
  // current language.
  settingValueTextTable();
  setObjectName(settingName_);
  anchorName_ = anchorNameOf(settingName_);
  lockPercent_ = 1.0;
  // The animation drives the "lockPercent" property and so calls setLockPercent on every frame.
  lockAnimation_ = std::make_unique<QPropertyAnimation>(this, "lockPercent");
  delayedEditTimer_ = std::make_unique<QTimer>();
  // The timer and the animation must exist before this call, because readSettings sets their
  // interval, duration and curve only when they are present.
  readSettings();
  delayedEditTimer_->setSingleShot(true);
  connect(delayedEditTimer_.get(), &QTimer::timeout, this, &SettingsWidget::allowEdit);
  iconScale_ = 0.7;
  spinTimeBase_ = 30.0;
  settleStep_ = kSettleStep;
  gazeClock_.start();
  loadPictures();
  // This is computed after layout file names are replaced by display names, so it looks at the
  // texts that are drawn.
  capitalize_ = capitalizesOptions(options_);
  // title_ first held a copy of the raw title. It is declared before settingName_, so it is
  // initialised before the raw title is moved into settingName_.
  title_ = capitalisedTitle(settingName_);
  font_ = QFont(QStringLiteral("Trebuchet MS"), 12, QFont::Bold);
  connect(this, &SettingsWidget::clicked, this, &SettingsWidget::on_clicked);
}

SettingsWidget::~SettingsWidget() = default;

int SettingsWidget::indexInList(int index) const {
  // An empty list gives 0 for a negative index and keeps any other index unchanged.
  if (options_.isEmpty()) return std::max(index, 0);
  return std::clamp(index, 0, static_cast<int>(options_.size()) - 1);
}

QString SettingsWidget::optionAt(int index) const {
  if (index < 0 || index >= options_.size()) return QString();
  return options_.at(index);
}

QString SettingsWidget::optionDisplayText(int index) const {
  if (index < 0 || index >= options_.size()) return QString();
  return settingValueText(options_.at(index));
}

void SettingsWidget::loadPictures() {
  pictures_ = std::make_unique<SettingsWidgetPictures>();
  pictures_->load();
}

void SettingsWidget::setIcon(QString path) {
  iconPath_ = std::move(path);
  // After cleanUp there are no pictures, so only the path is stored.
  if (pictures_) pictures_->icon = loadProgramPicture(iconPath_);
  update();
}

void SettingsWidget::setTileOpacity(qreal opacity) {
  tileOpacity_ = opacity;
  update();
}

void SettingsWidget::setLockPercent(qreal percent) {
  lockPercent_ = percent;
  update();
}

SettingsWidgetLayout SettingsWidget::currentLayout() const {
  return settingsWidgetLayout(size(), editProgress_, showArrows_);
}

double SettingsWidget::mapToRange(const double& lo, double x, const double& hi, const double& outLo,
                                  const double& outHi) {
  // When lo equals hi the division would be by zero. If hi is below lo the clamp still works and
  // the mapping runs backwards. Example: 0..10 onto 0..100 with x = 15 clamps to 10 and gives 100.
  if (hi == lo) return outLo;
  const double clamped = std::clamp(x, std::min(lo, hi), std::max(lo, hi));
  return outLo + (outHi - outLo) / (hi - lo) * (clamped - lo);
}

void SettingsWidget::readSettings() {
  qDebug() << "void __thiscall SettingsWidget::readSettings(void)";
  Settings settings;
  const DialPreferences preferences = readDialPreferences(settings);
  // Committing writes back any preference that readDialPreferences replaced by its default.
  commitSettings(settings);
  dialSpeed_ = preferences.speed;
  dialDelay_ = preferences.delayS;
  noDelay_ = preferences.noDelay;
  spinnableDial_ = preferences.spinnable;
  showArrows_ = preferences.showArrows;
  // A dial speed of 2.5 gives a spin speed of 0.025.
  spinSpeed_ = dialSpeed_ / 100.0;
  settleStep_ = kSettleStep;
  // A delay of 1.5 s gives 1500 ms; with no delay the timer fires at once.
  const int delayMs = noDelay_ ? 0 : static_cast<int>(dialDelay_ * 1000);
  if (delayedEditTimer_) {
    delayedEditTimer_->setInterval(delayMs);
    delayedEditTimer_->setSingleShot(true);
  }
  if (lockAnimation_) {
    // With no delay the duration is left as it was; the lock always runs from 1 down to 0.
    if (!noDelay_) lockAnimation_->setDuration(delayMs);
    lockAnimation_->setEasingCurve(QEasingCurve::InQuart);
    lockAnimation_->setStartValue(1.0);
    lockAnimation_->setEndValue(0.0);
  }
}

void SettingsWidget::updateValue() {
  Settings settings;
  // A layout file is stored by its file name, not by the name it is shown with.
  const QStringList& candidates = layoutFileNames_.isEmpty() ? options_ : layoutFileNames_;
  const QString defaultOption = defaultIndex_ >= 0 && defaultIndex_ < candidates.size()
                                    ? candidates.at(defaultIndex_)
                                    : QString();
  const QString stored =
      settings.value(iniKey_, optionNumberText(defaultOption, unitSuffix_)).toString();
  const int chosen = optionIndexForStoredValue(candidates, stored, unitSuffix_);
  // An unmatched value leaves the editor unchanged, and an unchanged value causes no repaint.
  if (chosen < 0 || chosen == currentIndex_) return;
  qDebug() << title_ << "changed!!";
  currentIndex_ = chosen;
  // The value just read is the one in effect, so closing the editor afterwards writes nothing.
  appliedIndex_ = chosen;
  update();
}

void SettingsWidget::setEditProgress(double progress) {
  // The write happens only on the step from open (at least 1) to below 1. Edit permission is
  // withdrawn, so the next opening waits for the delay timer again.
  if (editProgress_ >= 1.0 && progress < 1.0) {
    if (currentIndex_ != appliedIndex_) writeValue();
    editAllowed_ = false;
  }
  // Only a fully closed editor takes the current option as the one in effect and stops spinning,
  // whether or not the write succeeded.
  if (progress <= 0.0) {
    appliedIndex_ = currentIndex_;
    spinTimer_.stop();
  }
  editProgress_ = progress;
  update();
}

void SettingsWidget::writeValue() {
  EditedSetting edit;
  edit.title = title_;
  edit.settingName = settingName_;
  edit.iniKey = iniKey_;
  edit.unitSuffix = unitSuffix_;
  edit.options = options_;
  edit.layoutFileNames = layoutFileNames_;
  edit.currentIndex = currentIndex_;
  edit.appliedIndex = appliedIndex_;
  Settings settings;
  // When the rules write nothing, nothing is committed to disk and settingChanged is not emitted.
  if (!writeEditedSetting(settings, edit, blinkTimeRanges_)) return;
  commitSettings(settings);
  emit settingChanged();
}

void SettingsWidget::setActiveTrue() { active_ = true; }

void SettingsWidget::setActiveFalse() {
  active_ = false;
  if (highlight_ != 0.0 || clearHoverFlags()) {
    highlight_ = 0.0;
    update();
  }
}

void SettingsWidget::allowEdit() {
  // After cleanUp the spin timer must not start again.
  if (cleanedUp_) return;
  // The spin timer ticks every 25 ms into timerEvent and is started only if it is not already
  // running.
  if (!spinTimer_.isActive()) spinTimer_.start(kSpinTimerMs, this);
  qDebug() << "End of Delayed Edit Timer";
  editAllowed_ = true;
}

void SettingsWidget::on_cancel() {
  if (!isOpen()) return;
  // Reverting first means that current equals applied when the owner closes the editor, so
  // setEditProgress writes nothing.
  currentIndex_ = appliedIndex_;
  emit editMe(this);
}

void SettingsWidget::cleanUp() {
  qDebug() << "void __thiscall SettingsWidget::cleanUp(void)";
  // The flag is set first, so allowEdit, input and painting do nothing from here on.
  cleanedUp_ = true;
  pictures_.reset();
  spinTimer_.stop();
  if (lockAnimation_) lockAnimation_->stop();
  lockAnimation_.reset();
  if (delayedEditTimer_) {
    // Disconnecting keeps a pending timeout from reaching allowEdit before the timer is destroyed.
    delayedEditTimer_->disconnect();
    delayedEditTimer_->stop();
  }
  delayedEditTimer_.reset();
  fontMetrics_.reset();
}

}  // namespace ravix
