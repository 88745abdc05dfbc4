// A toolbar tab: its rows, their orientation, colour and weight.
#include "RavixToolbarTab.h"

#include <QtDebug>

#include "RavixToolbarRow.h"

namespace ravix {
namespace {

// The layout has no parent; the caller either sets it on a widget or keeps it free, as the icon
// column is.
QBoxLayout* centredLayout(QBoxLayout::Direction direction) {
  auto* layout = new QBoxLayout(direction);
  layout->setSpacing(0);
  layout->setAlignment(Qt::AlignCenter);
  layout->setContentsMargins(0, 0, 0, 0);
  return layout;
}

}  // namespace

RavixToolbarTab::RavixToolbarTab(QWidget* parent) : QWidget(parent) {
  mainLayout_ = centredLayout(QBoxLayout::LeftToRight);
  setLayout(mainLayout_);
  rowIconLayout_ = centredLayout(QBoxLayout::TopToBottom);
  // The icon column is not set on this tab; it stays unparented until the toolbar puts it in its
  // own layout.
  rowIconLayout_->addStretch();
}

RavixToolbarTab::~RavixToolbarTab() {
  while (QLayoutItem* item = mainLayout_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      qDebug() << "row deleted" << widget->objectName();
      // Rows are deleted explicitly here, before QWidget's destructor would reach them as
      // children.
      delete widget;
    } else {
      qDebug() << "row deleted";
    }
    delete item;
  }
  // The QPointer is null if the column was deleted elsewhere, and a parent means another layout
  // owns it.
  if (rowIconLayout_ && !rowIconLayout_->parent()) delete rowIconLayout_.data();
}

void RavixToolbarTab::setRows(const QList<RavixToolbarRow*>& rows) {
  rows_ = rows;
  for (RavixToolbarRow* row : rows_) mainLayout_->addWidget(row);
}

void RavixToolbarTab::setOrientation(QBoxLayout::Direction direction) {
  mainLayout_->setDirection(direction);
  // TopToBottom gives LeftToRight rows; every other direction, RightToLeft included, gives
  // TopToBottom rows.
  const auto inner =
      direction == QBoxLayout::TopToBottom ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
  for (RavixToolbarRow* row : rows_) row->rowLayout()->setDirection(inner);
  if (rowIconLayout_) rowIconLayout_->setDirection(inner);
}

// sizeChange is emitted before adjustSize resizes the tab.
void RavixToolbarTab::emitSizeChange() {
  emit sizeChange();
  adjustSize();
}

}  // namespace ravix
