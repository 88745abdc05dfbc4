// The toolbar manager's construction, building from the layout file, clearing, settings and the
// slots that reach every toolbar, hot spot or button.
#include "ToolbarManager.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include "Settings.h"
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "ActionWidgets.h"
#include "ProgramFiles.h"
#include "RavixToolbarRow.h"
#include "RavixZoomClickWidget.h"
#include "ScreenChoice.h"
#include "SettingsCommit.h"
#include "SettingsReader.h"
#include "ToggleWidgets.h"
#include "ToolbarPlacement.h"
#include "ToolbarRowIcon.h"
#include "UserNotices.h"

namespace ravix {
namespace {

// Each row's fold is kept under this prefix plus the row's object name, e.g.
// Collapsed_Rows/mouse_1_1 for the default layout's first row.
const QString kCollapsedRowsGroup = QStringLiteral("Collapsed_Rows/");

QRect chosenScreenGeometry(const Settings& profile) {
  // The stored id is clamped against the number of screens attached now, so an id saved while more
  // screens were present still gives a screen's geometry.
  const int stored = readIntSetting(profile, QStringLiteral("ScreenId"));
  return screenIdGeometry(
      clampScreenId(stored, static_cast<int>(QGuiApplication::screens().size())));
}

// An auto-hide time above 100 s is taken for a slip (1 s); otherwise it is kept to 0..10 s.
double clampedAutoHideTime(double seconds) {
  // The order of the checks matters. 150 s is caught here and becomes 1 s, where the upper clamp
  // below would have made it 10 s. -2 gives 0 and 42 gives 10, while 7.5 passes unchanged.
  if (seconds > 100.0) return 1.0;
  if (seconds < 0.0) return 0.0;
  if (seconds > 10.0) return 10.0;
  return seconds;
}

// The orientation a toolbar takes on each edge and whether its row icons go before the rows.
struct EdgeLayout {
  // Left and right toolbars lay out left to right, and top and bottom ones top to bottom.
  QBoxLayout::Direction orientation;
  bool insertDock;
  // A debug line written when the toolbar is built; it is null for the top edge, which writes
  // none.
  const char* log;
};

// An edge other than the four gives no value, and makeToolbar then sets no orientation and does
// not place the toolbar.
std::optional<EdgeLayout> edgeLayout(int edge) {
  switch (edge) {
    case HotSpot::kLeft:
      return EdgeLayout{QBoxLayout::LeftToRight, false, "  LEFT"};
    case HotSpot::kRight:
      return EdgeLayout{QBoxLayout::LeftToRight, true, "  RIGHT"};
    case HotSpot::kTop:
      return EdgeLayout{QBoxLayout::TopToBottom, false, nullptr};
    case HotSpot::kBottom:
      return EdgeLayout{QBoxLayout::TopToBottom, true, "  BOTTOM"};
    default:
      return std::nullopt;
  }
}

}  // namespace

ToolbarManager::ToolbarManager(bool eyeTrackerPresent, QObject* hub, UserNotices& notices,
                               QString layoutFolder, QObject* parent)
    : QObject(parent),
      notices_(notices),
      hub_(hub),
      files_(std::move(layoutFolder)),
      eyeTrackerPresent_(eyeTrackerPresent) {
  // The timer is single shot: keepFolds runs once, kFoldKeepMs after the timer is started.
  foldKeepTimer_.setSingleShot(true);
  foldKeepTimer_.setInterval(kFoldKeepMs);
  connect(&foldKeepTimer_, &QTimer::timeout, this, &ToolbarManager::keepFolds);
  qDebug() << "__thiscall ToolbarManager::ToolbarManager(bool,class Hub *,class QWidget *)"
           << "was called with value1:" << eyeTrackerPresent << "value2:" << parent;
  {
    // The name and the scrolling flag are read here so that the readSettings call below finds them
    // unchanged and does not start a rebuild of its own. init follows and builds once.
    const Settings profile;
    layoutName_ = readTextSetting(profile, kLayoutNameKey);
    scrollingEnabled_ = readBoolSetting(profile, QStringLiteral("Scrolling/enabled"));
  }
  // readSettings runs before init so that the screen, colors, lock and opacity are already set
  // when the toolbars are built. toolbars_ is still empty, so its loops do nothing yet.
  readSettings();
  init();
}

ToolbarManager::~ToolbarManager() {
  qDebug() << "__thiscall ToolbarManager::~ToolbarManager(void)";
  Settings profile;
  // The lock is read from the first toolbar only, and with no toolbars nothing is stored.
  if (!toolbars_.isEmpty()) {
    qDebug() << "Saving lock state";
    profile.setValue(QStringLiteral("Toolbar/locked"), toolbars_.first()->isLocked());
  }
  // A fold that has not yet held for the keep time (perhaps a stray dwell's) is not kept.
  if (!keptFolds_.isEmpty()) {
    qDebug() << "Saving collapsed state";
    // Only the folds recorded in keptFolds_ are written, each as true or false under its row name.
    for (auto kept = keptFolds_.cbegin(); kept != keptFolds_.cend(); ++kept) {
      profile.setValue(kCollapsedRowsGroup + kept.key(), kept.value());
    }
  }
  // The profile is committed before the toolbars, hot spots and tabs are freed.
  commitSettings(profile);
  clear();
}

// The folder named xml beside the program, as programFile resolves it.
QString ToolbarManager::defaultLayoutFolder() { return programFile(QStringLiteral("./xml")); }

QStringList ToolbarManager::getXMLFileList() {
  qDebug() << "class QStringList __thiscall ToolbarManager::getXMLFileList(void)";
  return files_.getXMLFileList();
}

void ToolbarManager::createDefaultXMLFile() {
  qDebug() << "void __thiscall ToolbarManager::createDefaultXMLFile(void)";
  files_.createDefaultXMLFile();
}

void ToolbarManager::updateSizes() {
  // The wanted button side is a share of the screen height: e.g. 1080 pixels with a factor of 0.05
  // gives 54.
  const int wanted = static_cast<int>(screenRect_.height() * widgetSizeFactor_);
  buttonSide_ = fittingButtonSide(wanted);
  // When the buttons had to shrink, the row icon follows the shrunk side. Otherwise it is computed
  // from the unrounded product, so only one truncation happens.
  const int iconSide =
      buttonSide_ < wanted
          ? static_cast<int>(buttonSide_ * kRowIconShare)
          : static_cast<int>(screenRect_.height() * widgetSizeFactor_ * kRowIconShare);
  rowIconSize_ = QSize(iconSide, iconSide);
  if (buttonSide_ < wanted) {
    qWarning() << "  buttons of" << wanted << "pixels do not fit on the screen; made"
               << buttonSide_;
  }
}

// Each hot spot that has a tab limits the side twice: its longest row must fit along the edge, and
// its rows must fit side by side across the screen. Rows are counted by the buttons that will be
// shown, so buttons that need an absent eye tracker take no room.
int ToolbarManager::fittingButtonSide(int wanted) const {
  // A row is a framed strip: its frame takes a few pixels on top of its row icon and buttons.
  constexpr int kRowFramePix = 4;
  const auto fit = [](int length, int buttons) {
    // The frame is taken off once, and the rest is shared among the buttons plus the row icon's
    // share of a button. For example, 1080 along the edge with a longest row of 5 gives 1076 / (5
    // + kRowIconShare).
    return static_cast<int>((length - kRowFramePix) / (buttons + kRowIconShare));
  };
  int side = wanted;
  for (HotSpot* spot : std::as_const(hotSpots_)) {
    const RavixToolbarTab* tab = tabOf(*spot);
    if (!tab) continue;
    // Rows stand as columns on the left and right edges and lie as lines on the top and bottom.
    const bool columns = spot->edge() != HotSpot::kTop && spot->edge() != HotSpot::kBottom;
    // For a left-edge toolbar the rows are columns: the longest one is fitted to the screen height
    // and the row count to the width.
    const int along = columns ? screenRect_.height() : screenRect_.width();
    const int across = columns ? screenRect_.width() : screenRect_.height();
    int longest = 0;
    int rows = 0;
    for (const RavixToolbarRow* row : tab->getRows()) {
      int shown = 0;
      for (const RavixWidget* button : row->getWidgets()) {
        shown += (eyeTrackerPresent_ || !button->needsEyeTracker()) ? 1 : 0;
      }
      // A row with nothing to show is hidden by wireRows, so it takes no room here either.
      if (shown == 0) continue;
      ++rows;
      longest = std::max(longest, shown);
    }
    if (rows == 0) continue;
    // The smallest of all the limits wins, across every hot spot.
    side = std::min({side, fit(along, longest), fit(across, rows)});
  }
  // The side is at least 1 pixel, even on a screen too small for the frame, where fit can give
  // zero or less.
  return std::max(side, 1);
}

void ToolbarManager::clear() {
  qDebug() << "void __thiscall ToolbarManager::clear(void)";
  // The windows go first: each gives its tab back and forgets its hot spot, so none is ever left
  // showing a row that is gone.
  toolbars_.clear();
  // The toolbars are freed here; toolbars_ held only raw pointers to them.
  ownedToolbars_.clear();
  zoomWidgets_.clear();
  playPauseWidgets_.clear();
  // Nulled before the hot spots are freed, so it never points at a deleted one.
  playPauseHotSpot_ = nullptr;
  hotSpots_.clear();
  for (auto& spot : ownedHotSpots_) {
    // Each spot is freed one by one, before the list and before the tabs they link to.
    spot.reset();
    qDebug() << "  spot deleted";
  }
  ownedHotSpots_.clear();
  // Tabs go last, once no toolbar or hot spot refers to them.
  tabs_.clear();
  ownedTabs_.clear();
  qDebug() << "  clear finished";
}

void ToolbarManager::init() {
  qDebug() << "void __thiscall ToolbarManager::init(void)";
  // A rebuild starts from nothing: every toolbar, hot spot and tab of the last layout is freed
  // first.
  clear();
  {
    Settings profile;
    // The stored name may be replaced here, by its listed spelling or by Basic.xml, and the
    // profile is committed. readSettings later compares against the name actually in use.
    layoutName_ = files_.chooseLayoutName(profile);
    commitSettings(profile);
  }
  ButtonConditions conditions;
  conditions.scrollingEnabled = scrollingEnabled_;
  // The scrolling setting decides how the reader builds a TOGGLE_SCROLLING button, so it must be
  // set before the read.
  ToolbarXmlReader reader(conditions);
  ToolbarLayout layout = readLayoutOrDefault(
      reader, files_.pathOf(layoutName_), [this](const QString& text) { notices_.warning(text); });
  // The manager takes ownership of the tabs and hot spots, and tabs_ and hotSpots_ are raw views
  // in the same order.
  ownedTabs_ = std::move(layout.tabs);
  ownedHotSpots_ = std::move(layout.hotSpots);
  for (const auto& tab : ownedTabs_) tabs_.append(tab.get());
  for (const auto& spot : ownedHotSpots_) hotSpots_.append(spot.get());

  // This order is needed. updateSizes sets the sizes that wireRows gives to buttons and icons.
  // wireRows collects the play-pause buttons that buildToolbars looks for. The folds are applied
  // once the toolbars exist.
  updateSizes();
  wireRows();
  buildToolbars();
  foldCollapsedRows();
  qDebug() << "  finished Toolbar constructor";
}

void ToolbarManager::wireRows() {
  const Settings profile;
  // One help level for every row, read once per build.
  const int helpLevel = readIntSetting(profile, QStringLiteral("Toolbar/help"));
  for (RavixToolbarTab* tab : std::as_const(tabs_)) {
    for (RavixToolbarRow* row : tab->getRows()) {
      row->setToolbarHelpLevel(helpLevel);
      // Only rows tied to programs, by an include or an exclude list, follow program changes.
      if (!row->getProcessNames().isEmpty() || !row->getExcludedProcessNames().isEmpty()) {
        connect(this, &ToolbarManager::processChanged, row, &RavixToolbarRow::handleProcessChange);
        connect(row, &RavixToolbarRow::rowDefineChange, this,
                &ToolbarManager::handleRowDefineChange);
        qDebug() << "Row Name:" << row->objectName();
      }
      int shown = 0;
      for (RavixWidget* button : row->getWidgets()) {
        // Such a button is hidden, not counted and not wired, so it never enters zoomWidgets_ or
        // playPauseWidgets_.
        if (button->needsEyeTracker() && !eyeTrackerPresent_) {
          button->hide();
          continue;
        }
        ++shown;
        wireButton(*button);
      }
      if (ToolbarRowIcon* icon = row->getRowIcon()) {
        icon->setFixedSize(rowIconSize_);
        // The hook is passed by direct connection, so each row icon sees it at once on the
        // signal's own thread. The choice of a row is queued and handled after the current event.
        connect(this, &ToolbarManager::passOnHook, icon, &ToolbarRowIcon::handleHook,
                Qt::DirectConnection);
        connect(icon, &ToolbarRowIcon::selected, this,
                qOverload<ToolbarRowIcon*>(&ToolbarManager::handleRowSelected),
                Qt::QueuedConnection);
      }
      // A row whose buttons are all hidden, or that has none, is hidden too.
      if (shown == 0) row->hide();
    }
  }
}

void ToolbarManager::wireButton(RavixWidget& button) {
  applyButtonSize(button);
  button.setSettingsSource(&buttonSettings_);
  button.connectToToolbar(this);
  // Zoom and play-pause buttons are gathered so that toolbars and callers can reach them without
  // searching the tabs.
  if (qobject_cast<RavixZoomClickWidget*>(&button)) {
    zoomWidgets_.append(&button);
  } else if (qobject_cast<RavixPausePlayActionWidget*>(&button)) {
    playPauseWidgets_.append(&button);
  }
  if (qobject_cast<RavixLockToolbarWidget*>(&button) &&
      readBoolSetting(Settings(), QStringLiteral("Toolbar/locked"))) {
    button.turnMarkOn();
  }
  if (auto* scrollToggle = qobject_cast<RavixScrollToggle*>(&button)) {
    // The overlay may not be set yet; setScrollOverlay later hands it to every scroll toggle found
    // in the tabs.
    scrollToggle->setScrollOverlay(scrollOverlay_);
  }
}

void ToolbarManager::applyButtonSize(RavixWidget& button) const {
  // Buttons are square, using the side that updateSizes computed.
  button.setFixedSize(buttonSide(), buttonSide());
}

RavixToolbarTab* ToolbarManager::tabOf(const HotSpot& spot) const {
  // Null when the hot spot links to nothing or to something other than a tab.
  return qobject_cast<RavixToolbarTab*>(spot.link());
}

void ToolbarManager::buildToolbars() {
  RavixToolbarTab* playPauseTab = nullptr;
  // The play-pause tab is the one holding the first play-pause button. The loop has no break, so
  // if several tabs contain it, the last one listed wins.
  if (!playPauseWidgets_.isEmpty()) {
    for (RavixToolbarTab* tab : std::as_const(tabs_)) {
      if (tab->isAncestorOf(playPauseWidgets_.first())) playPauseTab = tab;
    }
  }
  // The index counts every hot spot, including skipped ones, so a toolbar's name keeps its hot
  // spot's position in the layout.
  for (int i = 0; i < hotSpots_.size(); ++i) {
    HotSpot* spot = hotSpots_[i];
    RavixToolbarTab* tab = tabOf(*spot);
    if (!tab) {
      // A hot spot outside any tab has nothing to show: it opens no toolbar and stays hidden.
      qWarning() << "  hot spot" << spot->objectName() << "belongs to no tab: no toolbar";
      continue;
    }
    // The hot spot is set up before the toolbar is made, since makeToolbar places the toolbar from
    // the hot spot's geometry.
    spot->updateUsingOnScreenPercent();
    if (hub_) spot->connectToHub(hub_);
    spot->connectToToolbar(this);
    spot->setEnabled(enabled_);
    spot->show();
    ownedToolbars_.push_back(makeToolbar(i, *spot, *tab));
    toolbars_.append(ownedToolbars_.back().get());
    // When several hot spots point to the play-pause tab, only the first is kept.
    if (tab == playPauseTab && !playPauseHotSpot_) {
      playPauseHotSpot_ = spot;
      qDebug() << "  Found Play Pause Hotspot";
    }
  }
}

std::unique_ptr<Toolbar> ToolbarManager::makeToolbar(int index, HotSpot& spot,
                                                     RavixToolbarTab& tab) {
  // A new toolbar takes the manager's current values, so settings changed before a rebuild carry
  // over.
  auto toolbar = std::make_unique<Toolbar>();
  toolbar->setObjectName(Toolbar::toolbarName(index, spot.objectName()));
  toolbar->setAnimation(animation_);
  toolbar->setAutoHideTime(autoHideTime_);
  toolbar->setHotspot(&spot);
  toolbar->setZoomWidgets(&zoomWidgets_);
  toolbar->setBarColor(spot.color());
  toolbar->setRowIconSize(rowIconSize_);
  toolbar->setScreenRect(screenRect_);
  toolbar->setColor(baseColor_);
  toolbar->setOpacity(opacityPercent_);
  toolbar->setEyeTrackerPresent(eyeTrackerPresent_);
  // The manager's handleHook, startDelayHideTimer and hotSpotHover signals reach every toolbar.
  // Each toolbar's gotClickEvent and passOnHook are relayed out through the manager's own signals.
  connect(this, &ToolbarManager::handleHook, toolbar.get(), &Toolbar::handleHook);
  connect(toolbar.get(), &Toolbar::gotClickEvent, this, &ToolbarManager::gotClickEvent);
  connect(toolbar.get(), &Toolbar::passOnHook, this, &ToolbarManager::passOnHook);
  connect(this, &ToolbarManager::startDelayHideTimer, toolbar.get(), &Toolbar::startDelayHideTimer);
  connect(this, &ToolbarManager::hotSpotHover, toolbar.get(), &Toolbar::handleHotSpotHover);
  // With an edge outside the four, the orientation, the dock side and the placement are all left
  // as the toolbar's own defaults.
  const std::optional<EdgeLayout> layout = edgeLayout(spot.edge());
  if (layout) {
    if (layout->log) qDebug() << layout->log;
    toolbar->setOrientation(layout->orientation);
    toolbar->setInsertDock(layout->insertDock);
  }
  toolbar->setLink(&tab);
  toolbar->setEnabled(enabled_);
  // Sized to its tab first, so that it is placed on its hot spot with its real size.
  toolbar->adjustSize();
  if (layout) {
    // The hidden and shown positions come from the edge, the toolbar's size and the hot spot's
    // center; with no result, the toolbar is not moved.
    if (const auto positions =
            toolbarPositions(spot.edge(), toolbar->size(), screenRect_, spot.geometry().center())) {
      toolbar->move(positions->hidden, positions->shown, true);
    }
  }
  // Only a lock is passed on; an unlocked manager leaves the new toolbar in its own state.
  if (locked_) toolbar->setLock(true);
  return toolbar;
}

void ToolbarManager::foldCollapsedRows() {
  const Settings profile;
  // Any pending keep is dropped, and the record restarts from the rows of this build.
  foldKeepTimer_.stop();
  keptFolds_.clear();
  for (RavixToolbarTab* tab : std::as_const(tabs_)) {
    for (RavixToolbarRow* row : tab->getRows()) {
      // A row without a name has no key to be stored under, so it is skipped.
      if (row->objectName().isEmpty()) continue;
      const bool folded = profile.value(kCollapsedRowsGroup + row->objectName(), false).toBool();
      // Only a collapsible row that is still open is folded, so a stored fold for a row that
      // cannot fold is ignored.
      if (folded && row->isCollapsible() && !row->isFolded()) foldRow(*row, *tab, true);
      // The row's real state is kept, not the stored one. For example, a stored true for a row
      // that is not collapsible is kept as false, and the destructor writes it back that way.
      keptFolds_.insert(row->objectName(), row->isFolded());
    }
  }
}

void ToolbarManager::readSettings() {
  qDebug() << "void __thiscall ToolbarManager::readSettings(void)";
  Settings profile;
  // Read on every call, and handed below to the toolbars already built, so a changed screen id
  // reaches them too.
  screenRect_ = chosenScreenGeometry(profile);
  const QColor color(readSettingWritingBack(profile, QStringLiteral("Toolbar/color")).toString());
  // A color that does not parse gives a light gray of 200, 200, 200.
  baseColor_ = color.isValid() ? color : QColor(200, 200, 200);
  locked_ = readBoolSetting(profile, QStringLiteral("Toolbar/locked"));
  bool anyShown = false;
  for (Toolbar* toolbar : std::as_const(toolbars_)) {
    toolbar->setScreenRect(screenRect_);
    toolbar->setColor(baseColor_);
    if (locked_) toolbar->setLock(true);
    anyShown = anyShown || toolbar->isVisible();
  }
  // A locked layout keeps a toolbar out: the first, when none is.
  if (locked_ && !anyShown && !toolbars_.isEmpty()) {
    // The first toolbar is brought out by feeding it a hover on its own hot spot.
    toolbars_.first()->handleHotSpotHover(toolbars_.first()->hotSpot());
  }

  const double storedHideTime = readDoubleSetting(profile, QStringLiteral("Toolbar/autoHideTime"));
  const double hideTime = clampedAutoHideTime(storedHideTime);
  // A clamped value is stored back: e.g. 250 s becomes 1 s in the profile, while 5 s stays and is
  // not written.
  if (hideTime != storedHideTime)
    profile.setValue(QStringLiteral("Toolbar/autoHideTime"), hideTime);
  opacityPercent_ = readIntSetting(profile, QStringLiteral("Toolbar/opacity_percent"));
  writeSettingKeepingRefused(profile, QStringLiteral("Toolbar/opacity_percent"), opacityPercent_);
  // Committed before the toolbars take the values, and before a possible rebuild reads the profile
  // again.
  commitSettings(profile);
  for (Toolbar* toolbar : std::as_const(toolbars_)) toolbar->setOpacity(opacityPercent_);
  setAutoHideTime(hideTime);

  const QString storedName = readTextSetting(profile, kLayoutNameKey);
  const bool scrolling = readBoolSetting(profile, QStringLiteral("Scrolling/enabled"));
  // A rebuild is needed only when the layout name or the scrolling flag differs from what the
  // current build used.
  const bool rebuild = storedName != layoutName_ || scrolling != scrollingEnabled_;
  if (rebuild && !rereadingAfterRebuild_) {
    scrollingEnabled_ = scrolling;
    // layoutName_ takes the stored name first, and init may then replace it with the name it
    // actually chooses.
    layoutName_ = storedName;
    // The old hot spots let go of the calibration screen before init frees them.
    for (HotSpot* spot : std::as_const(hotSpots_)) spot->setCalibrationWidget(nullptr);
    init();
    // Emitted after the new toolbars exist, so listeners find the rebuilt layout.
    emit xmlChanged();
    // Once more with what the rebuild stored; a name that cannot be stored does not rebuild
    // again and again.
    rereadingAfterRebuild_ = true;
    // The nested call emits doReadSettings and the outer call returns without it, so each outer
    // call emits it exactly once, whether or not it rebuilt.
    readSettings();
    rereadingAfterRebuild_ = false;
    return;
  }
  emit doReadSettings();
}

void ToolbarManager::setAutoHideTime(double seconds) {
  // Stored for the toolbars that makeToolbar builds later, and applied to those built already.
  autoHideTime_ = seconds;
  for (Toolbar* toolbar : std::as_const(toolbars_)) toolbar->setAutoHideTime(seconds);
}

HotSpot* ToolbarManager::getHotSpotWithPlayPauseWidget() const {
  qDebug() << "class HotSpot *__thiscall ToolbarManager::getHotSpotWithPlayPauseWidget(void)";
  // Null until buildToolbars finds a hot spot whose tab holds a play-pause button, and null again
  // after clear.
  return playPauseHotSpot_;
}

const QList<RavixWidget*>* ToolbarManager::getPlayPauseWidgets() const {
  qDebug() << "class QList<class RavixWidget *> *__thiscall "
              "ToolbarManager::getPlayPauseWidgets(void)";
  // A pointer to the manager's own list: it lives as long as the manager, and its contents change
  // on every rebuild.
  return &playPauseWidgets_;
}

const QList<RavixWidget*>* ToolbarManager::getZoomWidgets() const {
  qDebug() << "class QList<class RavixWidget *> *__thiscall ToolbarManager::getZoomWidgets(void)";
  // As with the play-pause list, this points at the manager's own list of zoom buttons.
  return &zoomWidgets_;
}

QList<QColor>* ToolbarManager::getTabColors() const {
  qDebug() << "class QList<class QColor> *__thiscall ToolbarManager::getTabColors(void)";
  // A new list is made on each call, in the order of the tabs; the caller owns it and must delete
  // it.
  auto* colors = new QList<QColor>;
  for (const RavixToolbarTab* tab : tabs_) colors->append(tab->color());
  return colors;
}

QList<qreal>* ToolbarManager::getTabWeights() const {
  qDebug() << "class QList<double> *__thiscall ToolbarManager::getTabWeights(void)";
  // Like getTabColors, this gives a new list that the caller deletes, with one weight per tab in
  // order.
  auto* weights = new QList<qreal>;
  for (const RavixToolbarTab* tab : tabs_) weights->append(tab->weight());
  return weights;
}

RavixWidget* ToolbarManager::findWidget(const QString& name) const {
  // Only tabs that have a toolbar are searched, toolbar by toolbar. The first button whose object
  // name matches is returned, hidden or not, else null.
  for (const Toolbar* toolbar : toolbars_) {
    const auto* tab = qobject_cast<const RavixToolbarTab*>(toolbar->link());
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
  // An index outside the hot spots is ignored.
  if (index < 0 || index >= hotSpots_.size()) return;
  hotSpots_[index]->artificialHover();
  hotSpots_[index]->fadeOut();
}

void ToolbarManager::setCalibrationWidget(QWidget* calibrationScreen) {
  // Kept in calibrationScreen_ as well as handed to each current hot spot.
  calibrationScreen_ = calibrationScreen;
  for (HotSpot* spot : std::as_const(hotSpots_)) spot->setCalibrationWidget(calibrationScreen);
}

void ToolbarManager::setScrollOverlay(ScrollOverlayControl* overlay) {
  // Kept for buttons wired after this call; toggles already built are found among each tab's
  // children.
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
  // Kept so that toolbars built later in makeToolbar start locked too.
  locked_ = lock;
  for (Toolbar* toolbar : std::as_const(toolbars_)) toolbar->setLock(lock);
}

void ToolbarManager::setAnimation(bool inAnimationOn) {
  qDebug() << "void __thiscall ToolbarManager::setAnimation(bool)"
           << "inAnimationOn:" << inAnimationOn;
  animation_ = inAnimationOn;
  // The toolbars built already take it too: without a slide they appear and go at once.
  for (Toolbar* toolbar : std::as_const(toolbars_)) toolbar->setAnimation(inAnimationOn);
}

void ToolbarManager::setEnabled(bool enabled) {
  // A repeated value does nothing, so toolbars already put away are not touched again.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  for (Toolbar* toolbar : std::as_const(toolbars_)) {
    toolbar->setEnabled(enabled);
    // Disabling also puts every shown toolbar away at once, while enabling shows nothing by
    // itself.
    if (!enabled) putAway(*toolbar);
  }
  for (HotSpot* spot : std::as_const(hotSpots_)) {
    spot->setEnabled(enabled);
    // update() schedules a repaint, so each hot spot is drawn again in its new state.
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
  // Every toolbar is put away without sliding, and the hot spots stay as they are.
  for (Toolbar* toolbar : std::as_const(toolbars_)) putAway(*toolbar);
}

void ToolbarManager::putAway(Toolbar& toolbar) {
  // A hidden toolbar is left alone, so its animation setting is not touched.
  if (!toolbar.isVisible()) return;
  // At once and past the lock: a slide under way (which would make the toolbar ignore the
  // request) is taken as ended, and the window hides without sliding.
  toolbar.finishedToolbarAnimation();
  toolbar.setAnimation(false);
  toolbar.animateHide(true);
  // The toolbar gets the manager's animation setting back, the same value setAnimation gives every
  // toolbar.
  toolbar.setAnimation(animation_);
}

void ToolbarManager::showEyeTrackingPaused(bool paused) {
  // Passed to every toolbar built so far; toolbars made later do not get it from here.
  for (Toolbar* toolbar : std::as_const(toolbars_)) toolbar->showEyeTrackingPaused(paused);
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
      // Toggles are matched by object name, and every toggle with that name in every tab is set.
      if (toggle->objectName() != QLatin1String("Toggle Hide Cursor")) continue;
      qDebug() << "void __thiscall ToolbarManager::setHideCursorToggle(bool)";
      // A toggle already in the wanted state is left as it is, so its mark is set or cleared only
      // on a change.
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
      // Only active-window rows that have a row icon take the picture.
      if (row->isActiveWindowRow() && row->getRowIcon()) {
        row->getRowIcon()->setSubIcon(activeIcon.get());
        row->getRowIcon()->update();
      }
    }
  }
  // The member's share keeps the picture alive while the rows draw it through a raw pointer.
  activeIcon_ = std::move(activeIcon);
}

void ToolbarManager::togglePlayPauseButtonIcon() {
  qDebug() << "void __thiscall ToolbarManager::togglePlayPauseButtonIcon(void)";
  for (RavixWidget* button : std::as_const(playPauseWidgets_)) {
    // Only the gathered play-pause buttons are toggled, and hidden ones were never gathered.
    if (auto* pause = qobject_cast<RavixPausePlayActionWidget*>(button)) pause->toggleIcon();
  }
}

void ToolbarManager::handleHotSpotHover(HotSpot* spot, QWidget* /*link*/, bool /*eyeHover*/) {
  // A null hot spot sends nothing. Otherwise the hover reaches every toolbar through hotSpotHover.
  if (spot) emit hotSpotHover(spot);
}

}  // namespace ravix
