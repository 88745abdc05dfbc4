// The base of the one-shot toolbar buttons.
#include "RavixActionWidget.h"

#include <QDebug>

namespace ravix {

RavixActionWidget::RavixActionWidget(const QString& iconPath, QWidget* parent)
    : RavixWidget(iconPath, parent) {}

void RavixActionWidget::select() {
  qDebug() << "RavixActionWidget Selected: Action not implemented";
}

}  // namespace ravix
