// The toolbar manager's rows: folding and unfolding by the row icon (remembered in the profile
// when it happens; what the new shape puts under the resting gaze waits for a fresh look), rows
// that come and go with the foreground program, and the button size.
#include <QDebug>
#include <QSettings>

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
  // Remembered now, so a folded row comes back folded even when the program does not end well.
  if (!tempRow->objectName().isEmpty()) {
    QSettings profile;
    profile.setValue(QStringLiteral("Collapsed_Rows/") + tempRow->objectName(),
                     tempRow->isFolded());
    commitSettings(profile);
  }
}

void ToolbarManager::foldRow(RavixToolbarRow& row, RavixToolbarTab& tab, bool fold) {
  row.setFolded(fold);
  ToolbarRowIcon* icon = row.getRowIcon();
  if (icon) {
    icon->setOpacity(fold ? kFoldedIconOpacity : 1.0);
    QBoxLayout* iconColumn = tab.rowIconLayout();
    if (fold && iconColumn) {
      const bool iconHidden = icon->isHidden();
      row.rowLayout()->removeWidget(icon);
      iconColumn->addWidget(icon);
      // The move hides the icon until the next event loop pass; shown now, it counts in the
      // toolbar's new size, which would otherwise leave the way back cut off at its edge.
      if (!iconHidden) icon->show();
    } else if (!fold) {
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
      if (ToolbarRowIcon* icon = row->getRowIcon()) icon->setFixedSize(rowIconSize_);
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
