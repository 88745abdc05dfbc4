// The error dialog.
#include "CError2.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vistrel {

CError2::CError2(const std::string& message, QWidget* parent, const Languages& languages)
    : QDialog(parent) {
  setObjectName("IDD_Error2");
  setWindowTitle("Vistrel Error");
  auto* text = new QLabel(this);
  text->setObjectName("IDC_txtMessage");
  auto* ok = new QPushButton("&OK", this);
  ok->setObjectName("IDC_Exit");
  ok->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text);
  layout->addLayout(buttons);

  // OK ends with kResultOk (5), not QDialog::Accepted, because callers compare the dialog's result
  // with that code.
  connect(ok, &QPushButton::clicked, this, [this] { done(kResultOk); });
  TranslateDialog(controlNames_, "IDD_Error2", this, languages);
  // Set after TranslateDialog, so the message shows rather than any text a language section gives
  // this label.
  text->setText(QString::fromStdString(message));
}

// Escape and the close box also end with kResultOk, so every way out gives the same code.
void CError2::reject() { done(kResultOk); }

}  // namespace vistrel
