// Setting a Qt dialog's caption and control texts from the language files, and the control
// modes of the control-disable table.
#include "TranslateDialog.h"

#include <QGroupBox>
#include <QString>
#include <QVariant>
#include <QWidget>

#include "LiveOptions.h"

namespace vistrel {
namespace {

void SetControlText(QWidget* control, const QString& text) {
  // A group box shows its title rather than a text property. Any other widget with a text
  // property, such as a label or a button, gets that property, and a widget without one gets its
  // window title.
  if (auto* group = qobject_cast<QGroupBox*>(control)) {
    group->setTitle(text);
  } else if (control->metaObject()->indexOfProperty("text") >= 0) {
    control->setProperty("text", text);
  } else {
    control->setWindowTitle(text);
  }
}

}  // namespace

void TranslateDialog(const ControlNameMap& controlNames, const std::string& section,
                     QWidget* window, const Languages& languages) {
  if (window == nullptr) return;
  // The caption is read under the key "Vistrel" and set even when it is empty; there is no
  // fallback to the default language.
  window->setWindowTitle(QString::fromStdString(languages.selected.Text(section, "Vistrel")));
  for (const auto& [id, name] : controlNames) {
    auto* control = window->findChild<QWidget*>(QString::fromStdString(name));
    // Names the window does not hold, such as a control of another dialog, are skipped silently.
    if (control == nullptr) continue;
    std::string text = languages.selected.Text(section, name);
    // An empty text counts as missing. If the default language has no text either, the result is
    // just "(eng)".
    if (text.empty()) text = languages.defaultLanguage.Text(section, name) + "(eng)";
    SetControlText(control, QString::fromStdString(text));
  }
}

void SetControlMode(std::int32_t mode, QWidget* control) {
  if (control == nullptr) return;
  // Hiding returns at once and leaves the enabled state as it was.
  if (mode == kControlHidden) {
    control->hide();
    return;
  }
  // Showing comes first, so a control that an earlier mode hid appears again.
  control->show();
  control->setEnabled(mode != kControlDisabled);
}

}  // namespace vistrel
