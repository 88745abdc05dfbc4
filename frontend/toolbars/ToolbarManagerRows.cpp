// The toolbar manager's rows: folding and unfolding by the row icon (kept in the profile once it
// held for a while; what the new shape puts under the resting gaze waits for a fresh look), rows
// that come and go with the foreground program, and the button size.
#include <QDebug>
#include "Settings.h"

#include "RavixToolbarRow.h"
#include "SettingsCommit.h"
#include "ToolbarManager.h"
#include "ToolbarRowIcon.h"

namespace ravix {
namespace {

constexpr qreal kFoldedIconOpacity = 0.5;

}  // namespace

void ToolbarManager::handleRowSelected(ToolbarRowIcon* rowSelected) {
  qDebug() << "void __thiscall ToolbarManager::handleRowSelected(class ToolbarRowIcon *)"
           << "Row:" << (rowSelected ? rowSelected->objectName() : QString());
  if (!rowSelected) return;
  for (RavixToolbarTab* tab : std::as_const(tabs_)) {
    for (RavixToolbarRow* row : tab->getRows()) {
      if (row->getRowIcon() == rowSelected) handleRowSelected(row, tab);
    }
  }
  // The toolbar has a new shape under the gaze that chose the icon: what lies there now was not
  // chosen, and acts only once the person has looked elsewhere, a row icon's width away (more
  // than a resting gaze wanders).
  for (Toolbar* toolbar : std::as_const(toolbars_)) {
    if (toolbar->isVisible() && toolbar->link() && toolbar->link()->isAncestorOf(rowSelected)) {
      toolbar->holdClicksUntilGazeMoves(rowIconSize_.width());
    }
  }
  qCritical() << "A row Icon was selected!";
  emit redrawDesktopWindow();
}

void ToolbarManager::handleRowSelected(RavixToolbarRow* tempRow, RavixToolbarTab* tab) {
  qDebug() << "void __thiscall ToolbarManager::handleRowSelected(class RavixToolbarRow *,class "
              "RavixToolbarTab *)"
           << "Row:" << (tempRow ? tempRow->objectName() : QString());
  if (!tempRow || !tab) return;
  if (!tempRow->isFolded() && tempRow->isCollapsible()) {
    foldRow(*tempRow, *tab, true);
  } else if (tempRow->isFolded()) {
    foldRow(*tempRow, *tab, false);
  } else {
    return;
  }
  // Kept once it has held for the keep time (written then, so that it comes back even when the
  // program does not end well); undone sooner, as after a stray dwell, nothing is written.
  foldKeepTimer_.start();
}

void ToolbarManager::keepFolds() {
  Settings profile;
  bool changed = false;
  for (RavixToolbarTab* tab : std::as_const(tabs_)) {
    for (RavixToolbarRow* row : tab->getRows()) {
      const QString name = row->objectName();
      if (name.isEmpty() || keptFolds_.value(name, false) == row->isFolded()) continue;
      qDebug() << "  the row" << name << (row->isFolded() ? "stays folded" : "stays unfolded");
      keptFolds_.insert(name, row->isFolded());
      profile.setValue(QStringLiteral("Collapsed_Rows/") + name, row->isFolded());
      changed = true;
    }
  }
  if (changed) commitSettings(profile);
}

void ToolbarManager::foldRow(RavixToolbarRow& row, RavixToolbarTab& tab, bool fold) {
  row.setFolded(fold);
  ToolbarRowIcon* icon = row.getRowIcon();
  if (icon) {
    icon->setOpacity(fold ? kFoldedIconOpacity : 1.0);
    icon->setFixedSize(rowIconSizeOf(row));
    icon->setDrawnAsButton(fold);
    QBoxLayout* rows = tab.mainLayout();
    QBoxLayout* iconColumn = tab.rowIconLayout();
    if (fold && rows && rows->indexOf(&row) >= 0) {
      // The folded icon stands in the row's place, at its head where the icon led the row: the
      // gaze that folded the row (a stray dwell, maybe) finds the way back where it looked.
      const bool iconHidden = icon->isHidden();
      row.rowLayout()->removeWidget(icon);
      const bool rowsSideBySide = rows->direction() == QBoxLayout::LeftToRight ||
                                  rows->direction() == QBoxLayout::RightToLeft;
      rows->insertWidget(rows->indexOf(&row), icon, 0,
                         rowsSideBySide ? Qt::AlignTop : Qt::AlignLeft);
      // The move hides the icon until the next event loop pass; shown now, it counts in the
      // toolbar's new size, which would otherwise leave the way back cut off at its edge.
      if (!iconHidden) icon->show();
    } else if (fold && iconColumn) {
      const bool iconHidden = icon->isHidden();
      row.rowLayout()->removeWidget(icon);
      iconColumn->addWidget(icon);
      if (!iconHidden) icon->show();
    } else if (!fold) {
      if (rows) rows->removeWidget(icon);
      if (iconColumn) iconColumn->removeWidget(icon);
      // The icon leads its row again (a layout placed in the toolbar had taken it over).
      if (icon->parentWidget() != &row) icon->setParent(&row);
      row.rowLayout()->insertWidget(0, icon);
      icon->show();
    }
  }
  row.adjustSize();
  tab.emitSizeChange();
}

QSize ToolbarManager::rowIconSizeOf(const RavixToolbarRow& row) const {
  // A folded row's icon, the way back to the row, is as easy to dwell on as a button.
  return row.isFolded() && buttonSide_ > 0 ? QSize(buttonSide_, buttonSide_) : rowIconSize_;
}

void ToolbarManager::handleRowDefineChange(bool defined) {
  for (Toolbar* toolbar : std::as_const(toolbars_)) {
    // Rows with no button that works here stay hidden whatever the foreground program.
    const bool anyRow = toolbar->updateRowVisibility();
    if (HotSpot* spot = toolbar->hotSpot(); spot && spot->isActive() != anyRow) {
      spot->setActive(anyRow);
    }
    auto* tab = qobject_cast<RavixToolbarTab*>(toolbar->link());
    if (tab && !defined) tab->emitSizeChange();
  }
}

void ToolbarManager::setWidgetSize(int inSize) {
  qDebug() << "void __thiscall ToolbarManager::setWidgetSize(int)"
           << "inSize:" << inSize;
  if (inSize >= 0 && inSize < static_cast<int>(std::size(kWidgetSizeFactors))) {
    widgetSizeFactor_ = kWidgetSizeFactors[inSize];
  }
  qDebug() << "  WIDGET SIZE" << widgetSizeFactor_;
  updateSizes();
  for (RavixToolbarTab* tab : std::as_const(tabs_)) {
    for (RavixToolbarRow* row : tab->getRows()) {
      if (ToolbarRowIcon* icon = row->getRowIcon()) icon->setFixedSize(rowIconSizeOf(*row));
      for (RavixWidget* button : row->getWidgets()) {
        if (button->maximumWidth() > 0) applyButtonSize(*button);
      }
      row->adjustSize();
    }
    tab->emitSizeChange();
  }
  for (Toolbar* toolbar : std::as_const(toolbars_)) toolbar->setRowIconSize(rowIconSize_);
}

}  // namespace ravix
