// The tips panel's hide, next and previous buttons (see TipButtons.h).
#include "TipButtons.h"

#include <QDebug>

namespace ravix {

// The object name and tooltip both read "Hide Tips"; unlike the next and previous buttons, this
// one sets no what's-this text.
RavixHideTipWidget::RavixHideTipWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  setObjectName(QStringLiteral("Hide Tips"));
  setToolTip(tr("Hide Tips"));
}

// Logs, then emits hideTipWidget(), which TipWidget connects to its own hide() slot.
void RavixHideTipWidget::select() {
  qDebug() << "virtual void __thiscall RavixHideTipWidget::select(void)";
  emit hideTipWidget();
}

RavixAdvanceTipWidget::RavixAdvanceTipWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  setObjectName(QStringLiteral("Advance Tip"));
  setToolTip(tr("Next Tip"));
  setWhatsThis(tr("This jumps to the next tip."));
}

// TipWidget connects advanceTipWidget() to its advance() slot.
void RavixAdvanceTipWidget::select() {
  qDebug() << "virtual void __thiscall RavixAdvanceTipWidget::select(void)";
  emit advanceTipWidget();
}

RavixPreviousTipWidget::RavixPreviousTipWidget(const QString& iconPath, QWidget* parent)
    : RavixActionWidget(iconPath, parent) {
  setObjectName(QStringLiteral("Previous Tip"));
  setToolTip(tr("Previous Tip"));
  setWhatsThis(tr("This returns to the previous tip."));
}

// TipWidget connects previousTipWidget() to its previous() slot.
void RavixPreviousTipWidget::select() {
  qDebug() << "virtual void __thiscall RavixPreviousTipWidget::select(void)";
  emit previousTipWidget();
}

}  // namespace ravix
