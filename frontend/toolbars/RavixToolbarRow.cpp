// A toolbar row: icon, buttons, folding and the foreground-program rule.
#include "RavixToolbarRow.h"

#include <QPalette>
#include <QtDebug>

#include "ProgramName.h"
#include "RavixWidget.h"
#include "ToolbarRowIcon.h"

namespace ravix {

RavixToolbarRow::RavixToolbarRow(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  // Light and Dark get half alpha in all three colour groups, softening the raised panel's bevel
  // drawn in those roles.
  QPalette shades = palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    QColor light = shades.color(group, QPalette::Light);
    QColor dark = shades.color(group, QPalette::Dark);
    light.setAlphaF(0.5);
    dark.setAlphaF(0.5);
    shades.setBrush(group, QPalette::Light, light);
    shades.setBrush(group, QPalette::Dark, dark);
  }
  setPalette(shades);
  // Starts top to bottom; the tab's setOrientation turns it as the toolbar's edge requires.
  layout_ = new QBoxLayout(QBoxLayout::TopToBottom, this);
  layout_->setSpacing(0);
  layout_->setAlignment(Qt::AlignCenter);
  layout_->setContentsMargins(0, 0, 0, 0);
}

RavixToolbarRow::~RavixToolbarRow() {
  // Only layout items (widget items and the stretch) are deleted here; the widgets they point to
  // are left to the child deletion.
  while (QLayoutItem* item = layout_->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      qDebug() << "ravixwidget deleted" << widget->objectName();
    } else {
      qDebug() << "ravixwidget deleted";
    }
    delete item;
  }
  // The buttons and the icon are children: QWidget's destructor deletes each once.
}

void RavixToolbarRow::setRowIcon(ToolbarRowIcon* icon) {
  // Without this check, setting the current icon again would delete the icon being set.
  if (icon == rowIcon_) return;
  delete rowIcon_;  // a child: deleting it also takes it out of the layout
  rowIcon_ = icon;
  if (!rowIcon_) return;
  rowIcon_->setParent(this);
  // An icon set after setActiveWindow(true) still shows the sub-icon, because the flag is kept on
  // the row.
  rowIcon_->setSubIconOn(activeWindow_);
}

void RavixToolbarRow::setActiveWindow(bool activeWindow) {
  activeWindow_ = activeWindow;
  if (rowIcon_) rowIcon_->setSubIconOn(activeWindow);
}

// addWidget reparents each button to this row; a second call would add everything again after the
// first stretch.
void RavixToolbarRow::setWidgets(const QList<RavixWidget*>& widgets) {
  widgets_ = widgets;
  if (rowIcon_) {
    layout_->addWidget(rowIcon_, 0, Qt::AlignCenter);
  } else {
    qWarning() << "row" << objectName() << "has no row icon: give its ROW an ID";
  }
  for (RavixWidget* widget : widgets_) layout_->addWidget(widget);
  layout_->addStretch();
}

void RavixToolbarRow::addProcessName(const QString& name) {
  const QString normal = normalizedProgramName(name);
  qDebug() << "row" << objectName() << "shown for" << normal;
  includedPrograms_.insert(normal);
}

void RavixToolbarRow::addExcludedProcessName(const QString& name) {
  excludedPrograms_.insert(normalizedProgramName(name));
}

void RavixToolbarRow::setFolded(bool fold) {
  // Folding needs a collapsible, unfolded row; unfolding ignores collapsible, so a row folded
  // before collapsible was cleared can still come back.
  if (fold && collapsible_ && !folded_) {
    folded_ = true;
    hide();
  } else if (!fold && folded_) {
    folded_ = false;
    show();
  }
}

void RavixToolbarRow::handleProcessChange(const QString& name, bool /*unused*/) {
  const QString program = normalizedProgramName(name);
  bool defined;
  // Rules in order: own program below help level 2, then exclusion, then inclusion, else defined
  // only with no included names. Included {"notepad"}, foreground "Ravix": help 1 gives true; help
  // 2 falls through to false.
  if (toolbarHelpLevel_ < 2 && isOwnProgramName(program)) {
    defined = true;
  } else if (excludedPrograms_.contains(program)) {
    defined = false;
  } else if (includedPrograms_.contains(program)) {
    defined = true;
  } else {
    defined = includedPrograms_.isEmpty();
  }
  // A row starts defined, so only a change emits: "gedit" then "xterm" on a gedit row emits once,
  // false.
  if (defined == defined_) return;
  defined_ = defined;
  emit rowDefineChange(defined_);
}

}  // namespace ravix
