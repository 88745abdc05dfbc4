// The exit confirmation dialog.
#include "CExit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vistrel {

CExit::CExit(QWidget* parent, const Languages& languages) : QDialog(parent) {
  setObjectName("IDD_Exit");
  setWindowTitle("Exit?");
  auto* text = new QLabel("Would you like to exit Vistrel?", this);
  text->setObjectName("IDC_txtExit");
  auto* yes = new QPushButton("Yes", this);
  yes->setObjectName("IDOK");
  yes->setDefault(true);
  auto* no = new QPushButton("No", this);
  no->setObjectName("IDCANCEL");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(yes);
  buttons->addWidget(no);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(buttons);

  // Both buttons end with the dialog's own codes, not Accepted or Rejected, so callers must
  // compare the result with kResultYes and kResultNo.
  connect(yes, &QPushButton::clicked, this, [this] { done(kResultYes); });
  connect(no, &QPushButton::clicked, this, [this] { done(kResultNo); });
  TranslateDialog(controlNames_, "IDD_Exit", this, languages);
}

// Escape and the close box count as No (9), so only the Yes button yields kResultYes (16).
void CExit::reject() { done(kResultNo); }

}  // namespace vistrel
