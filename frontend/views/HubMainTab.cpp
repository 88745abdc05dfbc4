// A settings tab: its grid of editors, the zoom onto an editor and back, and the hiding of
// editors by name.
#include "HubMainTab.h"

#include <QColor>
#include <QDebug>
#include <QEasingCurve>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGridLayout>
#include <QLayoutItem>
#include <QPalette>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include "Settings.h"

#include "HubCap.h"
#include "SettingsReader.h"
#include "SettingsWidget.h"
#include "SettingsWindowChoices.h"

namespace ravix {
namespace {

// Same order as animations_ and stretches_: indices 0–2 are rows, 3–5 are columns, 6 is opacity
// and 7 is progress. Each name must match a Q_PROPERTY for QPropertyAnimation to drive it.
constexpr const char* kPropertyNames[] = {"row1Stretch",   "row2Stretch",   "row3Stretch",
                                          "col1Stretch",   "col2Stretch",   "col3Stretch",
                                          "widgetOpacity", "widgetProgress"};
constexpr int kOpacityAnimation = 6;
constexpr int kProgressAnimation = 7;

}  // namespace

// The layout is created unparented; setLayout gives the tab ownership of it. The cap's focus
// signals are forwarded as the tab's activation signals and also cancel an open editor. Each
// animation is a child of the group and lasts 750 ms. Their easing curves are replaced by
// animateTo at each zoom. All six stretches start equal, at 100.
HubMainTab::HubMainTab(QWidget* parent, HubCap* cap)
    : QWidget(parent),
      grid_(new QGridLayout),
      cap_(cap),
      group_(new QParallelAnimationGroup(this)) {
  // The zoomed editor takes the whole page: no margins, no gaps.
  grid_->setContentsMargins(0, 0, 0, 0);
  grid_->setSpacing(0);
  setLayout(grid_);
  fillWithHubColor(*this);
  if (cap_) {
    connect(cap_, &HubCap::gotFocus, this, &HubMainTab::setSettingsActiveTrue);
    connect(cap_, &HubCap::gotFocus, this, &HubMainTab::on_changeTab);
    connect(cap_, &HubCap::lostFocus, this, &HubMainTab::setSettingsActiveFalse);
    connect(cap_, &HubCap::lostFocus, this, &HubMainTab::on_changeTab);
  }
  for (size_t i = 0; i < animations_.size(); ++i) {
    animations_[i] = new QPropertyAnimation(this, kPropertyNames[i], group_);
    animations_[i]->setDuration(kAnimationMs);
    animations_[i]->setEasingCurve(
        static_cast<int>(i) == kOpacityAnimation ? QEasingCurve::OutCubic : QEasingCurve::InCubic);
    group_->addAnimation(animations_[i]);
  }
  connect(group_, &QParallelAnimationGroup::finished, this, &HubMainTab::handleEndOfAnimation);
  for (int i = 0; i < 6; ++i) setStretch(i, kFullStretch);
}

HubMainTab::~HubMainTab() {
  qDebug() << "__thiscall HubMainTab::~HubMainTab(void)";
  // Stops any running zoom before the tab's children, the group among them, are destroyed.
  group_->stop();
}

void HubMainTab::addSettingsWidget(SettingsWidget* editor) {
  // Null and duplicate editors are ignored; UniqueConnection also keeps the hook from being
  // connected twice.
  if (!editor || editors_.contains(editor)) return;
  editors_.append(editor);
  connect(this, &HubMainTab::passOnHook, editor, &SettingsWidget::handleHook, Qt::UniqueConnection);
}

void HubMainTab::placeSettingsWidget(SettingsWidget* editor, int row, int column) {
  if (!editor) return;
  if (QLayoutItem* item = grid_->itemAtPosition(row, column)) {
    QWidget* previous = item->widget();
    // An editor that holds the cell already keeps it as it is (it may be the one open).
    if (previous == editor) return;
    if (previous) {
      grid_->removeWidget(previous);
      previous->hide();
      hidden_.removeAll(previous);
      // A replaced editor leaves the tab's editors, no longer receives hooks and stops following
      // the gaze. A widget that is not an editor is only removed and hidden.
      if (auto* replaced = qobject_cast<SettingsWidget*>(previous)) {
        editors_.removeAll(replaced);
        disconnect(this, &HubMainTab::passOnHook, replaced, &SettingsWidget::handleHook);
        replaced->setActiveFalse();
      }
    }
  }
  QSizePolicy policy = editor->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  editor->setSizePolicy(policy);
  grid_->addWidget(editor, row, column);
  addSettingsWidget(editor);
  // Shown unless it was hidden by name while the hidden editors are not being shown.
  editor->setVisible(!hidden_.contains(editor) || hiddenShown_);
}

void HubMainTab::addToGrid(QWidget* widget) {
  // The cell comes from the item count: a fifth widget (count 4) goes to row 1, column 1. A tenth
  // goes to row 3, beyond the cells cellOf accepts.
  const int cell = grid_->count();
  // A hidden editor keeps its cell, so hiding one never moves the others.
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
  grid_->addWidget(widget, cell / kGridSide, cell % kGridSide);
}

void HubMainTab::hideNamedWidgets(QStringList& names) {
  // The object name is matched before the tool tip. Each hidden editor removes one occurrence, so
  // a name listed twice can hide two editors, and unmatched names stay for later tabs.
  for (SettingsWidget* editor : std::as_const(editors_)) {
    QString used;
    if (names.contains(editor->objectName())) {
      used = editor->objectName();
    } else if (names.contains(editor->toolTip())) {
      used = editor->toolTip();
    } else {
      continue;
    }
    editor->hide();
    hidden_.append(editor);
    names.removeOne(used);
  }
}

QList<QWidget*> HubMainTab::hiddenWidgets() const {
  QList<QWidget*> widgets;
  // Deleted widgets leave null pointers, which are skipped.
  for (const QPointer<QWidget>& widget : hidden_) {
    if (widget) widgets.append(widget);
  }
  return widgets;
}

void HubMainTab::showHiddenWidgets(bool show) {
  // Remembered so that placeSettingsWidget treats editors placed later in the same way.
  hiddenShown_ = show;
  for (const QPointer<QWidget>& widget : std::as_const(hidden_)) {
    if (widget) widget->setVisible(show);
  }
}

bool HubMainTab::isAnimating() const { return group_->state() == QAbstractAnimation::Running; }

// `which` must be 0–5: 0–2 are rows and 3–5 map to columns 0–2.
void HubMainTab::setStretch(int which, int stretch) {
  stretches_[which] = stretch;
  if (which < kGridSide) {
    grid_->setRowStretch(which, stretch);
  } else {
    grid_->setColumnStretch(which - kGridSide, stretch);
  }
}

void HubMainTab::setWidgetOpacity(qreal opacity) {
  widgetOpacity_ = opacity;
  // With no edited editor, the value is only stored. edited_ is set before a zoom starts, so the
  // fade reaches the tiles.
  if (!edited_) return;
  for (SettingsWidget* editor : std::as_const(editors_)) {
    if (editor != edited_) editor->setTileOpacity(opacity);
  }
}

void HubMainTab::setWidgetProgress(qreal progress) {
  widgetProgress_ = progress;
  if (edited_) edited_->setEditProgress(progress);
}

std::optional<HubMainTab::Cell> HubMainTab::cellOf(const QWidget* widget) const {
  const int index = grid_->indexOf(widget);
  if (index < 0) return std::nullopt;
  int row = 0;
  int column = 0;
  int rowSpan = 0;
  int columnSpan = 0;
  grid_->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
  // An editor in the grid but outside the 3x3 cells counts as having no cell.
  if (row < 0 || row >= kGridSide || column < 0 || column >= kGridSide) return std::nullopt;
  return Cell{row, column};
}

void HubMainTab::handleEditSettingsWidget(SettingsWidget* editor) {
  qDebug() << "handle edit settings widget" << widgetOpacity_;
  // The grid's opacity decides the direction, not the editor. At rest it is 1.0, so a request
  // opens; after opening it is 0, so a request closes. During a zoom it is below 0.95, so a
  // request counts as closing.
  const bool opening = widgetOpacity_ >= kShownOpacity;
  const std::optional<Cell> cell = cellOf(editor);
  // Only a shown editor of this tab's three rows and columns is zoomed onto: a hidden one would
  // leave the person before an empty page, and one beyond the grid has no stretch to grow.
  if (opening && (!editor || !editors_.contains(editor) || !editor->isVisible() || !cell)) {
    qWarning() << "  not opening an editor the tab does not show"
               << (editor ? editor->objectName() : QString());
    return;
  }
  // Closing answers the editor that is open (or any, when that one has gone).
  if (!opening && edited_ && editor != edited_) return;
  edited_ = editor;
  // Every editor stops following the gaze during the zoom; handleEndOfAnimation reactivates those
  // shown whole.
  emit setSettingsActiveFalse();
  if (cell) qDebug() << cell->row << " x " << cell->column;

  std::array<int, 6> stretches{};
  if (opening) {
    for (int i = 0; i < kGridSide; ++i) {
      // For cell (1, 2), rows become {0, 100, 0} and columns {0, 0, 100}, so that one cell fills
      // the page.
      stretches[i] = i == cell->row ? kFullStretch : 0;
      stretches[kGridSide + i] = i == cell->column ? kFullStretch : 0;
    }
    animateTo(stretches, 0.0, 1.0, true);
  } else {
    stretches.fill(kFullStretch);
    // All stretches go back to 100, opacity to 1 and progress to 0.
    animateTo(stretches, 1.0, 0.0, false);
  }
}

void HubMainTab::animateTo(const std::array<int, 6>& stretches, qreal opacity, qreal progress,
                           bool opening) {
  // Stopped first so that a zoom reversed midway starts from the last step's values in stretches_,
  // widgetOpacity_ and widgetProgress_, without a jump.
  group_->stop();
  const QEasingCurve::Type zoom = opening ? QEasingCurve::InCubic : QEasingCurve::OutCubic;
  const QEasingCurve::Type fade = opening ? QEasingCurve::OutCubic : QEasingCurve::InCubic;
  for (size_t i = 0; i < stretches.size(); ++i) {
    animations_[i]->setStartValue(stretches_[i]);
    animations_[i]->setEndValue(stretches[i]);
    animations_[i]->setEasingCurve(zoom);
  }
  animations_[kOpacityAnimation]->setStartValue(widgetOpacity_);
  animations_[kOpacityAnimation]->setEndValue(opacity);
  animations_[kOpacityAnimation]->setEasingCurve(fade);
  animations_[kProgressAnimation]->setStartValue(widgetProgress_);
  animations_[kProgressAnimation]->setEndValue(progress);
  animations_[kProgressAnimation]->setEasingCurve(zoom);
  group_->start();
}

void HubMainTab::handleEndOfAnimation() {
  // The last step's stretches are laid out now, not when the layout's request comes round: an
  // editor made active below takes the gaze at its final place and size.
  grid_->activate();
  // A tab that was left during the zoom stays inactive: only the tab in view follows the gaze.
  if (!isCurrentTab()) return;
  for (SettingsWidget* editor : std::as_const(editors_)) {
    const std::optional<Cell> cell = cellOf(editor);
    // After opening on (1, 2), only that cell has a row and column above 95; after closing, every
    // cell does. A stretch of exactly 95 does not count.
    const bool whole = cell && stretches_[cell->row] > kWholeStretch &&
                       stretches_[kGridSide + cell->column] > kWholeStretch;
    if (whole) {
      editor->setActiveTrue();
    } else {
      editor->setActiveFalse();
    }
  }
}

// A tab without a cap always counts as current.
bool HubMainTab::isCurrentTab() const { return !cap_ || cap_->isFocused(); }

void HubMainTab::on_changeTab() {
  if (edited_) edited_->on_cancel();
}

void HubMainTab::handleHook(QPoint pos, qreal progress, Hakmar_Event eventType, VKeyCode keyCode,
                            Hakmar_Action action, Hakmar_Source source) {
  // Editors' geometry is in the tab's coordinates, so positions are converted before they are
  // passed on.
  emit passOnHook(fromScreen(pos), progress, eventType, keyCode, action, source);
}

const SettingsWidget* HubMainTab::editorAt(QPoint pos) const {
  if (!isVisible() || !isCurrentTab()) return nullptr;
  const QPoint local = fromScreen(pos);
  if (edited_ && edited_->isVisible() && edited_->geometry().contains(local)) return edited_;
  for (const SettingsWidget* editor : editors_) {
    if (editor->isVisible() && editor->geometry().contains(local)) return editor;
  }
  return nullptr;
}

QPoint HubMainTab::fromScreen(QPoint pos) const {
  // When the tab is shown through a graphics proxy, the screen point is mapped through the first
  // view's viewport to the scene and then to the proxy.
  const QGraphicsProxyWidget* proxy = graphicsProxyWidget();
  if (proxy && proxy->scene() && !proxy->scene()->views().isEmpty()) {
    const QGraphicsView* view = proxy->scene()->views().constFirst();
    const QPointF scenePoint = view->mapToScene(view->viewport()->mapFromGlobal(pos));
    return proxy->mapFromScene(scenePoint).toPoint();
  }
  // A tab shown directly maps from the screen itself.
  return mapFromGlobal(pos);
}

QStringList hideSettingsOnTabs(const QStringList& names, const QString& modelName,
                               const QList<HubMainTab*>& tabs) {
  QStringList left = hiddenSettingsForModel(names, modelName);
  // Tabs earlier in the list take a name first; null tabs are skipped.
  for (HubMainTab* tab : tabs) {
    if (tab) tab->hideNamedWidgets(left);
  }
  return unknownHiddenSettings(left);
}

}  // namespace ravix
