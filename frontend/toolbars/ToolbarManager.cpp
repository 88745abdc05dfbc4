// The toolbar manager's construction, building from the layout file, clearing, settings and the
// slots that reach every toolbar, hot spot or button.
#include "ToolbarManager.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <cmath>
#include <utility>

#include "ActionWidgets.h"
#include "RavixToolbarRow.h"
#include "RavixZoomClickWidget.h"
#include "ScreenChoice.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "ToggleWidgets.h"
#include "ToolbarRowIcon.h"
#include "UserNotices.h"
#include "platform/DataFolders.h"

namespace ravix {
namespace {

const QString kCollapsedRowsGroup = QStringLiteral("Collapsed_Rows/");

QRect chosenScreenGeometry(const QSettings& profile) {
  const int stored = readIntSetting(profile, QStringLiteral("ScreenId"));
  return screenIdGeometry(clampScreenId(stored, static_cast<int>(QGuiApplication::screens().size())));
}

// An auto-hide time above 100 s is taken as a mistake (1 s); otherwise it is kept to 0..10 s.
double clampedAutoHideTime(double seconds) {
  if (seconds > 100.0) return 1.0;
  if (seconds < 0.0) return 0.0;
  if (seconds > 10.0) return 10.0;
  return seconds;
}

}  // namespace

ToolbarManager::ToolbarManager(bool eyeTrackerPresent, QObject* hub, UserNotices& notices,
                               QString layoutFolder, QObject* parent)
    : QObject(parent),
      notices_(notices),
      hub_(hub),
      files_(std::move(layoutFolder)),
      eyeTrackerPresent_(eyeTrackerPresent) {
  qDebug() << "__thiscall ToolbarManager::ToolbarManager(bool,class Hub *,class QWidget *)"
           << "was called with value1:" << eyeTrackerPresent << "value2:" << parent;
  {
    const QSettings profile;
    layoutName_ = readTextSetting(profile, kLayoutNameKey);
    scrollingEnabled_ = readBoolSetting(profile, QStringLiteral("Scrolling/enabled"));
  }
  readSettings();
  const int side = static_cast<int>(kDefaultWidgetSizeFactor * screenRect_.height() * kRowIconShare);
  rowIconSize_ = QSize(side, side);
  init();
}

ToolbarManager::~ToolbarManager() {
  qDebug() << "__thiscall ToolbarManager::~ToolbarManager(void)";
  // Seam: with the toolbar windows, "Saving lock state" writes Toolbar/locked from the first
  // toolbar here.
  if (!tabs_.isEmpty()) {
    qDebug() << "Saving collapsed state";
    QSettings profile;
    for (RavixToolbarTab* tab : std::as_const(tabs_)) {
      for (RavixToolbarRow* row : tab->getRows()) {
        if (row->objectName().isEmpty()) continue;
        profile.setValue(kCollapsedRowsGroup + row->objectName(), row->isFolded());
      }
    }
    commitSettings(profile);
  }
  clear();
}

QString ToolbarManager::defaultLayoutFolder() {
  return QString::fromStdString((platform::programDir() / "xml").string());
}

QStringList ToolbarManager::getXMLFileList() {
  qDebug() << "class QStringList __thiscall ToolbarManager::getXMLFileList(void)";
  return files_.getXMLFileList();
}

void ToolbarManager::createDefaultXMLFile() {
  qDebug() << "void __thiscall ToolbarManager::createDefaultXMLFile(void)";
  files_.createDefaultXMLFile();
}

int ToolbarManager::buttonSide() const {
  return static_cast<int>(screenRect_.height() * widgetSizeFactor_);
}

void ToolbarManager::clear() {
  qDebug() << "void __thiscall ToolbarManager::clear(void)";
  // Seam: the toolbar windows go first, before the hot spots and tabs they show.
  zoomWidgets_.clear();
  playPauseWidgets_.clear();
  emptyRows_.clear();
  playPauseHotSpot_ = nullptr;
  hotSpots_.clear();
  for (auto& spot : ownedHotSpots_) {
    spot.reset();
    qDebug() << "  spot deleted";
  }
  ownedHotSpots_.clear();
  tabs_.clear();
  ownedTabs_.clear();
  qDebug() << "  clear finished";
}

void ToolbarManager::init() {
  qDebug() << "void __thiscall ToolbarManager::init(void)";
  clear();
  {
    QSettings profile;
    layoutName_ = files_.chooseLayoutName(profile);
    commitSettings(profile);
  }
  ButtonConditions conditions;
  conditions.scrollingEnabled = scrollingEnabled_;
  ToolbarXmlReader reader(conditions);
  ToolbarLayout layout = readLayoutOrDefault(reader, files_.pathOf(layoutName_),
                                             [this](const QString& text) { notices_.warning(text); });
  ownedTabs_ = std::move(layout.tabs);
  ownedHotSpots_ = std::move(layout.hotSpots);
  for (const auto& tab : ownedTabs_) tabs_.append(tab.get());
  for (const auto& spot : ownedHotSpots_) hotSpots_.append(spot.get());

  wireRows();
  buildToolbars();
  foldCollapsedRows();
  qDebug() << "  finished Toolbar constructor";
}

void ToolbarManager::wireRows() {
  const QSettings profile;
  const int helpLevel = readIntSetting(profile, QStringLiteral("Toolbar/help"));
  for (RavixToolbarTab* tab : std::as_const(tabs_)) {
    for (RavixToolbarRow* row : tab->getRows()) {
      row->setToolbarHelpLevel(helpLevel);
      if (!row->getProcessNames().isEmpty() || !row->getExcludedProcessNames().isEmpty()) {
        connect(this, &ToolbarManager::processChanged, row, &RavixToolbarRow::handleProcessChange);
        connect(row, &RavixToolbarRow::rowDefineChange, this,
                &ToolbarManager::handleRowDefineChange);
        qDebug() << "Row Name:" << row->objectName();
      }
      int shown = 0;
      for (RavixWidget* button : row->getWidgets()) {
        if (button->needsEyeTracker() && !eyeTrackerPresent_) {
          button->hide();
          continue;
        }
        ++shown;
        wireButton(*button);
      }
      if (ToolbarRowIcon* icon = row->getRowIcon()) {
        icon->setFixedSize(rowIconSize_);
        connect(this, &ToolbarManager::passOnHook, icon, &ToolbarRowIcon::handleHook,
                Qt::DirectConnection);
        connect(icon, &ToolbarRowIcon::selected, this,
                qOverload<ToolbarRowIcon*>(&ToolbarManager::handleRowSelected),
                Qt::QueuedConnection);
      }
      if (shown == 0) {
        emptyRows_.insert(row);
        row->hide();
      }
    }
  }
}

void ToolbarManager::wireButton(RavixWidget& button) {
  applyButtonSize(button);
  button.setSettingsSource(&buttonSettings_);
  button.connectToToolbar(this);
  if (qobject_cast<RavixZoomClickWidget*>(&button)) {
    zoomWidgets_.append(&button);
  } else if (qobject_cast<RavixPausePlayActionWidget*>(&button)) {
    playPauseWidgets_.append(&button);
  }
  if (qobject_cast<RavixLockToolbarWidget*>(&button) &&
      readBoolSetting(QSettings(), QStringLiteral("Toolbar/locked"))) {
    button.turnMarkOn();
  }
  if (auto* scrollToggle = qobject_cast<RavixScrollToggle*>(&button)) {
    scrollToggle->setScrollOverlay(scrollOverlay_);
  }
}

void ToolbarManager::applyButtonSize(RavixWidget& button) const {
  button.setFixedSize(buttonSide(), buttonSide());
}

RavixToolbarTab* ToolbarManager::tabOf(const HotSpot& spot) const {
  return qobject_cast<RavixToolbarTab*>(spot.link());
}

void ToolbarManager::buildToolbars() {
  RavixToolbarTab* playPauseTab = nullptr;
  if (!playPauseWidgets_.isEmpty()) {
    for (RavixToolbarTab* tab : std::as_const(tabs_)) {
      if (tab->isAncestorOf(playPauseWidgets_.first())) playPauseTab = tab;
    }
  }
  for (int i = 0; i < hotSpots_.size(); ++i) {
    HotSpot* spot = hotSpots_[i];
    RavixToolbarTab* tab = tabOf(*spot);
    if (!tab) {
      // A hot spot outside any tab has nothing to show: it opens no toolbar and stays hidden.
      qWarning() << "  hot spot" << spot->objectName() << "belongs to no tab: no toolbar";
      continue;
    }
    // Seam: the hot spot is placed (updateUsingOnScreenPercent), connected to the Hub and to this
    // manager and shown, and its toolbar window ("TB_" + index + "_" + the spot's name without its
    // first three characters) is made, positioned by the spot's edge and linked to the tab here.
    if (tab == playPauseTab && !playPauseHotSpot_) {
      playPauseHotSpot_ = spot;
      qDebug() << "  Found Play Pause Hotspot";
    }
  }
}

void ToolbarManager::foldCollapsedRows() {
  const QSettings profile;
  for (RavixToolbarTab* tab : std::as_const(tabs_)) {
    for (RavixToolbarRow* row : tab->getRows()) {
      if (row->objectName().isEmpty()) continue;
      if (profile.value(kCollapsedRowsGroup + row->objectName(), false).toBool()) {
        handleRowSelected(row, tab);
      }
    }
  }
}

void ToolbarManager::readSettings() {
  qDebug() << "void __thiscall ToolbarManager::readSettings(void)";
  QSettings profile;
  screenRect_ = chosenScreenGeometry(profile);
  const QColor color(readSettingWritingBack(profile, QStringLiteral("Toolbar/color")).toString());
  baseColor_ = color.isValid() ? color : QColor(200, 200, 200);
  const bool locked = readBoolSetting(profile, QStringLiteral("Toolbar/locked"));
  // Seam: every toolbar window takes the screen rectangle, the base colour and, when locked, the
  // lock; a locked layout with no toolbar out shows the first toolbar (when there is one).
  Q_UNUSED(locked);

  const double storedHideTime = readDoubleSetting(profile, QStringLiteral("Toolbar/autoHideTime"));
  autoHideTime_ = clampedAutoHideTime(storedHideTime);
  if (autoHideTime_ != storedHideTime) {
    profile.setValue(QStringLiteral("Toolbar/autoHideTime"), autoHideTime_);
  }
  opacityPercent_ = readIntSetting(profile, QStringLiteral("Toolbar/opacity_percent"));
  profile.setValue(QStringLiteral("Toolbar/opacity_percent"), opacityPercent_);
  setAutoHideTime(autoHideTime_);
  commitSettings(profile);

  const QString storedName = readTextSetting(profile, kLayoutNameKey);
  const bool scrolling = readBoolSetting(profile, QStringLiteral("Scrolling/enabled"));
  const bool rebuild = storedName != layoutName_ || scrolling != scrollingEnabled_;
  if (rebuild && !rereadingAfterRebuild_) {
    scrollingEnabled_ = scrolling;
    layoutName_ = storedName;
    // Seam: the hot spots forget the calibration screen here (HotSpot::setCalibrationWidget).
    init();
    emit xmlChanged();
    // Once more with what the rebuild stored; a name that cannot be stored does not rebuild
    // again and again.
    rereadingAfterRebuild_ = true;
    readSettings();
    rereadingAfterRebuild_ = false;
    return;
  }
  emit doReadSettings();
}

void ToolbarManager::setAutoHideTime(double seconds) {
  autoHideTime_ = seconds;
  // Seam: every toolbar window takes the auto-hide time (Toolbar::setAutoHideTime).
}

HotSpot* ToolbarManager::getHotSpotWithPlayPauseWidget() const {
  qDebug() << "class HotSpot *__thiscall ToolbarManager::getHotSpotWithPlayPauseWidget(void)";
  return playPauseHotSpot_;
}

const QList<RavixWidget*>* ToolbarManager::getPlayPauseWidgets() const {
  qDebug() << "class QList<class RavixWidget *> *__thiscall "
              "ToolbarManager::getPlayPauseWidgets(void)";
  return &playPauseWidgets_;
}

const QList<RavixWidget*>* ToolbarManager::getZoomWidgets() const {
  qDebug() << "class QList<class RavixWidget *> *__thiscall ToolbarManager::getZoomWidgets(void)";
  return &zoomWidgets_;
}

QList<QColor>* ToolbarManager::getTabColors() const {
  qDebug() << "class QList<class QColor> *__thiscall ToolbarManager::getTabColors(void)";
  auto* colors = new QList<QColor>;
  for (const RavixToolbarTab* tab : tabs_) colors->append(tab->color());
  return colors;
}

QList<qreal>* ToolbarManager::getTabWeights() const {
  qDebug() << "class QList<double> *__thiscall ToolbarManager::getTabWeights(void)";
  auto* weights = new QList<qreal>;
  for (const RavixToolbarTab* tab : tabs_) weights->append(tab->weight());
  return weights;
}

RavixWidget* ToolbarManager::findWidget(const QString& name) const {
  for (const HotSpot* spot : hotSpots_) {
    const RavixToolbarTab* tab = tabOf(*spot);
    if (!tab) continue;
    for (const RavixToolbarRow* row : tab->getRows()) {
      for (RavixWidget* button : row->getWidgets()) {
        if (button->objectName() == name) return button;
      }
    }
  }
  return nullptr;
}

void ToolbarManager::openHotSpot(int index) {
  if (index < 0 || index >= hotSpots_.size()) return;
  // Seam: the hot spot is hovered artificially (HotSpot::artificialHover), which brings out its
  // toolbar, and then fades out (HotSpot::fadeOut).
}

void ToolbarManager::setCalibrationWidget(QWidget* calibrationScreen) {
  calibrationScreen_ = calibrationScreen;
  // Seam: every hot spot takes the calibration screen (HotSpot::setCalibrationWidget).
}

void ToolbarManager::setScrollOverlay(ScrollOverlayControl* overlay) {
  scrollOverlay_ = overlay;
  for (RavixToolbarTab* tab : std::as_const(tabs_)) {
    for (RavixScrollToggle* toggle : tab->findChildren<RavixScrollToggle*>()) {
      toggle->setScrollOverlay(overlay);
    }
  }
}

void ToolbarManager::setLock(bool lock) {
  qDebug() << "void __thiscall ToolbarManager::setLock(bool)"
           << "lock:" << lock;
  // Seam: every toolbar window takes the lock (Toolbar::setLock).
}

void ToolbarManager::setAnimation(bool inAnimationOn) {
  qDebug() << "void __thiscall ToolbarManager::setAnimation(bool)"
           << "inAnimationOn:" << inAnimationOn;
  animation_ = inAnimationOn;
}

void ToolbarManager::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Seam: every toolbar window is enabled or disabled (a visible one disabled is put away at
  // once).
  for (HotSpot* spot : std::as_const(hotSpots_)) {
    spot->setEnabled(enabled);
    spot->update();
  }
}

void ToolbarManager::doClearLocks() { emit clearLocks(nullptr); }

void ToolbarManager::hideHotSpots() {
  qDebug() << "void __thiscall ToolbarManager::hideHotSpots(void)";
  for (HotSpot* spot : std::as_const(hotSpots_)) spot->hide();
}

void ToolbarManager::hide() {
  qDebug() << "void __thiscall ToolbarManager::hide(void)";
  // Seam: every toolbar window is put away, a locked one too (Toolbar::animateHide with
  // override).
}

void ToolbarManager::show() { qDebug() << "void __thiscall ToolbarManager::show(void)"; }

void ToolbarManager::close() { qDebug() << "void __thiscall ToolbarManager::close(void)"; }

void ToolbarManager::writeSettings() {
  qDebug() << "void __thiscall ToolbarManager::writeSettings(void)"
           << "  Toolbar::writeSettings() Not Implemented";
}

void ToolbarManager::setActiveRow(bool activeRowOn) {
  qDebug() << "void __thiscall ToolbarManager::setActiveRow(bool)"
           << "activeRowOn:" << activeRowOn;
}

void ToolbarManager::setHideCursorToggle(bool marked) {
  for (RavixToolbarTab* tab : std::as_const(tabs_)) {
    for (RavixToggleWidget* toggle : tab->findChildren<RavixToggleWidget*>()) {
      if (toggle->objectName() != QLatin1String("Toggle Hide Cursor")) continue;
      qDebug() << "void __thiscall ToolbarManager::setHideCursorToggle(bool)";
      if (toggle->isMarked() == marked) continue;
      if (marked) {
        toggle->turnMarkOn();
      } else {
        toggle->clearMark();
      }
    }
  }
}

void ToolbarManager::setActiveIcon(std::shared_ptr<QPixmap> activeIcon) {
  // The rows take the new icon before the old one goes, so no row ever draws a freed picture.
  for (RavixToolbarTab* tab : std::as_const(tabs_)) {
    for (RavixToolbarRow* row : tab->getRows()) {
      if (row->isActiveWindowRow() && row->getRowIcon()) {
        row->getRowIcon()->setSubIcon(activeIcon.get());
        row->getRowIcon()->update();
      }
    }
  }
  activeIcon_ = std::move(activeIcon);
}

void ToolbarManager::togglePlayPauseButtonIcon() {
  qDebug() << "void __thiscall ToolbarManager::togglePlayPauseButtonIcon(void)";
  for (RavixWidget* button : std::as_const(playPauseWidgets_)) {
    if (auto* pause = qobject_cast<RavixPausePlayActionWidget*>(button)) pause->toggleIcon();
  }
}

void ToolbarManager::handleHotSpotHover(HotSpot* spot, QWidget* /*link*/, bool /*eyeHover*/) {
  if (spot) emit hotSpotHover(spot);
}

}  // namespace ravix
